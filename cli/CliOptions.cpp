/*
 * Parses printvane's command line into TCliOptions. One table gives each long option its short
 * letter (if any), whether it takes a value, and a setter that checks the value and stores it.
 * ParseCommandLine registers every entry with QCommandLineParser, adds -P/--printer separately,
 * and after parsing runs the setter of each option given. That parser cannot take an optional
 * value, so WithPrinterValues first rewrites a bare -P or --printer, using FileWordsFrom to tell a
 * printer name from the input file. Each bad value raises a TCliError with a one-line translatable
 * message; UsageText fills the limits and default paper into the help.
 */
#include "cli/CliOptions.h"

#include "cli/CliError.h"
#include "cli/Limits.h"
#include "foundation/NQXTranslations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QPageSize>

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <map>

using namespace printvane;

namespace {

// Puts single quotes around a value in a message, so empty or spaced values stay visible.
QString Quoted(const QString& AText)
{
    return u'\'' + AText + u'\'';
}

// AOption is the option as the user typed it, e.g. "--copies". "12" gives 12, while "0", "3x" or a
// number too large for int throw.
int ParsePositive(const QString& AOption, const QString& AValue)
{
    bool ok = false;
    const int n = AValue.toInt(&ok);
    if (!ok || n < 1)
        throw TCliError(QCoreApplication::translate("printvane", "%1 needs a whole number of at least 1, not %2").arg(AOption, Quoted(AValue)));
    return n;
}

// "A-B", "A-", "-B" or "N"; 1-based and inclusive.
void ParsePages(const QString& AValue, TCliOptions& AOptions)
{
    // Group 1 is the start digits, group 2 an optional dash and group 3 the end digits; spaces may
    // surround each.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d*)\\s*(-?)\\s*(\\d*)\\s*$"));
    const QRegularExpressionMatch m = form.match(AValue);
    const bool dash = m.hasMatch() && !m.captured(2).isEmpty();
    // Refuses a value that does not match, one with no number at all (such as "-" or ""), and two
    // numbers without a dash (such as "1 2").
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty()) || (!dash && !m.captured(3).isEmpty()))
        throw TCliError(QCoreApplication::translate("printvane", "bad page range %1: give A-B, A-, -B or N (pages count from 1)").arg(Quoted(AValue)));
    bool ok = true;
    // Examples: "3-7" gives 3 and 7; "5-" gives 5 and 0, where 0 means the last page; "-4" gives 1
    // and 4; "6" gives 6 and 6.
    const int first = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt(&ok);
    const int last = dash ? (m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(&ok)) : first;
    // An explicit end of 0 is no page at all, not "to the end" (that is an empty end).
    const bool explicitEnd = !m.captured(3).isEmpty();
    // Refuses "3-0" (an explicit end of 0), "7-3" (end before start) and digit runs too long for
    // int, which clear ok.
    if (!ok || first < 1 || (explicitEnd && last < 1) || (last != 0 && last < first))
        throw TCliError(QCoreApplication::translate("printvane", "bad page range %1: give A-B, A-, -B or N (pages count from 1)").arg(Quoted(AValue)));
    AOptions.FirstPage = first;
    AOptions.LastPage = last;
}

TNQXDoubleRect ParseMargins(const QString& AValue)
{
    // Needs exactly four comma-separated numbers, each trimmed, e.g. "10, 15,10,15". The loop
    // stops at the first that fails to parse. Units are chosen separately by --units.
    const QStringList parts = AValue.split(u',');
    double v[4] = {};
    bool good = parts.size() == 4;
    for (int i = 0; good && i < 4; ++i)
        v[i] = parts[i].trimmed().toDouble(&good);
    if (!good)
        throw TCliError(QCoreApplication::translate("printvane", "bad margins %1: give four numbers LEFT,TOP,RIGHT,BOTTOM").arg(Quoted(AValue)));
    // Values the suite refuses (negative, too large) reach it and are refused there.
    return {v[0], v[1], v[2], v[3]};
}

TFontOption ParseFont(const QString& AValue)
{
    const QStringList parts = AValue.split(u',');
    TFontOption font;
    // The family is the trimmed text before the first comma; an empty family or a missing size is
    // refused.
    font.Family = parts.value(0).trimmed();
    bool good = !font.Family.isEmpty() && parts.size() >= 2;
    if (good) {
        const double size = parts[1].trimmed().toDouble(&good);
        // The size must be between 1 and 1638 points and is rounded to a whole point, e.g.
        // "Arial,10.6" gives 11.
        good = good && size >= 1 && size <= 1638;
        if (good)
            font.SizePoints = int(std::nearbyint(size));
    }
    // Any further parts are styles, matched without regard to case. One unknown word, e.g.
    // "Arial,10,thin", refuses the whole value.
    for (int i = 2; good && i < parts.size(); ++i) {
        const QString style = parts[i].trimmed().toLower();
        if (style == QLatin1String("bold"))
            font.Bold = true;
        else if (style == QLatin1String("italic"))
            font.Italic = true;
        else
            good = false;
    }
    if (!good)
        throw TCliError(QCoreApplication::translate("printvane", "bad font %1: give \"FAMILY,SIZE[,bold][,italic]\"").arg(Quoted(AValue)));
    return font;
}

// Takes the size in millimetres from QPageSize and keeps the page size id as an int.
TPaperOption NamedPaper(QPageSize::PageSizeId AId, const QString& AName)
{
    const QSizeF size = QPageSize(AId).size(QPageSize::Millimeter);
    return {AName, int(AId), size.width(), size.height()};
}

// Sizes outside these are a typing error, not paper.
constexpr double kMinPaperMm = 20;
constexpr double kMaxPaperMm = 2000;

TPaperOption ParsePaper(const QString& AValue)
{
    static const std::pair<const char*, QPageSize::PageSizeId> named[] = {
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
        {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    // Names are matched without regard to case, and the stored name is the canonical one: "a4" is
    // stored as "A4".
    const QString value = AValue.trimmed();
    for (const auto& [name, id] : named)
        if (value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return NamedPaper(id, QLatin1String(name));
    // Accepts "210x297mm" or "8.5 * 11 in": x or * between the sides, decimal points allowed, no
    // sign or exponent.
    static const QRegularExpression dimensions(
        QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*[x*]\\s*(\\d+(?:\\.\\d+)?)\\s*(mm|in)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dimensions.match(value);
    if (m.hasMatch()) {
        // Inch values are converted, so the range check and the stored sizes are always in
        // millimetres.
        const double scale = m.captured(3).toLower() == QLatin1String("in") ? kMillimetersPerInch : 1.0;
        const double width = m.captured(1).toDouble() * scale;
        const double height = m.captured(2).toDouble() * scale;
        // Checked after conversion, so "10x297mm" is refused for its 10 mm side.
        if (width < kMinPaperMm || height < kMinPaperMm || width > kMaxPaperMm || height > kMaxPaperMm)
            throw TCliError(QCoreApplication::translate("printvane", "bad paper %1: each side must be %2 to %3 mm")
                                .arg(Quoted(AValue))
                                .arg(kMinPaperMm)
                                .arg(kMaxPaperMm));
        // A custom size has id -1 and keeps the trimmed text as its name.
        return {value, -1, width, height};
    }
    throw TCliError(
        QCoreApplication::translate("printvane", "bad paper %1: give A3, A4, A5, Letter, Legal or WIDTHxHEIGHT with mm or in (210x297mm)")
            .arg(Quoted(AValue)));
}

// Looks up the lower-cased value, so the keys must be lower case. An unknown value lists the keys
// in the map's sorted order, e.g. --units cm gives "--units takes in|mm, not 'cm'".
template <class T>
T Choice(const QString& AOption, const QString& AValue, const std::map<QString, T>& AChoices)
{
    const auto it = AChoices.find(AValue.toLower());
    if (it != AChoices.end())
        return it->second;
    QStringList names;
    for (const auto& [name, value] : AChoices)
        names << name;
    throw TCliError(QCoreApplication::translate("printvane", "%1 takes %2, not %3").arg(AOption, names.join(u'|'), Quoted(AValue)));
}

using TSetter = std::function<void(TCliOptions&, const QString& AName, const QString& AValue)>;

struct TOptionEntry {
    QString Long;
    // Compared with isNull in FindShort, so entries without a short form never match.
    QChar Short; // null when the option has no short form
    bool TakesValue;
    // Receives the options, the option as "--long" for messages, and the value, which is empty for
    // flags.
    TSetter Set;
};

const std::vector<TOptionEntry>& OptionTable()
{
    // Built once. ParseCommandLine runs the setters in this table's order, not in command-line
    // order.
    static const std::vector<TOptionEntry> table = {
        {"output", u'o', true, [](TCliOptions& o, const QString&, const QString& v) { o.OutputFile = v; }},
        {"pages", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { ParsePages(v, o); }},
        {"copies", QChar(), true,
         [](TCliOptions& o, const QString& n, const QString& v) { o.Copies = ParsePositive(n, v); }},
        {"title", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { o.Title = v; }},
        {"header", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { o.HeaderFile = v; }},
        {"footer", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { o.FooterFile = v; }},
        {"no-header", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.NoHeader = true; }},
        {"no-footer", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.NoFooter = true; }},
        {"units", QChar(), true,
         [](TCliOptions& o, const QString& n, const QString& v) {
             o.Units = Choice<TNQXMeasureUnits>(n, v, {{"mm", unMillimeters}, {"in", unInches}});
         }},
        {"margins", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { o.Margins = ParseMargins(v); }},
        {"paper", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { o.Paper = ParsePaper(v); }},
        {"landscape", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.Landscape = true; }},
        {"font", QChar(), true, [](TCliOptions& o, const QString&, const QString& v) { o.Font = ParseFont(v); }},
        {"align", QChar(), true,
         [](TCliOptions& o, const QString& n, const QString& v) {
             // "justify" maps to laWidth, the justified alignment.
             o.Align = Choice<TNQXTextAlignment>(
                 n, v, {{"left", laLeft}, {"right", laRight}, {"center", laCenter}, {"justify", laWidth}});
         }},
        {"tab-size", QChar(), true,
         [](TCliOptions& o, const QString& n, const QString& v) { o.TabSize = ParsePositive(n, v); }},
        {"reflow", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.Reflow = true; }},
        {"type", QChar(), true,
         [](TCliOptions& o, const QString& n, const QString& v) {
             o.Type = Choice<TInputType>(n, v,
                                         {{"text", TInputType::Text},
                                          {"rtf", TInputType::Rtf},
                                          {"csv", TInputType::Csv},
                                          {"tsv", TInputType::Tsv}});
         }},
        {"count", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.Count = true; }},
        {"layout-json", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.LayoutJson = true; }},
        {"preview", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.Preview = true; }},
        {"preview-snapshot", QChar(), true,
         [](TCliOptions& o, const QString&, const QString& v) {
             // A snapshot needs the preview window, so it switches Preview on as well.
             o.Preview = true;
             o.PreviewSnapshot = v;
         }},
        {"help", u'h', false, [](TCliOptions& o, const QString&, const QString&) { o.Help = true; }},
        {"version", QChar(), false, [](TCliOptions& o, const QString&, const QString&) { o.Version = true; }},
    };
    return table;
}

const TOptionEntry* FindLong(const QString& AName)
{
    // A linear search over the table; it returns a pointer into the static table, which stays
    // valid.
    for (const TOptionEntry& s : OptionTable())
        if (s.Long == AName)
            return &s;
    return nullptr;
}

const TOptionEntry* FindShort(QChar AName)
{
    for (const TOptionEntry& s : OptionTable())
        if (!s.Short.isNull() && s.Short == AName)
            return &s;
    return nullptr;
}

bool LooksLikeOption(const QString& AArg)
{
    // A lone "-" is not an option; it names standard input as the file.
    return AArg.size() > 1 && AArg.startsWith(u'-');
}

// Whether AArg is an option whose value is the next word.
bool ValueFollows(const QString& AArg)
{
    // "--name=value" carries its own value, so no word follows it. An unknown long option counts
    // as taking none.
    if (AArg.startsWith(QLatin1String("--"))) {
        const TOptionEntry* entry = AArg.contains(u'=') ? nullptr : FindLong(AArg.mid(2));
        return entry && entry->TakesValue;
    }
    // Only a two-character form such as "-o" takes the next word; "-ofile" carries its value.
    const TOptionEntry* entry = AArg.size() == 2 ? FindShort(AArg.at(1)) : nullptr;
    return entry && entry->TakesValue;
}

// Words from AFrom on that are not options or their values.
int FileWordsFrom(const QStringList& AArgs, int AFrom)
{
    // Example: for "-o x.pdf in.txt" the count is 1, because "x.pdf" is skipped as -o's value.
    int words = 0;
    for (int i = AFrom; i < AArgs.size(); ++i) {
        const QString& arg = AArgs[i];
        // After "--", every remaining word counts as a file.
        if (arg == QLatin1String("--"))
            return words + int(AArgs.size()) - i - 1;
        if (!LooksLikeOption(arg))
            ++words;
        else if (ValueFollows(arg))
            ++i; // its value
    }
    return words;
}

const QString kPrinterOption = QStringLiteral("printer");

// The toolkit's parser has no option whose value may be left out, and -P
// takes the next word as the printer's name only when another word follows
// that can be the file. So a bare -P or --printer becomes --printer=NAME, or
// --printer= for the default printer, before the parser sees it.
QStringList WithPrinterValues(const QStringList& AArgs)
{
    QStringList out;
    for (int i = 0; i < AArgs.size(); ++i) {
        const QString& arg = AArgs[i];
        // "--" ends the rewriting, and it and everything after it are copied unchanged.
        if (arg == QLatin1String("--")) {
            out << AArgs.mid(i);
            break;
        }
        if (arg == QLatin1String("-P") || arg == QLatin1String("--printer")) {
            // Examples: "-P lp in.txt" takes lp as the name because a file still follows; "-P
            // in.txt" uses the default printer and keeps in.txt as the file. A following option or
            // "-" is never a name.
            const bool nameFollows = i + 1 < AArgs.size() && !LooksLikeOption(AArgs[i + 1]) &&
                                     AArgs[i + 1] != u'-' && FileWordsFrom(AArgs, i + 2) > 0;
            // An empty value after the equals sign means the default printer.
            out << QStringLiteral("--printer=") + (nameFollows ? AArgs[++i] : QString());
            continue;
        }
        out << arg;
        // Copies an option's value word with it, so a value such as "--title -P" is not rewritten
        // as a printer option.
        if (ValueFollows(arg) && i + 1 < AArgs.size())
            out << AArgs[++i];
    }
    return out;
}

} // namespace

// Letter where the locale uses the US measurement system, A4 everywhere else.
TPaperOption DefaultFilePaper()
{
    if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem)
        return NamedPaper(QPageSize::Letter, QStringLiteral("Letter"));
    return NamedPaper(QPageSize::A4, QStringLiteral("A4"));
}

TCliOptions ParseCommandLine(const QStringList& AArgs)
{
    QCommandLineParser parser;
    // Our own help and version options: the parser's standard ones add -v,
    // -? and --help-all, and print its own help in place of ours.
    for (const TOptionEntry& entry : OptionTable()) {
        QStringList names{entry.Long};
        if (!entry.Short.isNull())
            names.prepend(QString(entry.Short));
        // Descriptions are empty because the help text comes from UsageText.
        parser.addOption(QCommandLineOption(names, QString(), entry.TakesValue ? QStringLiteral("value") : QString()));
    }
    // Always reached as --printer=NAME after the rewrite, so the parser sees it with a value.
    parser.addOption(QCommandLineOption({QStringLiteral("P"), kPrinterOption}, QString(), QStringLiteral("name")));
    // The first word stands for the program's name.
    if (!parser.parse(QStringList{QStringLiteral("printvane")} + WithPrinterValues(AArgs)))
        throw TCliError(parser.errorText());

    TCliOptions options;
    // Throws from inside a setter on the first bad value. For an option given twice, parser.value
    // returns the last value.
    for (const TOptionEntry& entry : OptionTable())
        if (parser.isSet(entry.Long))
            entry.Set(options, QStringLiteral("--") + entry.Long, parser.value(entry.Long));
    if (parser.isSet(kPrinterOption)) {
        // An empty name means the default printer.
        options.Print = true;
        options.PrinterName = parser.value(kPrinterOption);
    }
    // Help and version skip the file and action checks.
    if (options.Help || options.Version)
        return options;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw TCliError(QCoreApplication::translate("printvane", "no input file (give FILE, or - for standard input; see --help)"));
    if (files.size() > 1)
        throw TCliError(QCoreApplication::translate("printvane", "one input file at a time, not %1 (%2)").arg(files.size()).arg(files.join(u' ')));
    options.InputFile = files.first();
    // At least one action is required; otherwise the run would produce nothing.
    if (!options.Count && !options.LayoutJson && !options.Preview && options.OutputFile.isEmpty() && !options.Print)
        throw TCliError(QCoreApplication::translate("printvane", "nothing to do: give -o FILE, -P [PRINTER], --preview, --count or --layout-json"));
    return options;
}

QString UsageText()
{
    // QT_TRANSLATE_NOOP only marks the text; it is translated when UsageText runs.
    static const char* const usage = QT_TRANSLATE_NOOP(
        "printvane",
        "Usage: printvane [options] FILE\n"
        "Lays FILE out on printed pages with a header and footer, then writes the\n"
        "pages to files or prints them. FILE is plain text; .rtf is rich text;\n"
        ".csv and .tsv are tables whose first row is the header row; - reads\n"
        "standard input (rich text when it starts with {\\rtf).\n"
        "\n"
        "Output:\n"
        "  -o, --output FILE       .pdf: all pages in one file; .wmf .emf .svg .png:\n"
        "                          one file per page, NAME-1.EXT, NAME-2.EXT, ...;\n"
        "                          - writes the PDF to standard output\n"
        "  -P, --printer [NAME]    print on that system printer; without NAME (or\n"
        "                          as the last option before FILE) the default one\n"
        "  --pages A-B             only these pages (from 1; A-, -B and N work too)\n"
        "  --copies N              copies to print\n"
        "  --count                 print the number of pages and exit\n"
        "  --layout-json           print the pages and their parts as JSON and exit\n"
        "  --preview               show the pages in the print preview window\n"
        "  --preview-snapshot PNG  open the preview, save the window as PNG, close it\n"
        "\n"
        "Page:\n"
        "  --title T               the document title (default: the file's name)\n"
        "  --header FILE           header template, RTF or text; the fields [Page],\n"
        "  --footer FILE           [PagesCount], [Title], [Date], [DateTime] work\n"
        "  --no-header, --no-footer\n"
        "                          default header: the title over \"Page [Page] of\n"
        "                          [PagesCount]\"; default footer: the page line\n"
        "  --units mm|in           units of --margins (default: the locale's)\n"
        "  --margins L,T,R,B       page margins\n"
        "  --paper A3|A4|A5|Letter|Legal|WxH(mm|in)\n"
        "                          the sheet (default: the printer's own; for files\n"
        "                          %3, from the locale)\n"
        "  --landscape             turn the sheet sideways\n"
        "\n"
        "Text:\n"
        "  --font \"FAMILY,SIZE[,bold][,italic]\"\n"
        "                          default \"Liberation Mono,10\" for text,\n"
        "                          \"Liberation Sans,10\" for tables\n"
        "  --align left|right|center|justify\n"
        "  --tab-size N            columns per tab stop (default 8)\n"
        "  --reflow                let text run on across its line breaks\n"
        "  --type text|rtf|csv|tsv read FILE as this type whatever its name\n"
        "\n"
        "  -h, --help              this text\n"
        "  --version               the version\n"
        "\n"
        "Pages written to files are laid out on %3 paper at 600 dpi, unless\n"
        "-P names the printer whose sheet to use. Errors go to standard error in\n"
        "one line, with exit status 2; nothing is left half-written, and an\n"
        "interruption removes the hidden files being written. Inputs larger\n"
        "than %1 MB and documents of more than %2 pages are refused.\n");
    // %1 is kMaxInputBytes shifted down 20 bits (whole MiB, remainder dropped). %2 is the page
    // limit with the locale's digit grouping. %3, used twice, is the default file paper's name.
    return QCoreApplication::translate("printvane", usage)
        .arg(kMaxInputBytes >> 20)
        .arg(NQXTranslationLocale().toString(kMaxPages))
        .arg(DefaultFilePaper().Name);
}
