// Tables from CSV through the tool: the parts --layout-json reports, and the
// text pdftotext reads back page by page.
#include "../support/TestSupport.h"
#include "CliRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>

using namespace clitest;
using namespace testsupport;

namespace {

// "Name,Value,Note" over ARows rows whose notes run from one word to a few
// lines, so rows end at every height of a page.
QByteArray NotesCsv(int ARows, int AMaxWords, qint64* AWords)
{
    // A fixed seed makes every run write the same notes, so the word total, the page breaks and
    // any failure repeat from run to run.
    std::mt19937 random(7);
    QByteArray csv = "Name,Value,Note\n";
    *AWords = 0;
    for (int i = 1; i <= ARows; ++i) {
        // random() % AMaxWords gives 0 to AMaxWords - 1, so a note holds 1 to AMaxWords words;
        // with AMaxWords 30 that is 1 to 30. AMaxWords must be above zero.
        const int words = 1 + int(random() % unsigned(AMaxWords));
        *AWords += words;
        QByteArray note;
        // Words are joined by single spaces with none in front, so each note holds "word" exactly
        // as many times as were added to *AWords.
        for (int w = 0; w < words; ++w)
            note += (w ? " word" : "word");
        // No field holds a comma or quote, so nothing needs quoting; the value is i × 3.25 with
        // two decimals, e.g. row 3 gives "9.75".
        csv += "Row " + QByteArray::number(i) + ',' + QByteArray::number(i * 3.25, 'f', 2) + ',' + note + '\n';
    }
    return csv;
}

// Each test gets its own temporary directory; files written under one name are rewritten by later
// cases.
class CliTables : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    // QFile opened WriteOnly truncates, so a shorter CSV written over a longer one leaves nothing
    // behind; the file closes when it leaves scope.
    void Write(const QString& AName, const QByteArray& ABytes) const
    {
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

    QTemporaryDir Dir;
};

} // namespace

// A row of which not one line fits at a page's end starts on the next page;
// rows that fit partly still split, and no word is lost.
TEST_F(CliTables, NoCellPartWithoutHeightOrText)
{
    struct TCase {
        const char* Font;
        int MaxWords;
        QStringList Extra;
    };
    // Font size, landscape and A5 change how many lines fit on a page, so rows end at different
    // heights on each case's pages.
    const TCase cases[] = {
        {"Liberation Sans,10", 30, {}},
        {"Liberation Sans,13", 60, {}},
        {"Liberation Sans,8", 90, {"--landscape"}},
        {"Liberation Serif,21", 12, {"--paper", "A5"}},
    };
    for (const TCase& c : cases) {
        qint64 words = 0;
        Write("notes.csv", NotesCsv(300, c.MaxWords, &words));
        // --layout-json writes the layout as JSON on standard output; its "pages" array holds
        // parts with "rect" (left, top, right, bottom), "page" and "lines".
        const TRun run =
            RunCli(QStringList{"--layout-json", "--font", c.Font} + c.Extra + QStringList{Path("notes.csv")});
        ASSERT_EQ(run.Exit, 0) << c.Font << ": " << run.Err.toStdString();
        const QJsonArray pages = QJsonDocument::fromJson(run.Out).object().value("pages").toArray();
        // At least three pages make sure rows meet page ends more than once.
        ASSERT_GE(pages.size(), 3) << c.Font;

        qint64 wordsSeen = 0;
        int splitRows = 0;
        for (const QJsonValue& page : pages) {
            const QJsonArray parts = page.toObject().value("parts").toArray();
            for (const QJsonValue& value : parts) {
                const QJsonObject part = value.toObject();
                const QJsonArray rect = part.value("rect").toArray();
                const int pageNumber = part.value("page").toInt();
                // A part's bottom must lie below its top: a part with no height is the case this
                // test rules out.
                EXPECT_GT(rect.at(3).toInt(), rect.at(1).toInt())
                    << c.Font << " page " << pageNumber << " part at y " << rect.at(1).toInt();
                QString text;
                for (const QJsonValue& line : part.value("lines").toArray())
                    text += line.toString() + u' ';
                EXPECT_FALSE(text.trimmed().isEmpty()) << c.Font << " page " << pageNumber << " part at y "
                                                       << rect.at(1).toInt();
                // Neither the header names nor "Row n" nor the values hold "word", so this tally
                // only counts note words; a lost or repeated line would change the sum checked
                // after the pages.
                wordsSeen += text.count(QStringLiteral("word"));
                // As tall as its text: no blank line under it.
                const QJsonArray lines = part.value("lines").toArray();
                // A trailing empty line would mean the part was measured taller than its text.
                EXPECT_FALSE(!lines.isEmpty() && lines.last().toString().isEmpty())
                    << c.Font << " page " << pageNumber << " part at y " << rect.at(1).toInt();
            }
            // A note above the page's first row name continues a row begun on
            // the page before.
            int firstRowTop = INT_MAX;
            // firstRowTop and firstNoteTop start at INT_MAX; on a page with no "Row " part, any
            // note part counts as a continued row.
            int firstNoteTop = INT_MAX;
            for (const QJsonValue& value : parts) {
                const QJsonObject part = value.toObject();
                const QString first = part.value("lines").toArray().at(0).toString();
                const int top = part.value("rect").toArray().at(1).toInt();
                if (first.startsWith(QLatin1String("Row ")))
                    firstRowTop = std::min(firstRowTop, top);
                else if (first.startsWith(QLatin1String("word")))
                    firstNoteTop = std::min(firstNoteTop, top);
            }
            // A note part higher up than every row name on the page can only be the rest of a row
            // begun on the page before.
            if (firstNoteTop < firstRowTop)
                ++splitRows;
        }
        EXPECT_EQ(wordsSeen, words) << c.Font;
        // Only the longer notes are sure to give a row too tall for the space left at some page
        // end; short notes may always fit whole.
        if (c.MaxWords >= 60) {
            EXPECT_GT(splitRows, 0) << c.Font << ": no row split across pages";
        }
    }
}

// The header row heads every page, in the PDF as pdftotext reads it, and no
// row (whole or continued) is drawn over it.
TEST_F(CliTables, HeaderRowOnEveryPage)
{
    if (!HaveTool(QStringLiteral("pdftotext")) || !HaveTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "poppler-utils is not installed";
    // Amount is i × 7, so each row's name and amount together match only that row.
    QByteArray csv = "Item,Amount,Remark\n";
    for (int i = 1; i <= 200; ++i)
        csv += "Item " + QByteArray::number(i) + ',' + QByteArray::number(i * 7) + ",plain\n";
    Write("short.csv", csv);
    ASSERT_EQ(RunCli({Path("short.csv"), "-o", Path("short.pdf")}).Exit, 0);
    const int pages = PdfPages(Path("short.pdf"));
    ASSERT_GE(pages, 3);
    QString all;
    // Each page is read alone with -f and -l set to it; -layout keeps a row's cells on one text
    // line, so the header reads "Item Amount Remark" once spaces are collapsed.
    for (int p = 1; p <= pages; ++p) {
        const QString page = QString::number(p);
        const QString text = QString::fromUtf8(RunTool(
            QStringLiteral("pdftotext"),
            {"-layout", "-f", page, "-l", page, Path("short.pdf"), "-"}));
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        // The page's title and page line come first, then the header row.
        int header = -1;
        // The loop stops at the first header line found.
        for (int i = 0; i < lines.size() && header < 0; ++i)
            if (lines[i].simplified() == QLatin1String("Item Amount Remark"))
                header = i;
        ASSERT_GE(header, 0) << "page " << p << ":\n" << text.toStdString();
        // The line under the header must be a data row, not a second header or the page's title.
        EXPECT_TRUE(lines.value(header + 1).simplified().startsWith(QLatin1String("Item ")))
            << "page " << p << ": " << lines.value(header + 1).toStdString();
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("Item\\s+Amount\\s+Remark"))), 1) << "page " << p;
        all += text;
    }
    // Every row once: none lost to, or doubled by, the repeated header.
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\bItem %1\\s+%2\\b").arg(i).arg(i * 7))), 1) << i;

    // Rows split across pages continue below the repeated header.
    qint64 words = 0;
    // 150 rows of up to 80 words make rows that run over page ends below the repeated header.
    Write("notes.csv", NotesCsv(150, 80, &words));
    const TRun run = RunCli({"--layout-json", Path("notes.csv")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const QJsonArray jsonPages = QJsonDocument::fromJson(run.Out).object().value("pages").toArray();
    ASSERT_GE(jsonPages.size(), 3);
    for (const QJsonValue& page : jsonPages) {
        int headerBottom = -1;
        int othersTop = INT_MAX;
        for (const QJsonValue& value : page.toObject().value("parts").toArray()) {
            const QJsonArray rect = value.toObject().value("rect").toArray();
            const QJsonArray lines = value.toObject().value("lines").toArray();
            const QString first = lines.at(0).toString();
            // Header cells are the parts whose first line is a column name exactly; headerBottom
            // is the lowest of them, othersTop the highest of the rest.
            if (first == QLatin1String("Name") || first == QLatin1String("Value") || first == QLatin1String("Note"))
                headerBottom = std::max(headerBottom, rect.at(3).toInt());
            else
                othersTop = std::min(othersTop, rect.at(1).toInt());
        }
        const int number = page.toObject().value("page").toInt();
        EXPECT_GE(headerBottom, 0) << "page " << number << " has no header";
        // Every row part, whole or continued, must begin at or below the header's bottom.
        EXPECT_LE(headerBottom, othersTop) << "page " << number;
    }
}

namespace {

// Twenty columns of a passenger list: short numbers, a few words.
QByteArray PassengerCsv(int ARows)
{
    const char* countries[] = {"Afghanistan", "Peru", "Norway", "United Kingdom"};
    const char* fares[] = {"7.25", "71.2833", "512.3292", "8.05"};
    QByteArray csv = "Id,Survived,Class,Country,Sex,Age,Sib,Par,Ticket,Fare,Cabin,Port,Score,Rate,"
                     "Kg,Cm,Count,Share,Code,Total\n";
    for (int i = 1; i <= ARows; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Twenty fields cycled by i; row 1 reads "1,1,2,Peru,male,21.5,1,1,PC
        // 17591,71.2833,C81,S,13,1%,61,151,3,-0.1,X1,101".
        csv += n + ',' + QByteArray::number(i % 2) + ',' + QByteArray::number(1 + i % 3) + ',' + countries[i % 4] +
               ',' + (i % 2 ? "male" : "female") + ',' + QByteArray::number(20 + i % 50) + ".5," +
               QByteArray::number(i % 4) + ',' + QByteArray::number(i % 3) + ",PC 1759" + QByteArray::number(i % 10) +
               ',' + fares[i % 4] + ",C" + QByteArray::number(80 + i % 20) + ",S," + QByteArray::number(i * 13) +
               ',' + QByteArray::number(i % 7) + "%," + QByteArray::number(60 + i % 40) + ',' +
               QByteArray::number(150 + i % 50) + ',' + QByteArray::number(i * 3) + ",-0." + QByteArray::number(i % 9) +
               ",X" + n + ',' + QByteArray::number(i * 101) + '\n';
    }
    return csv;
}

// pdftotext's words on page APage with their left and right edges, in points.
struct TWordBox {
    QString Text;
    double Left;
    double Right;
};

std::vector<TWordBox> PdfWords(const QString& APdf, int APage)
{
    const QString page = QString::number(APage);
    // Only page APage is read; the pattern takes attributes in the order xMin, yMin, xMax, yMax,
    // capturing left, right and the text as it stands between the tags.
    const QString html = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"),
                                                   {"-bbox", "-f", page, "-l", page, APdf, "-"}));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    std::vector<TWordBox> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

} // namespace

// Columns as wide as their content: in landscape the twenty columns fit
// and no number or word is cut; in portrait the cells wrap and a note
// suggests landscape.
TEST_F(CliTables, ColumnsSizedByContentKeepNumbersWhole)
{
    Write("passengers.csv", PassengerCsv(60));
    const TRun landscape = RunCli({"--layout-json", "--landscape", Path("passengers.csv")});
    ASSERT_EQ(landscape.Exit, 0) << landscape.Err.toStdString();
    // In landscape the columns fit, so the tool must not print its suggestion note.
    EXPECT_FALSE(landscape.Err.contains("note:")) << landscape.Err.toStdString();
    const QJsonArray pages = QJsonDocument::fromJson(landscape.Out).object().value("pages").toArray();
    ASSERT_GE(pages.size(), 2);
    int cells = 0;
    std::map<int, int> widthOfColumnAt; // left edge -> width
    for (const QJsonValue& page : pages)
        for (const QJsonValue& value : page.toObject().value("parts").toArray()) {
            QStringList lines;
            for (const QJsonValue& line : value.toObject().value("lines").toArray())
                if (!line.toString().isEmpty())
                    lines << line.toString();
            // Empty lines are skipped first; exactly one line left means the cell did not wrap.
            EXPECT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
            const QJsonArray rect = value.toObject().value("rect").toArray();
            // Cells of one column share a left edge, so the map ends with one entry per column,
            // holding its width.
            widthOfColumnAt[rect.at(0).toInt()] = rect.at(2).toInt() - rect.at(0).toInt();
            ++cells;
        }
    // One header row and 60 data rows, plus the header again on each later page: with two pages,
    // (61 + 1) × 20 = 1240 cells.
    EXPECT_EQ(cells, (61 + int(pages.size()) - 1) * 20); // the header row again on every later page
    ASSERT_EQ(widthOfColumnAt.size(), 20u);
    // "Survived" over one digit is narrower than "United Kingdom".
    const auto columns = std::vector<std::pair<int, int>>(widthOfColumnAt.begin(), widthOfColumnAt.end());
    // The map is ordered by left edge, so entry 1 is Survived and entry 3 is Country.
    EXPECT_LT(columns[1].second, columns[3].second);

    const TRun portrait = RunCli({"--count", Path("passengers.csv")});
    ASSERT_EQ(portrait.Exit, 0) << portrait.Err.toStdString();
    EXPECT_TRUE(portrait.Err.contains("note:") && portrait.Err.contains("--landscape")) << portrait.Err.toStdString();
    // One line on standard error: the note and nothing else.
    EXPECT_EQ(portrait.Err.count(u'\n'), 1) << portrait.Err.toStdString();

    // Columns stay within the page's body and every letter of every cell is
    // laid out; columns too many to hold one letter each are refused, with
    // nothing written, rather than printed empty.
    struct TWide {
        int Columns;
        QStringList Extra;
        bool Printed;
    };
    // 30 and 50 columns fit at the default font; 50 at 24 points, 400, and 5000 even in landscape
    // do not; -3000 is three filled columns plus 3000 empty ones and still prints.
    for (const TWide& wide : {TWide{30, {}, true}, TWide{50, {}, true}, TWide{50, {"--font", "Liberation Sans,24"}, false},
                              TWide{400, {}, false}, TWide{5000, {"--landscape"}, false}, TWide{-3000, {}, true}}) {
        // A negative count: three filled columns, then that many empty ones.
        const int filled = wide.Columns < 0 ? 3 : wide.Columns;
        QByteArray csv;
        QString letters;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < filled; ++c) {
                // Each cell is a nine-digit number, e.g. 123456789, 123456790, 123456791; letters
                // collects every digit in reading order.
                csv += (c ? "," : "") + QByteArray::number(123456789 + c);
                letters += QString::number(123456789 + c);
            }
            // Empty columns come as trailing commas: -3000 adds 3000 commas to each row, none for
            // a positive count.
            csv += QByteArray(std::max(0, -wide.Columns), ',') + '\n';
        }
        Write("wide.csv", csv);
        const TRun run = RunCli(QStringList{"--layout-json"} + wide.Extra + QStringList{Path("wide.csv")});
        const QString what = QString::number(wide.Columns) + u' ' + wide.Extra.join(u' ');
        if (!wide.Printed) {
            // A refusal exits with 2, writes no JSON, and gives one line naming the column count
            // and the remedy: --landscape, or a smaller --font when already landscape.
            EXPECT_EQ(run.Exit, 2) << what.toStdString();
            EXPECT_TRUE(run.Out.isEmpty()) << what.toStdString();
            EXPECT_TRUE(run.Err.contains(QString::number(wide.Columns) + " columns need") &&
                        run.Err.contains(wide.Extra.contains("--landscape") ? "a smaller --font" : "--landscape") &&
                        run.Err.count(u'\n') == 1)
                << run.Err.toStdString();
            continue;
        }
        ASSERT_EQ(run.Exit, 0) << what.toStdString() << ": " << run.Err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(run.Out).object();
        const QJsonArray content = json.value("contentRect").toArray();
        // Parts' right edges are compared with the body's width: the widest must reach past half
        // of it and not beyond it.
        const int bodyWidth = content.at(2).toInt() - content.at(0).toInt();
        int right = 0;
        QString laidOut;
        for (const QJsonValue& page : json.value("pages").toArray())
            for (const QJsonValue& part : page.toObject().value("parts").toArray()) {
                right = std::max(right, part.toObject().value("rect").toArray().at(2).toInt());
                for (const QJsonValue& line : part.toObject().value("lines").toArray())
                    laidOut += line.toString();
            }
        EXPECT_GT(right, bodyWidth / 2) << what.toStdString();
        EXPECT_LE(right, bodyWidth) << what.toStdString();
        // All lines joined in layout order must equal the digits written, so no cell was cut or
        // dropped.
        EXPECT_EQ(laidOut, letters) << what.toStdString();
    }
}

// Numbers line up on their right edge, words on their left; --align
// decides for every column when given.
TEST_F(CliTables, NumericColumnsAreRightAligned)
{
    if (!HaveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler-utils is not installed";
    Write("passengers.csv", PassengerCsv(12));
    struct TCase {
        QStringList Extra;
        bool FaresRight;
    };
    // By default fares are numbers and right-aligned; --align left puts every column on its left
    // edge.
    const TCase cases[] = {{{}, true}, {{"--align", "left"}, false}};
    for (const TCase& c : cases) {
        ASSERT_EQ(RunCli(QStringList{"--landscape", Path("passengers.csv"), "-o", Path("p.pdf")} + c.Extra).Exit, 0);
        double minLeft = 1e9, maxLeft = -1, minRight = 1e9, maxRight = -1;
        double countryMinLeft = 1e9, countryMaxLeft = -1;
        int fares = 0;
        for (const TWordBox& w : PdfWords(Path("p.pdf"), 1)) {
            // All twelve fares fall on page 1; the widths differ ("7.25" against "512.3292"), so
            // the aligned edge agrees within 0.6 points and the other spreads over more than 5.
            if (w.Text == "7.25" || w.Text == "71.2833" || w.Text == "512.3292" || w.Text == "8.05") {
                minLeft = std::min(minLeft, w.Left);
                maxLeft = std::max(maxLeft, w.Left);
                minRight = std::min(minRight, w.Right);
                maxRight = std::max(maxRight, w.Right);
                ++fares;
            } else if (w.Text == "Afghanistan" || w.Text == "Peru" || w.Text == "Norway") {
                countryMinLeft = std::min(countryMinLeft, w.Left);
                countryMaxLeft = std::max(countryMaxLeft, w.Left);
            }
        }
        ASSERT_EQ(fares, 12) << c.Extra.join(u' ').toStdString();
        if (c.FaresRight) {
            EXPECT_LT(maxRight - minRight, 0.6);
            EXPECT_GT(maxLeft - minLeft, 5.0);
        } else {
            EXPECT_LT(maxLeft - minLeft, 0.6);
            EXPECT_GT(maxRight - minRight, 5.0);
        }
        // Countries are words, so they keep a left edge under both settings.
        EXPECT_LT(countryMaxLeft - countryMinLeft, 0.6) << c.Extra.join(u' ').toStdString();
    }
}
