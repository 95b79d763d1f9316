// The user locale's measurement system and date/time formats. Reads QLocale()
// (the system locale unless the program set a default), so tests and hosts can
// choose one with QLocale::setDefault.
#pragma once

#include <QDateTime>
#include <QString>

namespace printvane {

namespace detail {

// True unless the locale uses the U.S. measurement system.
bool IsMetric();

// The short date format and the long time format (hours, minutes, seconds;
// without a time zone), as QDateTime format strings.
QString ShortDateFormat();
QString LongTimeFormat();

QString FormatShortDate(const QDate& ADate);
QString FormatLongTime(const QTime& ATime);

} // namespace detail

} // namespace printvane
