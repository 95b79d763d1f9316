// Rich text through the printvane tool: every line the layout places is drawn,
// tab stops land where the document sets them, tables keep every cell. The
// PDFs are read back with poppler's pdftotext.
#include "../support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class CliRichText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        if (!HaveTool(QStringLiteral("pdftotext")))
            GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    }

    // Prints ARtf to a PDF and returns the text of all its pages.
    QString PrintedText(const QByteArray& ARtf, const QStringList& AExtra = {}, QString* APdf = nullptr)
    {
        const QString rtf = Dir.filePath(QStringLiteral("in.rtf"));
        const QString pdf = Dir.filePath(QStringLiteral("out.pdf"));
        QFile::remove(pdf);
        QFile file(rtf);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ARtf);
        file.close();
        QProcess process;
        process.start(QStringLiteral(PRINTVANE_CLI), QStringList{rtf, QStringLiteral("-o"), pdf} + AExtra);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        if (APdf)
            *APdf = pdf;
        // In the order the page draws its text: cells row by row, not column by column.
        return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
    }

    QTemporaryDir Dir;
};

QByteArray Lines(int AHalfPoints, int ACount)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs" + QByteArray::number(AHalfPoints) + ' ';
    for (int i = 1; i <= ACount; ++i)
        rtf += "w" + QByteArray::number(i) + "x\\par ";
    return rtf + '}';
}

// The words "w<n>x" in the order pdftotext finds them.
QList<int> NumberedWords(const QString& AText)
{
    static const QRegularExpression word(QStringLiteral("\\bw(\\d+)x\\b"));
    QList<int> found;
    for (auto it = word.globalMatch(AText); it.hasNext();)
        found.append(it.next().captured(1).toInt());
    return found;
}

} // namespace

// The bottom of a part goes through whole pixels and twips between measuring
// and drawing; the last line of every part must survive the round trip.
TEST_F(CliRichText, EveryLineOfEveryPartIsDrawn)
{
    for (const int halfPoints : {16, 20, 22, 36})
        for (const int count : {1, 3, 8, 14, 130}) {
            const QList<int> found = NumberedWords(PrintedText(Lines(halfPoints, count)));
            QList<int> expected;
            for (int i = 1; i <= count; ++i)
                expected.append(i);
            EXPECT_EQ(found, expected) << "\\fs" << halfPoints << ", " << count << " lines";
        }
}

TEST_F(CliRichText, TableRowsAndTheParagraphAfterAreDrawn)
{
    for (const int rows : {1, 2, 5, 60}) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 w1x\\par ";
        int n = 1;
        for (int r = 0; r < rows; ++r) {
            rtf += "\\trowd\\cellx2000\\cellx4000";
            rtf += "\\pard\\intbl w" + QByteArray::number(++n) + "x\\cell";
            rtf += "\\pard\\intbl w" + QByteArray::number(++n) + "x\\cell\\row ";
        }
        rtf += "\\pard w" + QByteArray::number(++n) + "x\\par}";
        const QList<int> found = NumberedWords(PrintedText(rtf));
        QList<int> expected;
        for (int i = 1; i <= n; ++i)
            expected.append(i);
        EXPECT_EQ(found, expected) << rows << " rows";
    }
}

namespace {

struct TWordBox {
    QString Text;
    double Left = 0;
    double Right = 0;
    double Top = 0;
};

// pdftotext -bbox: every word with its edges in points.
QList<TWordBox> WordBoxes(const QString& APdf)
{
    const QByteArray html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), APdf, QStringLiteral("-")});
    QList<TWordBox> words;
    QXmlStreamReader xml(html);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("word")) {
            TWordBox box;
            box.Left = xml.attributes().value(QLatin1String("xMin")).toDouble();
            box.Right = xml.attributes().value(QLatin1String("xMax")).toDouble();
            box.Top = xml.attributes().value(QLatin1String("yMin")).toDouble();
            box.Text = xml.readElementText();
            words.append(box);
        }
    return words;
}

const TWordBox* Find(const QList<TWordBox>& AWords, const QString& AText)
{
    for (const TWordBox& w : AWords)
        if (w.Text == AText)
            return &w;
    return nullptr;
}

constexpr double kPointsPerTwip = 1.0 / 20.0;

} // namespace

// A stop's kind decides which edge of the text after the tab sits on it.
TEST_F(CliRichText, TabStopsPlaceTheTextAfterTheTab)
{
    const struct {
        QByteArray Paragraph;
        const char* Before;
        const char* After;
        int StopTwips;
        char Edge; // l: the word starts there, r: it ends there, c: its middle
    } cases[] = {
        {"\\pard\\tx567 Aa\\tab Bb\\par", "Aa", "Bb", 567, 'l'},
        {"\\pard\\tx3000 Cc\\tab Dd\\par", "Cc", "Dd", 3000, 'l'},
        {"\\pard\\tx1000\\tx4000 Ee\\tab\\tab Ff\\par", "Ee", "Ff", 4000, 'l'},
        {"\\pard\\tqr\\tx5000 Gg\\tab Hhhhhh\\par", "Gg", "Hhhhhh", 5000, 'r'},
        {"\\pard\\tqc\\tldot\\tx6000 Ii\\tab Jjjjjj\\par", "Ii", "Jjjjjj", 6000, 'c'},
        {"\\pard\\tqdec\\tlhyph\\tx4500 Kk\\tab 12.5\\par", "Kk", "12.5", 4500, 'd'},
        // No stop set: every \deftab from the paragraph's start.
        {"\\pard Ll\\tab Mm\\par", "Ll", "Mm", 1000, 'l'},
        {"\\pard\\tx400 Nn\\tab Oo\\tab Pp\\par", "Nn", "Pp", 1000, 'l'},
    };
    QByteArray rtf = "{\\rtf1\\ansi\\deftab1000{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (const auto& c : cases)
        rtf += c.Paragraph;
    rtf += '}';
    QString pdf;
    PrintedText(rtf, {}, &pdf);
    const QList<TWordBox> words = WordBoxes(pdf);
    for (const auto& c : cases) {
        const TWordBox* before = Find(words, QString::fromLatin1(c.Before));
        const TWordBox* after = Find(words, QString::fromLatin1(c.After));
        ASSERT_TRUE(before && after) << c.Before;
        // The paragraph starts at the content's left edge, where the word before the tab is.
        const double stop = before->Left + c.StopTwips * kPointsPerTwip;
        double edge = after->Left;
        if (c.Edge == 'r')
            edge = after->Right;
        else if (c.Edge == 'c')
            edge = (after->Left + after->Right) / 2;
        else if (c.Edge == 'd')
            edge = after->Left + (after->Right - after->Left) * 2.5 / 4; // "12.5": the point after two of four glyphs
        EXPECT_NEAR(edge, stop, c.Edge == 'd' ? 2.5 : 1.0) << c.After;
        EXPECT_NEAR(after->Top, before->Top, 0.5) << c.After;
    }
}

// Tables from three writers' shapes: every word of nested tables and the text
// around them, in reading order, on one page; columns as wide as \cellx says.
TEST_F(CliRichText, NestedAndForeignTablesKeepTheirTextAndWidths)
{
    const struct {
        const char* Fixture;
        QStringList Words; // in reading order
        const char* LeftWord;
        const char* RightWord;
        int ColumnTwips; // from LeftWord's column to RightWord's
    } cases[] = {
        {"nested_lo.rtf",
         {"Heading", "Outer1a", "Before", "Inner11", "Inner11", "Inner12", "Inner12", "After", "inner1", "Outer3a",
          "Inner32", "After", "inner3", "Closing"},
         "Outer1a", "Before", 3000},
        {"nested_word.rtf",
         {"Title", "Word", "Right", "side", "Cell", "1A", "1B", "1C", "3C", "Word", "outer", "right", "end", "After", "the", "table"},
         "Word", "Right", 2500},
        {"cocoa_table.rtf", {"Fruit", "Name", "Colour", "Count", "Apple", "Red", "12", "Cherry", "Dark", "30", "End"},
         "Colour", "Count", 2880},
    };
    for (const auto& c : cases) {
        QFile file(FixturePath(QStringLiteral("rtf/") + QLatin1String(c.Fixture)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Fixture;
        QString pdf;
        const QString text = PrintedText(file.readAll(), {}, &pdf);
        const QStringList printed = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        qsizetype at = 0;
        for (const QString& word : c.Words) {
            const qsizetype found = printed.indexOf(word, at);
            EXPECT_GE(found, 0) << c.Fixture << ": " << word.toStdString() << " missing or out of order";
            if (found >= 0)
                at = found + 1;
        }
        const QList<TWordBox> words = WordBoxes(pdf);
        const TWordBox* left = Find(words, QString::fromLatin1(c.LeftWord));
        const TWordBox* right = Find(words, QString::fromLatin1(c.RightWord));
        ASSERT_TRUE(left && right) << c.Fixture;
        EXPECT_NEAR(right->Left - left->Left, c.ColumnTwips * kPointsPerTwip, 1.5) << c.Fixture;
    }
}

// A row taller than a page goes on over the next pages, cut between lines:
// every line of both cells is drawn once.
TEST_F(CliRichText, RowTallerThanAPageIsCutBetweenLines)
{
    for (const int lines : {150, 400}) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 w0x\\par"
                         "\\trowd\\clbrdrl\\brdrs\\cellx3000\\clbrdrl\\brdrs\\cellx6000\\pard\\intbl ";
        for (int i = 1; i <= lines; ++i)
            rtf += "w" + QByteArray::number(i) + "x\\par ";
        rtf += "\\cell ";
        for (int i = lines + 1; i <= lines + lines / 3; ++i)
            rtf += "w" + QByteArray::number(i) + "x\\par ";
        const int last = lines + lines / 3 + 1;
        rtf += "\\cell\\row\\pard w" + QByteArray::number(last) + "x\\par}";
        QList<int> found = NumberedWords(PrintedText(rtf));
        std::sort(found.begin(), found.end());
        QList<int> expected;
        for (int i = 0; i <= last; ++i)
            expected.append(i);
        EXPECT_EQ(found, expected) << lines << " lines";
    }
}

// Columns wider than the page together keep their proportions and share the
// width: no cell runs off the sheet.
TEST_F(CliRichText, TableWiderThanThePageSharesItsWidth)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\trowd\\cellx6000\\cellx12000\\cellx24000"
                           "\\pard\\intbl Alpha\\cell Beta\\cell Gamma\\cell\\row\\pard after\\par}";
    QString pdf;
    PrintedText(rtf, {}, &pdf);
    const QList<TWordBox> words = WordBoxes(pdf);
    const TWordBox* alpha = Find(words, QStringLiteral("Alpha"));
    const TWordBox* beta = Find(words, QStringLiteral("Beta"));
    const TWordBox* gamma = Find(words, QStringLiteral("Gamma"));
    ASSERT_TRUE(alpha && beta && gamma);
    EXPECT_LT(gamma->Right, 595.0 - 20); // inside the A4 sheet's right margin
    // 6000 : 6000 : 12000 twips
    EXPECT_NEAR(gamma->Left - beta->Left, beta->Left - alpha->Left, 1.0);
}

// \clvertalc and \clvertalb place a short cell's text against its tall neighbour.
TEST_F(CliRichText, CellTextSitsWhereTheCellAlignsIt)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\trowd\\cellx2000\\clvertalt\\cellx4000"
                           "\\clvertalc\\cellx6000\\clvertalb\\cellx8000\\pard\\intbl one\\par two\\par three\\cell"
                           " Top\\cell Mid\\cell Bottom\\cell\\row\\pard end\\par}";
    QString pdf;
    PrintedText(rtf, {}, &pdf);
    const QList<TWordBox> words = WordBoxes(pdf);
    const TWordBox* one = Find(words, QStringLiteral("one"));
    const TWordBox* two = Find(words, QStringLiteral("two"));
    const TWordBox* three = Find(words, QStringLiteral("three"));
    const TWordBox* top = Find(words, QStringLiteral("Top"));
    const TWordBox* mid = Find(words, QStringLiteral("Mid"));
    const TWordBox* bottom = Find(words, QStringLiteral("Bottom"));
    ASSERT_TRUE(one && two && three && top && mid && bottom);
    EXPECT_NEAR(top->Top, one->Top, 0.5);
    EXPECT_NEAR(mid->Top, two->Top, 1.0);
    EXPECT_NEAR(bottom->Top, three->Top, 0.5);
}

// Rows whose cells have different edges share one grid: a cell starts at
// its own left edge whatever the other rows hold.
TEST_F(CliRichText, RowsOfDifferentCellsShareOneGrid)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0"
                           "\\trowd\\cellx6000\\pard\\intbl Heading\\cell\\row"
                           "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a1\\cell a2\\cell a3\\cell\\row"
                           "\\trowd\\cellx4000\\cellx6000\\pard\\intbl wide\\cell b3\\cell\\row"
                           "\\trowd\\cellx2000\\cellx6000\\pard\\intbl c1\\cell c23\\cell\\row\\pard end\\par}";
    QString pdf;
    const QString text = PrintedText(rtf, {}, &pdf);
    const QStringList printed = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_EQ(printed.mid(printed.indexOf(QStringLiteral("Heading")), 9).join(u' '),
              QStringLiteral("Heading a1 a2 a3 wide b3 c1 c23 end"));
    const QList<TWordBox> words = WordBoxes(pdf);
    const TWordBox* a1 = Find(words, QStringLiteral("a1"));
    const TWordBox* a2 = Find(words, QStringLiteral("a2"));
    const TWordBox* a3 = Find(words, QStringLiteral("a3"));
    const TWordBox* b3 = Find(words, QStringLiteral("b3"));
    const TWordBox* c23 = Find(words, QStringLiteral("c23"));
    ASSERT_TRUE(a1 && a2 && a3 && b3 && c23);
    EXPECT_NEAR(a2->Left - a1->Left, 2000 * kPointsPerTwip, 1.0);
    EXPECT_NEAR(a3->Left - a1->Left, 4000 * kPointsPerTwip, 1.0);
    EXPECT_NEAR(b3->Left, a3->Left, 0.5);
    EXPECT_NEAR(c23->Left, a2->Left, 0.5);
}
