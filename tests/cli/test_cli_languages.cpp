// The tool speaks the language the environment asks for, chosen as the C
// library chooses its messages, whether or not that locale was generated.
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace clitest;

namespace {

using TVariables = QList<QPair<QString, QString>>;

// The given variables are handed on as the locale settings of one run through RunCliWith. An empty
// list falls back to LANGUAGE set to empty.
TRun RunIn(const QStringList& AArgs, const TVariables& AVariables)
{
    TSetup setup;
    // An empty LANGUAGE keeps the environment apart from the caller's.
    setup.LocaleVariables = AVariables.isEmpty() ? TVariables{{"LANGUAGE", ""}} : AVariables;
    return RunCliWith(AArgs, setup);
}

} // namespace

TEST(CliLanguages, HelpIsGermanWhereTheEnvironmentAsksForIt)
{
    const TRun english = RunIn({"--help"}, {{"LANG", "C.UTF-8"}});
    // The English output must be right first, because each non-German case below is compared with
    // it.
    ASSERT_EQ(english.Exit, 0);
    ASSERT_TRUE(english.Out.startsWith("Usage: printvane [options] FILE\n")) << english.Out.constData();
    struct TCase {
        TVariables Variables;
        bool German;
    };
    // The cases follow C library message precedence: LC_ALL beats LC_MESSAGES, which beats LANG. A
    // LANGUAGE list is tried in its order, de_DE without a codeset still counts, and the C and
    // POSIX locales stay English.
    const TCase cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, true},
        {{{"LANG", "de_AT.UTF-8"}}, true}, // no Austrian catalogue: the German one
        {{{"LANG", "de_DE"}}, true},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "C.UTF-8"}}, true},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, true},
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:de"}}, true}, // no French: the next choice
        {{{"LANG", "en_GB.UTF-8"}}, false},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en:de"}}, false},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, false},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, false}, // the C locale ignores LANGUAGE
        {{{"LANG", "POSIX"}}, false},
        {{}, false},
    };
    for (const TCase& c : cases) {
        QStringList label;
        for (const auto& [name, value] : c.Variables)
            label << name + u'=' + value;
        // The trace names the variables of the failing case, for example "LANG=fr_FR.UTF-8
        // LANGUAGE=fr:de"; the empty case gets an empty label.
        SCOPED_TRACE(label.join(u' ').toStdString());
        const TRun help = RunIn({"--help"}, c.Variables);
        ASSERT_EQ(help.Exit, 0) << help.Err.toStdString();
        // Stderr must stay empty whether or not the locale exists on the machine, so a locale
        // warning also fails the test.
        EXPECT_TRUE(help.Err.isEmpty()) << help.Err.toStdString();
        if (c.German) {
            const QString text = QString::fromUtf8(help.Out);
            EXPECT_TRUE(text.startsWith("Aufruf: printvane [Optionen] DATEI\n")) << help.Out.constData();
            EXPECT_TRUE(text.contains(QString::fromUtf8("auf A4-Papier mit 600 dpi"))) << help.Out.constData();
            EXPECT_TRUE(text.contains(QString::fromUtf8("als 100.000 Seiten werden abgelehnt."))) << help.Out.constData();
        } else {
            EXPECT_EQ(help.Out, english.Out); // byte for byte
        }
    }
}

TEST(CliLanguages, GermanHelpKeepsEveryOptionAndFitsATerminal)
{
    const TRun english = RunIn({"--help"}, {{"LANG", "C.UTF-8"}});
    const TRun german = RunIn({"--help"}, {{"LANG", "de_DE.UTF-8"}});
    ASSERT_EQ(german.Exit, 0);
    const QStringList lines = QString::fromUtf8(german.Out).split(u'\n');
    // QString::size counts UTF-16 units, so an umlaut counts as one column toward the 80.
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
    // Every line that starts with an option names the same options in both.
    auto optionLines = [](const QByteArray& AText) {
        QStringList out;
        // Only lines with a dash in the third column count. From "  -o, --output FILE  Write",
        // mid(2) and the double-space section give "-o, --output FILE", and the first word "-o,"
        // is kept, so the two languages must list the same options in the same order.
        for (const QString& line : QString::fromUtf8(AText).split(u'\n'))
            if (line.startsWith(QLatin1String("  -")))
                out << line.mid(2).section(QLatin1String("  "), 0, 0).section(u' ', 0, 0);
        return out;
    };
    EXPECT_EQ(optionLines(german.Out), optionLines(english.Out));
    // The count check keeps two empty lists from passing the equality above.
    EXPECT_GE(optionLines(german.Out).size(), 20);
}

TEST(CliLanguages, ErrorsAreGermanTooTheParsersAndTheToolsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A one-line input makes a document of exactly one page, which the page-range case depends on,
    // including the German singular "1 Seite".
    file.write("one line\n");
    file.close();
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    struct TCase {
        QStringList Args;
        const char* English;
        const char* German;
    };
    const TCase cases[] = {
        {{"--frobnicate", in}, "Unknown option 'frobnicate'.", "Unbekannte Option 'frobnicate'."},
        {{in, "-o"}, "Missing value after '-o'.", "Nach '-o' fehlt der Wert."},
        {{in}, "nothing to do: give -o FILE, -P [PRINTER], --preview, --count or --layout-json",
         "nichts zu tun: -o DATEI, -P [DRUCKER], --preview, --count oder --layout-json angeben"},
        {{"--units", "pt", in, "-o", out}, "--units takes in|mm, not 'pt'", "--units nimmt in|mm, nicht 'pt'"},
        {{"--pages", "2-4", in, "-o", out}, "bad page range 2-4: the document has 1 page",
         "ungültiger Seitenbereich 2-4: das Dokument hat 1 Seite"},
        {{in, "-o", dir.filePath("out.doc")}, "unknown output type '%1': give a name ending in .pdf, .wmf, .emf, .svg or .png",
         "unbekannter Ausgabetyp '%1': einen Namen auf .pdf, .wmf, .emf, .svg oder .png angeben"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        const TRun english = RunIn(c.Args, {{"LANG", "C.UTF-8"}});
        const TRun german = RunIn(c.Args, {{"LANG", "de_DE.UTF-8"}});
        EXPECT_EQ(english.Exit, 2);
        EXPECT_EQ(german.Exit, 2);
        const QString name = dir.filePath(QStringLiteral("out.doc"));
        // Only the output-type message holds %1; the replace leaves the other messages as they
        // are. Each message must be the whole of stderr, one line with the tool's prefix.
        EXPECT_EQ(english.Err, QStringLiteral("printvane: ") + QString::fromUtf8(c.English).replace("%1", name) + u'\n');
        EXPECT_EQ(german.Err, QStringLiteral("printvane: ") + QString::fromUtf8(c.German).replace("%1", name) + u'\n');
    }
    // No run may leave a file behind: after every case only the input remains, with no out.pdf and
    // no out.doc.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.txt"});
}
