#include "../support/TestSupport.h"
#include "EngineTestSupport.h"

#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Bitmap.h"
#include "platform/richtext/NQXRichTextControl.h"
#include "platform/printer/Printer.h"
#include "platform/object/StoredData.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Templates need no system printer: the offline defaults measure them.
struct Templates : ::testing::Test {
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Printer.GetSysPrinter().SetPrinterIndex(-1);
        Printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        Canvas.SetSize(800, 600);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The text the header shows for page APage of APages with ATitle.
    QString Filled(const QStringList& ATemplate, const QString& ATitle)
    {
        const TStringList lines(ATemplate);
        Printer.Header().SetTemplate(&lines);
        Printer.SetTitle(ATitle);
        Printer.FillTemplateVars(Printer.Header());
        Printer.Header().MeasureHeight(Canvas.Canvas(), QRect(0, 0, 700, 500));
        return Printer.Header().WorkControl().PlainText();
    }

    TNQXPrinter Printer{nullptr};
    TBitmap Canvas;
};

} // namespace

TEST_F(Templates, FieldsAreFilledForThePageBeingMeasured)
{
    // Offline and not prepared: the fields read page 1 of 0 here.
    const QString text = Filled(DemoHeaderRtf(), QStringLiteral("Report"));
    EXPECT_EQ(text, QStringLiteral("Report\nPage 1 of 0"));
}

TEST_F(Templates, TitlesThatWouldBreakTheRtfAreShownAsWritten)
{
    struct Case {
        const char* Name;
        QString Title;
    };
    for (const Case& c : {Case{"braces", QStringLiteral("Q3 {draft}")}, Case{"cyrillic", QStringLiteral("Отчёт")},
                          Case{"backslash", QStringLiteral("C:\\reports\\q3")},
                          Case{"cjk and astral", QStringLiteral("報告 \U0001F600")},
                          Case{"control word lookalike", QStringLiteral("\\par{}\\b")}}) {
        EXPECT_EQ(Filled(DemoHeaderRtf(), c.Title), c.Title + QStringLiteral("\nPage 1 of 0")) << c.Name;
    }
}

TEST_F(Templates, FieldNamesMatchWithoutRegardToCaseAndOnlyWhenWhole)
{
    const QStringList lower{QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}"),
                            QStringLiteral("\\pard [page]/[PAGESCOUNT] [Pa{\\b ge]}\\par}")};
    EXPECT_EQ(Filled(lower, QString()), QStringLiteral("1/0 [Page]"));
    // A value is not searched again for the same field: a title that reads
    // "[Title]" stays as it is.
    EXPECT_EQ(Filled(DemoHeaderRtf(), QStringLiteral("[Title]")), QStringLiteral("[Title]\nPage 1 of 0"));
}

TEST(FieldReplacement, LeftToRightWithoutRescanning)
{
    EXPECT_EQ(ReplaceFieldCaseless(QStringLiteral("[a][A][a"), QStringLiteral("[a]"), QStringLiteral("[a][a]")),
              QStringLiteral("[a][a][a][a][a"));
    EXPECT_EQ(ReplaceFieldCaseless(QStringLiteral("x"), QString(), QStringLiteral("y")), QStringLiteral("x"));
    EXPECT_EQ(EscapeRtfFieldValue(QStringLiteral("a\\b{c}ё")), QStringLiteral("a\\\\b\\{c\\}\\u1105?"));
    EXPECT_EQ(EscapeRtfFieldValue(QString(QChar(0xFF0F))), QStringLiteral("\\u-241?"));
}

TEST_F(Templates, InvisibleOrEmptyBlocksMeasureZero)
{
    EXPECT_EQ(Printer.Footer().MeasureHeight(Canvas.Canvas(), QRect(0, 0, 700, 500)), 0); // empty
    const TStringList lines(DemoFooterRtf());
    Printer.Footer().SetTemplate(&lines);
    const int visible = Printer.Footer().MeasureHeight(Canvas.Canvas(), QRect(0, 0, 700, 500));
    EXPECT_GT(visible, RoundTiesEven(500 / 200.0)); // more than the gap alone
    Printer.Footer().SetVisible(false);
    EXPECT_EQ(Printer.Footer().MeasureHeight(Canvas.Canvas(), QRect(0, 0, 700, 500)), 0);
}

TEST_F(Templates, StoredAsTheControlsRtfBytes)
{
    const TStringList lines(DemoHeaderRtf());
    Printer.Header().SetTemplate(&lines);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Printer.Header().Template().SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.endsWith(QByteArray("}\r\n\0", 4)));
    // An empty template stores no "StringsData"; a visible one does.
    Printer.SetName(QStringLiteral("P"));
    const QString text = WriteComponent(Printer);
    EXPECT_TRUE(text.contains(QStringLiteral("Header.Template.StringsData")));
    EXPECT_FALSE(text.contains(QStringLiteral("Footer.Template.StringsData")));
}

TEST_F(Templates, AssignCopiesTemplateAndVisibility)
{
    const TStringList lines(DemoFooterRtf());
    Printer.Header().SetTemplate(&lines);
    Printer.Header().SetVisible(false);
    Printer.SetFooter(&Printer.Header());
    EXPECT_FALSE(Printer.Footer().Visible());
    EXPECT_EQ(Printer.Footer().Template().ToStringList(), (QStringList{"Page [Page] of [PagesCount]"}));
    // Lines out: a plain list receives the RTF source.
    TStringList out;
    Printer.Footer().AssignLinesTo(&out);
    EXPECT_TRUE(out.Get(0).startsWith(QStringLiteral("{\\rtf1")));
    // Lines in: plain text becomes the template.
    const TStringList plain(QStringList{"one", "two"});
    Printer.Footer().AssignLines(&plain);
    EXPECT_EQ(Printer.Footer().Template().ToStringList(), (QStringList{"one", "two"}));
    EXPECT_THROW(Printer.Footer().AssignLines(nullptr), ENQXPrintvaneError);
}

TEST_F(Templates, ProxyEditsTheTemplateLines)
{
    TStrings& t = Printer.Header().Template();
    EXPECT_EQ(t.Count(), 0);
    t.Add(QStringLiteral("a"));
    t.Add(QStringLiteral("c"));
    t.Insert(1, QStringLiteral("b"));
    EXPECT_EQ(t.ToStringList(), (QStringList{"a", "b", "c"}));
    t.Put(0, QStringLiteral("A"));
    t.Delete(2);
    EXPECT_EQ(t.ToStringList(), (QStringList{"A", "b"}));
    t.Delete(0);
    t.Delete(0);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_THROW(t.Delete(0), EListError);
}
