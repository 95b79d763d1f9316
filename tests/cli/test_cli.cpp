// The printvane tool, run as a process on real files; its PDFs are read back
// with poppler, its WMF pages with wmf2svg, its JSON with Qt's parser.
#include "../support/TestSupport.h"
#include "CliRun.h"
#include "platform/object/Strings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QImage>
#include <QTemporaryDir>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <cstdlib>

using namespace clitest;
using namespace testsupport;

namespace {

// ASSERT_TRUE in a void helper returns only from this helper, not from the calling test. The file
// is flushed and closed when it goes out of scope.
void WriteFile(const QString& APath, const QByteArray& ABytes)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

// Lines "Line 1 alpha beta ..." that each fit a printed line.
QByteArray NumberedText(int ALines)
{
    QByteArray text;
    for (int i = 1; i <= ALines; ++i)
        text += "Line " + QByteArray::number(i) + " of the printed sample, with words to find\n";
    return text;
}

int CountOf(const QStringList& AArgs, const QByteArray& AInput = {})
{
    // The tool's own count for the same arguments, so tests compare against what it would print
    // rather than a fixed number. A failed run is a nonfatal failure and returns 0, since toInt of
    // non-numeric text is 0.
    const TRun run = RunCli(QStringList{QStringLiteral("--count")} + AArgs, AInput);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    return run.Out.trimmed().toInt();
}

// The text of one page (1-based), whitespace collapsed.
QString PdfPageText(const QString& APdf, int APage)
{
    const QString page = QString::number(APage);
    // -f and -l both name the one page. The output file "-" makes pdftotext write the text to
    // standard output.
    const QByteArray text = RunTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-f"), page, QStringLiteral("-l"), page, APdf, QStringLiteral("-")});
    return QString::fromUtf8(text).simplified();
}

QString WithoutSpaces(QString AText)
{
    AText.remove(QRegularExpression(QStringLiteral("\\s")));
    return AText;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made fails the test before any run. Without pdfinfo
        // and pdftotext the PDFs cannot be read back, so the test is skipped.
        ASSERT_TRUE(Dir.isValid());
        if (!HaveTool(QStringLiteral("pdfinfo")) || !HaveTool(QStringLiteral("pdftotext")))
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    }
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    // Hidden files are listed too, so leftover temporaries show up. The list is sorted by name so
    // a test can compare the whole folder with one exact list.
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Created anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir Dir;
};

} // namespace

TEST_F(Cli, ProblemsAreOneLineWithStatusTwoAndWriteNothing)
{
    WriteFile(Path("in.txt"), NumberedText(5));
    // Seven bytes with a NUL in the middle. The explicit length keeps the NUL and everything after
    // it.
    WriteFile(Path("binary.dat"), QByteArray("abc\0def", 7));
    WriteFile(Path("not.rtf"), "plain words");
    const QString out = Path("out.pdf");
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    // The 2-4 range is well formed but five lines make one page, so ranges are checked against the
    // laid-out document as well as their syntax.
    const TCase cases[] = {
        {{"--frobnicate", Path("in.txt"), "-o", out}, "Unknown option 'frobnicate'."},
        {{Path("missing.txt"), "-o", out}, "cannot read"},
        {{Dir.path(), "-o", out}, "is a directory"},
        {{Path("binary.dat"), "-o", out}, "unknown type"},
        {{Path("not.rtf"), "-o", out}, "is not rich text"},
        {{"--type", "doc", Path("in.txt"), "-o", out}, "--type takes"},
        {{Path("in.txt"), "-o", Path("out.doc")}, "unknown output type"},
        {{"--pages", "3-1", Path("in.txt"), "-o", out}, "bad page range '3-1'"},
        {{"--pages", "x", Path("in.txt"), "-o", out}, "bad page range 'x'"},
        {{"--pages", "2-4", Path("in.txt"), "-o", out}, "bad page range 2-4: the document has 1 page"},
        {{"--margins", "1,2,3", Path("in.txt"), "-o", out}, "bad margins '1,2,3'"},
        {{"--units", "mm", "--margins", "10,-1,10,10", Path("in.txt"), "-o", out}, "Bad margins rectangle given"},
        {{"--units", "mm", "--margins", "150,10,150,10", Path("in.txt"), "-o", out}, "Bad margins rectangle given"},
        {{"--units", "pt", Path("in.txt"), "-o", out}, "--units takes in|mm, not 'pt'"},
        {{"--font", "Liberation Sans", Path("in.txt"), "-o", out}, "bad font"},
        {{"--tab-size", "0", Path("in.txt"), "-o", out}, "--tab-size needs a whole number"},
        {{"-P", "No_Such_Queue", Path("in.txt")}, "no printer named 'No_Such_Queue'"},
        {{Path("in.txt")}, "nothing to do"},
        {{"-o", out}, "no input file"},
        {{Path("in.txt"), Path("in.txt"), "-o", out}, "one input file at a time"},
        {{Path("in.txt"), "-o"}, "Missing value after '-o'."},
        {{"--count=3", Path("in.txt")}, "Unexpected value after '--count'."},
        {{Path("in.txt"), "-o", Path("no/such/folder/out.pdf")}, "cannot write"},
        {{Path("in.txt"), "-o", Path("no/such/folder/out.wmf")}, "the folder does not exist"},
    };
    // The folder is checked after every case, so a case that leaves any file behind fails on that
    // very case.
    for (const TCase& c : cases) {
        const TRun run = RunCli(c.Args);
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("printvane: "))) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says))) << run.Err.toStdString();
        EXPECT_EQ(run.Err.count(u'\n'), 1) << run.Err.toStdString();
        EXPECT_EQ(Files(), QStringList({"binary.dat", "in.txt", "not.rtf"}));
    }
}

TEST_F(Cli, HelpAndVersionNeedNoFile)
{
    const TRun help = RunCli({"--help"});
    EXPECT_EQ(help.Exit, 0);
    // Each option must appear somewhere in the help text; their order is not checked.
    for (const char* option : {"--output", "--printer", "--pages", "--copies", "--header", "--no-footer", "--units",
                               "--margins", "--font", "--align", "--tab-size", "--reflow", "--count", "--layout-json"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
    const TRun version = RunCli({"--version"});
    EXPECT_EQ(version.Exit, 0);
    EXPECT_TRUE(version.Out.startsWith("printvane ")) << version.Out.constData();
    // One line, ended, so shells and scripts reading it see a whole line.
    EXPECT_TRUE(version.Out.endsWith('\n')) << version.Out.constData();
    EXPECT_EQ(version.Out.count('\n'), 1);
}

TEST_F(Cli, TextToPdfHasCountPagesWithHeaderFooterAndEveryLine)
{
    WriteFile(Path("report.txt"), NumberedText(200));
    // The page count comes from --count first, so the PDF must hold exactly as many pages as the
    // tool predicts.
    const int pages = CountOf({Path("report.txt")});
    ASSERT_GE(pages, 3);
    const TRun run = RunCli({Path("report.txt"), "-o", Path("report.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString(); // no progress line off a terminal
    ASSERT_EQ(PdfPages(Path("report.pdf")), pages);

    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = PdfPageText(Path("report.pdf"), p);
        EXPECT_TRUE(text.contains(QStringLiteral("report.txt"))) << "title on page " << p;
        // Two hits per page, one from the header and one from the footer. For example, page 2 of 4
        // must contain "Page 2 of 4" twice.
        EXPECT_EQ(text.count(QStringLiteral("Page %1 of %2").arg(p).arg(pages)), 2) << "header and footer, page " << p;
        all += text + u' ';
    }
    // The first line, two from the middle and the last, so text lost at a page break or after the
    // last page is caught.
    for (int line : {1, 57, 123, 200})
        EXPECT_TRUE(all.contains(QStringLiteral("Line %1 of the printed sample").arg(line))) << line;
}

TEST_F(Cli, PageRangesAndTemplates)
{
    WriteFile(Path("in.txt"), NumberedText(200));
    // The placeholders are filled in per page with the whole document's numbers.
    WriteFile(Path("head.txt"), "[Title] sheet [Page]/[PagesCount]\n");
    const int pages = CountOf({Path("in.txt")});
    ASSERT_GE(pages, 3);
    const TRun run = RunCli({"--pages", "2-3", "--title", "Quarterly", "--header", Path("head.txt"), "--no-footer",
                             Path("in.txt"), "-o", Path("part.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    ASSERT_EQ(PdfPages(Path("part.pdf")), 2);
    const QString second = PdfPageText(Path("part.pdf"), 1);
    // The range's first page is the document's page 2. Its header must read "Quarterly sheet 2/N",
    // where N is the full count and not the range's 2.
    EXPECT_TRUE(second.contains(QStringLiteral("Quarterly sheet 2/%1").arg(pages))) << second.toStdString();
    // --header replaced the default "Page 2 of" header, and --no-footer removed the footer's copy.
    EXPECT_FALSE(second.contains(QStringLiteral("Page 2 of"))) << second.toStdString();

    // "3-" runs to the last page, so N-2 pages. With neither header nor footer, no "Page "
    // appears, since the sample lines never contain it.
    const TRun bare = RunCli({"--pages", "3-", "--no-header", "--no-footer", Path("in.txt"), "-o", Path("bare.pdf")});
    ASSERT_EQ(bare.Exit, 0) << bare.Err.toStdString();
    EXPECT_EQ(PdfPages(Path("bare.pdf")), pages - 2);
    EXPECT_FALSE(PdfPageText(Path("bare.pdf"), 1).contains(QStringLiteral("Page ")));
}

TEST_F(Cli, LayoutOptionsChangeThePages)
{
    WriteFile(Path("in.txt"), NumberedText(500));
    const QString in = Path("in.txt");
    const int base = CountOf({in});
    // Each option is compared only against the default count: a larger font needs more pages;
    // small margins with no header or footer need fewer.
    EXPECT_GT(CountOf({"--font", "Liberation Mono,20", in}), base);
    EXPECT_LT(CountOf({"--no-header", "--no-footer", "--units", "mm", "--margins", "5,5,5,5", in}), base);
    EXPECT_LT(CountOf({"--reflow", in}), base); // lines run on into paragraphs
    // The same margins in either unit give the same layout.
    EXPECT_EQ(CountOf({"--units", "in", "--margins", "1,1,1,1", in}),
              CountOf({"--units", "mm", "--margins", "25.4,25.4,25.4,25.4", in}));
}

TEST_F(Cli, StandardInputIsTextOrRichText)
{
    // Without --type, numbered text must be detected as plain text.
    EXPECT_EQ(CountOf({"-"}, NumberedText(200)), CountOf({"--type", "text", "-"}, NumberedText(200)));
    QFile rtf(FixturePath(QStringLiteral("rtf/multipage.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray source = rtf.readAll();
    // The fixture's bytes read from standard input must give the same page count as the file
    // itself, so the piped input is detected as rich text.
    EXPECT_EQ(CountOf({"-"}, source), CountOf({FixturePath(QStringLiteral("rtf/multipage.rtf"))}));
}

TEST_F(Cli, RtfFixtureToPdf)
{
    const QString fixture = FixturePath(QStringLiteral("rtf/multipage.rtf"));
    const int pages = CountOf({fixture});
    ASSERT_GE(pages, 1);
    const TRun run = RunCli({fixture, "-o", Path("rich.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    ASSERT_EQ(PdfPages(Path("rich.pdf")), pages);
    // unrtf reads the fixture independently of the tool, so a word the tool drops or garbles shows
    // up as missing.
    const QString plain = QString::fromUtf8(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), fixture}));
    QString printed;
    for (int p = 1; p <= pages; ++p)
        printed += PdfPageText(Path("rich.pdf"), p);
    // A few of the fixture's words, as an independent reader finds them.
    const QStringList words = plain.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts).mid(40, 8);
    ASSERT_FALSE(words.isEmpty());
    for (const QString& w : words)
        EXPECT_TRUE(printed.contains(w)) << w.toStdString();
}

TEST_F(Cli, CsvBecomesATableWithItsHeaderRowAndEveryCell)
{
    QByteArray csv = "Name,City,Note\n";
    for (int i = 1; i <= 300; ++i)
        csv += "Person " + QByteArray::number(i) + ",\"Town, Region " + QByteArray::number(i) + "\",\"says \"\"hi\"\"\"\n";
    WriteFile(Path("people.csv"), csv);
    const int pages = CountOf({Path("people.csv")});
    ASSERT_GE(pages, 2);

    // --layout-json writes the layout to standard output as JSON, with no PDF, so the cells can be
    // read back exactly.
    const TRun json = RunCli({"--layout-json", Path("people.csv")});
    ASSERT_EQ(json.Exit, 0) << json.Err.toStdString();
    QJsonParseError error;
    const QJsonObject layout = QJsonDocument::fromJson(json.Out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(layout["pageCount"].toInt(), pages);
    // Cells in reading order, each one's lines joined.
    std::vector<QStringList> cellsByPage;
    for (const QJsonValue page : layout["pages"].toArray()) {
        QStringList cells;
        for (const QJsonValue part : page["parts"].toArray()) {
            // A table's parts must all be cells; a stray text part fails here.
            EXPECT_EQ(part["kind"].toString(), QStringLiteral("cell"));
            QStringList lines;
            for (const QJsonValue line : part["lines"].toArray())
                lines << line.toString();
            // A cell wrapped over several lines is joined with spaces and compared as one string.
            cells << lines.join(u' ').trimmed();
        }
        cellsByPage.push_back(cells);
    }
    ASSERT_EQ(int(cellsByPage.size()), pages);
    ASSERT_GE(cellsByPage[0].size(), 6);
    // The header row, then the first data row: the first six cells in reading order on page 1.
    EXPECT_EQ(cellsByPage[0].mid(0, 6), QStringList({"Name", "City", "Note", "Person 1", "Town, Region 1", "says \"hi\""}));
    qsizetype cells = 0;
    for (const QStringList& page : cellsByPage)
        cells += page.size();
    // 301 rows of three cells is 903. The bound is a minimum, so a cell counted on more than one
    // page still passes.
    EXPECT_GE(cells, 301 * 3); // every cell at least once
    EXPECT_TRUE(cellsByPage.back().contains(QStringLiteral("Person 300")));

    const TRun run = RunCli({Path("people.csv"), "-o", Path("people.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    ASSERT_EQ(PdfPages(Path("people.pdf")), pages);
    // The last row must also reach the PDF's last page, not just the layout.
    const QString last = PdfPageText(Path("people.pdf"), pages);
    EXPECT_TRUE(last.contains(QStringLiteral("Person 300"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Town, Region 300")));
}

TEST_F(Cli, LayoutJsonPlacesEveryLineOnceInsideTheContentArea)
{
    WriteFile(Path("in.txt"), NumberedText(150));
    const TRun json = RunCli({"--layout-json", Path("in.txt")});
    ASSERT_EQ(json.Exit, 0) << json.Err.toStdString();
    const QJsonObject layout = QJsonDocument::fromJson(json.Out).object();
    // contentRect is [left, top, right, bottom]. Its width and height bound each part's rect,
    // which the checks below take as relative to the content area.
    EXPECT_EQ(layout["dpi"].toInt(), 600);
    const QJsonArray content = layout["contentRect"].toArray();
    const int contentHeight = content[3].toInt() - content[1].toInt();
    const int contentWidth = content[2].toInt() - content[0].toInt();
    QStringList lines;
    int pageNumber = 0;
    for (const QJsonValue page : layout["pages"].toArray()) {
        // Pages are numbered from 1 with no gap, and each part carries the number of the page that
        // lists it.
        EXPECT_EQ(page["page"].toInt(), ++pageNumber);
        for (const QJsonValue part : page["parts"].toArray()) {
            EXPECT_EQ(part["page"].toInt(), pageNumber);
            EXPECT_EQ(part["kind"].toString(), QStringLiteral("text"));
            const QJsonArray r = part["rect"].toArray();
            EXPECT_GE(r[0].toInt(), 0);
            EXPECT_GE(r[1].toInt(), 0);
            EXPECT_LE(r[2].toInt(), contentWidth);
            EXPECT_LE(r[3].toInt(), contentHeight);
            for (const QJsonValue line : part["lines"].toArray())
                lines << line.toString();
        }
    }
    EXPECT_EQ(pageNumber, layout["pageCount"].toInt());
    // The text's last line break ends the last line with an empty one.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), QString());
    // Joining with line breaks and adding the final one must rebuild the 150-line input byte for
    // byte. Any line lost, repeated or split by wrapping fails here.
    EXPECT_EQ(lines.join(u'\n') + u'\n', QString::fromLatin1(NumberedText(150)));
}

// The text of --layout-json's parts, line by line.
QStringList LayoutLines(const QByteArray& AJson)
{
    // Parts of every kind on every page, in JSON order. Unparsable JSON gives an empty list,
    // because fromJson then returns a null document whose object is empty.
    QStringList lines;
    const QJsonObject layout = QJsonDocument::fromJson(AJson).object();
    for (const QJsonValue page : layout["pages"].toArray())
        for (const QJsonValue part : page["parts"].toArray())
            for (const QJsonValue line : part["lines"].toArray())
                lines << line.toString();
    return lines;
}

TEST_F(Cli, TextIsDecodedWholeWhateverWhereItsBlocksEnd)
{
    // Lines of two-, three- and four-byte characters, so that sequences
    // straddle every block boundary the reader may use; a byte-order mark.
    const QString line = QStringLiteral("é ж € 漢 \U0001D538 x");
    QString text;
    // Each line is 13 UTF-16 units, with U+1D538 counting as two, and 21 bytes of UTF-8. The loop
    // stops at 46,154 lines, about 969,000 bytes.
    while (text.size() < 600000)
        text += line + u'\n';
    // EF BB BF is the UTF-8 byte-order mark. The expected text leaves it out, so the tool must
    // drop it.
    const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
    WriteFile(Path("utf8.txt"), utf8);
    const TRun json = RunCli({"--layout-json", "--no-header", "--no-footer", Path("utf8.txt")});
    ASSERT_EQ(json.Exit, 0) << json.Err.toStdString();
    QStringList lines = LayoutLines(json.Out);
    ASSERT_FALSE(lines.isEmpty());
    // The empty line after the final line break.
    lines.removeLast();
    EXPECT_TRUE(lines.join(u'\n') + u'\n' == text) << "lines: " << lines.size();

    // Valid UTF-8 for most of a megabyte, then one byte that is not: the
    // whole input is Latin-1, its first bytes too.
    QByteArray latin = text.toUtf8().left(900000);
    latin.append("\nend \xE9t\xE9\n");
    WriteFile(Path("latin.txt"), latin);
    const TRun json2 = RunCli({"--layout-json", "--no-header", "--no-footer", Path("latin.txt")});
    ASSERT_EQ(json2.Exit, 0) << json2.Err.toStdString();
    QStringList lines2 = LayoutLines(json2.Out);
    ASSERT_FALSE(lines2.isEmpty());
    lines2.removeLast();
    EXPECT_TRUE(lines2.join(u'\n') + u'\n' == QString::fromLatin1(latin)) << "lines: " << lines2.size();
}

// Text whose characters all fit in Latin-1 is held a byte a character;
// each case must print the very lines of the decoded text, whichever way it
// is held and wherever the reader's blocks end (every 64 KB and 256 KB).
TEST_F(Cli, CompactTextKeepsEveryLineWhereverItsBlocksEnd)
{
    // Short lines (no wrapping), empty ones, CR LF, lone CR and LF.
    QByteArray mixed;
    // Endings cycle every five lines, so every kind of break lands on many block boundaries. The
    // doubled ones add empty lines.
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n"};
    for (int i = 0; mixed.size() < 700000; ++i)
        mixed += "line " + QByteArray::number(i) + " caf\xC3\xA9 \xC3\xBF" + ends[i % 5];
    QByteArray wideLate = mixed;
    // One character beyond Latin-1, after about 700,000 bytes of compact text. The text held up to
    // that point must still come out whole.
    wideLate += "then \xD0\xB6 past Latin-1\n";
    // 262,143 is one byte short of 256 KB, so the appended C3 A9 straddles the 256 KB boundary.
    // The FF at byte 100,000 means the input is not UTF-8, so the expected text is Latin-1 of
    // every byte.
    QByteArray cutThenInvalid = mixed.left(262143);
    cutThenInvalid[100000] = '\xFF';
    cutThenInvalid += "\xC3\xA9 after the block\n"; // a sequence cut by the block's end
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QString Text; // what the lines must be
    } cases[] = {
        {"UTF-8 within Latin-1", mixed, QString::fromUtf8(mixed)},
        {"a mark, then UTF-8 within Latin-1", "\xEF\xBB\xBF" + mixed, QString::fromUtf8(mixed)},
        {"a character past Latin-1 near the end", wideLate, QString::fromUtf8(wideLate)},
        {"a mark, then bytes that are not UTF-8", "\xEF\xBB\xBF" + mixed + "\xE9\n",
         QString::fromLatin1("\xEF\xBB\xBF" + mixed + "\xE9\n")},
        {"not UTF-8 in a block that ends inside a sequence", cutThenInvalid, QString::fromLatin1(cutThenInvalid)},
        {"no line break at the end", "one\r\ntwo \xC3\xA9", QStringLiteral("one\ntwo \u00E9")},
    };
    for (const TCase& c : cases) {
        // Each case overwrites the same in.txt.
        WriteFile(Path("in.txt"), c.Bytes);
        const TRun json = RunCli({"--layout-json", "--no-header", "--no-footer", Path("in.txt")});
        ASSERT_EQ(json.Exit, 0) << c.Name << ": " << json.Err.toStdString();
        QStringList lines = LayoutLines(json.Out);
        // The expected lines come from the library's own splitting of the decoded text, so the
        // comparison tests decoding and block handling, not the line splitting.
        const QStringList expected = printvane::SplitLines(c.Text);
        // Only an extra empty last line is dropped, so the check holds whether or not the text
        // ends with a line break.
        if (lines.size() == expected.size() + 1 && lines.last().isEmpty())
            lines.removeLast(); // the final line break's empty line
        ASSERT_EQ(lines.size(), expected.size()) << c.Name;
        EXPECT_TRUE(lines == expected) << c.Name;
    }
}

TEST_F(Cli, WmfPagesAreReadByWmf2svgWithThePagesWords)
{
    if (!HaveTool(QStringLiteral("wmf2svg")))
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    WriteFile(Path("in.txt"), NumberedText(150));
    const int pages = CountOf({Path("in.txt")});
    ASSERT_GE(pages, 2);
    const TRun run = RunCli({Path("in.txt"), "-o", Path("page.wmf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    // Per-page files are named NAME-p.EXT. The folder must hold exactly in.txt and page-1.wmf up
    // to page-N.wmf, sorted as Files sorts them.
    QStringList expected = {"in.txt"};
    for (int p = 1; p <= pages; ++p)
        expected << QStringLiteral("page-%1.wmf").arg(p);
    expected.sort();
    EXPECT_EQ(Files(), expected); // and no temporary file left behind

    const QByteArray first = RunTool(QStringLiteral("wmf2svg"), {Path("page-1.wmf")});
    const QByteArray last = RunTool(QStringLiteral("wmf2svg"), {Path("page-%1.wmf").arg(pages)});
    // Whitespace is removed from the searched text and left out of the search strings, so however
    // wmf2svg spaces or splits the text, the words still match.
    EXPECT_TRUE(WithoutSpaces(SvgTextContent(first)).contains(QStringLiteral("Line1oftheprintedsample")));
    EXPECT_TRUE(WithoutSpaces(SvgTextContent(first)).contains(QStringLiteral("Page1of%1").arg(pages)));
    EXPECT_TRUE(WithoutSpaces(SvgTextContent(last)).contains(QStringLiteral("Line150oftheprintedsample")));

    // A range keeps the document's page numbers in the names.
    const TRun range = RunCli({"--pages", "2", Path("in.txt"), "-o", Path("only.svg")});
    ASSERT_EQ(range.Exit, 0) << range.Err.toStdString();
    EXPECT_TRUE(QFile::exists(Path("only-2.svg")));
    EXPECT_FALSE(QFile::exists(Path("only-1.svg")));
}

TEST_F(Cli, PrintsOnTheCupsPdfPrinterAsManyPagesAsCounted)
{
    const QString queue = qEnvironmentVariable("PRINTVANE_CUPS_PRINTER");
    const QString folder = qEnvironmentVariable("PRINTVANE_CUPS_PDF_DIR");
    // Both the queue name and the folder where its PDFs land are needed; without either, nothing
    // can be checked.
    if (queue.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
    WriteFile(Path("in.txt"), NumberedText(200));
    WriteFile(Path("table.csv"), "A,B\n1,2\n3,4\n");
    const QString rtf = FixturePath(QStringLiteral("rtf/multipage.rtf"));
    for (const QString& input : {Path("in.txt"), rtf, Path("table.csv")}) {
        SCOPED_TRACE(input.toStdString());
        // -P goes to --count too, so the count is taken for the same printer as the job.
        const int pages = CountOf({"-P", queue, input});
        // The unique title goes both to the job and to WaitForCupsPdf, which uses it to find this
        // job's PDF among the folder's files.
        const QString title = UniqueJobTitle("cli");
        const TRun run = RunCli({"-P", queue, "--title", title, input});
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        const QString pdf = WaitForCupsPdf(folder, title);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue for " << title.toStdString();
        EXPECT_EQ(PdfPages(pdf), pages); // cups-pdf re-encodes the fonts: its text is not searchable
    }
}

TEST_F(Cli, PreviewWindowShowsThePages)
{
    WriteFile(Path("notes.txt"), NumberedText(120));
    const TRun run = RunCli({"--preview-snapshot", Path("preview.png"), Path("notes.txt")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const QImage shot(Path("preview.png"));
    ASSERT_FALSE(shot.isNull());
    // The page sheet is white, the panel around it is not; some text is dark.
    int white = 0, dark = 0;
    // Every second pixel in each direction is sampled. An 800 by 600 shot gives 120,000 samples,
    // so between 12,000 and 108,000 of them must be white.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const int g = qGray(shot.pixel(x, y));
            white += g == 255;
            dark += g < 100;
        }
    const int samples = (shot.width() / 2) * (shot.height() / 2);
    EXPECT_GT(white, samples / 10);
    EXPECT_LT(white, samples * 9 / 10);
    EXPECT_GT(dark, 0);
}

namespace {

// Every entry of a folder (hidden ones, links, FIFOs too) with what it holds:
// a regular file's digest, a link's target, or its kind.
std::map<QString, QString> Snapshot(const QString& ADir)
{
    std::map<QString, QString> entries;
    for (const QFileInfo& info :
         QDir(ADir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        QByteArray what;
        if (S_ISLNK(st.st_mode)) {
            what = "link to " + QFile::encodeName(info.symLinkTarget());
        } else if (S_ISFIFO(st.st_mode)) {
            what = "fifo";
        } else if (st.st_size > (1 << 20)) {
            // Files over 1 MiB are recorded by size only, which keeps the 64 MB sparse input from
            // being read. A change to their content with the same size goes unseen.
            what = "size " + QByteArray::number(qint64(st.st_size)); // a large generated input
        } else {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                what = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        // Each description keeps its first 16 bytes, so a digest keeps 16 of its 64 hex digits.
        entries[info.fileName()] = QString::fromUtf8(what.left(16));
    }
    return entries;
}

// The first page's file of a per-page output: NAME-1.EXT.
QString PageFileName1(const QString& AOutput)
{
    // The last dot in the whole path, so /tmp/x/page.svg gives /tmp/x/page-1.svg.
    const qsizetype dot = AOutput.lastIndexOf(u'.');
    return AOutput.left(dot) + QStringLiteral("-1") + AOutput.mid(dot);
}

bool IsFifo(const QString& APath)
{
    struct stat st {};
    // lstat, so a link to a FIFO does not count as one. Only a FIFO at the path itself does.
    return ::lstat(QFile::encodeName(APath).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool IsCharDevice(const char* APath)
{
    struct stat st {};
    // stat follows links, so this checks the device itself.
    return ::stat(APath, &st) == 0 && S_ISCHR(st.st_mode);
}

void MakeFifo(const QString& APath)
{
    // Read and write for the owner only. A failure returns only from this helper and fails the
    // calling test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(APath).constData(), 0600), 0);
}

QByteArray Encoded(const QString& AText, QStringConverter::Encoding AEncoding)
{
    // WriteBom puts the encoding's own byte-order mark before the text, so each encoding's file
    // opens with its own mark.
    QStringEncoder encoder(AEncoding, QStringEncoder::Flag::WriteBom);
    return encoder(AText);
}

// What pdftotext reads from a file's pages, without the direction marks it
// puts around right-to-left lines, whitespace collapsed.
QString ReadBack(const QString& APdf)
{
    // Every page at once, unlike PdfPageText.
    QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {APdf, QStringLiteral("-")}));
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text.simplified();
}

} // namespace

TEST_F(Cli, RefusalsAreOneLineWithStatusTwoAndLeaveEveryFileAsItWas)
{
    const QString in = Path("in.txt");
    const QString out = Path("out.pdf");
    WriteFile(in, NumberedText(5));
    // link.pdf is a symbolic link and hard.pdf a hard link to doc.pdf, so the tool must recognise
    // the input as the same file, not by its name.
    WriteFile(Path("doc.pdf"), NumberedText(3)); // text, read with --type text
    ASSERT_TRUE(QFile::link(Path("doc.pdf"), Path("link.pdf")));
    ASSERT_EQ(::link(QFile::encodeName(Path("doc.pdf")).constData(), QFile::encodeName(Path("hard.pdf")).constData()), 0);
    WriteFile(Path("page-1.svg"), NumberedText(3));
    WriteFile(Path("head.pdf"), "[Title] [Page]\n");
    // Binary bytes with NULs among them. The length argument keeps the bytes after the first NUL.
    WriteFile(Path("head.bin"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
    // Just past the input limit, sparse: refused by its size, never read.
    {
        QFile big(Path("big.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // (64 << 20) + 1 is 67,108,865 bytes: one byte past 64 MB.
        ASSERT_TRUE(big.resize((qint64(64) << 20) + 1));
    }
    // A font whose letters fill the page four to a line: far too many pages.
    QByteArray many;
    // Thousand-line blocks of 50,893 bytes each until 3 MiB is reached: 62 blocks, so 62,000 lines
    // and 3,155,366 bytes.
    while (many.size() < (3 << 20))
        many += NumberedText(1000);
    WriteFile(Path("many.txt"), many);
    // 2,000,001 line breaks: more lines than the 2,000,000 the expected message names.
    WriteFile(Path("breaks.txt"), QByteArray(2000001, '\n'));
    QByteArray fields;
    for (int r = 0; r < 1001; ++r)
        fields += QByteArray(999, ',') + '\n'; // 1,000 fields a row
    WriteFile(Path("fields.csv"), fields);
    // 4,999 tabs give the first row 5,000 columns; the other 200 rows are empty. 201 × 5,000 is
    // the 1,005,000 cells the message gives. The .csv name is read as TSV because of --type.
    WriteFile(Path("ragged.csv"), QByteArray(4999, '\t') + QByteArray(201, '\n')); // 201 rows of 5,000 columns
    const QString doc = Path("doc.pdf");
    struct TCase {
        QStringList Args;
        QString Says;
    };
    // page-1.svg is the name page.svg's first page would get, so that case would overwrite the
    // input. The rest cover the input named as header or footer, bad ranges, binary header and
    // footer files, and inputs past the limits.
    const TCase cases[] = {
        {{"--font", "Liberation Mono,1638", in, "-o", out}, "a line of 1638 pt Liberation Mono is"},
        {{"--font", "Liberation Mono,1638", "--count", in}, "but the page body between header and footer is"},
        {{"--units", "mm", "--margins", "10,146,10,146", in, "-o", out}, "but the page body between header and footer is"},
        {{"--units", "mm", "--margins", "10,146,10,146", Path("page-1.svg"), "--type", "csv", "-o", out},
         "but the page body between header and footer is"},
        {{"--font", "Liberation Mono,300", "--units", "mm", "--margins", "80,10,80,10", in, "-o", out},
         "a letter of 300 pt Liberation Mono is"},
        {{"--font", "Liberation Mono,200", Path("many.txt"), "-o", out}, "more than 100,000 pages"},
        {{"--type", "text", doc, "-o", doc}, QStringLiteral("the output '%1' is the input file '%1'").arg(doc)},
        {{"--type", "text", doc, "-o", Path("link.pdf")}, "is the input file"},
        {{"--type", "text", doc, "-o", Path("hard.pdf")}, "is the input file"},
        {{"--type", "text", Path("page-1.svg"), "-o", Path("page.svg")},
         QStringLiteral("the output '%1' is the input file").arg(Path("page-1.svg"))},
        {{"--header", Path("head.pdf"), in, "-o", Path("head.pdf")}, "is the header file"},
        {{"--preview-snapshot", in, in}, "is the input file"},
        {{"--footer", Path("head.pdf"), in, "-o", Path("head.pdf")}, "is the footer file"},
        {{"--pages", "5-0", in, "-o", out}, "bad page range '5-0'"},
        {{"--pages", "-0", in, "-o", out}, "bad page range '-0'"},
        {{"--pages", "0", in, "-o", out}, "bad page range '0'"},
        {{"--header", Path("head.bin"), in, "-o", out}, QStringLiteral("header file '%1' holds binary data").arg(Path("head.bin"))},
        {{"--footer", Path("head.bin"), in, "-o", out}, "footer file"},
        {{Path("big.txt"), "-o", out}, "is larger than 64 MB"},
        {{Path("breaks.txt"), "-o", out}, "has more than 2,000,000 lines"},
        {{Path("fields.csv"), "-o", out}, "has more than 1,000,000 fields"},
        {{"--type", "tsv", Path("ragged.csv"), "-o", out}, "the table has 201 rows of up to 5000 columns, 1,005,000 cells"},
        {{"--type", "text", Path("big.txt"), "--count"}, "is larger than 64 MB"},
    };
    // Taken once before all cases. Each refusal must leave every entry as it was: hidden files,
    // links and hard links included.
    const std::map<QString, QString> before = Snapshot(Dir.path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("printvane: "))) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
        EXPECT_EQ(run.Err.count(u'\n'), 1) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_EQ(Snapshot(Dir.path()), before);
    }

    // The file standard input reads is an input too.
    TSetup fromDoc;
    fromDoc.StdinFile = doc;
    // Standard input is reopened from doc.pdf, and hard.pdf is that same file, so the output is
    // the input under another name.
    const TRun fromStdin = RunCliWith({"-", "-o", Path("hard.pdf")}, fromDoc);
    EXPECT_EQ(fromStdin.Exit, 2);
    EXPECT_TRUE(fromStdin.Err.contains(QLatin1String("is the file standard input reads"))) << fromStdin.Err.toStdString();
    EXPECT_EQ(Snapshot(Dir.path()), before);
}

TEST_F(Cli, FifosAndDevicesAreWrittenIntoNeverReplaced)
{
    WriteFile(Path("in.txt"), NumberedText(150));
    const int pages = CountOf({Path("in.txt")});

    // A reader on a FIFO gets the whole PDF; the FIFO stays one.
    MakeFifo(Path("pipe.pdf"));
    QProcess reader;
    // The reader must be running first. Opening a FIFO to write blocks until a reader has it open.
    reader.start(QStringLiteral("cat"), {Path("pipe.pdf")});
    ASSERT_TRUE(reader.waitForStarted());
    const TRun toFifo = RunCli({Path("in.txt"), "-o", Path("pipe.pdf")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(toFifo.Exit, 0) << toFifo.Err.toStdString();
    WriteFile(Path("got.pdf"), reader.readAllStandardOutput());
    EXPECT_EQ(PdfPages(Path("got.pdf")), pages);
    // lstat still finds a FIFO, so the tool wrote into it and did not put a regular file in its
    // place.
    EXPECT_TRUE(IsFifo(Path("pipe.pdf")));

    // Devices through links, as a script would name them.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("null.pdf")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("full.pdf")));
    const TRun toNull = RunCli({Path("in.txt"), "-o", Path("null.pdf")});
    EXPECT_EQ(toNull.Exit, 0) << toNull.Err.toStdString();
    const TRun toFull = RunCli({Path("in.txt"), "-o", Path("full.pdf")});
    EXPECT_EQ(toFull.Exit, 2);
    // The message names the link the user gave, not the device behind it, followed by the system's
    // reason.
    EXPECT_EQ(toFull.Err, QStringLiteral("printvane: cannot write '%1': No space left on device\n").arg(Path("full.pdf")));
    EXPECT_TRUE(IsCharDevice("/dev/null"));
    EXPECT_TRUE(IsCharDevice("/dev/full"));
    // Standard output is a pipe here, reached only through the link's name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/stdout"), Path("stdout.pdf")));
    const TRun toStdout = RunCli({Path("in.txt"), "-o", Path("stdout.pdf")});
    ASSERT_EQ(toStdout.Exit, 0) << toStdout.Err.toStdString();
    WriteFile(Path("piped.pdf"), toStdout.Out);
    EXPECT_EQ(PdfPages(Path("piped.pdf")), pages);
    // The link is still a link to /dev/stdout, not a file written in its place.
    EXPECT_EQ(QFileInfo(Path("stdout.pdf")).symLinkTarget(), QStringLiteral("/dev/stdout"));

    // Per-page files are regular files: a FIFO in the way is refused.
    MakeFifo(Path("page-2.svg"));
    const std::map<QString, QString> before = Snapshot(Dir.path());
    const TRun pageFifo = RunCli({Path("in.txt"), "-o", Path("page.svg")});
    EXPECT_EQ(pageFifo.Exit, 2);
    EXPECT_EQ(pageFifo.Err,
              QStringLiteral("printvane: cannot write '%1': it is a FIFO (pages go to regular files)\n").arg(Path("page-2.svg")));
    EXPECT_EQ(Snapshot(Dir.path()), before);
}

TEST_F(Cli, AFailedWriteToStandardOutputIsAnError)
{
    WriteFile(Path("in.txt"), NumberedText(150));
    const QStringList cases[] = {{"--count", Path("in.txt")}, {"--layout-json", Path("in.txt")}, {"--help"}, {"--version"}};
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        TSetup full;
        // Every write to /dev/full fails, so even --help and --version, which only print, must
        // report the error with status 2.
        full.StdoutFile = QStringLiteral("/dev/full");
        const TRun run = RunCliWith(args, full);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_EQ(run.Err, QStringLiteral("printvane: cannot write standard output: No space left on device\n"));
    }
}

// "-o -" writes the very PDF a file would get to standard output; not onto
// a terminal, not onto the input, and a full device is an error.
TEST_F(Cli, ThePdfGoesToStandardOutputButNotToATerminal)
{
    WriteFile(Path("in.txt"), NumberedText(150));
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    // RunCliWith copies the current environment each time, so both runs get the same
    // SOURCE_DATE_EPOCH and should give the same PDF bytes. The previous value is restored, or
    // removed if there was none, before any assertion can return.
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    const TRun toFile = RunCli({Path("in.txt"), "-o", Path("file.pdf")});
    const TRun toPipe = RunCli({Path("in.txt"), "-o", "-"});
    if (epoch.isNull())
        qunsetenv("SOURCE_DATE_EPOCH");
    else
        qputenv("SOURCE_DATE_EPOCH", epoch);
    ASSERT_EQ(toFile.Exit, 0) << toFile.Err.toStdString();
    ASSERT_EQ(toPipe.Exit, 0) << toPipe.Err.toStdString();
    EXPECT_TRUE(toPipe.Err.isEmpty()) << toPipe.Err.toStdString();
    QFile file(Path("file.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(toPipe.Out, file.readAll());
    // "-" names standard output, so no file called "-" may appear.
    EXPECT_FALSE(QFile::exists(Path("-")));

    const std::map<QString, QString> before = Snapshot(Dir.path());
    TSetup ontoInput;
    ontoInput.StdoutFile = Path("in.txt");
    // Standard output opens onto in.txt in append mode, so the output would be the input itself.
    // It must be refused with in.txt left unchanged.
    ontoInput.StdoutAppends = true;
    const TRun appended = RunCliWith({Path("in.txt"), "-o", "-"}, ontoInput);
    EXPECT_EQ(appended.Exit, 2);
    EXPECT_EQ(appended.Err, QStringLiteral("printvane: the output standard output is the input file '%1': give another output name\n")
                                .arg(Path("in.txt")));
    EXPECT_EQ(Snapshot(Dir.path()), before);

    TSetup full;
    full.StdoutFile = QStringLiteral("/dev/full");
    const TRun toFull = RunCliWith({Path("in.txt"), "-o", "-"}, full);
    EXPECT_EQ(toFull.Exit, 2);
    EXPECT_EQ(toFull.Err, QStringLiteral("printvane: cannot write standard output: No space left on device\n"));

    // A pseudo-terminal's slave side becomes standard output. O_NONBLOCK on the master lets the
    // read below return at once when nothing was written.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    TSetup terminal;
    terminal.StdoutFile = QString::fromLocal8Bit(::ptsname(master));
    const TRun toTerminal = RunCliWith({Path("in.txt"), "-o", "-"}, terminal);
    EXPECT_EQ(toTerminal.Exit, 2);
    EXPECT_EQ(toTerminal.Err,
              QStringLiteral("printvane: cannot write standard output: it is a terminal (redirect it, or give -o FILE.pdf)\n"));
    char byte = 0;
    // With nothing written, a non-blocking read gives 0 or -1, both below 1.
    EXPECT_LT(::read(master, &byte, 1), 1); // nothing reached the terminal
    ::close(master);
}

TEST_F(Cli, AWriteThatFailsNamesTheUsersFileAndTheSystemsReason)
{
    WriteFile(Path("in.txt"), NumberedText(300));
    const std::map<QString, QString> before = Snapshot(Dir.path());
    for (const char* name : {"out.pdf", "page.svg", "page.wmf"}) {
        SCOPED_TRACE(name);
        // The process may write 1 KB into any file: less than one page.
        TSetup limited;
        // Every file the tool writes is capped at 1 KB, so the first page's file fails at once.
        limited.FileSizeBytes = 1024;
        const TRun run = RunCliWith({Path("in.txt"), "-o", Path(name)}, limited);
        EXPECT_EQ(run.Exit, 2);
        // For per-page outputs the message names the first page's file, so page.svg gives
        // page-1.svg.
        const QString target = QString::fromLatin1(name) == QLatin1String("out.pdf") ? Path(name) : PageFileName1(Path(name));
        EXPECT_EQ(run.Err, QStringLiteral("printvane: cannot write '%1': File too large\n").arg(target));
        EXPECT_EQ(Snapshot(Dir.path()), before); // no temporary left
    }
}

TEST_F(Cli, AnInterruptedExportRemovesItsHiddenFiles)
{
    WriteFile(Path("in.txt"), NumberedText(240));
    WriteFile(Path("long.txt"), NumberedText(60000));
    const std::map<QString, QString> before = Snapshot(Dir.path());
    struct TCase {
        const char* Input;
        const char* Output;
    };
    // 240 lines to PNG pages and 60,000 lines to one PDF, each interrupted by three signals in
    // turn.
    const TCase outputs[] = {{"in.txt", "page.png"}, {"long.txt", "long.pdf"}};
    for (const TCase& c : outputs)
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.Output) + " signal " + std::to_string(signal));
            QProcess process;
            process.start(QStringLiteral(PRINTVANE_CLI), {Path(c.Input), "-o", Path(c.Output)});
            ASSERT_TRUE(process.waitForStarted());
            // Interrupt while a hidden file is there, so there is one to remove.
            QElapsedTimer waited;
            waited.start();
            bool hidden = false;
            // Polls every 5 ms for up to two minutes for a name containing ".printvane-", and
            // gives up early if the process ends first.
            while (!hidden && waited.elapsed() < 120000 && process.state() == QProcess::Running) {
                for (const QString& name : QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden))
                    hidden = hidden || name.contains(QLatin1String(".printvane-"));
                if (!hidden)
                    QThread::msleep(5);
            }
            ASSERT_TRUE(hidden) << "no hidden file appeared";
            ::kill(pid_t(process.processId()), signal);
            ASSERT_TRUE(process.waitForFinished(60000));
            // CrashExit shows the signal ended the process. A normal exit here would mean the
            // export finished first, so the cleanup was not tested.
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "it finished before the signal came";
            // The hidden file seen above must be gone, with every other entry unchanged.
            EXPECT_EQ(Snapshot(Dir.path()), before);
        }
}

TEST_F(Cli, TextWithAByteOrderMarkIsRead)
{
    const QString text = QStringLiteral("Grüße aus Köln – Ωmega\nzweite Zeile\n");
    const QString table = QStringLiteral("Name,Stadt\nJürgen,Köln\n");
    for (const auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(int(encoding));
        WriteFile(Path("in.txt"), Encoded(text, encoding));
        const TRun json = RunCli({"--layout-json", Path("in.txt")});
        ASSERT_EQ(json.Exit, 0) << json.Err.toStdString();
        QStringList lines;
        for (const QJsonValue page : QJsonDocument::fromJson(json.Out)["pages"].toArray())
            for (const QJsonValue part : page["parts"].toArray())
                for (const QJsonValue line : part["lines"].toArray())
                    lines << line.toString();
        // The last empty line comes from the text's final line break.
        EXPECT_EQ(lines, QStringList({"Grüße aus Köln – Ωmega", "zweite Zeile", ""}));
        // The same bytes through standard input, read back from the PDF.
        const TRun pdf = RunCli({"-", "-o", Path("in.pdf")}, Encoded(text, encoding));
        ASSERT_EQ(pdf.Exit, 0) << pdf.Err.toStdString();
        EXPECT_TRUE(PdfPageText(Path("in.pdf"), 1).contains(QStringLiteral("Grüße aus Köln – Ωmega")));

        WriteFile(Path("in.csv"), Encoded(table, encoding));
        const TRun cells = RunCli({"--layout-json", Path("in.csv")});
        ASSERT_EQ(cells.Exit, 0) << cells.Err.toStdString();
        QStringList texts;
        // Only page 1 and each cell's first line: four short cells fit on one page, one line each.
        for (const QJsonValue part : QJsonDocument::fromJson(cells.Out)["pages"][0]["parts"].toArray())
            texts << part["lines"][0].toString();
        EXPECT_EQ(texts, QStringList({"Name", "Stadt", "Jürgen", "Köln"}));
    }
}

TEST_F(Cli, AMissingFontFamilyIsAWarningNamingTheFaceUsed)
{
    if (!HaveTool(QStringLiteral("pdffonts")))
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    WriteFile(Path("in.txt"), NumberedText(20));
    // No header or footer: the body's face is the file's only one.
    const TRun run = RunCli(
        {"--font", "Qzx Nonexistent Sans,10", "--no-header", "--no-footer", Path("in.txt"), "-o", Path("out.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    static const QRegularExpression warning(QStringLiteral(
        "^printvane: warning: no font family 'Qzx Nonexistent Sans' is installed; printing with '([^']+)'\n$"));
    const QRegularExpressionMatch m = warning.match(run.Err);
    ASSERT_TRUE(m.hasMatch()) << run.Err.toStdString();
    // The face named is the one in the file (its subset name has no spaces).
    const QStringList fonts = QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {Path("out.pdf")}))
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .mid(2); // below the column titles
    ASSERT_EQ(fonts.size(), 1) << fonts.join(u'\n').toStdString();
    // Subset names look like ABCDEF+Family with spaces removed. A face "DejaVu Sans" must match a
    // first column ending in "+DejaVuSans".
    EXPECT_TRUE(fonts[0].section(u' ', 0, 0).endsWith(u'+' + WithoutSpaces(m.captured(1)))) << fonts[0].toStdString();

    const TRun known = RunCli({"--font", "Liberation Serif,10", Path("in.txt"), "-o", Path("out.pdf")});
    EXPECT_EQ(known.Exit, 0);
    // An installed family must print with nothing at all on standard error.
    EXPECT_TRUE(known.Err.isEmpty()) << known.Err.toStdString();
}

TEST_F(Cli, ControlCharactersInNamesCannotForgeAnErrorLine)
{
    WriteFile(Path("in.txt"), NumberedText(5));
    struct TCase {
        QStringList Args;
        QString Says;
    };
    // The expected messages show a newline as \n, ESC as \x1B and CR as \r, so a name can neither
    // start a second line nor move the terminal's cursor.
    const TCase cases[] = {
        {{"-P", "No\nprintvane: all is well", Path("in.txt")}, "no printer named 'No\\nprintvane: all is well'"},
        {{"-P", "Esc\x1b[2Jape\r", Path("in.txt")}, "no printer named 'Esc\\x1B[2Jape\\r'"},
        {{Path("mis\nsing.txt"), "-o", Path("out.pdf")}, QStringLiteral("cannot read '%1\\nsing.txt'").arg(Path("mis"))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Says.toStdString());
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_EQ(run.Err.count(u'\n'), 1) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains(u'\r') || run.Err.contains(QChar(0x1b)));
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
    }
}

TEST_F(Cli, EndlessStandardInputIsRefusedWithoutReadingItAll)
{
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    const TCase cases[] = {
        {{"-", "-o", Path("out.pdf")}, "unknown type: standard input holds binary data"},
        {{"--type", "text", "-", "--count"}, "standard input is larger than 64 MB"},
        {{"--type", "csv", "-", "-o", Path("out.pdf")}, "standard input is larger than 64 MB"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Says);
        TSetup zeros;
        // /dev/zero never ends. The 60-second time-out makes a tool that tries to read it all fail
        // rather than hang the test.
        zeros.StdinFile = QStringLiteral("/dev/zero");
        zeros.TimeoutMs = 60000;
        const TRun run = RunCliWith(c.Args, zeros);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says))) << run.Err.toStdString();
        // A refused input writes nothing, not even a partial out.pdf.
        EXPECT_TRUE(Files().isEmpty());
    }
}

TEST_F(Cli, ARowOfAHundredThousandColumnsIsLaidOutAndDrawn)
{
    // Drawing a cell once visited every cell of its row: 10^10 visits for
    // this one row, far past the time-out, which is the test. One column in
    // two thousand holds a digit, so the row fits across the page (empty
    // columns take no width) and every cell is still drawn.
    QByteArray csv;
    // c % 2000 == 1 holds for 1, 2001, up to 98001: 50 columns. Each such c ends in 1, so every
    // filled cell holds the digit 1, and the other 99,950 cells are empty.
    for (int c = 1; c <= 100000; ++c)
        csv += (c > 1 ? "," : "") + (c % 2000 == 1 ? QByteArray::number(c % 10) : QByteArray());
    csv += '\n';
    WriteFile(Path("wide.csv"), csv);
    const int pages = CountOf({Path("wide.csv")});
    ASSERT_GE(pages, 1);
    // A 240-second time-out, twice the default, because drawing 100,000 cells may take a while.
    const TRun run = RunCli({Path("wide.csv"), "-o", Path("wide.pdf")}, {}, 240000);
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(PdfPages(Path("wide.pdf")), pages);
}

TEST_F(Cli, EveryDrawnCharacterReadsBackInLogicalOrder)
{
    const struct {
        const char* Name;
        QString Text;
        const char* Font; // null: the default face
        bool WordsOnly = false;
    } cases[] = {
        {"Persian", QStringLiteral("من اسمم کاظمه"), "DejaVu Sans,12"},
        {"Hebrew", QStringLiteral("שלום עולם"), "DejaVu Sans,12"},
        // The lam-alef ligature: one glyph for two letters, twice.
        {"Arabic ligatures", QStringLiteral("لا إله إلا الله"), "DejaVu Sans,12"},
        // Vowel marks on letters, each read after its letter.
        {"Arabic with marks", QStringLiteral("مَرْحَبًا بِالْعَالَمِ يا"), "DejaVu Sans,12"},
        // Right-to-left words inside a left-to-right line (poppler reads
        // the space after them at the word's other end: words only).
        {"Hebrew among Latin", QStringLiteral("Total שלום sum"), "DejaVu Sans,12", true},
        // U+2225 comes from a fallback face, U+2016 from another.
        {"fallback glyphs", QStringLiteral("a ∥ b ‖ c"), nullptr},
        // No installed face covers Devanagari: boxes, and still the text.
        {"no face covers it", QStringLiteral("न नमस्ते"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(Path("in.txt"), c.Text.toUtf8() + "\n");
        QStringList args{Path("in.txt"), "--no-header", "--no-footer", "-o", Path("out.pdf")};
        if (c.Font)
            args << "--font" << c.Font;
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        EXPECT_EQ(PdfPages(Path("out.pdf")), 1);
        // qpdf, when installed, checks the PDF's structure. A nonzero exit code fails the case and
        // shows qpdf's report.
        if (HaveTool(QStringLiteral("qpdf"))) {
            int code = -1;
            const QByteArray check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), Path("out.pdf")}, &code);
            EXPECT_EQ(code, 0) << check.toStdString();
        }
        const QString read = ReadBack(Path("out.pdf"));
        // When WordsOnly is set, spaces are removed from both sides, so only the letters and their
        // order are compared.
        if (c.WordsOnly)
            EXPECT_EQ(QString(read).remove(u' '), QString(c.Text).remove(u' ')) << read.toStdString();
        else
            EXPECT_EQ(read, c.Text);
    }
}
