// 8-bit rich text in every code page a writer may choose: the document's
// \ansicpg, each font's \fcharset and \cpg, double-byte East Asian pages
// whose trail bytes may be escaped, literal or written as \'hh.
#include "../../support/TestSupport.h"

#include "platform/richtext/RtfCodePages.h"
#include "platform/richtext/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace printvane;

namespace {

QString PlainText(QByteArrayView ARtf)
{
    QTextDocument document;
    TRtfReader::ReadRtf(ARtf, document);
    return document.toPlainText();
}

struct TPairCase {
    int CodePage;
    unsigned char Lead, Trail;
    char16_t Expected;
};

// Common characters of each page, trail bytes from both halves of their range,
// and characters of the Windows extensions to the national standards.
const TPairCase kPairs[] = {
    {936, 0xC4, 0xEA, u'年'}, {936, 0xD6, 0xD0, u'中'}, {936, 0x81, 0x40, u'丂'},
    {932, 0x93, 0xFA, u'日'}, {932, 0x95, 0x5C, u'表'}, {932, 0x82, 0xA0, u'あ'},
    {932, 0x87, 0x40, u'①'}, {949, 0xC7, 0xD1, u'한'}, {949, 0x81, 0x41, u'갂'},
    {950, 0xA4, 0xA4, u'中'}, {950, 0xA6, 0x7E, u'年'}, {950, 0xB3, 0x5C, u'許'},
    {950, 0xA4, 0x40, u'一'},
};

} // namespace

// Both decoders the reader may use know the four pages on the machines the
// suite supports, and read each pair alike.
TEST(RtfCodePages, BothDecodersReadEachPair)
{
    for (const TPairCase& c : kPairs) {
        SCOPED_TRACE(testing::Message() << c.CodePage << " " << std::hex << int(c.Lead) << " " << int(c.Trail));
        for (auto decoder : {detail::TPairDecoder::Toolkit, detail::TPairDecoder::CLibrary}) {
            const std::optional<char16_t> got = detail::DecodePairWith(decoder, c.CodePage, c.Lead, c.Trail);
            ASSERT_TRUE(got.has_value()) << "decoder " << int(decoder) << " lacks the page";
            EXPECT_EQ(int(*got), int(c.Expected)) << "decoder " << int(decoder);
        }
        EXPECT_EQ(int(detail::DecodePair(c.CodePage, c.Lead, c.Trail)), int(c.Expected));
    }
}

TEST(RtfCodePages, PairsThatMeanNothing)
{
    // A trail byte out of the page's range, a byte that leads nothing, and a
    // page that has no pairs at all.
    EXPECT_EQ(int(detail::DecodePair(936, 0xC4, 0x20)), 0xFFFD);
    EXPECT_EQ(int(detail::DecodePair(950, 0xA4, 0x80)), 0xFFFD);
    EXPECT_EQ(int(detail::DecodePair(932, 0xA1, 0x40)), 0xFFFD);
    EXPECT_EQ(int(detail::DecodePair(1252, 0xC4, 0xEA)), 0xFFFD);
    EXPECT_FALSE(detail::DecodePairWith(detail::TPairDecoder::CLibrary, 1252, 0xC4, 0xEA).has_value());
}

TEST(RtfCodePages, CharsetSelectsCodePage)
{
    const struct {
        int Charset, CodePage;
    } cases[] = {
        {0, 1252},   {1, 1251},   {2, detail::kSymbolCodePage}, {77, 10000}, {128, 932},
        {129, 949},  {130, 1361}, {134, 936},  {136, 950},   {161, 1253}, {162, 1254},
        {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},  {204, 1251}, {222, 874},
        {238, 1250}, {255, 850},  {99, 1251},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::CodePageOfCharset(c.Charset, 1251), c.CodePage) << "charset " << c.Charset;
}

// Whole documents: which page applies to each byte.
TEST(RtfCodePages, TextOfEachPage)
{
    const struct {
        const char* Rtf;
        const char16_t* Text;
    } cases[] = {
        // The font's charset decides, the document's page is the fallback.
        {R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil\fcharset134 SimSun;}}\f0 \'c4\'ea\par})", u"年"},
        {R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fnil\fcharset0 Arial;}}\f0 espa\'f1ola\par})", u"española"},
        {R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil\fcharset1 X;}}\f0 \'d6\'d0\par})", u"中"},
        {R"({\rtf1\ansi\ansicpg1251\deff0 \'cf\'f0\'e8\par})", u"При"},
        {R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fswiss Arial;}}\f0 \'cf\'f0\'e8\par})", u"При"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 A;}{\f1\fcharset161 B;}{\f2\fcharset162 C;}}\f0 \'cf\'f0\'e8 \f1 \'e1\'e2\'e3 \f2 \'f0\'fd\'de\par})",
         u"При αβγ ğıŞ"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset177 A;}{\f1\fcharset178 B;}{\f2\fcharset186 C;}}\f0 \'f9\'ec\'e5\'ed \f1 \'d3\'e1\'c7\'e3 \f2 \'e0\'e8\'f0\par})",
         u"שלום سلام ąčš"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset222 A;}{\f1\fcharset238 B;}{\f2\fcharset77 C;}}\f0 \'ca\'c7\'c2 \f1 \'b9\'e6\'bf \f2 \'8a\'8e\par})",
         u"สวย ąćż äé"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset129 A;}{\f1\fcharset136 B;}}\f0 \'c7\'d1\'b1\'db \f1 \'a4\'a4\par})", u"한글 中"},
        // \cpg wins over the charset.
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg1251 A;}}\f0 \'cf\par})", u"П"},
        // Trail bytes written as escaped symbols and as literal characters.
        {R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 \'93\'fa\'96\{\'95\\\par})", u"日本表"},
        {R"({\rtf1\ansi\ansicpg950{\fonttbl{\f0\fcharset136 MingLiU;}}\f0 \'a4@\'b3\\ ok\par})", u"一許 ok"},
        // Half-width katakana are single bytes of the Japanese page.
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 A;}}\f0 \'b1\'c4x\par})", u"ｱﾄx"},
        // A Unicode writer's fallback bytes are skipped, pairs counting two.
        {R"({\rtf1\ansi\ansicpg936\uc2 \u24180\'c4\'ea x\par})", u"年 x"},
        // A lead byte without its trail is shown, and what follows stays.
        {R"({\rtf1\ansi\ansicpg936 \'c4 A {\'c4}b \'c4\par c\par})", u"\uFFFD A \uFFFDb \uFFFD\nc"},
        // Control words between the halves break the pair.
        {R"({\rtf1\ansi\ansicpg936 \'c4\b\'c4\'ea\par})", u"\uFFFD年"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainText(c.Rtf), QString::fromUtf16(c.Text)) << c.Rtf;
}

TEST(RtfCodePages, FontNamesInTheirPage)
{
    QTextDocument document;
    TRtfReader::ReadRtf(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fcharset204 \'c0\'f0\'e8\'e0\'eb;}}\f0 a\f1 b\par})",
                        document);
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("宋体")});
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Ариал")});
}
