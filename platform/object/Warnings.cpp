/*
 * Logs the suite's warnings under one shared category, each pair of source key and text at most
 * once per process, whichever thread asks.
 */
#include "platform/object/Warnings.h"

#include <QMutex>
#include <set>

namespace printvane {

const QLoggingCategory& WarningCategory()
{
    static const QLoggingCategory category("printvane", QtWarningMsg);
    return category;
}

namespace detail {

void WarnOnce(const QString& AMessage, size_t ASourceKey)
{
    static QMutex mutex;
    static std::set<std::pair<size_t, QString>> said;
    {
        QMutexLocker lock(&mutex);
        if (!said.insert({ASourceKey, AMessage}).second)
            return;
    }
    QString line = AMessage;
    // Newlines become spaces so each warning stays a single log line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qCWarning(WarningCategory).noquote() << line;
}

} // namespace detail

} // namespace printvane
