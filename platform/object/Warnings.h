// The suite's warnings to its user: what it left out of, or changed in, what
// it was given, said once for each input however often it is read again. They go through the toolkit's logging, category "printvane", so a
// program shows or routes them as it does the toolkit's own.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QLoggingCategory>
#include <QString>

namespace printvane {

// The category every warning of the suite is given under.
PRINTVANE_EXPORT const QLoggingCategory& WarningCategory();

namespace detail {

// Says AMessage (one line) unless it was said before for the same input,
// ASourceKey (a hash of the input's bytes, say).
void WarnOnce(const QString& AMessage, size_t ASourceKey);

} // namespace detail

} // namespace printvane
