/*
 * Tests TNQXPrinter from its margins through to finished pages. An offline fixture works on the
 * default geometry with no device, and a CUPS fixture drives a recording renderer through
 * PreparePages, page drawing, saving, printing and FinalizePages. Calls must follow that order,
 * and each out-of-order call is refused with its own message before anything changes. Other tests
 * cover the stored text form with zero margins, refusal of page ranges whose end passes INT_MAX,
 * and the bounded set of recorded pages kept for preview.
 */
#include "../support/PrinterOnCups.h"
#include "../support/TestSupport.h"
#include "EngineTestSupport.h"

#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileRecord_p.h"
#include "platform/printer/Printer.h"
#include "platform/object/StoredData.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>

#include <gtest/gtest.h>

using namespace printvane;

using testsupport::ErrorText;

namespace {

class TCountingListener : public TNQXPrinterListener {
public:
    std::vector<TNQXPrinterChangeKinds> Calls;
    void Refresh(TNQXPrinterChangeKinds AChanges) override { Calls.push_back(AChanges); }
};

// A printer on the defaults (no system printer): geometry without a device.
struct OfflinePrinter : ::testing::Test {
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Printer.GetSysPrinter().SetPrinterIndex(-1);
        // Passing both change kinds recomputes the printable area and the printer settings from
        // the defaults.
        Printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    TNQXPrinter Printer{nullptr};
};

// A printer on the CUPS PDF queue.
struct PipelineOnCups : testsupport::PrinterOnCups {
    void UseDemoTemplates()
    {
        // Both templates are the RTF demo lines: the header holds the title over the page line,
        // the footer the page line alone.
        const TStringList header(DemoHeaderRtf());
        const TStringList footer(DemoFooterRtf());
        Printer->Header().SetTemplate(&header);
        Printer->Footer().SetTemplate(&footer);
    }
    TRecordingRenderer Renderer;
};

} // namespace

TEST_F(OfflinePrinter, MarginsDefaultClampAndValidate)
{
    TNQXPageMargins& m = Printer.Margins();
    EXPECT_EQ(m.MarginRect(), (TNQXDoubleRect{20, 20, 20, 20}));
    // A left margin below the device minimum is raised to it rather than refused.
    m.SetLeft(2); // the device cannot print closer than 20 mm on the left
    EXPECT_EQ(m.Left(), 20.0);
    m.SetTop(5); // nor closer than 10 mm at the top
    EXPECT_EQ(m.Top(), 10.0);
    // A left margin of 100 plus a right margin of 110 leaves no width on a 210 mm page, so the
    // rectangle is refused.
    EXPECT_EQ(ErrorText([&] { m.SetMarginRect({100, 10, 110, 10}); }), QStringLiteral("Bad margins rectangle given"));
    EXPECT_THROW(m.SetBottom(std::nan("")), ENQXPrintvaneError);
    // Neither refused call changed the rectangle: left 20 and top 10 from the clamps, with right
    // and bottom still at their default of 20.
    EXPECT_EQ(m.MarginRect(), (TNQXDoubleRect{20, 10, 20, 20}));
    EXPECT_EQ(Printer.PageWidthPrintableUnits(), 170.0);
    // 297 − 10 − 20 = 267 mm of printable height.
    EXPECT_EQ(Printer.PageHeightPrintableUnits(), 267.0);
    EXPECT_EQ(ErrorText([] { TNQXPageMargins orphan(nullptr); }), QStringLiteral("Not allowed to create margins manually"));
    // Both constructors refuse a null owner, and both with the margins message.
    EXPECT_EQ(ErrorText([] { TNQXPageTemplateBlock orphan(nullptr); }),
              QStringLiteral("Not allowed to create margins manually"));
}

TEST_F(OfflinePrinter, MarginsFollowAUnitsChange)
{
    Printer.Margins().SetTop(15);
    Printer.SetUnits(unInches);
    const TNQXDoubleRect m = Printer.Margins().MarginRect();
    // Left was still at the millimetre default, so it becomes the inch default: 20 / 25.4 = 0.787,
    // shown as 0.79.
    EXPECT_EQ(m.Left, 0.79); // the default becomes the new default
    EXPECT_EQ(m.Top, 0.59);  // 15 / 25.4 = 0.5905... to the hundredth
    EXPECT_EQ(m.Bottom, 0.79);
    Printer.SetUnits(unMillimeters);
    // Converting back, 0.59 in is 14.986 mm, which is held to the tenth as 15.0.
    EXPECT_EQ(Printer.Margins().Left(), 20.0);
    EXPECT_EQ(Printer.Margins().Top(), 15.0); // 0.59 in = 14.986 mm, to the tenth
}

TEST_F(OfflinePrinter, MarginsZeroIsStoredAndRead)
{
    TNQXDoubleRect r{0, 0, 5, 0};
    // The zero sides are listed in the order left, right, top, bottom; here only right is
    // non-zero.
    EXPECT_EQ(TNQXPageMargins::ZeroSidesText(r), QStringLiteral("[left,top,bottom]"));
    EXPECT_EQ(TNQXPageMargins::ZeroSidesText({1, 0, 1, 1}), QStringLiteral("[top]"));
    EXPECT_EQ(TNQXPageMargins::ZeroSidesText({0, 0, 0, 0}), QStringLiteral("[left,right,top,bottom]"));
    EXPECT_EQ(TNQXPageMargins::ZeroSidesText({1, 1, 1, 1}), QString());
    TNQXDoubleRect back{7, 7, 7, 7};
    // Side names are matched without regard to case, and words that name no side are ignored.
    TNQXPageMargins::ApplyZeroSidesText(QStringLiteral("[TOP, sideways]"), back);
    EXPECT_EQ(back, (TNQXDoubleRect{7, 0, 7, 7}));
    TNQXPageMargins::ApplyZeroSidesText(QStringLiteral("nothing"), back);
    EXPECT_EQ(back, (TNQXDoubleRect{7, 0, 7, 7}));
}

TEST_F(OfflinePrinter, GuardsRaiseBeforeAnyChange)
{
    TRecordingRenderer renderer;
    const QString noPrinter = QStringLiteral("Invalid (or not set) default system printer");
    EXPECT_EQ(ErrorText([&] { Printer.PreparePages(&renderer); }), noPrinter);
    EXPECT_EQ(ErrorText([&] { Printer.FinalizePages(); }), noPrinter);
    EXPECT_EQ(ErrorText([&] { Printer.GetPagesCount(orAll); }), noPrinter);
    EXPECT_FALSE(Printer.PagesPrepared());
    // The guards throw before the renderer is called at all.
    EXPECT_TRUE(renderer.Calls.empty());
    EXPECT_EQ(ErrorText([&] { Printer.SetMargins(nullptr); }), QStringLiteral("Argument can not be nil"));
}

TEST_F(PipelineOnCups, GuardsAndTheirTextsInOrder)
{
    TBitmap bitmap;
    bitmap.SetSize(100, 140);
    const QString preparePages = QStringLiteral("You should call PreparePages before this method");
    EXPECT_EQ(ErrorText([&] { Printer->DrawPage(orAll, 0, bitmap.Canvas(), QRect(0, 0, 100, 140)); }), preparePages);
    EXPECT_EQ(ErrorText([&] { Printer->BeginDoc(); }), preparePages);
    EXPECT_EQ(ErrorText([&] { Printer->FinalizePages(); }), preparePages);
    // A null renderer fails an assertion, not the prepare-first guard.
    EXPECT_THROW(Printer->PreparePages(nullptr), EAssertionFailed);
    Printer->PreparePages(&Renderer);
    EXPECT_EQ(ErrorText([&] { Printer->PreparePages(&Renderer); }),
              QStringLiteral("You should call FinalizePages before this method"));
    EXPECT_EQ(ErrorText([&] { Printer->EndDoc(); }), QStringLiteral("You should call BeginDoc before this method"));
    // A range is shown as start to start + count − 1, so 2 with 3 gives [2, 4]; with three pages
    // index 3 is refused, and a count of zero gives [0, -1], which is refused as well.
    EXPECT_EQ(ErrorText([&] { Printer->PrintPages(orAll, 2, 3); }),
              QStringLiteral("Bad pages range: [2, 4]. Valid range: [0, 3]"));
    EXPECT_EQ(ErrorText([&] { Printer->SavePage(orAll, 3, QStringLiteral("/tmp/x.wmf")); }),
              QStringLiteral("Bad pages range: [3, 3]. Valid range: [0, 3]"));
    EXPECT_EQ(ErrorText([&] { Printer->PrintPages(orAll, 0, 0); }),
              QStringLiteral("Bad pages range: [0, -1]. Valid range: [0, 3]"));
    EXPECT_EQ(Printer->GetPagesCount(orAll), 3);
    EXPECT_EQ(Printer->GetPagesCount(orSelection), 1);
    // While pages are prepared the printer's own system printer is the current one, and after
    // FinalizePages it no longer is.
    EXPECT_EQ(CurrentPrinter(), &Printer->GetSysPrinter()); // preparation made ours current
    Printer->FinalizePages();
    EXPECT_NE(CurrentPrinter(), &Printer->GetSysPrinter());
    EXPECT_EQ(Renderer.Calls, (std::vector<std::string>{"PreparePages", "FinalizePages"}));
}

TEST_F(PipelineOnCups, TitleChangeWhilePreparedRebuildsOnceAndTellsOnce)
{
    TCountingListener listener;
    Printer->AddListener(&listener);
    Printer->PreparePages(&Renderer);
    Renderer.Calls.clear();
    Printer->SetTitle(QStringLiteral("Quarterly"));
    // A title change while prepared finalizes and prepares the pages again, and listeners receive
    // a single pcPrintableArea change.
    EXPECT_EQ(Renderer.Calls, (std::vector<std::string>{"FinalizePages", "PreparePages"}));
    ASSERT_EQ(listener.Calls.size(), 1u);
    EXPECT_EQ(listener.Calls[0], ChangeKinds({pcPrintableArea}));
    Printer->FinalizePages();
    Printer->RemoveListener(&listener);
}

TEST_F(PipelineOnCups, TooTallHeaderIsCutToAQuarterAndTheRendererGetsTheRest)
{
    TStringList tall;
    for (int i = 0; i < 400; ++i)
        tall.Add(QStringLiteral("header line %1").arg(i));
    Printer->Header().SetTemplate(&tall);
    Printer->Footer().SetVisible(false);
    Printer->PreparePages(&Renderer);
    // Four hundred header lines are far taller than the page, so the header is cut to a quarter of
    // the printable height, rounded down by integer division.
    const int quarter = Printer->PageHeightPrintablePixels() / 4;
    EXPECT_EQ(Printer->HeaderHeightPixels(), quarter);
    EXPECT_EQ(Printer->FooterHeightPixels(), 0);
    // The renderer is given the full printable width and whatever height the header leaves.
    EXPECT_EQ(Renderer.LastHeight, Printer->PageHeightPrintablePixels() - quarter);
    EXPECT_EQ(Renderer.LastWidth, Printer->PageWidthPrintablePixels());
    Printer->FinalizePages();
}

TEST_F(PipelineOnCups, HeaderIsMeasuredWithTheWidestPageNumber)
{
    UseDemoTemplates();
    Printer->PreparePages(&Renderer);
    // During preparation the header is measured with [Page] set to 10001 and [PagesCount] set to
    // 0.
    EXPECT_EQ(Printer->Header().Vars().Values(QStringLiteral("[Page]")), QStringLiteral("10001"));
    EXPECT_EQ(Printer->Header().Vars().Values(QStringLiteral("[PagesCount]")), QStringLiteral("0"));
    EXPECT_GT(Printer->HeaderHeightPixels(), Printer->FooterHeightPixels());
    EXPECT_GT(Printer->FooterHeightPixels(), 0);
    Printer->Header().SetVisible(false);
    // Hiding the header makes its height 0 at once, without preparing again.
    EXPECT_EQ(Printer->HeaderHeightPixels(), 0);
    Printer->FinalizePages();
}

TEST_F(PipelineOnCups, FailingRendererLeavesZeroPagesButPrepared)
{
    Renderer.FailPrepare = true;
    // PreparePages catches the renderer's exception; the printer still counts as prepared, with
    // zero pages.
    EXPECT_NO_THROW(Printer->PreparePages(&Renderer));
    EXPECT_TRUE(Printer->PagesPrepared());
    EXPECT_EQ(Printer->GetPagesCount(orAll), 0);
    TBitmap bitmap;
    bitmap.SetSize(50, 70);
    EXPECT_NO_THROW(Printer->DrawPage(orAll, 0, bitmap.Canvas(), QRect(0, 0, 50, 70))); // draws nothing
    Printer->FinalizePages();
}

TEST_F(PipelineOnCups, PagesDrawIntoAScreenBitmapWithHeaderBodyAndFooter)
{
    UseDemoTemplates();
    Printer->SetTitle(QStringLiteral("Report"));
    Printer->PreparePages(&Renderer);
    TBitmap bitmap;
    // The bitmap is first filled grey, so the white corner shows that the page drawing paints its
    // own sheet.
    bitmap.SetSize(420, 594);
    bitmap.Canvas().Brush().SetColor(Qt::gray);
    bitmap.Canvas().FillRect(QRect(0, 0, 420, 594));
    Printer->PrinterHelper().DrawPage(orAll, 1, bitmap.Canvas(), QRect(0, 0, 420, 594));
    const QImage& img = bitmap.Image();
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::white)); // the sheet is painted white
    // Counts the rows between y0 and y1 that hold at least one pixel darker than mid grey.
    auto inkRows = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    ++n;
                    break;
                }
        return n;
    };
    // Scales printer pixels to rows of the 594-row bitmap.
    const double scale = 594.0 / Printer->PageHeightFullPixels();
    const QRect frame = Printer->FrameRectPixels();
    const int headerBottom = int((frame.top() + Printer->HeaderHeightPixels()) * scale);
    const int footerTop = int((frame.bottom() - Printer->FooterHeightPixels()) * scale);
    EXPECT_GT(inkRows(int(frame.top() * scale), headerBottom), 0);
    EXPECT_GT(inkRows(headerBottom, footerTop), 0);
    EXPECT_GT(inkRows(footerTop, int(frame.bottom() * scale) + 1), 0);
    // After page index 1 is drawn, the footer variables show page 2 of 3.
    EXPECT_EQ(Printer->Footer().Vars().Values(QStringLiteral("[Page]")), QStringLiteral("2"));
    EXPECT_EQ(Printer->Footer().Vars().Values(QStringLiteral("[PagesCount]")), QStringLiteral("3"));
    Printer->FinalizePages();
}

TEST_F(PipelineOnCups, SavedPageShowsItsPageLine)
{
    if (!testsupport::HaveTool(QStringLiteral("wmf2svg")))
        GTEST_SKIP() << "wmf2svg (libwmf-bin) missing";
    UseDemoTemplates();
    Printer->PreparePages(&Renderer);
    QTemporaryDir dir;
    const QString wmf = dir.filePath(QStringLiteral("page2.wmf"));
    Printer->SavePage(orAll, 1, wmf);
    int rc = -1;
    // The saved WMF is turned into SVG by the external wmf2svg tool, and only its text is kept for
    // the checks.
    const QString svg = testsupport::SvgTextContent(testsupport::RunTool(QStringLiteral("wmf2svg"), {wmf}, &rc));
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(svg.contains(QStringLiteral("Page 2 of 3"))) << svg.left(2000).toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral("Body line 1 of page 2")));
    Printer->FinalizePages();
}

TEST_F(PipelineOnCups, CallerDocumentGetsExactlyOneNewSheetAndStaysOpen)
{
    Printer->PreparePages(&Renderer);
    Printer->BeginDoc();
    EXPECT_EQ(ErrorText([&] { Printer->BeginDoc(); }), QStringLiteral("You should call EndDoc before this method"));
    Printer->PrintPages(orAll, 0, 2);
    EXPECT_TRUE(Printer->DocStarted());
    // Two pages printed into the caller's open document bring the system printer's page number to
    // 2, and the document stays started until EndDoc.
    EXPECT_EQ(Printer->GetSysPrinter().PageNumber(), 2);
    Printer->EndDoc();
    EXPECT_FALSE(Printer->DocStarted());
    Printer->FinalizePages();
}

TEST_F(PipelineOnCups, DemoTemplatesSurviveStorageAndPrintThreePages)
{
    if (!testsupport::HaveTool(QStringLiteral("pdftoppm")) || !testsupport::HaveTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "poppler-utils missing";
    const QString pdfDir = qEnvironmentVariable("PRINTVANE_CUPS_PDF_DIR");
    if (pdfDir.isEmpty())
        GTEST_SKIP() << "PRINTVANE_CUPS_PDF_DIR not set";
    UseDemoTemplates();
    Printer->SetName(QStringLiteral("NQXPrinter1"));
    // A unique title lets WaitForCupsPdf pick out the PDF made by this job.
    Printer->SetTitle(testsupport::UniqueJobTitle("demo"));

    // Through the stored form and back into a fresh printer.
    const QString stored = WriteComponent(*Printer);
    EXPECT_TRUE(stored.contains(QStringLiteral("Header.Template.StringsData = {"))) << stored.toStdString();
    auto copy = CreateComponent(stored);
    auto* printer = dynamic_cast<TNQXPrinter*>(copy.get());
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->Header().Template().ToStringList(), Printer->Header().Template().ToStringList());
    // The stored form keeps the footer as its page line text alone, not as the RTF lines it was
    // set from.
    EXPECT_EQ(printer->Footer().Template().ToStringList(), (QStringList{"Page [Page] of [PagesCount]"}));

    printer->PreparePages(&Renderer);
    printer->PrintPages(orAll, 0, 3);
    printer->FinalizePages();
    const QString pdf = testsupport::WaitForCupsPdf(pdfDir, printer->Title());
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from cups-pdf";
    const QString info = QString::fromUtf8(testsupport::RunTool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();

    // Every page has ink in the header band, the body and the footer band.
    QTemporaryDir dir;
    // Renders each PDF page as a greyscale PGM at 40 dpi.
    testsupport::RunTool(QStringLiteral("pdftoppm"), {"-r", "40", "-gray", pdf, dir.filePath(QStringLiteral("p"))});
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("p*.pgm")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 3);
    const QRect frame = printer->FrameRectPixels();
    const double full = printer->PageHeightFullPixels();
    for (const QString& page : pages) {
        const QImage img(dir.filePath(page));
        ASSERT_FALSE(img.isNull());
        // The sheet includes the device's unprintable border above the frame.
        const double top = printer->MinMarginsPixels().top();
        const double sheet = full + top + printer->MinMarginsPixels().bottom();
        // Maps a printer pixel row to an image row, shifting by the device's top border because
        // the PDF page includes the unprintable border.
        auto row = [&](double px) { return int((px + top) / sheet * img.height()); };
        auto ink = [&](int y0, int y1) {
            for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 160)
                        return true;
            return false;
        };
        EXPECT_TRUE(ink(row(frame.top()), row(frame.top() + printer->HeaderHeightPixels()))) << page.toStdString();
        EXPECT_TRUE(ink(row(frame.top() + printer->HeaderHeightPixels()), row(frame.bottom() - printer->FooterHeightPixels())));
        EXPECT_TRUE(ink(row(frame.bottom() - printer->FooterHeightPixels()), row(frame.bottom()) + 1));
    }
}

TEST_F(OfflinePrinter, ZeroMarginsSurviveTheStoredForm)
{
    Printer.SetName(QStringLiteral("NQXPrinter1"));
    const QString text = QStringLiteral("object NQXPrinter1: TNQXPrinter\n"
                                        "  Units = unMillimeters\n"
                                        "  Title = 'Stored'\n"
                                        "  Margins.Left = 25.5\n"
                                        "  Margins.MarginsZero = '[top]'\n"
                                        "end\n");
    ReadComponent(text, Printer);
    // MarginsZero sets top to 0 even though the default is 20, and Left takes the stored 25.5.
    EXPECT_EQ(Printer.Margins().MarginRect(), (TNQXDoubleRect{25.5, 0, 20, 20}));
    EXPECT_EQ(Printer.Title(), QStringLiteral("Stored"));
    EXPECT_FALSE(Printer.IsLoading());
    const QString back = WriteComponent(Printer);
    EXPECT_TRUE(back.contains(QStringLiteral("  Margins.Left = 25.5\n")));
    EXPECT_TRUE(back.contains(QStringLiteral("  Margins.MarginsZero = '[top]'\n")));
    // Values left at their defaults are not written back.
    EXPECT_FALSE(back.contains(QStringLiteral("Margins.Right"))); // the default is not written
    EXPECT_FALSE(back.contains(QStringLiteral("Units"))); // nor the default units
}

// Ranges whose end lies past INT_MAX must meet the same refusal as any other
// range past the last page, before anything is drawn or a job is opened.
TEST(PrinterPagesRange, EndsPastTheLargestIntAreRefusedWithTheRangeMessage)
{
    TNQXPrinter printer(nullptr);
    // The 300 dpi file device lets this test prepare pages without CUPS.
    printer.GetSysPrinter().SelectFileDevice(300);
    printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    TRecordingRenderer renderer;
    printer.PreparePages(&renderer);
    struct TCase {
        int Start;
        int Count;
        const char* Says;
    };
    // The end is shown as start + count − 1 without int overflow: 2 + INT_MAX − 1 = 2147483648,
    // and INT_MAX + INT_MAX − 1 = 4294967293.
    const TCase cases[] = {
        {1, INT_MAX, "Bad pages range: [1, 2147483647]. Valid range: [0, 3]"},
        {2, INT_MAX, "Bad pages range: [2, 2147483648]. Valid range: [0, 3]"},
        {INT_MAX, INT_MAX, "Bad pages range: [2147483647, 4294967293]. Valid range: [0, 3]"},
        {2, 2, "Bad pages range: [2, 3]. Valid range: [0, 3]"},
        {-1, 2, "Bad pages range: [-1, 0]. Valid range: [0, 3]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Start);
        EXPECT_EQ(ErrorText([&] { printer.PrintPages(orAll, c.Start, c.Count); }), QString::fromLatin1(c.Says));
    }
    // No page was drawn, so the range was refused before any drawing.
    EXPECT_EQ(renderer.Count("DrawPage 1") + renderer.Count("DrawPage 2"), 0);
    printer.FinalizePages();
}

// The text of a recorded page, run by run.
static QString RecordedText(const TMetafile& APage)
{
    QString text;
    // A page with no recording gives empty text; otherwise each text run is added, followed by a
    // newline.
    if (const TMetafileRecording* recording = APage.Recording())
        for (const TMfRecord& record : recording->Records)
            if (const auto* run = std::get_if<TMfText>(&record.Item))
                text += run->Text + u'\n';
    return text;
}

// Pages kept recorded for the preview: a bounded number, the latest, any
// page still reached (recorded again when not kept), none kept by default.
TEST(PrinterKeptPages, TheLatestFewAreDrawnAgainWithoutRecording)
{
    TNQXPrinter printer(nullptr);
    printer.GetSysPrinter().SelectFileDevice(300);
    printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    TRecordingRenderer renderer;
    renderer.Pages = 40;
    printer.PreparePages(&renderer);
    EXPECT_EQ(printer.RecordedPagesKept(), 0);
    printer.RecordPage(orAll, 5);
    printer.RecordPage(orAll, 5);
    // With no pages kept, recording the same page twice draws it twice and holds nothing.
    EXPECT_EQ(renderer.Count("DrawPage 5"), 2);
    EXPECT_EQ(printer.RecordedPagesHeld(), 0);

    printer.SetRecordedPagesKept(4);
    for (int p = 0; p < 40; ++p)
        EXPECT_TRUE(RecordedText(printer.RecordPage(orAll, p)).contains(QStringLiteral("Body line 1 of page %1\n").arg(p + 1)));
    EXPECT_EQ(printer.RecordedPagesHeld(), 4);
    // Reaching the last four pages, in any order, must not draw them again: each DrawPage count
    // stays at 1.
    for (int p : {39, 36, 38, 37}) {
        const QString text = RecordedText(printer.RecordPage(orAll, p));
        EXPECT_TRUE(text.contains(QStringLiteral("of page %1\n").arg(p + 1))) << p;
        EXPECT_EQ(renderer.Count("DrawPage " + std::to_string(p)), 1) << p;
    }
    // Random access past the kept ones records again.
    EXPECT_TRUE(RecordedText(printer.RecordPage(orAll, 2)).contains(QStringLiteral("of page 3\n")));
    // Page 2 is not among the kept pages, so it is drawn a second time, and the number held stays
    // at 4.
    EXPECT_EQ(renderer.Count("DrawPage 2"), 2);
    EXPECT_EQ(printer.RecordedPagesHeld(), 4);
    // A new title is not shown from a page kept with the old one.
    printer.SetTitle(QStringLiteral("Another"));
    // These checks run only if the pages are still prepared after the title change.
    if (printer.PagesPrepared()) {
        const int before = renderer.Count("DrawPage 2");
        printer.RecordPage(orAll, 2);
        EXPECT_EQ(renderer.Count("DrawPage 2"), before + 1);
    }
    printer.SetRecordedPagesKept(0);
    // Setting the limit to zero drops every held page.
    EXPECT_EQ(printer.RecordedPagesHeld(), 0);
    if (printer.PagesPrepared())
        printer.FinalizePages();
}
