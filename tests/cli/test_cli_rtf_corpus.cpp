// Rich text written by real word processors (tests/fixtures/rtf-corpus, see
// make-corpus.sh there), printed by the tool and read back with pdftotext:
// every word the office suite printed from the same file must be there, in
// order, on as many pages give or take one.
#include "../support/TestSupport.h"
#include "CliRun.h"

#include "platform/richtext/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace printvane;

using namespace clitest;
using namespace testsupport;

namespace {

struct TCorpusDocument {
    const char* Name;
    int Pictures = 0; // drawn in the PDF, as in the office suite's
};

const TCorpusDocument kCorpus[] = {
    {"lo-table"},
    {"lo-nested"},
    {"lo-picture", 1},
    {"lo-tabs"},
    {"lo-languages"},
    {"lo-rtl"},
    {"lo-long"},
    {"lo-asian"},
    {"abiword-table"},
    {"abiword-languages"},
    {"abiword-picture", 1},
    {"pandoc-picture", 1},
    {"pandoc-notes"},
};

QString CorpusPath(const QString& AFile)
{
    return FixturePath(QStringLiteral("rtf-corpus/") + AFile);
}

// Words as a reader compares them: direction marks, soft hyphens and tab
// leaders are layout, not words; compatibility forms read as their letters.
QStringList Words(QString AText)
{
    static const QRegularExpression layout(QStringLiteral("[\\x{00AD}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    static const QRegularExpression leader(QStringLiteral("(\\.|_|-|\\x{2026}){3,}"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    AText = AText.normalized(QString::NormalizationForm_KC);
    AText.remove(layout);
    AText.replace(leader, QStringLiteral(" "));
    return AText.split(space, Qt::SkipEmptyParts);
}

// The reference words missing from APrinted when both are read in order: those
// outside a longest common subsequence, so one word lost does not hide the
// rest behind a later occurrence of it.
QStringList MissingInOrder(const QStringList& AReference, const QStringList& APrinted)
{
    const qsizetype n = AReference.size();
    const qsizetype m = APrinted.size();
    // common[i][j]: the longest common subsequence of the tails from i and j.
    std::vector<int> common(size_t((n + 1) * (m + 1)), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int& { return common[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = AReference[i] == APrinted[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    QStringList missing;
    qsizetype i = 0, j = 0;
    while (i < n) {
        if (j < m && AReference[i] == APrinted[j]) {
            ++i;
            ++j;
        } else if (j < m && at(i, j + 1) >= at(i + 1, j)) {
            ++j;
        } else {
            missing << AReference[i++];
        }
    }
    return missing;
}

QByteArray ReadAll(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CliRtfCorpus, MatchingWorksOnWords)
{
    const QStringList reference = Words(QStringLiteral("A\u00ADB red.......1.20 \u202Bשלום\u202C end"));
    EXPECT_EQ(reference, (QStringList{QStringLiteral("AB"), QStringLiteral("red"), QStringLiteral("1.20"),
                                      QStringLiteral("שלום"), QStringLiteral("end")}));
    const struct {
        const char* Printed;
        QStringList Missing;
    } cases[] = {
        {"AB x red 1.20 שלום y end", {}},
        {"AB red 1.20 end", {QStringLiteral("שלום")}},
        // Out of order: "red" is found after "1.20", so "1.20" before it is not.
        {"AB 1.20 red שלום end", {QStringLiteral("1.20")}},
        // A word lost early that comes again later does not take the rest with it.
        {"x 1.20 שלום end red", {QStringLiteral("AB"), QStringLiteral("red")}},
        {"", reference},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingInOrder(reference, Words(QString::fromUtf8(c.Printed))), c.Missing) << c.Printed;
}

TEST(CliRtfCorpus, EveryWordOfTheOfficeSuiteInOrder)
{
    if (!HaveTool(QStringLiteral("pdftotext")) || !HaveTool(QStringLiteral("pdfinfo")) ||
        !HaveTool(QStringLiteral("pdfimages")))
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TCorpusDocument& document : kCorpus) {
        const QString name = QString::fromLatin1(document.Name);
        SCOPED_TRACE(document.Name);
        const QString rtf = CorpusPath(name + QStringLiteral(".rtf"));
        ASSERT_TRUE(QFile::exists(rtf));
        const QStringList reference = Words(QString::fromUtf8(ReadAll(CorpusPath(name + QStringLiteral(".txt")))));
        const int referencePages = ReadAll(CorpusPath(name + QStringLiteral(".pages"))).trimmed().toInt();
        ASSERT_GT(reference.size(), 5);
        ASSERT_GT(referencePages, 0);

        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        const TRun run = RunCli({QStringLiteral("--no-header"), QStringLiteral("--no-footer"), rtf,
                                 QStringLiteral("-o"), pdf},
                                {}, 300000);
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        const int pages = PdfPages(pdf);
        ASSERT_GT(pages, 0);
        int exitCode = -1;
        const QString printed = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"),
                                                          {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, &exitCode));
        ASSERT_EQ(exitCode, 0);
        // pdfimages lists one line per picture after two lines of heading.
        const QStringList pictures = QString::fromUtf8(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(std::max<qsizetype>(pictures.size() - 2, 0), document.Pictures);
        const QStringList missing = MissingInOrder(reference, Words(printed));
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " of " << reference.size()
                                       << " words missing, first: " << missing.mid(0, 8).join(QLatin1Char(' ')).toStdString()
                                       << "\nprinted: " << printed.simplified().left(600).toStdString();
        EXPECT_NEAR(pages, referencePages, 1);
    }
}

// The reader alone, whatever drawing does: the document's text holds every
// word the office suite printed, in order (right-to-left text in logical
// order, as the suite's text layer has it).
TEST(CliRtfCorpus, ReaderKeepsEveryWordInOrder)
{
    for (const TCorpusDocument& document : kCorpus) {
        const QString name = QString::fromLatin1(document.Name);
        SCOPED_TRACE(document.Name);
        const QByteArray rtf = ReadAll(CorpusPath(name + QStringLiteral(".rtf")));
        ASSERT_FALSE(rtf.isEmpty());
        QTextDocument text;
        TRtfReader::ReadRtf(rtf, text);
        const QStringList reference = Words(QString::fromUtf8(ReadAll(CorpusPath(name + QStringLiteral(".txt")))));
        const QStringList missing = MissingInOrder(reference, Words(text.toPlainText()));
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " of " << reference.size()
                                       << " words missing, first: " << missing.mid(0, 8).join(QLatin1Char(' ')).toStdString();
    }
}

// The tool says in one line what it did to a document's pictures, however
// often the document is measured and drawn.
TEST(CliRtfCorpus, PicturesScaledOrLeftOutAreOneWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray body;
    const QByteArray picture = ReadAll(CorpusPath(QStringLiteral("sources/chart.png"))).toHex();
    ASSERT_FALSE(picture.isEmpty());
    for (int i = 0; i < 3; ++i)
        body += "Picture " + QByteArray::number(i + 1) + "\\par {\\pict\\pngblip\\picwgoal20\\pichgoal20 " + picture +
                "}\\par {\\pict\\wmetafile8 0102}\\page ";
    const QString rtf = dir.filePath(QStringLiteral("pictures.rtf"));
    {
        QFile file(rtf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 " + body + "The end.\\par}");
    }
    const TRun run = RunCli({rtf, QStringLiteral("-o"), dir.filePath(QStringLiteral("pictures.pdf"))}, {}, 300000);
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, QStringLiteral("printvane: warning: rich text pictures: 3 kept at the resolution they print at "
                                      "(300 dpi); 3 left out: only PNG and JPEG pictures are drawn\n"));
    EXPECT_EQ(PdfPages(dir.filePath(QStringLiteral("pictures.pdf"))), 4);
}
