// The suite's shipped translations (German so far), built into the library.
//
// The language is chosen from the environment the way the C library chooses
// its message catalogues (LC_ALL, then LC_MESSAGES, then LANG; LANGUAGE as a
// list of preferences unless that locale is C or POSIX), without asking the C
// library, so it works where the locale was never generated.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace printvane {

// The user's languages for messages, best first ("de_DE", "de"); empty for
// the C and POSIX locales and when nothing is set.
PRINTVANE_EXPORT QStringList NQXMessageLanguages();

// Installs into AApp the suite's translation for the first of ALanguages it
// has, with the toolkit's own one for that language when the system has it.
// English, or a language before any the suite has, installs none. A
// previous call's translations are removed first. True when one was loaded.
PRINTVANE_EXPORT bool NQXInstallTranslations(QCoreApplication& AApp, const QStringList& ALanguages = NQXMessageLanguages());
PRINTVANE_EXPORT bool NQXInstallTranslations(QCoreApplication& AApp, const QLocale& ALocale);

// The locale of the installed translation (German, Germany), or English
// (United Kingdom) without one: numbers inside translated texts are written
// as their language writes them.
PRINTVANE_EXPORT QLocale NQXTranslationLocale();

} // namespace printvane
