#include "../support/TestSupport.h"
#include "EngineTestSupport.h"

#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/richtext/NQXRichTextControl.h"
#include "platform/printer/Printer.h"
#include "platform/object/StoredData.h"

#include <QBuffer>
#include <QLocale>
#include <QTextCursor>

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

namespace {

// What the header draws into a frame, as enhanced-metafile bytes.
QByteArray HeaderDrawing(TNQXPageTemplateBlock& ABlock, const QStringList& AVars)
{
    ABlock.Vars().Clear();
    for (const QString& entry : AVars)
        ABlock.Vars().Add(entry);
    TMetafile picture;
    picture.SetWidth(2000);
    picture.SetHeight(600);
    {
        TMetafileCanvas canvas(picture, 300, 300);
        ABlock.DrawBlock(canvas, QRect(100, 50, 1800, 400));
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(picture.WriteTo(out, QStringLiteral("emf")), QString());
    return out.data();
}

} // namespace

// Pages whose fields fill the template alike reuse the document read for
// the page before: the drawing is the one a block drawing it first makes,
// and a page whose values differ is read again.
TEST_F(Templates, AlikeFilledPagesDrawAsIfEachWereTheFirst)
{
    const TStringList lines(DemoHeaderRtf()); // the title over "Page [Page] of [PagesCount]"
    const QStringList page1 = {"[Page]=1", "[PagesCount]=3", "[Title]=Report"};
    const QStringList page2 = {"[Page]=2", "[PagesCount]=3", "[Title]=Report"};
    const auto fresh = [&](const QStringList& AVars) {
        TNQXPrinter printer(nullptr);
        printer.GetSysPrinter().SetPrinterIndex(-1);
        printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        printer.Header().SetTemplate(&lines);
        return HeaderDrawing(printer.Header(), AVars);
    };
    TNQXPageTemplateBlock& header = Printer.Header();
    header.SetTemplate(&lines);
    const QByteArray first = HeaderDrawing(header, page1);
    EXPECT_EQ(HeaderDrawing(header, page1), first); // reused
    EXPECT_EQ(first, fresh(page1));
    const QByteArray second = HeaderDrawing(header, page2);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, fresh(page2));
    EXPECT_EQ(HeaderDrawing(header, page1), first);

    // An edit of the working control is not taken for the filled template.
    header.WorkControl().Document().setPlainText(QStringLiteral("edited"));
    EXPECT_EQ(HeaderDrawing(header, page1), first);
    EXPECT_EQ(header.WorkControl().PlainText(), QStringLiteral("Report\nPage 1 of 3"));

    // Nor is the template as it was before a change.
    const TStringList other(QStringList{QStringLiteral("Other [Page]")});
    header.SetTemplate(&other);
    HeaderDrawing(header, page1);
    EXPECT_EQ(header.WorkControl().PlainText(), QStringLiteral("Other 1"));
    // Nor the template before an edit made straight in its control.
    QTextCursor(&header.SaveControl().Document()).insertText(QStringLiteral("New "));
    HeaderDrawing(header, page1);
    EXPECT_EQ(header.WorkControl().PlainText(), QStringLiteral("New Other 1"));
}

// Pages whose values differ get them put into the working control's text;
// every page must draw and measure as a block reading its filled source
// afresh does. Templates that do not map their fields one to one onto the
// document's text are read afresh each page.
TEST_F(Templates, RefilledPagesDrawAsAFreshRead)
{
    const QString head = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}{\\f1 Liberation Serif;}}");
    struct Case {
        const char* Name;
        QStringList Template;
        bool InPlace;
    };
    const Case cases[] = {
        {"default header", DemoHeaderRtf(), true},
        {"fields in bold and italic runs",
         {head, QStringLiteral("\\pard\\qc{\\b [Title]} - {\\i Page [Page]} of {\\b\\i\\f1 [PagesCount]}\\par"),
          QStringLiteral("\\pard\\qr [Date]\\tab [DateTime]\\par}")},
         true},
        {"a field split by a control word",
         {head, QStringLiteral("\\pard [Title]: [Pa{\\b ge]} of [PagesCount] [Page]\\par}")}, false},
        {"a field in the font table",
         {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}{\\f1 [Title];}}"),
          QStringLiteral("\\pard [Page] {\\f1 x}\\par}")},
         false},
    };
    const QString titles[] = {QStringLiteral("Report"), QString(), QStringLiteral("Q3 {draft} C:\\x\\"),
                              QStringLiteral("\u041E\u0442\u0447\u0451\u0442 \u5831\u544A \U0001F600"),
                              QStringLiteral("\\par{}\\b"), QStringLiteral("[Page] [date]")};
    constexpr int kPages = 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TStringList lines(c.Template);
        TNQXPrinter printer(nullptr);
        printer.GetSysPrinter().SetPrinterIndex(-1);
        printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        printer.Header().SetTemplate(&lines);
        TNQXPageTemplateBlock& header = printer.Header();
        // An empty title, or one holding a field filled after it ([Date]
        // is, [Page] is not), is read afresh, and so is the page after it.
        const auto refillable = [](const QString& ATitle) {
            return !ATitle.isEmpty() && !ATitle.contains(QStringLiteral("[date]"));
        };
        QString lastTitle;
        int inPlace = 0;
        for (int page = 1; page <= kPages; ++page) {
            // The title stays for two pages, then changes; dates go on.
            const QString title = titles[(page / 2) % std::size(titles)];
            const bool expectInPlace = c.InPlace && page > 1 && refillable(title) && refillable(lastTitle);
            lastTitle = title;
            const QStringList vars = {QStringLiteral("[Page]=%1").arg(page), QStringLiteral("[PagesCount]=%1").arg(kPages),
                                      QStringLiteral("[Title]=") + title,
                                      QStringLiteral("[Date]=%1/12/2026").arg(page),
                                      QStringLiteral("[DateTime]=%1/12/2026 10:%2:00").arg(page).arg(page * 4)};
            SCOPED_TRACE(page);
            const QByteArray drawn = HeaderDrawing(header, vars);
            EXPECT_EQ(header.FilledInPlace(), expectInPlace);
            inPlace += header.FilledInPlace();

            TNQXPrinter other(nullptr);
            other.GetSysPrinter().SetPrinterIndex(-1);
            other.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
            other.Header().SetTemplate(&lines);
            EXPECT_EQ(drawn, HeaderDrawing(other.Header(), vars));
            EXPECT_FALSE(other.Header().FilledInPlace());
            EXPECT_EQ(header.WorkControl().PlainText(), other.Header().WorkControl().PlainText());
            TBitmap bitmap;
            bitmap.SetSize(800, 600);
            EXPECT_EQ(header.MeasureHeight(bitmap.Canvas(), QRect(0, 0, 700, 500)),
                      other.Header().MeasureHeight(bitmap.Canvas(), QRect(0, 0, 700, 500)));
        }
        EXPECT_EQ(inPlace > 0, c.InPlace);
    }
}
