// The preview panel driven by key and wheel events on its paint surface, over
// a helper with a fixed number of A4 pages.
#include "../support/TestSupport.h"
#include "PreviewTestSupport.h"

#include "foundation/NQXPrintConst.h"
#include "foundation/NQXTypes.h"
#include "preview/NQXPrintPreviewPanel.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace printvane;
using testsupport::ErrorText;

namespace {

// Each test gets a fresh helper with a set number of pages and a shown panel listening to it.
// PageWidthAt and PageHeightAt turn a percentage scale into the pixel size of an A4 sheet (210 x
// 297 mm), so tests can predict PageRect. For example, at 96 ppi, 100 % gives 794 x 1123 px.
struct PreviewPanel : ::testing::Test {
    void Open(int APages, QSize ASize = QSize(600, 400))
    {
        // The old helper is only destroyed when the next line replaces it, so the panel has
        // already left it and never keeps a listener on freed memory.
        Panel.reset(); // it leaves the helper it listens to
        Helper = std::make_unique<TFakeHelper>(APages);
        Panel = std::make_unique<TNQXPrintPreviewPanel>();
        Panel->resize(ASize);
        Panel->show();
        Panel->SetPrinterHelper(Helper.get());
    }
    // Pixels per millimetre of the screen the panel measured.
    double PxPerMm() const { return Panel->ScreenPixelsPerInch() / kMillimetersPerInch; }
    // Worked example at 96 ppi: PxPerMm = 96 / 25.4 ≈ 3.78, so 50 % gives 210 * 50 * 3.78 / 100 ≈
    // 396.9, rounded to 397. That is the width the resize test relies on.
    int PageWidthAt(int AScale) const { return RoundTiesEven(210 * AScale * PxPerMm() / 100); }
    int PageHeightAt(int AScale) const { return RoundTiesEven(297 * AScale * PxPerMm() / 100); }
    QWidget* Surface() const { return Panel->PaintSurface(); }
    void Key(Qt::Key AKey) { QTest::keyClick(Surface(), AKey); }
    // Sends one wheel event at the centre of the surface. The vertical angle delta is in Qt's
    // eighths of a degree, where 120 is one usual notch.
    void Wheel(int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        const QPoint at = Surface()->rect().center();
        // The pixel delta is left empty, so the panel can react only to the angle delta. The last
        // argument marks the scroll direction as not inverted.
        QWheelEvent event(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, ADelta), Qt::NoButton, AModifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Surface(), &event);
    }

    // Panel is declared after Helper, so the fixture destroys the panel first, while the helper it
    // leaves still exists.
    std::unique_ptr<TFakeHelper> Helper;
    std::unique_ptr<TNQXPrintPreviewPanel> Panel;
};

// With no helper there are no pages. The paint holds only the background, so the centre pixel
// (150, 100) of a 300 x 200 panel has the panel's colour. Methods that need pages raise the
// missing-helper error.
TEST_F(PreviewPanel, WithoutHelperOnlyTheBackgroundIsPainted)
{
    TNQXPrintPreviewPanel panel;
    panel.resize(300, 200);
    panel.show();
    EXPECT_EQ(panel.TotalPages(), 0);
    const QImage& image = panel.PaintPages();
    EXPECT_EQ(image.pixel(150, 100), panel.Color().rgb());
    EXPECT_EQ(ErrorText([&] { panel.SetCurrentPage(0); }),
              "PrintHelper property of TNQXPrintPreviewPanel should be assigned for this method");
}

TEST_F(PreviewPanel, RealScaleAndPageSizeFollowTheMode)
{
    Open(5);
    const double ppi = Panel->ScreenPixelsPerInch();
    // kx and ky turn pixels into a scale percentage for the sheet's width and height. For example,
    // at 96 ppi a 400 px tall panel gives (400 - 40) * 25.4 / 96 / 297 * 100 ≈ 32 %.
    const double kx = kMillimetersPerInch / ppi / 210 * 100;
    const double ky = kMillimetersPerInch / ppi / 297 * 100;
    // Text width measures the surface as the previous view left it; the
    // fitted views measure the whole panel, as they never show a scroll bar.
    int cw = 0;
    int ch = 0;
    auto measure = [&] {
        cw = Surface()->width();
        ch = Surface()->height();
    };
    auto measureWhole = [&] {
        cw = Panel->width();
        ch = Panel->height();
    };

    // 100 %: the sheet at its physical size.
    EXPECT_EQ(Panel->RealScale(), 100);
    EXPECT_EQ(Panel->PageRect(0).size(), QSize(PageWidthAt(100), PageHeightAt(100)));

    measureWhole();
    Panel->SetMode(pmWholePage);
    // The whole-page view fits by height alone, after taking off a 20 px margin at top and bottom.
    EXPECT_EQ(Panel->RealScale(), RoundTiesEven((ch - 40) * ky));
    EXPECT_FALSE(Panel->HorzScrollBarShown());
    EXPECT_FALSE(Panel->VertScrollBarShown());
    const QRect whole = Panel->PageRect(0);
    EXPECT_EQ(whole.size(), QSize(PageWidthAt(Panel->RealScale()), PageHeightAt(Panel->RealScale())));
    // Centred: equal room left and right (to the pixel that integer halves lose).
    EXPECT_LE(std::abs(whole.left() - (Surface()->width() - whole.right() - 1)), 1);

    measure();
    Panel->SetMode(pmTextWidth);
    const TNQXPrinter& printer = Helper->Printer;
    // The printable width is in the printer's own units, so it is converted to millimetres before
    // the scale is derived from it.
    const double printableMm = printer.UnitsToUnits(printer.Units(), unMillimeters, printer.PageWidthPrintableUnits());
    // The printable width is fitted to the surface width with no margins taken off. The full sheet
    // at that scale is therefore wider than the panel, which the next line checks.
    EXPECT_EQ(Panel->RealScale(), RoundTiesEven(cw * (kMillimetersPerInch / ppi / printableMm * 100)));
    EXPECT_TRUE(Panel->HorzScrollBarShown()); // the sheet is wider than the panel

    measureWhole();
    Panel->SetMode(pmTwoPages);
    // Across there are three 20 px gaps (left, between, right) shared by two pages. Down there are
    // two gaps around one page. The smaller of the two scales is used so that both pages fit both
    // ways.
    EXPECT_EQ(Panel->RealScale(),
              std::min(RoundTiesEven((cw - 20 * 3) * kx / 2), RoundTiesEven((ch - 20 * 2) * ky / 1)));
    ASSERT_EQ(Panel->PagePanels(), 2);
    EXPECT_EQ(Panel->PageRectNumber(1), 1);
    // right() is the last pixel inside the rectangle, so the gap between the pages is measured
    // from right() + 1. It must equal the 20 px margin.
    EXPECT_EQ(Panel->PageRect(1).left() - Panel->PageRect(0).right() - 1, 20);

    measureWhole();
    Panel->SetMultiPages(3, 2, true);
    EXPECT_EQ(Panel->Mode(), pmExactMultiPages);
    EXPECT_EQ(Panel->PagePanels(), 5); // six slots, five pages from page 0
    EXPECT_EQ(Panel->RealScale(),
              std::min(RoundTiesEven((cw - 80) * kx / 3), RoundTiesEven((ch - 60) * ky / 2)));
    // The slot of the fourth page starts the second row.
    EXPECT_EQ(Panel->PageRect(3).left(), Panel->PageRect(0).left());
    // right() and bottom() include their last pixel, hence the + 1 before the 20 px gap.
    EXPECT_EQ(Panel->PageRect(3).top(), Panel->PageRect(0).bottom() + 1 + 20);
}

// Each case starts from a scale and takes one zoom step. The cases cover a start between steps
// (120 goes to 150 in, or 100 out), starts at the ends (500 in and 10 out stay put), and starts
// outside the range (7 in gives 10, 600 out gives 500).
TEST_F(PreviewPanel, ZoomStepsThroughTheTable)
{
    Open(1);
    struct Case {
        int From;
        bool In;
        int To;
    } cases[] = {{120, true, 150}, {120, false, 100}, {7, true, 10}, {500, true, 500},
                 {10, false, 10},  {600, false, 500}, {75, true, 100}, {25, false, 10}};
    for (const Case& c : cases) {
        Panel->SetScale(c.From);
        Panel->Zoom(c.In);
        EXPECT_EQ(Panel->Scale(), c.To) << c.From << (c.In ? " in" : " out");
    }
}

// Each rejected setter must leave the old value in place: scale 100, margin 20, page 0. A margin
// of zero is accepted. Page 3 of three pages is outside [0..2].
TEST_F(PreviewPanel, GuardsRaiseTheirTextsAndChangeNothing)
{
    Open(3);
    EXPECT_EQ(ErrorText([&] { Panel->SetScale(0); }), "Scale should be greater than zero");
    EXPECT_EQ(Panel->Scale(), 100);
    EXPECT_EQ(ErrorText([&] { Panel->SetMargin(-1); }), "Margin should be more than zero");
    EXPECT_EQ(Panel->Margin(), 20);
    EXPECT_EQ(ErrorText([&] { Panel->SetMargin(0); }), "(no error)");
    EXPECT_EQ(ErrorText([&] { Panel->SetCurrentPage(3); }),
              "Current page should be in bounds: [0..2]. Printer does'nt have such page: 3");
    EXPECT_EQ(Panel->CurrentPage(), 0);
}

TEST_F(PreviewPanel, PageKeysMoveAcrossPages)
{
    Open(4);
    Panel->SetMode(pmWholePage); // no scroll bars: Page Down is a page step
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Panel->CurrentPage(), 1);
    Key(Qt::Key_End);
    EXPECT_EQ(Panel->CurrentPage(), 3);
    Key(Qt::Key_PageDown); // at the last page
    EXPECT_EQ(Panel->CurrentPage(), 3);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Panel->CurrentPage(), 2);
    Key(Qt::Key_Home);
    EXPECT_EQ(Panel->CurrentPage(), 0);

    // At 100 % the page is taller than the panel: Page Down scrolls first,
    // then moves to the next page's top; Page Up goes to the previous page's bottom.
    Panel->SetMode(pmExactScale);
    ASSERT_TRUE(Panel->VertScrollBarShown());
    QScrollBar* bar = Panel->VertScrollBar();
    Key(Qt::Key_PageDown);
    // The first Page Down only scrolls by one bar page step. The page does not change while there
    // is still room to scroll.
    EXPECT_EQ(bar->value(), bar->pageStep());
    EXPECT_EQ(Panel->CurrentPage(), 0);
    while (bar->value() < bar->maximum())
        Key(Qt::Key_PageDown);
    // At the bottom of page 0, Page Down turns to page 1 and scrolls back to its top (value 0).
    // Page Up then returns to page 0 scrolled to its bottom.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Panel->CurrentPage(), 1);
    EXPECT_EQ(bar->value(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Panel->CurrentPage(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The page's top is the 20 px margin minus the scroll offset, so a fully scrolled page starts
    // above the surface.
    EXPECT_EQ(Panel->PageRect(0).top(), 20 - bar->maximum());

    Key(Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->maximum()); // clamped
    Key(Qt::Key_Up);
    // Arrow keys move one single step of the bar and never turn the page.
    EXPECT_EQ(bar->value(), bar->maximum() - bar->singleStep());
}

TEST_F(PreviewPanel, PagesInTwoPageModeAndTheLastOddPage)
{
    Open(3);
    Panel->SetMode(pmTwoPages);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    // After the Page Downs the view rests on page 2, the last of three. It sits alone in the first
    // slot.
    EXPECT_EQ(Panel->CurrentPage(), 2);
    ASSERT_EQ(Panel->PagePanels(), 1);
    EXPECT_EQ(Panel->PageRectNumber(0), 2);
    // The left column, as the first of two.
    EXPECT_LT(Panel->PageRect(0).right(), Surface()->width() / 2);
    // Drawn is cleared so that only the pages of this one paint are recorded. Just page 2 may
    // appear.
    Helper->Drawn.clear();
    Panel->PaintPages();
    EXPECT_EQ(Helper->Drawn, std::vector<int>{2});
}

TEST_F(PreviewPanel, EmptyPreviewEndReportsTheBoundsError)
{
    Open(0);
    EXPECT_EQ(Panel->PagePanels(), 0);
    TErrorRecorder errors;
    // Home on an empty document is silent. End asks for page TotalPages - 1 = -1, and the bounds
    // error is reported through the recorder rather than thrown out of the key event.
    Key(Qt::Key_Home);
    EXPECT_TRUE(errors.Messages.isEmpty());
    Key(Qt::Key_End);
    ASSERT_EQ(errors.Messages.size(), 1);
    EXPECT_EQ(errors.Messages[0], "Current page should be in bounds: [0..-1]. Printer does'nt have such page: -1");
    Helper->Drawn.clear();
    Panel->PaintPages();
    EXPECT_TRUE(Helper->Drawn.empty());
}

TEST_F(PreviewPanel, WheelAccumulatesToWholeNotches)
{
    Open(2);
    QScrollBar* bar = Panel->VertScrollBar();
    ASSERT_TRUE(Panel->VertScrollBarShown());
    // The bar starts mid-range so that scrolling up and down both have room.
    bar->setValue(bar->maximum() / 2);
    const int start = bar->value();
    Wheel(40);
    Wheel(40);
    // Two deltas of 40 add up to 80, which is less than one 120 notch, so nothing scrolls yet. The
    // third delta completes the notch and scrolls up one single step.
    EXPECT_EQ(bar->value(), start);
    Wheel(40);
    EXPECT_EQ(bar->value(), start - bar->singleStep());
    Wheel(-120);
    EXPECT_EQ(bar->value(), start);
    // With Control held, one notch scrolls a whole page step instead of a single step.
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), start + bar->pageStep());
    EXPECT_EQ(Panel->CurrentPage(), 0); // the wheel never changes pages
    // The scroll offset moves the page up by exactly the bar value from its 20 px margin.
    EXPECT_EQ(Panel->PageRect(0).top(), 20 - bar->value());
}

// From a scrolled 100 % view, whose scroll bars take room, a fitted view
// must size its pages for the panel without bars at once, not one page turn
// later.
TEST_F(PreviewPanel, FittedScaleIgnoresTheBarsOfTheViewBefore)
{
    const struct {
        TNQXPrintPreviewMode Mode;
        int Horz;
        int Vert;
    } cases[] = {{pmWholePage, 1, 1}, {pmTwoPages, 2, 1}, {pmExactMultiPages, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        Open(12, QSize(700, 500)); // at 100 % an A4 sheet scrolls both ways
        ASSERT_TRUE(Panel->HorzScrollBarShown());
        ASSERT_TRUE(Panel->VertScrollBarShown());
        // Two arrow steps leave the 100 % view scrolled with both bars showing. This is the state
        // the fitted view has to ignore.
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        ASSERT_GT(Panel->VertScrollBar()->value(), 0);
        if (c.Mode == pmExactMultiPages)
            Panel->SetMultiPages(c.Horz, c.Vert, true);
        else
            Panel->SetMode(c.Mode);
        EXPECT_FALSE(Panel->HorzScrollBarShown());
        EXPECT_FALSE(Panel->VertScrollBarShown());

        const double kx = kMillimetersPerInch / Panel->ScreenPixelsPerInch() / 210 * 100;
        const double ky = kMillimetersPerInch / Panel->ScreenPixelsPerInch() / 297 * 100;
        // Each way there are (pages + 1) gaps of 20 px, and the rest is split between the pages.
        // The whole-page case only uses byHeight.
        const int byHeight = RoundTiesEven((Panel->height() - 20 * (c.Vert + 1)) * ky / c.Vert);
        const int byWidth = RoundTiesEven((Panel->width() - 20 * (c.Horz + 1)) * kx / c.Horz);
        const int expected = c.Mode == pmWholePage ? byHeight : std::min(byHeight, byWidth);
        EXPECT_EQ(Panel->RealScale(), expected);
        const QSize page = Panel->PageRect(0).size();

        // Turning the page makes the panel lay out again. Scale and page size must not change,
        // which shows that the first fitted layout already measured the panel without bars.
        Key(Qt::Key_PageDown);
        ASSERT_EQ(Panel->CurrentPage(), 1);
        EXPECT_EQ(Panel->RealScale(), expected);
        EXPECT_EQ(Panel->PageRect(0).size(), page);
        Key(Qt::Key_PageUp);
        ASSERT_EQ(Panel->CurrentPage(), 0);
        EXPECT_EQ(Panel->RealScale(), expected);
    }
}

TEST_F(PreviewPanel, ResizeKeepsAScrolledPageUntilItFits)
{
    Open(1, QSize(300, 300));
    Panel->SetScale(50); // about 397 x 561 px at 96 ppi: scrolls both ways
    ASSERT_TRUE(Panel->HorzScrollBarShown());
    // With the bar at 30, the page's left edge is 20 - 30 = -10, partly scrolled out of view.
    Panel->HorzScrollBar()->setValue(30);
    EXPECT_EQ(Panel->PageRect(0).left(), 20 - 30);
    // 320 px is still narrower than the page plus its margins (397 + 40 = 437 at 96 ppi), so the
    // horizontal bar keeps its value of 30.
    Panel->resize(320, 300); // still too narrow: the page keeps its place
    EXPECT_EQ(Panel->PageRect(0).left(), 20 - Panel->HorzScrollBar()->value());
    EXPECT_EQ(Panel->HorzScrollBar()->value(), 30);
    // This is the page width plus two 20 px margins. Once the surface is wider than that, the page
    // is centred, and the integer halving can drop one pixel.
    const int width = PageWidthAt(50) + 40;
    Panel->resize(width + 100, 300); // fits: centred, no horizontal bar
    EXPECT_FALSE(Panel->HorzScrollBarShown());
    EXPECT_EQ(Panel->PageRect(0).left(), 20 + (Surface()->width() - width) / 2);
    EXPECT_EQ(Panel->PageRect(0).width(), PageWidthAt(50));
}

TEST_F(PreviewPanel, PrinterRefreshResetsTheView)
{
    Open(6);
    int changes = 0;
    Panel->SetOnChange([&](TNQXPrintPreviewPanel*) { ++changes; });
    Panel->SetMultiPages(3, 2, true);
    Panel->SetScale(75);
    Panel->SetCurrentPage(2);
    changes = 0;
    // The refresh brings back exact scale at 100 % with a single column, keeps page 2, and sends
    // exactly one change notice.
    Helper->RefreshListeners();
    EXPECT_EQ(Panel->Mode(), pmExactScale);
    EXPECT_EQ(Panel->Scale(), 100);
    EXPECT_EQ(Panel->CurrentPage(), 2); // still there: the reader stays on it
    EXPECT_EQ(Panel->HorzPages(), 1);
    EXPECT_EQ(changes, 1);

    // A whole-page mode set after that refresh survives the next one.
    Panel->SetMode(pmWholePage);
    Helper->RefreshListeners();
    EXPECT_EQ(Panel->Mode(), pmWholePage);

    // The same grid again changes nothing, not even the mode.
    Panel->SetMode(pmTwoPages);
    changes = 0;
    // Asking for the 2 x 1 grid that two-page mode already shows is a no-op. The mode is not
    // switched and no notice is sent.
    Panel->SetMultiPages(2, 1, true);
    EXPECT_EQ(Panel->Mode(), pmTwoPages);
    EXPECT_EQ(changes, 0);
}

TEST_F(PreviewPanel, LinksAreToldInOrderAndLeaveWithThePanel)
{
    Open(2);
    std::vector<int> calls;
    auto first = std::make_unique<TNQXPrintChangeLink>();
    TNQXPrintChangeLink second;
    first->SetOnChange([&](TNQXPrintPreviewPanel* ASender) {
        EXPECT_EQ(ASender, Panel.get());
        calls.push_back(1);
    });
    second.SetOnChange([&](TNQXPrintPreviewPanel*) { calls.push_back(2); });
    Panel->RegisterChanges(first.get());
    Panel->RegisterChanges(&second);
    // Links are told in the order they were registered, and each gets the panel as sender.
    Panel->SetCurrentPage(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    first.reset(); // unregisters itself
    calls.clear();
    Panel->SetScale(150);
    EXPECT_EQ(calls, std::vector<int>{2});
    // Scroll and resize passes do not notify.
    calls.clear();
    // Resizing and scrolling are layout passes and must not call any link.
    Panel->resize(500, 350);
    Panel->VertScrollBar()->setValue(10);
    EXPECT_TRUE(calls.empty());

    // Destroying the panel clears the sender of the links still registered and removes the panel
    // from the helper's listeners.
    Panel.reset();
    EXPECT_EQ(second.Sender(), nullptr);
    EXPECT_TRUE(Helper->Listeners.empty());
}

TEST_F(PreviewPanel, HelperChangeMovesTheListener)
{
    Open(2);
    EXPECT_EQ(Helper->Listeners.size(), 1u);
    TFakeHelper other(4);
    Panel->SetCurrentPage(1);
    // Switching helpers moves the single listener, resets the current page to 0, and makes the
    // page count follow the new helper.
    Panel->SetPrinterHelper(&other);
    EXPECT_TRUE(Helper->Listeners.empty());
    EXPECT_EQ(other.Listeners.size(), 1u);
    EXPECT_EQ(Panel->CurrentPage(), 0);
    EXPECT_EQ(Panel->TotalPages(), 4);
    // other is a local that dies before the fixture's panel, so the panel is detached here.
    // Detached, it has no listeners anywhere and zero pages.
    Panel->SetPrinterHelper(nullptr);
    EXPECT_TRUE(other.Listeners.empty());
    EXPECT_EQ(Panel->TotalPages(), 0);
}

} // namespace
