/*
 * Picks the user's message languages from the environment and installs the matching suite
 * translation from the library's resources, plus the toolkit's own translation for the same
 * language. Installed translators are tracked in a function-local list, so each install call first
 * removes and deletes the previous ones. The chosen translation's locale is kept for
 * NQXTranslationLocale.
 */
#include "foundation/NQXTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace printvane {

namespace {

const QString kSuiteFolder = QStringLiteral(":/printvane/i18n");

// "de_DE.UTF-8@euro" -> "de_DE"
QString WithoutCodeset(const QString& AName)
{
    QString name = AName;
    for (QChar mark : {u'@', u'.'})
        if (const qsizetype at = name.indexOf(mark); at >= 0)
            name.truncate(at);
    return name;
}

QList<QPointer<QTranslator>>& Installed()
{
    // QPointer entries become null if a translator is deleted elsewhere, for example with its
    // parent application, so RemoveInstalled skips them instead of deleting twice.
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

QLocale& InstalledLocale()
{
    static QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

void RemoveInstalled()
{
    // The locale is reset first, so it reads English even when the list is already empty.
    InstalledLocale() = QLocale(QLocale::English, QLocale::UnitedKingdom);
    for (const QPointer<QTranslator>& t : Installed())
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t.data();
        }
    Installed().clear();
}

void Install(QCoreApplication& AApp, std::unique_ptr<QTranslator> ATranslator)
{
    // With the application as parent, the translator is freed when the application is destroyed,
    // even if RemoveInstalled never runs.
    ATranslator->setParent(&AApp);
    QCoreApplication::installTranslator(ATranslator.get());
    // Ownership leaves the unique_ptr here; from now on the list and the parent keep track of the
    // translator.
    Installed().append(ATranslator.release());
}

} // namespace

QStringList NQXMessageLanguages()
{
    QString messages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = qEnvironmentVariable(name);
        if (!messages.isEmpty())
            break;
    }
    messages = WithoutCodeset(messages);
    // C and POSIX mean no translation, and LANGUAGE is then not consulted at all.
    if (messages.isEmpty() || messages == u"C" || messages == u"POSIX")
        return {};
    QStringList languages;
    // For example, LANGUAGE=de_AT:de with LANG=de_DE.UTF-8 gives de_AT, de, de_DE;
    // removeDuplicates keeps the first of any repeated name.
    for (const QString& language : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts))
        languages << WithoutCodeset(language);
    languages << messages;
    languages.removeDuplicates();
    return languages;
}

bool NQXInstallTranslations(QCoreApplication& AApp, const QStringList& ALanguages)
{
    // Runs before the loop, so even a call that loads nothing still removes the earlier
    // translation.
    RemoveInstalled();
    for (const QString& language : ALanguages) {
        const QLocale locale(language);
        // English is the source language; an unknown name says nothing.
        if (locale.language() == QLocale::English)
            return false;
        // Unrecognised names parse as the C locale and are skipped instead of ending the search.
        if (locale.language() == QLocale::C)
            continue;
        auto suite = std::make_unique<QTranslator>();
        // Tries de_DE, then de.
        if (!suite->load(QStringLiteral("printvane_") + WithoutCodeset(language), kSuiteFolder))
            continue;
        // The toolkit's own texts (standard buttons, file dialogs, the option
        // parser's errors) in the same language, when the system has them.
        auto toolkit = std::make_unique<QTranslator>();
        // A missing toolkit file is not an error: its unique_ptr frees it and the suite
        // translation is still installed.
        if (toolkit->load(QStringLiteral("qtbase_") + suite->language(),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            Install(AApp, std::move(toolkit));
        // The locale comes from the loaded file's own language, which can be broader than the
        // requested name when only the shorter file exists.
        InstalledLocale() = QLocale(suite->language());
        Install(AApp, std::move(suite));
        return true;
    }
    return false;
}

QLocale NQXTranslationLocale()
{
    return InstalledLocale();
}

bool NQXInstallTranslations(QCoreApplication& AApp, const QLocale& ALocale)
{
    // Passes a name such as "de_DE"; the C locale's name parses back to C and loads nothing.
    return NQXInstallTranslations(AApp, QStringList{ALocale.name()});
}

} // namespace printvane
