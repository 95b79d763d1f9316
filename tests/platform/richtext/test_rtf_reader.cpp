// The RTF reader against files an office suite wrote, against unrtf's reading
// of the same files, and against hand-made and malformed input.
#include "../../support/TestSupport.h"

#include "platform/richtext/RtfReader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <gtest/gtest.h>

#include <random>

using namespace printvane;

namespace {

// Gives an empty array when the fixture cannot be opened; TextMatchesUnrtf asserts non-empty
// input, and the other fixture tests then fail on their text or format checks.
QByteArray ReadFixture(const QString& AName)
{
    QFile file(testsupport::FixturePath(QStringLiteral("rtf/") + AName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Makes two readings comparable word by word: line separators and no-break spaces become spaces,
// and simplified() collapses every whitespace run and trims the ends. Differences in paragraph
// layout between the two readers therefore vanish.
QString Normalized(QString AText)
{
    AText.replace(QChar::LineSeparator, QLatin1Char(' '));
    AText.replace(QChar::Nbsp, QLatin1Char(' '));
    // unrtf is told to leave pictures out (it would write them as files).
    AText.remove(QChar::ObjectReplacementCharacter);
    return AText.simplified();
}

// The document's characters; paragraph and table boundaries as line feeds.
QString RawText(const QTextDocument& ADocument)
{
    // toRawText keeps the paragraph separator between blocks and the markers Qt puts at the start
    // and end of a table frame (0xFDD0 and 0xFDD1); each of them becomes a line feed, so "a\par b"
    // reads as "a\nb".
    QString text = ADocument.toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QLatin1Char('\n');
    return text;
}

// A fresh document for each call, so nothing from an earlier case carries into the next.
QString ReadText(QByteArrayView ARtf)
{
    QTextDocument document;
    TRtfReader::Load(ARtf, document);
    return RawText(document);
}

// unrtf's HTML rendering without pictures, entities decoded by Qt's HTML reader.
QString UnrtfText(const QString& APath)
{
    // exitCode starts at zero, and a failed run returns a marker string that matches no reader
    // output, so the failure shows in the comparison instead of being skipped. Parsing the HTML
    // through QTextDocument drops the markup before normalizing.
    int exitCode = 0;
    const QByteArray html = testsupport::RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), APath}, &exitCode);
    if (exitCode != 0)
        return QStringLiteral("<unrtf failed>");
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    return Normalized(document.toPlainText());
}

// The format of the fragment that holds AText.
QTextCharFormat FormatOf(const QTextDocument& ADocument, const QString& AText)
{
    // A null cursor means the text was not found, and a default format comes back. A cursor
    // reports the format of the character before it, so the probe stands one past the match start:
    // if "bold" starts at 10, the probe at 11 reports the format of the 'b'.
    const QTextCursor found = ADocument.find(AText);
    if (found.isNull())
        return {};
    QTextCursor probe(found.block());
    probe.setPosition(found.selectionStart() + 1);
    return probe.charFormat();
}

QTextBlockFormat BlockOf(const QTextDocument& ADocument, const QString& AText)
{
    return ADocument.find(AText).block().blockFormat();
}

// Looks only at the root frame's direct children, so a table nested in a cell is never returned;
// the first top-level table in document order wins.
QTextTable* FirstTable(const QTextDocument& ADocument)
{
    for (QTextFrame* frame : ADocument.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

} // namespace

// Skipped when unrtf is missing. Both sides pass through Normalized, so only the words and their
// order must agree, not the paragraph breaks.
TEST(RtfReaderFixtures, TextMatchesUnrtf)
{
    if (!testsupport::HaveTool(QStringLiteral("unrtf")))
        GTEST_SKIP() << "unrtf is not installed";
    for (const char* name : {"formatting.rtf", "image.rtf", "multipage.rtf", "table.rtf"}) {
        SCOPED_TRACE(name);
        const QByteArray rtf = ReadFixture(QString::fromLatin1(name));
        ASSERT_FALSE(rtf.isEmpty());
        EXPECT_EQ(Normalized(ReadText(rtf)),
                  UnrtfText(testsupport::FixturePath(QStringLiteral("rtf/") + QString::fromLatin1(name))));
    }
}

// The expected list holds exactly five paragraphs, so any extra or empty paragraph in the reading
// fails the split comparison.
TEST(RtfReaderFixtures, UnicodeScripts)
{
    const QString text = ReadText(ReadFixture(QStringLiteral("unicode.rtf")));
    const QStringList expected = {
        QStringLiteral("Русский текст: Съешь же ещё этих мягких французских булок, да выпей чаю."),
        QStringLiteral("Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία."),
        QStringLiteral("Français : Voix ambiguë d’un cœur qui au zéphyr préfère les jattes de kiwis."),
        QStringLiteral("Deutsch: Falsches Üben von Xylophonmusik quält jeden größeren Zwerg."),
        QStringLiteral("日本語のテキスト。中文文本。한국어 텍스트."),
    };
    EXPECT_EQ(text.split(QLatin1Char('\n')), expected);
    // unrtf's reading (which misplaces the first paragraph) is part of ours.
    if (testsupport::HaveTool(QStringLiteral("unrtf"))) {
        // Containment rather than equality: unrtf's normalized text must appear somewhere inside
        // ours.
        EXPECT_TRUE(Normalized(text).contains(
            UnrtfText(testsupport::FixturePath(QStringLiteral("rtf/unicode.rtf")))));
    }
}

TEST(RtfReaderFixtures, CharacterAndParagraphFormatting)
{
    QTextDocument document;
    TRtfReader::Load(ReadFixture(QStringLiteral("formatting.rtf")), document);

    const QTextCharFormat title = FormatOf(document, QStringLiteral("Quarterly report"));
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(title.fontPointSize(), 24.0);
    EXPECT_EQ(title.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));

    const QTextCharFormat plain = FormatOf(document, QStringLiteral("Plain paragraph"));
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_FALSE(plain.fontItalic());
    EXPECT_DOUBLE_EQ(plain.fontPointSize(), 12.0);

    EXPECT_EQ(FormatOf(document, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(document, QStringLiteral(", ")).fontWeight(), QFont::Normal);
    const QTextCharFormat boldItalic = FormatOf(document, QStringLiteral("bold italic"));
    EXPECT_EQ(boldItalic.fontWeight(), QFont::Bold);
    EXPECT_TRUE(boldItalic.fontItalic());
    EXPECT_TRUE(FormatOf(document, QStringLiteral("italic")).fontItalic());
    EXPECT_FALSE(FormatOf(document, QStringLiteral("Plain")).fontItalic());
    EXPECT_TRUE(FormatOf(document, QStringLiteral("underlined")).fontUnderline());
    EXPECT_FALSE(FormatOf(document, QStringLiteral(" and ")).fontUnderline());

    EXPECT_DOUBLE_EQ(FormatOf(document, QStringLiteral("Centred large")).fontPointSize(), 16.0);
    EXPECT_EQ(BlockOf(document, QStringLiteral("Centred large")).alignment(), Qt::AlignHCenter);
    EXPECT_EQ(BlockOf(document, QStringLiteral("Right-aligned")).alignment(), Qt::AlignRight);
    EXPECT_EQ(FormatOf(document, QStringLiteral("Right-aligned")).foreground().color(), QColor(192, 0, 0));
    EXPECT_EQ(BlockOf(document, QStringLiteral("Justified")).alignment(), Qt::AlignJustify);
    EXPECT_EQ(BlockOf(document, QStringLiteral("Plain paragraph")).alignment(), Qt::AlignLeft);
    EXPECT_EQ(FormatOf(document, QStringLiteral("Monospaced")).fontFamilies().toStringList().value(0),
              QStringLiteral("Liberation Mono"));
    // \sa140 and \sl276\slmult1 of the body paragraphs.
    const QTextBlockFormat body = BlockOf(document, QStringLiteral("Plain paragraph"));
    // Twips are 1/1440 inch and the document works at 96 pixels per inch, so 15 twips make a pixel
    // and \sa140 is about 9.33.
    EXPECT_DOUBLE_EQ(body.bottomMargin(), 140 / 15.0);
    EXPECT_EQ(body.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // Under \slmult1, \sl is in 240ths of a single line: 276 / 240 = 1.15, stored as 115 percent.
    EXPECT_DOUBLE_EQ(body.lineHeight(), 115.0);
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("Symbols: © ® € – — “quotes” ‘single’ …")));
}

TEST(RtfReaderFixtures, PictureBecomesImage)
{
    QTextDocument document;
    TRtfReader::Load(ReadFixture(QStringLiteral("image.rtf")), document);
    QTextImageFormat image;
    // Walks every fragment of every block and keeps the last image format found; the fixture is
    // expected to hold one picture.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                image = it.fragment().charFormat().toImageFormat();
    ASSERT_TRUE(image.isValid());
    // \picwgoal960\pichgoal480: 0.667 x 0.333 inch.
    EXPECT_DOUBLE_EQ(image.width(), 64.0);
    EXPECT_DOUBLE_EQ(image.height(), 32.0);
    // The picture's pixels are a document resource under the image format's name; the decoded
    // image must be 64 by 32 as well.
    const QImage pixels = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    EXPECT_EQ(pixels.size(), QSize(64, 32));
    EXPECT_EQ(document.toPlainText(),
              QStringLiteral("Text before the picture.\n") + QChar(QChar::ObjectReplacementCharacter) +
                  QStringLiteral("\nText after the picture."));
}

TEST(RtfReaderFixtures, TableBecomesTable)
{
    QTextDocument document;
    TRtfReader::Load(ReadFixture(QStringLiteral("table.rtf")), document);
    QTextTable* table = FirstTable(document);
    ASSERT_NE(table, nullptr);
    // The fixture's table is 12 rows by 3 columns, header row included; row 11 is the last.
    EXPECT_EQ(table->rows(), 12);
    EXPECT_EQ(table->columns(), 3);
    // Builds a cursor that spans the cell from its first to its last position and returns the
    // selected text, so a cell holding one paragraph reads as that paragraph's characters alone.
    auto cellText = [table](int ARow, int AColumn) {
        QTextCursor cursor = table->cellAt(ARow, AColumn).firstCursorPosition();
        cursor.setPosition(table->cellAt(ARow, AColumn).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("Label"));
    EXPECT_EQ(cellText(11, 0), QStringLiteral("Row 11"));
    EXPECT_EQ(cellText(11, 1), QStringLiteral("33"));
    EXPECT_EQ(cellText(11, 2), QStringLiteral("Item L"));
    // The header row's first cell keeps the bold from the RTF cell text.
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight(), QFont::Bold);
    // The paragraphs before and after the table stay outside it, in the root frame's text.
    EXPECT_TRUE(document.toPlainText().startsWith(QStringLiteral("Before the table.\n")));
    EXPECT_TRUE(document.toPlainText().endsWith(QStringLiteral("\nAfter the table.")));
}

// One hand-made case: Name labels the SCOPED_TRACE, Rtf is the input and Text is the expected
// RawText. In MalformedInputLoadsWhatItCan a null Text means only the load and its time are
// checked.
struct TTextCase {
    const char* Name;
    QByteArray Rtf;
    QString Text;
};

// Each case is loaded into its own document and compared through RawText, so paragraph breaks and
// table markers show as line feeds and a U+2028 from \line stays as it is.
TEST(RtfReader, TextOfHandMadeInput)
{
    const std::vector<TTextCase> cases = {
        {"ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", QStringLiteral("Привет")},
        {"charsets", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset161 Arial;}"
                     "{\\f2\\fcharset238 Arial;}{\\f3\\fcharset186 Arial;}}\\f0\\'c0 \\f1\\'e1 \\f2\\'b9 \\f3\\'e0}",
         QStringLiteral("А α ą ą")},
        {"pc437", "{\\rtf1\\pc \\'82\\'9b}", QStringLiteral("é¢")},
        {"cp866 font", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg866 Courier;}}\\f0 \\'8f}", QStringLiteral("П")},
        {"unicode skip", "{\\rtf1\\ansi \\u1046\\'3fX\\uc2 \\u1046\\'3f\\'3fY\\uc0 \\u1046 Z}", QStringLiteral("ЖXЖYЖZ")},
        {"negative unicode", "{\\rtf1 \\u-10179?\\u-8704?}", QStringLiteral("\U0001F600")},
        {"skip ends at group", "{\\rtf1 \\uc3 \\u1046{x}y}", QStringLiteral("Жxy")},
        {"symbols", "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\tab\\-\\_}",
         QStringLiteral("—–‘’“”•\u00A0\t\u00AD\u2011")},
        {"escapes", "{\\rtf1 a\\\\b\\{c\\}}", QStringLiteral("a\\b{c}")},
        {"destinations", "{\\rtf1{\\*\\unknown skip{nested}}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
                         "{\\header H}{\\footnote F}visible}",
         QStringLiteral("visible\nF")},
        {"unknown words", "{\\rtf1 a\\foo b\\bar123 c\\baz-4 d}", QStringLiteral("abcd")},
        {"field result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", QStringLiteral("link")},
        {"hidden", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", QStringLiteral("abd")},
        {"line and par", "{\\rtf1 one\\line two\\par three\\par}", QStringLiteral("one\u2028two\nthree")},
        {"empty paragraphs", "{\\rtf1 a\\par\\par b\\par\\par}", QStringLiteral("a\n\nb\n")},
        {"newline escape", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        {"cr lf ignored", "{\\rtf1 a\r\nb}", QStringLiteral("ab")},
        {"trailing data", QByteArray("{\\rtf1 a}\r\n\0garbage", 19), QStringLiteral("a")},
        {"other picture", "{\\rtf1 a{\\pict\\wmetafile8 0102}b}", QStringLiteral("ab")},
        {"binary picture", "{\\rtf1 a{\\pict\\pngblip\\bin3 }}}}b}", QStringLiteral("ab")},
        {"footnotes after the text", "{\\rtf1 a{\\super\\chftn}{\\*\\footnote\\pard{\\super\\chftn} note one}\\par b"
                                     "{\\chftn}{\\footnote\\pard\\chftn  note\\par two}\\par c}",
         QStringLiteral("a1\nb2\nc\n1 note one\n2 note\ntwo")},
        {"shape text once", "{\\rtf1 a {\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}{\\shptxt boxed}}"
                            "{\\shprslt{\\*\\do\\dobxcolumn} boxed}} b}",
         QStringLiteral("a boxed b")},
        {"shape result without shape text", "{\\rtf1 a {\\shp{\\*\\shpinst{\\sp{\\sn x}{\\sv 1}}}{\\shprslt kept}} b}",
         QStringLiteral("a kept b")},
    };
    // SCOPED_TRACE names the failing case in the report, since all cases share one loop.
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadText(c.Rtf), c.Text);
    }
}

TEST(RtfReader, ParagraphAndCharacterProperties)
{
    QTextDocument document;
    TRtfReader::Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                     "\\pard\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1\\qc "
                     "\\cf1\\highlight2\\strike\\super sup\\plain plain\\par"
                     "\\pard\\sl-300\\slmult0 fixed\\par\\pard\\sl300 least\\page next}",
                     document);
    // Every length here is in twips, divided by 15 for pixels: \li720 gives 48, \ri360 gives 24,
    // \fi-360 gives -24, \sb120 gives 8 and \sa240 gives 16.
    const QTextBlockFormat first = BlockOf(document, QStringLiteral("sup"));
    EXPECT_DOUBLE_EQ(first.leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(first.rightMargin(), 24.0);
    EXPECT_DOUBLE_EQ(first.textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(first.topMargin(), 8.0);
    EXPECT_DOUBLE_EQ(first.bottomMargin(), 16.0);
    EXPECT_EQ(first.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // \sl360 with \slmult1 is 360 / 240 = 1.5 lines, so 150 percent.
    EXPECT_DOUBLE_EQ(first.lineHeight(), 150.0);
    EXPECT_EQ(first.alignment(), Qt::AlignHCenter);

    // The colour table starts with an empty entry, so \cf1 is red and \highlight2 is blue.
    const QTextCharFormat sup = FormatOf(document, QStringLiteral("sup"));
    EXPECT_EQ(sup.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(sup.background().color(), QColor(0, 0, 255));
    EXPECT_TRUE(sup.fontStrikeOut());
    EXPECT_EQ(sup.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // \plain resets the character properties, so the later run has no foreground brush at all, not
    // just a black one.
    const QTextCharFormat plain = FormatOf(document, QStringLiteral("plain"));
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(plain.fontStrikeOut());
    EXPECT_EQ(plain.verticalAlignment(), QTextCharFormat::AlignNormal);

    // A negative \sl with \slmult0 is an exact height: 300 / 15 = 20 pixels.
    EXPECT_EQ(BlockOf(document, QStringLiteral("fixed")).lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(BlockOf(document, QStringLiteral("fixed")).lineHeight(), 20.0);
    // A positive \sl without \slmult is a minimum height.
    EXPECT_EQ(BlockOf(document, QStringLiteral("least")).lineHeightType(), QTextBlockFormat::MinimumHeight);
    // \page before "next" makes that paragraph start a new page; "least", which came before \page,
    // keeps automatic breaking.
    EXPECT_EQ(BlockOf(document, QStringLiteral("next")).pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(BlockOf(document, QStringLiteral("least")).pageBreakPolicy(), QTextFormat::PageBreak_Auto);
}

TEST(RtfReader, JpegPictureAndScaling)
{
    // A 40 by 20 picture with no goal size, so its pixel size drives the displayed size.
    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPEG"));
    // The JPEG bytes go in as hex digits, the way \pict data is normally written.
    const QByteArray rtf = "{\\rtf1 x{\\pict\\jpegblip\\picscalex50\\picscaley200 " + jpeg.toHex() + "}y}";
    QTextDocument document;
    TRtfReader::Load(rtf, document);
    QTextCursor cursor(&document);
    // Position 2 is just past 'x' and the picture character, so charFormat reports the picture's
    // format.
    cursor.setPosition(2);
    const QTextImageFormat image = cursor.charFormat().toImageFormat();
    ASSERT_TRUE(image.isValid());
    // No goal size: the picture's pixels at 96 per inch, then scaled.
    EXPECT_DOUBLE_EQ(image.width(), 20.0);
    EXPECT_DOUBLE_EQ(image.height(), 40.0);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("x") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("y"));
}

// None of these inputs counts as RTF, yet Load still reads them as plain text.
TEST(RtfReader, PlainTextFallback)
{
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    };
    // Cases: CR LF, lone LF and lone CR each end a line, and a final line end adds no empty
    // paragraph. Bytes valid as UTF-8 decode as UTF-8, and others as Latin-1. Trailing zero bytes
    // are dropped. "{\rt x}" lacks the RTF start and stays literal.
    const std::vector<TCase> cases = {
        {"lines", "one\r\ntwo\nthree\rfour\r\n", QStringLiteral("one\ntwo\nthree\nfour")},
        {"utf-8", "Gr\xc3\xbc\xc3\x9f" "e", QStringLiteral("Grüße")},
        {"latin-1", "Gr\xfc\xdf" "e", QStringLiteral("Grüße")},
        {"zero bytes", QByteArray("text\r\n\0", 7), QStringLiteral("text")},
        {"not quite rtf", "{\\rt x}", QStringLiteral("{\\rt x}")},
        {"empty", "", QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(TRtfReader::IsRtf(c.Bytes));
        EXPECT_EQ(ReadText(c.Bytes), c.Text);
    }
}

// Each case must load without throwing and within 20 seconds. Its text is compared only when an
// expected text is given.
TEST(RtfReader, MalformedInputLoadsWhatItCan)
{
    // 100000 nested groups around one word.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "}";
    // A control word of 2 MiB letters, followed by text that must still be read.
    const QByteArray longWord = "{\\rtf1\\" + QByteArray(2 * 1024 * 1024, 'a') + " text}";
    // One row of 1000 cells, each holding the letter c.
    QByteArray manyCells = "{\\rtf1 ";
    for (int i = 0; i < 1000; ++i)
        manyCells += "\\intbl c\\cell";
    manyCells += "\\row}";
    const std::vector<TTextCase> cases = {
        {"unterminated", "{\\rtf1 abc", QStringLiteral("abc")},
        {"extra closers", "{\\rtf1 a}}}} b", QStringLiteral("a")},
        {"unclosed groups", "{\\rtf1 {{{{ x", QStringLiteral(" x")},
        {"deep nesting", deep, QStringLiteral("deep")},
        {"long control word", longWord, QStringLiteral("text")},
        {"truncated hex", "{\\rtf1 x\\'4", QStringLiteral("x")},
        {"bad hex", "{\\rtf1 x\\'zzy}", QStringLiteral("xzzy")},
        {"backslash at end", "{\\rtf1 x\\", QStringLiteral("x")},
        {"huge unicode", "{\\rtf1 a\\u99999999 bc}", QStringLiteral("ac")},
        {"huge skip", "{\\rtf1 {\\uc2147483647\\u65 skipped}shown}", QStringLiteral("Ashown")},
        {"huge binary", "{\\rtf1 a{\\pict\\bin999999999 }", QStringLiteral("a")},
        {"cut in picture", "{\\rtf1 a{\\pict\\pngblip 89504e", QStringLiteral("a")},
        {"cut in font table", "{\\rtf1{\\fonttbl{\\f0 Ari", QString()},
        {"stray table words", "{\\rtf1 \\row\\cell\\cell\\row\\row x}", QStringLiteral("\n\n\nx")},
        {"many cells", manyCells, QString()},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        EXPECT_NO_THROW(TRtfReader::Load(c.Rtf, document));
        EXPECT_LT(timer.elapsed(), 20000);
        if (!c.Text.isNull()) {
            EXPECT_EQ(RawText(document), c.Text);
        }
    }

    QTextDocument huge;
    // \fs999999999 must not be taken as given; the point size stays at most 1638.
    TRtfReader::Load("{\\rtf1\\fs999999999 big}", huge);
    EXPECT_LE(FormatOf(huge, QStringLiteral("big")).fontPointSize(), 1638.0);

    QTextDocument cells;
    TRtfReader::Load(manyCells, cells);
    ASSERT_NE(FirstTable(cells), nullptr);
    // The column count is bounded at 63, but no cell text is lost: all 1000 letters c remain in
    // the document.
    EXPECT_EQ(FirstTable(cells)->columns(), 63);
    EXPECT_EQ(cells.toPlainText().count(QLatin1Char('c')), 1000);

    // Random bytes behind a valid start.
    std::mt19937 random(12345);
    for (int round = 0; round < 50; ++round) {
        QByteArray garbage = "{\\rtf1 ";
        for (int i = 0; i < 4000; ++i)
            garbage.append(char(random() & 0xFF));
        QTextDocument document;
        EXPECT_NO_THROW(TRtfReader::Load(garbage, document));
    }
}

namespace {

// The text of a table cell, its nested tables' text included.
QString CellText(QTextTable* ATable, int ARow, int AColumn)
{
    QTextCursor cursor = ATable->cellAt(ARow, AColumn).firstCursorPosition();
    cursor.setPosition(ATable->cellAt(ARow, AColumn).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QLatin1Char(' ');
    return text.simplified();
}

// Only the tables among the frame's direct children, in document order; deeper tables need another
// call on a returned table.
QList<QTextTable*> ChildTables(QTextFrame* AFrame)
{
    QList<QTextTable*> tables;
    for (QTextFrame* child : AFrame->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
    return tables;
}

} // namespace

// Tables nested deeper than the reader keeps (the toolkit's layout doubles
// its time with each level) keep every word, and the document says so once.
TEST(RtfReader, TablesNestedTooDeepKeepTheirTextAndSaySo)
{
    // One outer cell opens text at \itap 1 to 14, then closes levels 14 down to 2, each with a
    // nested row whose \cellx is 200 times its depth.
    QByteArray rtf = "{\\rtf1 \\trowd\\cellx9000\\pard\\intbl\\itap1 outer\\par";
    for (int depth = 2; depth <= 14; ++depth)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(depth) + " level" + QByteArray::number(depth) + "\\par";
    for (int depth = 14; depth >= 2; --depth)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(depth) + " end" + QByteArray::number(depth) +
               "\\nestcell{\\*\\nesttableprops\\trowd\\cellx" + QByteArray::number(200 * depth) + "\\nestrow}";
    // The \nonesttables group holds text for readers without nesting; it must not show up.
    rtf += "{\\nonesttables\\par}\\pard\\intbl\\itap1 last\\cell\\row\\pard after\\par}";
    QTextDocument document;
    // Loading twice with warnings captured: the expected list has one entry, so the second load
    // adds no further warning.
    const QStringList said = testsupport::WarningsOf([&] {
        TRtfReader::Load(rtf, document);
        TRtfReader::Load(rtf, document); // read again: said once
    });
    const QString text = document.toPlainText();
    for (const char* word : {"outer", "last", "after"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
    for (int depth = 2; depth <= 14; ++depth) {
        EXPECT_TRUE(text.contains(QStringLiteral("level%1").arg(depth))) << depth;
        EXPECT_TRUE(text.contains(QStringLiteral("end%1").arg(depth))) << depth;
    }
    int deepest = 0;
    // Follows the first child table down level by level; the root counts nothing, so 14 requested
    // levels must come out as 10 tables.
    for (QTextFrame* frame = document.rootFrame(); frame;) {
        const QList<QTextTable*> tables = ChildTables(frame);
        frame = tables.isEmpty() ? nullptr : tables.front();
        deepest += frame ? 1 : 0;
    }
    EXPECT_EQ(deepest, 10);
    EXPECT_EQ(said, QStringList{QStringLiteral("rich text: tables nested more than 10 deep; what is deeper is kept in the "
                                               "tables 10 deep")});
}

// Nested tables are tables inside their cell, between the text before and
// after them; the text for readers without nesting is not read twice.
TEST(RtfReader, NestedTablesKeepTheirPlaceAndText)
{
    // Cases: a two-row nested table whose \nonesttables paragraphs must be skipped; a \nestcell
    // with no nesting properties, which still yields a nested table whose cells read as an empty
    // one and then b; and an outer \cell that closes a nested row still open.
    const struct {
        const char* Name;
        QByteArray Rtf;
        QString OuterCell;            // the outer first cell's text, nested text in place
        QStringList NestedCells;      // the first nested table's cells, row by row
        QString After;                // the text after the outer table
    } cases[] = {
        {"word style",
         "{\\rtf1 \\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 before\\par"
         "\\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
         "{\\nonesttables\\par}\\pard\\intbl\\itap2 c\\nestcell d\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
         "\\cellx2000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 after\\cell second\\cell\\row\\pard end\\par}",
         QStringLiteral("before a b c d after"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         QStringLiteral("end")},
        {"nested cell without nesting properties",
         "{\\rtf1 \\intbl a\\nestcell b\\cell\\row\\pard end}", QStringLiteral("a b"), {QString(), QStringLiteral("b")},
         QStringLiteral("end")},
        {"outer cell ended with the nested row open",
         "{\\rtf1 \\intbl\\itap2 a\\nestcell b\\pard\\intbl\\cell c\\cell\\row\\pard end}", QStringLiteral("a b"),
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("end")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        TRtfReader::Load(c.Rtf, document);
        const QList<QTextTable*> outer = ChildTables(document.rootFrame());
        ASSERT_EQ(outer.size(), 1);
        EXPECT_EQ(CellText(outer[0], 0, 0), c.OuterCell);
        const QList<QTextTable*> nested = ChildTables(outer[0]);
        ASSERT_EQ(nested.size(), 1);
        QStringList cells;
        // The nested cells are flattened row by row, so two rows of two compare as a, b, c, d.
        for (int r = 0; r < nested[0]->rows(); ++r)
            for (int col = 0; col < nested[0]->columns(); ++col)
                cells.append(CellText(nested[0], r, col));
        EXPECT_EQ(cells, c.NestedCells);
        // EXPECT_TRUE with a streamed message prints the actual last paragraph on failure.
        EXPECT_TRUE(document.lastBlock().text() == c.After) << document.lastBlock().text().toStdString();
        // The text after the outer table belongs to the root frame, not to a table left open.
        EXPECT_EQ(document.frameAt(document.lastBlock().position()), document.rootFrame());
    }
}
