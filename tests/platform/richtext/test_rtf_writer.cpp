// The RTF writer: the form it writes, what our reader and unrtf make of it.
#include "../../support/TestSupport.h"

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Returns an empty array when the fixture cannot be opened, so a missing file shows up as an empty
// document in the comparisons below rather than as an error here.
QByteArray ReadFixture(const QString& AName)
{
    QFile file(testsupport::FixturePath(QStringLiteral("rtf/") + AName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString FormatSignature(const QTextCharFormat& AFormat)
{
    // Image fragments are compared only by their size, since pixels are checked separately through
    // the document's resources.
    if (AFormat.isImageFormat()) {
        const QTextImageFormat image = AFormat.toImageFormat();
        return QStringLiteral("image %1x%2").arg(image.width()).arg(image.height());
    }
    // A colour appears only when the property is set, so an unset foreground and an explicit one
    // differ in the signature even when they would render alike.
    return QStringLiteral("%1 %2 b%3 i%4 u%5 s%6 v%7 fg%8 bg%9")
        .arg(AFormat.fontFamilies().toStringList().value(0))
        .arg(AFormat.fontPointSize())
        .arg(AFormat.fontWeight())
        .arg(AFormat.fontItalic())
        .arg(AFormat.fontUnderline())
        .arg(AFormat.fontStrikeOut())
        .arg(int(AFormat.verticalAlignment()))
        .arg(AFormat.hasProperty(QTextFormat::ForegroundBrush) ? AFormat.foreground().color().name() : QString())
        .arg(AFormat.hasProperty(QTextFormat::BackgroundBrush) ? AFormat.background().color().name() : QString());
}

QString BlockSignature(const QTextBlockFormat& AFormat)
{
    // The line height type is added after the height so that the same number under a different
    // meaning compares unequal.
    return QStringLiteral("a%1 l%2 r%3 i%4 t%5 b%6 h%7/%8 p%9")
        .arg(int(AFormat.alignment()))
        .arg(AFormat.leftMargin())
        .arg(AFormat.rightMargin())
        .arg(AFormat.textIndent())
        .arg(AFormat.topMargin())
        .arg(AFormat.bottomMargin())
        .arg(AFormat.lineHeight())
        .arg(AFormat.lineHeightType())
        .arg(int(AFormat.pageBreakPolicy()));
}

// One entry per character: the character with its format, and per paragraph
// its format, so two documents compare character by character.
QStringList Signature(const QTextDocument& ADocument)
{
    QStringList result;
    // Each paragraph line comes before the lines of its characters, so a format that moves across
    // a paragraph break is caught too.
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next()) {
        result << QStringLiteral("paragraph ") + BlockSignature(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString sig = FormatSignature(it.fragment().charFormat());
            // One line per character rather than per fragment: two documents that split the same
            // text into different fragments still compare equal, while a format change moved by
            // one character does not.
            for (QChar c : it.fragment().text())
                result << QString(c) + QLatin1Char(' ') + sig;
        }
    }
    return result;
}

QString Normalized(QString AText)
{
    AText.replace(QChar::LineSeparator, QLatin1Char(' '));
    AText.replace(QChar::Nbsp, QLatin1Char(' '));
    // unrtf is told to leave pictures out (it would write them as files).
    AText.remove(QChar::ObjectReplacementCharacter);
    // simplified() collapses whitespace runs and trims the ends, so unrtf's HTML line breaking and
    // the document's paragraph breaks are compared only as word gaps.
    return AText.simplified();
}

QString UnrtfText(const QString& APath)
{
    int exitCode = 0;
    const QByteArray html = testsupport::RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), APath}, &exitCode);
    // A failing run returns a marker string, so the test's comparison reports the failure in its
    // message instead of comparing an empty text.
    if (exitCode != 0)
        return QStringLiteral("<unrtf failed>");
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    return Normalized(document.toPlainText());
}

// The same five fixtures feed both the round-trip test and the unrtf test.
const char* const kFixtures[] = {"formatting.rtf", "image.rtf", "multipage.rtf", "table.rtf", "unicode.rtf"};

} // namespace

TEST(RtfWriter, CompactRichEditForm)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Tahoma")});
    format.setFontPointSize(8);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("[Title]"), format);
    cursor.insertBlock(centred);
    // The text covers each kind of escape: braces and a backslash, é in code page 1252, Ж outside
    // it, and U+1F600, which needs a surrogate pair.
    cursor.insertText(QStringLiteral("Page [Page] of [PagesCount] {a\\b} é Ж\U0001F600!"), format);

    const QByteArray rtf = TRtfWriter::Write(document);
    // The header names code page 1252 and font 0 as the default.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf.constData();
    // One Tahoma entry, because every run uses that font.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("\\colortbl")); // no colours used
    // \fs counts half points, so 8 pt is written as \fs16, and \qc is the centred alignment; each
    // paragraph ends with \par and CRLF.
    EXPECT_TRUE(rtf.contains("\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 [Title]\\par\r\n")) << rtf.constData();
    // Ж is U+0416, which is 1046; the emoji's surrogates 0xD83D and 0xDE00 are written as signed
    // 16-bit values, 55357 - 65536 = -10179 and 56832 - 65536 = -8704. A fallback is a bare ? when
    // the next written byte is a backslash and \'3f otherwise, as before the !.
    EXPECT_TRUE(rtf.contains("Page [Page] of [PagesCount] \\{a\\\\b\\} \\'e9 \\u1046?\\u-10179?\\u-8704\\'3f!"))
        << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
    // Every byte is printable ASCII or CR/LF, so anything outside ASCII must reach the output
    // through an escape.
    for (char c : rtf)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);

    QTextDocument reread;
    TRtfReader::Load(rtf, reread);
    // Character-by-character signatures show that each escape reads back to its character, with
    // font, size and alignment intact.
    EXPECT_EQ(Signature(reread), Signature(document));
}

// Control characters are not written, so they must not decide how the
// fallback of a \u before them is spelled: what counts is what is written next.
TEST(RtfWriter, FallbackSpellingLooksPastDroppedCharacters)
{
    struct TCase {
        const char16_t* Text;
        const char* Written;
    } const cases[] = {
        {u"x\uFFFD\u000B;y", "x\\u-3\\'3f;y"},
        {u"x\uFFFD\u0001\u0002b", "x\\u-3\\'3fb"},
        {u"x\uFFFD\u000B", "x\\u-3?\\par"},
        {u"x\uFFFD\u000B\\", "x\\u-3?\\\\"},
        {u"x\uFFFD\u000B\u00E9", "x\\u-3?\\'e9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        QTextDocument document;
        QTextCursor(&document).insertText(QString::fromUtf16(c.Text));
        const QByteArray rtf = TRtfWriter::Write(document);
        EXPECT_TRUE(rtf.contains(c.Written)) << rtf.constData();
        // What was written reads back to a document that is written the same.
        QTextDocument reread;
        TRtfReader::Load(rtf, reread);
        // Comparing the second write with the first, byte for byte, shows that the chosen spelling
        // reads back to the same text.
        EXPECT_EQ(TRtfWriter::Write(reread), rtf);
    }
}

TEST(RtfWriter, FixturesReadBackWithTextAndFormatting)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        QTextDocument document;
        TRtfReader::Load(ReadFixture(QString::fromLatin1(name)), document);
        const QByteArray written = TRtfWriter::Write(document);
        QTextDocument reread;
        TRtfReader::Load(written, reread);
        // Plain text is compared as well as signatures, because Signature leaves out characters
        // that have no fragment, such as table and frame boundaries.
        EXPECT_EQ(reread.toPlainText(), document.toPlainText());
        EXPECT_EQ(Signature(reread), Signature(document));
        // Writing is stable: the second generation is the first.
        EXPECT_EQ(TRtfWriter::Write(reread), written);
    }
}

TEST(RtfWriter, TablesImagesAndBreaksSurvive)
{
    QTextDocument table;
    TRtfReader::Load(ReadFixture(QStringLiteral("table.rtf")), table);
    QTextDocument tableAgain;
    TRtfReader::Load(TRtfWriter::Write(table), tableAgain);
    int tables = 0;
    // Only top-level frames are searched, so a table nested inside another would not be counted.
    for (QTextFrame* frame : tableAgain.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(frame)) {
            ++tables;
            // The fixture's grid is 12 rows by 3 columns, and it must come back in that shape.
            EXPECT_EQ(t->rows(), 12);
            EXPECT_EQ(t->columns(), 3);
        }
    EXPECT_EQ(tables, 1);

    QTextDocument image;
    TRtfReader::Load(ReadFixture(QStringLiteral("image.rtf")), image);
    QTextDocument imageAgain;
    TRtfReader::Load(TRtfWriter::Write(image), imageAgain);
    // The cursor starts at the beginning of the second paragraph; charFormat() gives the format of
    // the character before the cursor, so after one move it is the picture's format.
    QTextCursor cursor(imageAgain.findBlockByNumber(1));
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextImageFormat format = cursor.charFormat().toImageFormat();
    ASSERT_TRUE(format.isValid());
    // The reread document's resource is looked up by the name the reader gave it, while the
    // original is looked up by the reader's name for the first picture.
    const QImage pixels = imageAgain.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    const QImage original = image.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfimage:1"))).value<QImage>();
    ASSERT_FALSE(original.isNull());
    // Both images are converted to RGB32, so only the pixels count and not the stored pixel
    // format.
    EXPECT_EQ(pixels.convertToFormat(QImage::Format_RGB32), original.convertToFormat(QImage::Format_RGB32));

    QTextDocument breaks;
    // \page splits "one" and "two" into paragraphs, and the two \par leave an empty last
    // paragraph, which gives the plain text "one\ntwo\n".
    TRtfReader::Load("{\\rtf1 one\\page two\\par\\par}", breaks);
    const QByteArray written = TRtfWriter::Write(breaks);
    EXPECT_TRUE(written.contains("one\\page")) << written.constData();
    QTextDocument breaksAgain;
    TRtfReader::Load(written, breaksAgain);
    EXPECT_EQ(Signature(breaksAgain), Signature(breaks));
    EXPECT_EQ(breaksAgain.toPlainText(), QStringLiteral("one\ntwo\n"));
}

TEST(RtfWriter, UnrtfReadsTheSameText)
{
    if (!testsupport::HaveTool(QStringLiteral("unrtf")))
        GTEST_SKIP() << "unrtf is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        QTextDocument document;
        TRtfReader::Load(ReadFixture(QString::fromLatin1(name)), document);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TRtfWriter::Write(document));
        file.close();
        EXPECT_EQ(UnrtfText(path), Normalized(document.toPlainText()));
        if (QByteArrayView(name) == "image.rtf") {
            const QByteArray html = testsupport::RunTool(
                QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), path});
            EXPECT_TRUE(html.contains("picture dimensions are 64 by 32")) << html.constData();
        }
    }
}

// A cell spanning columns is written as one cell to its last column's edge,
// and reads back spanning the same columns.
TEST(RtfWriter, SpanningCellsReadBackSpanning)
{
    QTextDocument document;
    // The right edges are 6000; 2000, 4000, 6000; and 2000, 6000. The union of edges yields three
    // columns, so Heading spans all three and e runs from 2000 to 6000 over columns 1 and 2.
    TRtfReader::Load("{\\rtf1\\trowd\\cellx6000\\pard\\intbl Heading\\cell\\row"
                     "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                     "\\trowd\\cellx2000\\cellx6000\\pard\\intbl d\\cell e\\cell\\row}",
                     document);
    const QByteArray written = TRtfWriter::Write(document);
    QTextDocument reread;
    TRtfReader::Load(written, reread);
    EXPECT_EQ(reread.toPlainText(), document.toPlainText());
    for (const QTextDocument* doc : {&document, &reread}) {
        QTextTable* table = nullptr;
        for (QTextFrame* frame : doc->rootFrame()->childFrames())
            table = table ? table : qobject_cast<QTextTable*>(frame);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columns(), 3);
        EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 3);
        EXPECT_EQ(table->cellAt(1, 2).columnSpan(), 1);
        EXPECT_EQ(table->cellAt(2, 1).columnSpan(), 2);
        EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("e"));
    }
}
