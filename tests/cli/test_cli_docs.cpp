// The tool's manual page and bash completion: every option --help lists is
// in both, the page renders without a warning, completion offers the values.
#include "../support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString SharePath(const QString& AName)
{
    // The share directory is found from the fixture directory given at build time, two levels up
    // and then cli/share; the manual page printvane.1 and the completion script printvane.bash are
    // both read from it.
    return QDir(QStringLiteral(PRINTVANE_FIXTURES "/../../cli/share")).absoluteFilePath(AName);
}

// The options are gathered from the text of --help, and the set drops repeats. A long option
// counts only where its "--" has no word character or hyphen before it, and the greedy tail keeps
// "--no-header" whole. A short option counts only at the start of an indented line and only when a
// comma follows it, as in "  -o, --output", so a dash word in running prose is not picked up.
QSet<QString> HelpOptions()
{
    QProcess process;
    process.start(QStringLiteral(PRINTVANE_CLI), {QStringLiteral("--help")});
    process.waitForFinished(30000);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    QSet<QString> options;
    static const QRegularExpression longOption(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*)"));
    for (auto it = longOption.globalMatch(help); it.hasNext();)
        options.insert(it.next().captured(1));
    static const QRegularExpression shortOption(QStringLiteral("^\\s+(-[a-zA-Z]),"),
                                                QRegularExpression::MultilineOption);
    for (auto it = shortOption.globalMatch(help); it.hasNext();)
        options.insert(it.next().captured(1));
    return options;
}

// The words completion offers for the command line ALine (the last word
// being completed).
QStringList Completions(const QString& ALine)
{
    // Bash splits ALine into COMP_WORDS, and COMP_CWORD points at the last word. A trailing space
    // adds an empty word so that a new word is completed: "printvane --paper " gives (printvane
    // --paper '') with COMP_CWORD 2. _printvane's COMPREPLY is then printed one word per line.
    const QString script = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); "
                                          "[[ '%3' == *' ' ]] && { COMP_WORDS+=(''); COMP_CWORD=$((COMP_CWORD+1)); }; "
                                          "_printvane; printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(SharePath(QStringLiteral("printvane.bash")), ALine, ALine);
    QProcess bash;
    // Running in the temp directory keeps the completions apart from whatever lies in the test's
    // own working directory.
    bash.setWorkingDirectory(QDir::tempPath());
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    bash.waitForFinished(30000);
    QStringList words = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The words are sorted so that the comparisons with the expected lists, which are written in
    // ascending order, do not depend on the order completion produced them in.
    words.sort();
    return words;
}

} // namespace

TEST(CliDocs, ManualPageAndCompletionKnowEveryOption)
{
    const QSet<QString> options = HelpOptions();
    // The lower bound stops a failed --help run or a regex that matches nothing from passing the
    // loop below with an empty set.
    ASSERT_GE(options.size(), 25) << "--help lists fewer options than expected";
    QFile page(SharePath(QStringLiteral("printvane.1")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The man source writes hyphens as \-, so they are turned back into plain hyphens before the
    // options are searched for.
    const QString manual = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QStringList offered = Completions(QStringLiteral("printvane -"));
    for (const QString& option : options) {
        // Each option must appear in bold, between the escapes \fB and \fR, and not merely
        // somewhere in the page.
        EXPECT_TRUE(manual.contains(QRegularExpression(QStringLiteral("\\\\fB") + QRegularExpression::escape(option) +
                                                       QStringLiteral("\\\\fR"))))
            << option.toStdString() << " is not in the manual page";
        EXPECT_TRUE(offered.contains(option)) << option.toStdString() << " is not completed";
    }
}

TEST(CliDocs, ManualPageRendersWithoutWarnings)
{
    if (!HaveTool(QStringLiteral("groff")))
        GTEST_SKIP() << "groff is not installed";
    QProcess groff;
    // -ww turns on every groff warning, and -P-cbou makes the output driver write plain text with
    // no overstrike, bold or underline. A warning then shows up as stderr output, and contains()
    // can match plain words.
    groff.start(QStringLiteral("groff"), {"-man", "-Tutf8", "-P-cbou", "-ww", SharePath(QStringLiteral("printvane.1"))});
    ASSERT_TRUE(groff.waitForFinished(30000));
    EXPECT_EQ(groff.exitCode(), 0);
    EXPECT_TRUE(groff.readAllStandardError().isEmpty());
    const QString text = QString::fromUtf8(groff.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("SYNOPSIS")));
    EXPECT_TRUE(text.contains(QStringLiteral("--landscape")));
}

TEST(CliDocs, CompletionOffersOptionValues)
{
    struct TCase {
        const char* Line;
        QStringList Expected;
    };
    // A value that is a number, such as --copies, gets no completions. Prefixes are matched with
    // case, so "L" gives Legal and Letter but no A-sizes.
    const TCase cases[] = {
        {"printvane --pa", {"--pages", "--paper"}},
        {"printvane --paper L", {"Legal", "Letter"}},
        {"printvane --paper ", {"A3", "A4", "A5", "Legal", "Letter"}},
        {"printvane --align c", {"center"}},
        {"printvane --type t", {"text", "tsv"}},
        {"printvane --units ", {"in", "mm"}},
        {"printvane --no-h", {"--no-header"}},
        {"printvane --copies ", {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Completions(QString::fromLatin1(c.Line)), c.Expected) << c.Line;
}
