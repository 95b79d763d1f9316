#include "platform/printer/Locale.h"

#include <QLocale>
#include <QRegularExpression>

namespace printvane {

namespace detail {

bool IsMetric()
{
    return QLocale().measurementSystem() != QLocale::ImperialUSSystem;
}

QString ShortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString LongTimeFormat()
{
    // Qt's long format names the time zone; a printed page wants the clock only.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    format.remove(zone);
    return format.trimmed();
}

QString FormatShortDate(const QDate& ADate)
{
    return QLocale().toString(ADate, ShortDateFormat());
}

QString FormatLongTime(const QTime& ATime)
{
    return QLocale().toString(ATime, LongTimeFormat());
}

} // namespace detail

} // namespace printvane
