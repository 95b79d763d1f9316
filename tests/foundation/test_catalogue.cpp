/*
 * Checks the message catalogue and its helpers. Each text id must yield its exact English text.
 * The error helpers must fill a text's placeholders into both Message() and what(). The formatter
 * must apply printf-style conversions with the default QLocale's number format. A translator
 * installed in the "NQXPrintConst" context must replace the texts, and NQX_ASSERT must report its
 * unit and line. Tests that change the default locale or the installed translators put them back
 * before they end.
 */
#include "foundation/NQXPrintConst.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

TEST(Catalogue, TextsAreCharacterForCharacter)
{
    struct Case {
        TNQXText Id;
        const char* Text;
    };
    // EXPECT_EQ rather than ASSERT keeps the loop going, so every id whose text differs is
    // reported, not only the first.
    for (const Case c : {
             Case{TNQXText::BadUnits, "Bad units value: only unAuto, unMillimeters, unInches alowed"},
             Case{TNQXText::PageOutOfBounds,
                  "Current page should be in bounds: [0..%d]. Printer does'nt have such page: %d"},
             Case{TNQXText::WmfFilter, "Wmf files (*.wmf)|*.wmf"},
             Case{TNQXText::PageSetupFooter, "Foo&ter"},
             Case{TNQXText::HintWholePage, "Whole Page"},
             Case{TNQXText::StatusPageSizeUnits, "%f x %f"},
             Case{TNQXText::FieldDocumentTitle, "Document title"},
         }) {
        EXPECT_EQ(NQXText(c.Id), QString::fromUtf8(c.Text));
    }
}

TEST(Catalogue, BadPagesRangeFormatsItsThreeNumbers)
{
    try {
        // The three numbers fill the placeholders in order: {2, 4, 2} gives the requested range
        // [2, 4] and the valid range [0, 2].
        RaiseNQXErrorFmt(TNQXText::BadPagesRange, {2, 4, 2});
        // Reached only if RaiseNQXErrorFmt returns instead of throwing.
        FAIL();
    } catch (const ENQXPrintvaneError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bad pages range: [2, 4]. Valid range: [0, 2]"));
        // what() must give the same text as Message(), so code that catches std::exception reads
        // the formatted message too.
        EXPECT_STREQ(e.what(), "Bad pages range: [2, 4]. Valid range: [0, 2]");
    }
}

TEST(Catalogue, FormatterFollowsThePlatformConventions)
{
    // Under a German default locale %f prints two decimals with a comma, so 297.004 becomes
    // 297,00.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NQXFormat(QStringLiteral("%f x %f"), {210.0, 297.004}), QStringLiteral("210,00 x 297,00"));
    // Back to the C locale, with a dot as separator, which later tests rely on.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(NQXFormat(QStringLiteral("%f x %f"), {8.5, 11.0}), QStringLiteral("8.50 x 11.00"));
    EXPECT_EQ(NQXFormat(QStringLiteral("File %s already exists. Overwrite?"), {QStringLiteral("a.wmf")}),
              QStringLiteral("File a.wmf already exists. Overwrite?"));
    // %% yields one percent sign, and a conversion the formatter does not know, such as %q, is
    // copied through as written.
    EXPECT_EQ(NQXFormat(QStringLiteral("100%% of %d %q"), {7}), QStringLiteral("100% of 7 %q"));
}

namespace {
// Upper-cases every source text in the NQXPrintConst context and returns an empty string for any
// other context, which Qt takes as no translation.
class TUpperTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "NQXPrintConst") != 0)
            return {};
        return QString::fromUtf8(source).toUpper();
    }
    // Overridden because no file is loaded into this translator, yet it translates every text of
    // its context.
    bool isEmpty() const override { return false; }
};
} // namespace

TEST(Catalogue, ATranslationReplacesTheTexts)
{
    TUpperTranslator upper;
    // The text is read while the translator is installed and only checked after it is removed, so
    // a failing expectation never leaves the translator in place for later tests.
    QCoreApplication::installTranslator(&upper);
    const QString translated = NQXText(TNQXText::ListenerNotFound);
    QCoreApplication::removeTranslator(&upper);
    EXPECT_EQ(translated, QStringLiteral("GIVEN LISTENER NOT FOUND"));
    // Once the translator is removed, the same id gives the source text again, so the catalogue
    // looks the text up on each call.
    EXPECT_EQ(NQXText(TNQXText::ListenerNotFound), QStringLiteral("Given listener not found"));
}

TEST(Assertions, NameTheUnitAndLine)
{
    // __LINE__ + 2 is the line of the NQX_ASSERT below, which the message must name.
    const int line = __LINE__ + 2;
    try {
        NQX_ASSERT(1 + 1 == 3, "NQXPrinter");
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Assertion failure (NQXPrinter, line %1)").arg(line));
    }
    // A true condition throws nothing.
    EXPECT_NO_THROW(NQX_ASSERT(true, "NQXPrinter"));
}
