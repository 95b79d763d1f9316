// The tool's paper and orientation: PDFs read back with pdfinfo, the sheet
// a printer gets read from --layout-json.
#include "../support/TestSupport.h"
#include "CliRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace clitest;
using namespace testsupport;

namespace {

// ALocale, when given, is the whole locale the tool sees.
TRun RunWithLocale(const QStringList& AArgs, const QString& ALocale = {})
{
    TSetup setup;
    setup.Locale = ALocale;
    return RunCliWith(AArgs, setup);
}

// The first page's size in points as pdfinfo reads it; (-1, -1) when unread.
QSizeF PdfPagePoints(const QString& APdf)
{
    // pdfinfo prints one "Page size: W x H pts" line for the first page when no page range is
    // given. A failed match returns (-1, -1), which is far from every expected size, so
    // EXPECT_NEAR fails instead of reading garbage.
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {APdf})));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF(-1, -1);
}

class CliPaper : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory holding a two-line in.txt. It is skipped when
    // pdfinfo is missing, and the QFile closes the input when SetUp returns, before the test body
    // reads it.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        if (!HaveTool(QStringLiteral("pdfinfo")))
            GTEST_SKIP() << "poppler-utils (pdfinfo) is not installed";
        QFile file(Path("in.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A short note\nwith two lines\n");
    }
    QString Path(const QString& AName) const { return Dir.filePath(AName); }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(CliPaper, PdfPageHasTheGivenPaperAndOrientation)
{
    struct TCase {
        QStringList Args;
        QString Locale; // empty: the test's own
        double WidthPoints;
        double HeightPoints;
    };
    // Sizes are in points, 72 to the inch: A4 is 210/25.4*72 = 595.28 by 297/25.4*72 = 841.89, and
    // 5x7in landscape is 7*72 = 504 wide by 360 high. With no --paper the locale decides (en_US
    // gives Letter, de_DE and en_GB give A4), while an explicit --paper beats the locale. Paper
    // names are accepted in lower case.
    const TCase cases[] = {
        {{"--paper", "Letter"}, {}, 612, 792},
        {{"--paper", "letter", "--landscape"}, {}, 792, 612},
        {{"--paper", "A4", "--landscape"}, {}, 841.89, 595.28},
        {{"--paper", "A3"}, {}, 841.89, 1190.55},
        {{"--paper", "A5"}, {}, 419.53, 595.28},
        {{"--paper", "Legal"}, {}, 612, 1008},
        {{"--paper", "100x150mm"}, {}, 283.46, 425.20},
        {{"--paper", "5x7in", "--landscape"}, {}, 504, 360},
        // No paper given: the locale's.
        {{}, "en_US.UTF-8", 612, 792},
        {{}, "de_DE.UTF-8", 595.28, 841.89},
        {{"--landscape"}, "en_GB.UTF-8", 841.89, 595.28},
        {{"--paper", "A4"}, "en_US.UTF-8", 595.28, 841.89},
    };
    for (const TCase& c : cases) {
        const QString label = c.Args.join(u' ') + u' ' + c.Locale;
        // The old output is removed first so that a run that writes nothing cannot be measured
        // against the previous case's PDF.
        QFile::remove(Path("out.pdf"));
        const TRun run = RunWithLocale(c.Args + QStringList{Path("in.txt"), "-o", Path("out.pdf")}, c.Locale);
        ASSERT_EQ(run.Exit, 0) << label.toStdString() << ": " << run.Err.toStdString();
        const QSizeF points = PdfPagePoints(Path("out.pdf"));
        EXPECT_NEAR(points.width(), c.WidthPoints, 1.0) << label.toStdString();
        EXPECT_NEAR(points.height(), c.HeightPoints, 1.0) << label.toStdString();
    }
}

TEST_F(CliPaper, HelpNamesTheLocalesPaper)
{
    const TRun us = RunWithLocale({"--help"}, QStringLiteral("en_US.UTF-8"));
    const TRun de = RunWithLocale({"--help"}, QStringLiteral("de_DE.UTF-8"));
    ASSERT_EQ(us.Exit, 0);
    ASSERT_EQ(de.Exit, 0);
    for (const char* option : {"--paper", "--landscape"})
        EXPECT_TRUE(us.Out.contains(option)) << option;
    EXPECT_TRUE(us.Out.contains("on Letter paper")) << us.Out.constData();
    EXPECT_TRUE(de.Out.contains("auf A4-Papier")) << de.Out.constData();
}

TEST_F(CliPaper, BadPaperIsOneLineWithStatusTwo)
{
    // Well-formed sizes such as 10x297mm and 210x2001mm are refused along with bad syntax, a
    // missing unit, the cm unit and a list of papers.
    const char* bad[] = {"B7", "", "210x", "x297mm", "210x297", "10x297mm", "210x2001mm", "0x0in", "-5x7in",
                         "210x297cm", "A4,Letter"};
    for (const char* paper : bad) {
        const TRun run = RunWithLocale({"--paper", paper, Path("in.txt"), "-o", Path("out.pdf")});
        EXPECT_EQ(run.Exit, 2) << paper;
        EXPECT_TRUE(run.Err.startsWith("printvane: ")) << paper << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Err.count(u'\n'), 1) << paper << ": " << run.Err.toStdString();
        // The fixture's directory is new for this test and nothing else writes out.pdf, so any
        // out.pdf here came from a refused run.
        EXPECT_FALSE(QFile::exists(Path("out.pdf"))) << paper;
    }
}

// The printer's sheet follows --paper and --landscape; a paper the printer
// does not list is refused before anything is printed.
TEST_F(CliPaper, PrinterGetsTheGivenPaperOrARefusal)
{
    const QString printer = QStringLiteral("PrintvanePDF");
    // The whole test needs a queue named PrintvanePDF, and a --count run that fails is taken to
    // mean no such queue exists.
    const TRun probe = RunWithLocale({"-P", printer, "--count", Path("in.txt")});
    if (probe.Exit != 0)
        GTEST_SKIP() << "no print queue " << printer.toStdString() << ": " << probe.Err.toStdString();

    struct TCase {
        QStringList Args;
        double WidthInches;
        double HeightInches;
    };
    const TCase cases[] = {
        {{"--paper", "Letter"}, 8.5, 11},
        {{"--paper", "Letter", "--landscape"}, 11, 8.5},
        {{"--paper", "A4", "--landscape"}, 297 / 25.4, 210 / 25.4},
    };
    for (const TCase& c : cases) {
        const TRun run = RunWithLocale(QStringList{"-P", printer, "--layout-json"} + c.Args + QStringList{Path("in.txt")});
        ASSERT_EQ(run.Exit, 0) << c.Args.join(u' ').toStdString() << ": " << run.Err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(run.Out).object();
        const double dpi = json.value("dpi").toDouble();
        ASSERT_GT(dpi, 0);
        const QJsonArray sheet = json.value("sheetPixels").toArray();
        // Pixels divided by dpi give inches. For A4 landscape that is 297/25.4, about 11.69 inches
        // wide, within 0.05.
        EXPECT_NEAR(sheet.at(0).toDouble() / dpi, c.WidthInches, 0.05) << c.Args.join(u' ').toStdString();
        EXPECT_NEAR(sheet.at(1).toDouble() / dpi, c.HeightInches, 0.05) << c.Args.join(u' ').toStdString();
    }

    // A named size missing from the queue's list is refused; a queue that
    // takes any size takes a large custom one.
    const TRun huge = RunWithLocale({"-P", printer, "--paper", "1990x1990mm", "--count", Path("in.txt")});
    // Either result is allowed. A refusal must be status 2 and one line naming the size, and an
    // accepted size is not checked further.
    if (huge.Exit != 0) {
        EXPECT_EQ(huge.Exit, 2);
        EXPECT_TRUE(huge.Err.contains("has no paper 1990x1990mm")) << huge.Err.toStdString();
        EXPECT_EQ(huge.Err.count(u'\n'), 1) << huge.Err.toStdString();
    }
}
