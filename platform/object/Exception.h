// The platform's exception family. Every error the suite raises derives from
// Exception and carries only its message text.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace printvane {

class Exception : public std::exception {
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
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// Errors of the system printer (no printer, a job that cannot start, ...).
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// File and stream errors (a page that cannot be saved, a stream that cannot be read).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Persistent::Assign from a source the target does not know.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Malformed stored component data; the message names the line and the property.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A list index or similar argument outside its range.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// Misuse of the component tree (a duplicate name, ...).
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

} // namespace printvane
