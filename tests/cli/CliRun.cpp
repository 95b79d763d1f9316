/*
 * Starts the built tool as a child process with the given arguments and setup, waits for it, and
 * returns its exit status, raw standard output and standard error decoded as UTF-8. PdfPages reads
 * a PDF's page count back through pdfinfo. Standard input comes either from a file or from the
 * setup's bytes; the bytes are written and then the channel is closed, so the tool sees the end of
 * input. The locale the child sees is either the machine's with messages forced to C, or only the
 * variables the setup names.
 */
#include "CliRun.h"

#include "../support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>

namespace clitest {

TRun RunCliWith(const QStringList& AArgs, const TSetup& ASetup)
{
    QProcess process;
    if (!ASetup.StdinFile.isEmpty())
        process.setStandardInputFile(ASetup.StdinFile);
    if (!ASetup.StdoutFile.isEmpty())
        process.setStandardOutputFile(ASetup.StdoutFile, ASetup.StdoutAppends ? QIODevice::Append : QIODevice::Truncate);
    // A limit of zero leaves the inherited file-size limit alone. Otherwise the modifier runs in
    // the child between fork and exec, so only the tool is bound by it.
    if (ASetup.FileSizeBytes > 0) {
        const rlim_t limit = ASetup.FileSizeBytes;
        process.setChildProcessModifier([limit] {
            // The write fails with EFBIG instead of the signal ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are both set, so the tool cannot raise its own limit again.
            const rlimit r{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
    }
    if (ASetup.Locale.isEmpty() && ASetup.LocaleVariables.isEmpty()) {
        // The machine's locale for everything but messages, which the tests
        // read in English.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL would override LC_MESSAGES, so its value moves to LANG, which every LC_ variable
        // overrides. LANGUAGE goes too, because it would choose the message language instead.
        if (env.contains(QStringLiteral("LC_ALL")))
            env.insert(QStringLiteral("LANG"), env.value(QStringLiteral("LC_ALL")));
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
        process.setProcessEnvironment(env);
    } else {
        // Every inherited LANG, LANGUAGE and LC_ variable is dropped first. For example, Locale
        // "de_DE.UTF-8" alone leaves LC_ALL and LANG as the only two.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys())
            if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
                env.remove(name);
        if (!ASetup.Locale.isEmpty()) {
            env.insert(QStringLiteral("LC_ALL"), ASetup.Locale);
            env.insert(QStringLiteral("LANG"), ASetup.Locale);
        }
        // Pairs are inserted after Locale, so a pair with the same name replaces it.
        for (const auto& [name, value] : ASetup.LocaleVariables)
            env.insert(name, value);
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral(PRINTVANE_CLI), AArgs);
    TRun run;
    // A tool that has not started within ten seconds gives a default TRun: Exit -1, with nothing
    // read.
    if (!process.waitForStarted(10000))
        return run;
    // When a stdin file is set, Input is ignored. Closing the write channel gives the tool end of
    // input even when Input is empty.
    if (ASetup.StdinFile.isEmpty()) {
        process.write(ASetup.Input);
        process.closeWriteChannel();
    }
    process.waitForFinished(ASetup.TimeoutMs);
    // A crash, including death by a signal, gives -1 instead of whatever exit code was left.
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

int PdfPages(const QString& APdf)
{
    // Matches a line such as "Pages:          12", which gives 12. Output with no such line gives
    // -1.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m =
        pages.match(QString::fromUtf8(testsupport::RunTool(QStringLiteral("pdfinfo"), {APdf})));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace clitest
