// The widget application the table fuzzers run in, set up once per process.
#pragma once

#include <QApplication>
#include <QByteArray>

// Pages go to the file device only. Without a print server, asking it for
// its printers fails at once instead of costing a round trip per input,
// and no run depends on the printers this machine has. The grids the tasks
// read are widgets: the widget application lives for the whole run.
inline void StartFuzzApplication(int* AArgc, char*** AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CUPS_SERVER", "/dev/null/no-print-server");
    static QApplication application(*AArgc, *AArgv);
}
