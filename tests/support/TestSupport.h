// Helpers shared by the test programs: fixture paths and external readers.
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Absolute path of a file under tests/fixtures.
QString FixturePath(const QString& ARelative);

// Runs an external program; returns its standard output. Sets AExitCode when given.
// An empty result with exit code -1 means the program could not be started.
QByteArray RunTool(const QString& AProgram, const QStringList& AArgs, int* AExitCode = nullptr,
                   int ATimeoutMs = 60000);

// True when the program is on PATH.
bool HaveTool(const QString& AProgram);

} // namespace testsupport

#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString& AValue, std::ostream* AOut)
{
    *AOut << '"' << AValue.toStdString() << '"';
}
