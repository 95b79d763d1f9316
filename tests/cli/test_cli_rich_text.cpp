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

    // Prints ARtf to a PDF and returns pdftotext's text of all pages.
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
        return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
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
