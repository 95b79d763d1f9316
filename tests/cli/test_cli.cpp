// The printvane tool, run as a process on real files; its PDFs are read back
// with poppler, its WMF pages with wmf2svg, its JSON with Qt's parser.
#include "../support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct TRun {
    int Exit = -1;
    QByteArray Out;
    QString Err;
};

TRun RunCli(const QStringList& AArgs, const QByteArray& AInput = {}, int ATimeoutMs = 120000)
{
    QProcess process;
    process.start(QStringLiteral(PRINTVANE_CLI), AArgs);
    TRun run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(AInput);
    process.closeWriteChannel();
    process.waitForFinished(ATimeoutMs);
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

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
    const TRun run = RunCli(QStringList{QStringLiteral("--count")} + AArgs, AInput);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    return run.Out.trimmed().toInt();
}

int PdfPages(const QString& APdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {APdf})));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (1-based), whitespace collapsed.
QString PdfPageText(const QString& APdf, int APage)
{
    const QString page = QString::number(APage);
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
        ASSERT_TRUE(Dir.isValid());
        if (!HaveTool(QStringLiteral("pdfinfo")) || !HaveTool(QStringLiteral("pdftotext")))
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    }
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(Cli, ProblemsAreOneLineWithStatusTwoAndWriteNothing)
{
    WriteFile(Path("in.txt"), NumberedText(5));
    WriteFile(Path("binary.dat"), QByteArray("abc\0def", 7));
    WriteFile(Path("not.rtf"), "plain words");
    const QString out = Path("out.pdf");
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    const TCase cases[] = {
        {{"--frobnicate", Path("in.txt"), "-o", out}, "unknown option '--frobnicate'"},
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
        {{Path("in.txt"), "-o"}, "-o needs a value"},
        {{Path("in.txt"), "-o", Path("no/such/folder/out.pdf")}, "cannot write"},
        {{Path("in.txt"), "-o", Path("no/such/folder/out.wmf")}, "the folder does not exist"},
    };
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
    for (const char* option : {"--output", "--printer", "--pages", "--copies", "--header", "--no-footer", "--units",
                               "--margins", "--font", "--align", "--tab-size", "--reflow", "--count", "--layout-json"})
        EXPECT_TRUE(help.Out.contains(option)) << option;
    const TRun version = RunCli({"--version"});
    EXPECT_EQ(version.Exit, 0);
    EXPECT_TRUE(version.Out.startsWith("printvane ")) << version.Out.constData();
}

TEST_F(Cli, TextToPdfHasCountPagesWithHeaderFooterAndEveryLine)
{
    WriteFile(Path("report.txt"), NumberedText(200));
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
        EXPECT_EQ(text.count(QStringLiteral("Page %1 of %2").arg(p).arg(pages)), 2) << "header and footer, page " << p;
        all += text + u' ';
    }
    for (int line : {1, 57, 123, 200})
        EXPECT_TRUE(all.contains(QStringLiteral("Line %1 of the printed sample").arg(line))) << line;
}

TEST_F(Cli, PageRangesAndTemplates)
{
    WriteFile(Path("in.txt"), NumberedText(200));
    WriteFile(Path("head.txt"), "[Title] sheet [Page]/[PagesCount]\n");
    const int pages = CountOf({Path("in.txt")});
    ASSERT_GE(pages, 3);
    const TRun run = RunCli({"--pages", "2-3", "--title", "Quarterly", "--header", Path("head.txt"), "--no-footer",
                             Path("in.txt"), "-o", Path("part.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    ASSERT_EQ(PdfPages(Path("part.pdf")), 2);
    const QString second = PdfPageText(Path("part.pdf"), 1);
    EXPECT_TRUE(second.contains(QStringLiteral("Quarterly sheet 2/%1").arg(pages))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("Page 2 of"))) << second.toStdString();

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
    EXPECT_GT(CountOf({"--font", "Liberation Mono,20", in}), base);
    EXPECT_LT(CountOf({"--no-header", "--no-footer", "--units", "mm", "--margins", "5,5,5,5", in}), base);
    EXPECT_LT(CountOf({"--reflow", in}), base); // lines run on into paragraphs
    // The same margins in either unit give the same layout.
    EXPECT_EQ(CountOf({"--units", "in", "--margins", "1,1,1,1", in}),
              CountOf({"--units", "mm", "--margins", "25.4,25.4,25.4,25.4", in}));
}

TEST_F(Cli, StandardInputIsTextOrRichText)
{
    EXPECT_EQ(CountOf({"-"}, NumberedText(200)), CountOf({"--type", "text", "-"}, NumberedText(200)));
    QFile rtf(FixturePath(QStringLiteral("rtf/multipage.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray source = rtf.readAll();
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
            EXPECT_EQ(part["kind"].toString(), QStringLiteral("cell"));
            QStringList lines;
            for (const QJsonValue line : part["lines"].toArray())
                lines << line.toString();
            cells << lines.join(u' ').trimmed();
        }
        cellsByPage.push_back(cells);
    }
    ASSERT_EQ(int(cellsByPage.size()), pages);
    ASSERT_GE(cellsByPage[0].size(), 6);
    EXPECT_EQ(cellsByPage[0].mid(0, 6), QStringList({"Name", "City", "Note", "Person 1", "Town, Region 1", "says \"hi\""}));
    qsizetype cells = 0;
    for (const QStringList& page : cellsByPage)
        cells += page.size();
    EXPECT_GE(cells, 301 * 3); // every cell at least once
    EXPECT_TRUE(cellsByPage.back().contains(QStringLiteral("Person 300")));

    const TRun run = RunCli({Path("people.csv"), "-o", Path("people.pdf")});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    ASSERT_EQ(PdfPages(Path("people.pdf")), pages);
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
    EXPECT_EQ(layout["dpi"].toInt(), 600);
    const QJsonArray content = layout["contentRect"].toArray();
    const int contentHeight = content[3].toInt() - content[1].toInt();
    const int contentWidth = content[2].toInt() - content[0].toInt();
    QStringList lines;
    int pageNumber = 0;
    for (const QJsonValue page : layout["pages"].toArray()) {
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
    EXPECT_EQ(lines.join(u'\n') + u'\n', QString::fromLatin1(NumberedText(150)));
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
    QStringList expected = {"in.txt"};
    for (int p = 1; p <= pages; ++p)
        expected << QStringLiteral("page-%1.wmf").arg(p);
    expected.sort();
    EXPECT_EQ(Files(), expected); // and no temporary file left behind

    const QByteArray first = RunTool(QStringLiteral("wmf2svg"), {Path("page-1.wmf")});
    const QByteArray last = RunTool(QStringLiteral("wmf2svg"), {Path("page-%1.wmf").arg(pages)});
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
    if (queue.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
    WriteFile(Path("in.txt"), NumberedText(200));
    WriteFile(Path("table.csv"), "A,B\n1,2\n3,4\n");
    const QString rtf = FixturePath(QStringLiteral("rtf/multipage.rtf"));
    for (const QString& input : {Path("in.txt"), rtf, Path("table.csv")}) {
        SCOPED_TRACE(input.toStdString());
        const int pages = CountOf({"-P", queue, input});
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

// What pdftotext reads from a file's pages, without the direction marks it
// puts around right-to-left lines, whitespace collapsed.
QString ReadBack(const QString& APdf)
{
    QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {APdf, QStringLiteral("-")}));
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text.simplified();
}

} // namespace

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
        if (HaveTool(QStringLiteral("qpdf"))) {
            int code = -1;
            const QByteArray check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), Path("out.pdf")}, &code);
            EXPECT_EQ(code, 0) << check.toStdString();
        }
        const QString read = ReadBack(Path("out.pdf"));
        if (c.WordsOnly)
            EXPECT_EQ(QString(read).remove(u' '), QString(c.Text).remove(u' ')) << read.toStdString();
        else
            EXPECT_EQ(read, c.Text);
    }
}
