// TCliError: a problem the tool reports to its user in one line (a bad
// option, an unreadable input, a printer that is not there). The message is
// complete: it names the thing that is wrong.
#pragma once

#include "platform/object/Exception.h"

#include <QString>

using namespace printvane;

class TCliError : public Exception {
public:
    using Exception::Exception;
};

// AText with its line breaks and other control characters written out
// ("\n", "\x1B"), so a name from the user cannot start a line of its own.
QString OneLine(const QString& AText);

// One line on standard error, "printvane: TEXT", or "printvane: KIND: TEXT"
// for a warning or a note, written out with OneLine.
void SayOnStderr(const QString& AText, const char* AKind = nullptr);
