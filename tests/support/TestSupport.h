// Helpers shared by the test programs: fixture paths and external readers.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Absolute path of a file under tests/fixtures.
QString FixturePath(const QString& ARelative);

// Runs an external program; returns its standard output. Sets AExitCode when given.
// An empty result with exit code -1 means the program could not be started.
QByteArray RunTool(const QString& AProgram, const QStringList& AArgs, int* AExitCode = nullptr,
                   int ATimeoutMs = 60000);

// True when the program is on PATH.
bool HaveTool(const QString& AProgram);

// The message of the Exception AOp raises, or "(no error)".
QString ErrorText(const std::function<void()>& AOp);

// The suite's warnings (category "printvane") said while AOp runs.
QStringList WarningsOf(const std::function<void()>& AOp);

// Waits (up to 90 s) until cups-pdf has written the job titled ATitle into
// ADir (files are named after the title, then "-job_<id>.pdf") and the file
// has stopped growing (and the PRINTVANE_CUPS_PRINTER queue has no job left,
// or the file has not grown for three seconds); returns its path, empty on
// time-out.
QString WaitForCupsPdf(const QString& ADir, const QString& ATitle);

// A title no earlier job used, safe as a cups-pdf file name.
QString UniqueJobTitle(const char* AWhat);

// The text of an SVG's <text> elements in document order, joined without
// separators (wmf2svg writes one element per character when the metafile
// carries character spacing).
QString SvgTextContent(const QByteArray& ASvg);

} // namespace testsupport

#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString& AValue, std::ostream* AOut)
{
    *AOut << '"' << AValue.toStdString() << '"';
}
