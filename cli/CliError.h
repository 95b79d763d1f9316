// TCliError: a problem the tool reports to its user in one line (a bad
// option, an unreadable input, a printer that is not there). The message is
// complete: it names the thing that is wrong.
#pragma once

#include "platform/Exception.h"

class TCliError : public Exception {
public:
    using Exception::Exception;
};
