/*
 * Sends error messages to one replaceable reporter kept in a function-local static, or to a
 * critical message box when none is installed. ReportCurrentException rethrows the exception in
 * flight to pick its message. TApplication::notify uses it, so an exception that escapes an event
 * handler is reported and the event counts as unhandled.
 */
#include "platform/widgets/ErrorHandling.h"

#include "platform/object/Exception.h"

#include <QMessageBox>

namespace printvane {

namespace {

TErrorReporter& Reporter()
{
    static TErrorReporter reporter;
    return reporter;
}

void ShowMessageBox(const QString& AMessage)
{
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), AMessage);
}

} // namespace

TErrorReporter SetErrorReporter(TErrorReporter AReporter)
{
    return std::exchange(Reporter(), std::move(AReporter));
}

void ReportError(const QString& AMessage) noexcept
{
    try {
        if (Reporter())
            Reporter()(AMessage);
        else
            ShowMessageBox(AMessage);
    } catch (...) {
        // A reporter that fails has nowhere left to report to.
    }
}

void ReportCurrentException() noexcept
{
    try {
        // Rethrowing the active exception lets the typed handlers below choose how to read its
        // message.
        throw;
    } catch (const Exception& e) {
        ReportError(e.Message());
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
}

TApplication::TApplication(int& AArgc, char** AArgv)
    : QApplication(AArgc, AArgv)
{
}

bool TApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

} // namespace printvane
