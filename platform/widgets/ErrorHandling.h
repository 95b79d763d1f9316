// Errors that reach the user interface. Qt does not let an exception cross
// its event loop, so every event handler that can raise runs its body through
// GuardedCall, and TApplication guards the whole event dispatch as a last
// line: the message is shown as the platform's default handler would, and the
// window keeps working.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace printvane {

// Shows one error message. The default opens a critical message box over the
// active window; tests install one that records the text.
using TErrorReporter = std::function<void(const QString& AMessage)>;

// Installs AReporter (an empty one restores the message box); returns the previous one.
PRINTVANE_EXPORT TErrorReporter SetErrorReporter(TErrorReporter AReporter);
// Reports the exception in flight; call only from inside a catch block.
PRINTVANE_EXPORT void ReportCurrentException() noexcept;
PRINTVANE_EXPORT void ReportError(const QString& AMessage) noexcept;

template <class F>
void GuardedCall(F&& AFn) noexcept
{
    try {
        std::forward<F>(AFn)();
    } catch (...) {
        ReportCurrentException();
    }
}

// An application whose event dispatch reports what a handler let through.
class PRINTVANE_EXPORT TApplication : public QApplication {
public:
    TApplication(int& AArgc, char** AArgv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;
};

} // namespace printvane
