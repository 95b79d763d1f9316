// The platform's exception family. Every error the suite raises derives from
// Exception and carries only its message text.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace printvane {

class PRINTVANE_EXPORT Exception : public std::exception {
public:
    explicit Exception(QString AMessage);
    ~Exception() override;

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A failed internal consistency check: "Assertion failure (Unit, line N)".
class PRINTVANE_EXPORT EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// Errors of the system printer (no printer, a job that cannot start, ...).
class PRINTVANE_EXPORT EPrinter : public Exception {
public:
    using Exception::Exception;
};

// File and stream errors (a page that cannot be saved, a stream that cannot be read).
class PRINTVANE_EXPORT EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Persistent::Assign from a source the target does not know.
class PRINTVANE_EXPORT EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Malformed stored component data; the message names the line and the property.
class PRINTVANE_EXPORT EReadError : public Exception {
public:
    using Exception::Exception;
};

// A list index or similar argument outside its range.
class PRINTVANE_EXPORT EListError : public Exception {
public:
    using Exception::Exception;
};

// Misuse of the component tree (a duplicate name, ...).
class PRINTVANE_EXPORT EComponentError : public Exception {
public:
    using Exception::Exception;
};

} // namespace printvane
