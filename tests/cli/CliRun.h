// Runs the built tool as a process for the tool's tests: one way to start
// it, feed it and read what it wrote, whatever the test file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace clitest {

struct TRun {
    int Exit = -1; // -1 when the tool did not start, crashed or timed out
    QByteArray Out;
    QString Err;
};

// How a run's process is set up beyond its arguments.
struct TSetup {
    QByteArray Input;          // written to standard input, which is then closed
    QString StdinFile;         // standard input read from this file instead
    QString StdoutFile;        // standard output written to this file
    bool StdoutAppends = false; // ... at its end instead of over it
    rlim_t FileSizeBytes = 0;  // when set, writes past it fail (EFBIG)
    QString Locale;            // when set, the whole locale the tool sees
    // When set, the only locale variables the tool sees ("LANG", "de_DE.UTF-8").
    QList<QPair<QString, QString>> LocaleVariables;
    int TimeoutMs = 120000;
};

TRun RunCliWith(const QStringList& AArgs, const TSetup& ASetup);

inline TRun RunCli(const QStringList& AArgs, const QByteArray& AInput = {}, int ATimeoutMs = 120000)
{
    TSetup setup;
    setup.Input = AInput;
    setup.TimeoutMs = ATimeoutMs;
    return RunCliWith(AArgs, setup);
}

// The page count pdfinfo reads; -1 when it reads none.
int PdfPages(const QString& APdf);

} // namespace clitest
