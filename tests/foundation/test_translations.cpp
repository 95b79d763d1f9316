// The shipped German catalogue: complete, true to each text's placeholders,
// accelerators and parts, and chosen from the environment as the C library
// chooses its messages.
#include "foundation/NQXPrintConst.h"
#include "foundation/NQXTranslations.h"

#include "../support/TestSupport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <optional>

using namespace printvane;

namespace {

// Sets variables for its lifetime and puts the old values back.
class TEnvironment {
public:
    // Saves and unsets all four locale variables first, so a value from the shell running the
    // tests cannot leak into a case; only then are the case's own variables set.
    explicit TEnvironment(const QList<QPair<const char*, const char*>>& AValues)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            // std::nullopt records a variable that was unset, so the destructor unsets it again
            // instead of setting it empty.
            FSaved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qunsetenv(name);
        }
        for (const auto& [name, value] : AValues)
            qputenv(name, value);
    }
    // A variable that was unset before the object existed ends unset again.
    ~TEnvironment()
    {
        for (const auto& [name, value] : FSaved)
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
    }

private:
    QList<QPair<const char*, std::optional<QByteArray>>> FSaved;
};

// What a translation must keep: printf conversions, the accelerator marks
// and the "caption|hint" or "name|pattern" bars.
QStringList Marks(const QString& AText)
{
    // Matches %d, %s, %f and %%, each & not followed by another &, and each bar. The list keeps
    // them in text order, so a translation may move words but not reorder its placeholders.
    static const QRegularExpression marks(QStringLiteral("%[dsf%]|&(?!&)|\\|"));
    QStringList out;
    for (auto it = marks.globalMatch(AText); it.hasNext();)
        out << it.next().captured();
    return out;
}

struct Translations : ::testing::Test {
    // Runs after each test, even one that failed, and installs with no languages so the next test
    // does not start with the German texts.
    void TearDown() override { NQXInstallTranslations(*qApp, QStringList()); }
};

} // namespace

TEST_F(Translations, EveryTextOfTheCatalogueIsInGermanWithItsMarks)
{
    QTranslator german;
    // The catalogue is loaded from a Qt resource path, so it must be compiled into the test
    // binary.
    ASSERT_TRUE(german.load(QStringLiteral("printvane_de"), QStringLiteral(":/printvane/i18n")));
    int count = 0;
    // Ids run from 0 up to and including FindCount, so FindCount is taken as the last id of the
    // enumeration.
    for (int id = 0; id <= int(TNQXText::FindCount); ++id) {
        const char* source = NQXSourceText(TNQXText(id));
        const QString text = german.translate("NQXPrintConst", source);
        // Puts the source text into the report of any failure from the two checks below.
        SCOPED_TRACE(source);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(Marks(text), Marks(QString::fromUtf8(source)));
        ++count;
    }
    // A lower bound on how many ids the loop checked.
    EXPECT_GT(count, 130);
    // Only names and symbols read the same in both languages.
    EXPECT_NE(german.translate("NQXPrintConst", "Print"), QStringLiteral("Print"));
}

TEST_F(Translations, InstalledTranslationReplacesTheTextsAndGoesAgain)
{
    struct TCase {
        TNQXText Id;
        const char* German;
    };
    const TCase cases[] = {
        {TNQXText::HintPrint, "Drucken"},
        {TNQXText::StatusPage, "Seite %d von %d"},
        {TNQXText::PageSetupFooter, "&Fußzeile"},
        {TNQXText::OverwritePrompt, "Die Datei %s gibt es bereits. Überschreiben?"},
        {TNQXText::BadMarginsRect, "Ungültiges Rechteck für die Ränder angegeben"},
        {TNQXText::PreviewCaption, "Druckvorschau"},
    };
    // German for Germany loads the catalogue, and true reports that a translation was installed.
    ASSERT_TRUE(NQXInstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    for (const TCase& c : cases)
        EXPECT_EQ(NQXText(c.Id), QString::fromUtf8(c.German)) << c.German;
    // NQXTranslationLocale follows the installed language: German groups thousands with a dot.
    EXPECT_EQ(NQXTranslationLocale().toString(100000), QStringLiteral("100.000"));
    // Installing again replaces, never stacks.
    ASSERT_TRUE(NQXInstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Switzerland)));
    // English has no catalogue, so the call returns false. It also removes the Swiss German one,
    // as the source texts below show.
    EXPECT_FALSE(NQXInstallTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
    // After that the locale groups thousands with a comma.
    EXPECT_EQ(NQXTranslationLocale().toString(100000), QStringLiteral("100,000"));
    for (const TCase& c : cases)
        EXPECT_EQ(NQXText(c.Id), QString::fromUtf8(NQXSourceText(c.Id)));
}

TEST_F(Translations, TheLanguageComesFromTheEnvironmentAsForTheCLibrary)
{
    struct TCase {
        QList<QPair<const char*, const char*>> Variables;
        QStringList Languages;
        bool German;
    };
    // In each case the expected list is read from the environment. LC_MESSAGES beats LANG, and
    // LC_ALL beats both. C or POSIX turns translation off even when LANGUAGE is set. An encoding
    // or @ modifier is dropped, so de_CH.ISO-8859-1@euro gives de_CH. LANGUAGE entries come before
    // the locale's own name. With fr:de:en German still wins, since French has no catalogue, while
    // en_US:de stays English because English comes first.
    const TCase cases[] = {
        {{}, {}, false},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE"}, true},
        {{{"LANG", "de_CH.ISO-8859-1@euro"}}, {"de_CH"}, true},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_AT.UTF-8"}}, {"de_AT"}, true},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, {}, false},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "de"}}, {}, false},
        {{{"LANG", "it_IT.UTF-8"}, {"LANGUAGE", "fr:de:en"}}, {"fr", "de", "en", "it_IT"}, true},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_US:de"}}, {"en_US", "de", "de_DE"}, false},
        {{{"LANG", "it_IT.UTF-8"}}, {"it_IT"}, false},
    };
    for (const TCase& c : cases) {
        // Built inside the loop, so each case gets a fresh environment and the old one is back
        // before the next case.
        const TEnvironment environment(c.Variables);
        const QStringList languages = NQXMessageLanguages();
        EXPECT_EQ(languages, c.Languages) << languages.join(u',').toStdString();
        // Without a locale argument the language comes from the environment, and the result says
        // whether German was installed.
        EXPECT_EQ(NQXInstallTranslations(*qApp), c.German) << c.Languages.join(u',').toStdString();
        EXPECT_EQ(NQXText(TNQXText::HintClose), c.German ? QStringLiteral("Schließen") : QStringLiteral("Close"));
    }
}
