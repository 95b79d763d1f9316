/*
 * Shows the pages recorded by a printer helper, either as one scrollable page or as a fitted grid,
 * and marks found text on them. Every setter ends in RecalcLayout with a reason. That call derives
 * the real scale from the screen density and the sheet size in millimetres, lays out one rectangle
 * per visible page slot and decides which scroll bars are shown. The inner surface widget paints
 * the off-screen image that PaintPages fills. A listener on the helper calls HelperRefresh when
 * the pages are rebuilt, and registered change links plus FOnChange are told of full, scale and
 * page changes. No layout happens until the panel's first show sets FHandleCreated.
 */
#include "preview/NQXPrintPreviewPanel.h"

#include "engine/NQXPrinterBase.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "foundation/NQXTypes.h"
#include "platform/graphics/Canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace printvane {

namespace {

constexpr const char* kUnit = "NQXPrintPreviewPanel";

// These modes fit their pages into the visible room, so their scroll bars are always hidden.
bool IsGridMode(TNQXPrintPreviewMode AMode)
{
    return AMode == pmWholePage || AMode == pmTwoPages || AMode == pmExactMultiPages;
}

const QColor kMarkColor(255, 236, 100);
const QColor kCurrentMarkColor(255, 150, 50);

const QRect kPlaceholderRect(QPoint(-1, -1), QPoint(-2, -2)); // left = top = right = bottom = -1

// Right and bottom are exclusive edges: EdgesRect(10, 20, 110, 220) is 100 by 200 pixels.
QRect EdgesRect(int ALeft, int ATop, int ARight, int ABottom)
{
    return QRect(QPoint(ALeft, ATop), QSize(ARight - ALeft, ABottom - ATop));
}

} // namespace

// ---------------------------------------------------------------------------

TNQXPrintChangeLink::~TNQXPrintChangeLink()
{
    // Takes the link out of its panel's list, so the panel is not left calling a destroyed link.
    if (FSender)
        FSender->UnRegisterChanges(this);
}

void TNQXPrintChangeLink::Change()
{
    if (FOnChange)
        FOnChange(FSender);
}

// ---------------------------------------------------------------------------

class TNQXPrintPreviewPanel::THelperLst : public TNQXPrinterListener {
public:
    explicit THelperLst(TNQXPrintPreviewPanel* APanel)
        : FPanel(APanel)
    {
    }
    // Any kind of change on the helper is handled the same way, as a full refresh.
    void Refresh(TNQXPrinterChangeKinds) override { FPanel->HelperRefresh(); }

private:
    TNQXPrintPreviewPanel* FPanel;
};

// The painting surface: shows the panel's off-screen image, takes the focus
// on a click and passes keys and the wheel to the panel.
class TNQXPrintPreviewPanel::TMyPaintPanel : public QWidget {
public:
    explicit TMyPaintPanel(TNQXPrintPreviewPanel* AParent)
        : QWidget(AParent)
        , FParent(AParent)
    {
        // The surface draws the whole image over its area on each paint, so Qt need not clear it
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        GuardedCall([this] {
            const QImage& image = FParent->PaintPages();
            QPainter painter(this);
            painter.drawImage(0, 0, image);
        });
    }
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        switch (AEvent->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Only the navigation keys are taken by the panel; every other key goes on to the
            // default handling.
            GuardedCall([&] { FParent->ProcessKey(AEvent->key(), AEvent->modifiers()); });
            AEvent->accept();
            break;
        default:
            QWidget::keyPressEvent(AEvent);
        }
    }
    // Arrows and Tab-free navigation stay with the surface.
    bool focusNextPrevChild(bool) override { return false; }
    void wheelEvent(QWheelEvent* AEvent) override
    {
        GuardedCall([&] { FParent->DoMouseWheel(AEvent->angleDelta().y(), AEvent->modifiers()); });
        AEvent->accept();
    }

private:
    TNQXPrintPreviewPanel* FParent;
};

// ---------------------------------------------------------------------------

TNQXPrintPreviewPanel::TNQXPrintPreviewPanel(QWidget* AParent)
    : QWidget(AParent)
{
    FHScroll = new QScrollBar(Qt::Horizontal, this);
    FVScroll = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {FHScroll, FVScroll}) {
        // The bars never take the focus, so the arrow keys keep reaching the surface.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        // Any change of a bar's value, whether made by the user or by code, re-places the page
        // through a scroll layout.
        connect(bar, &QScrollBar::valueChanged, this, [this] { GuardedCall([this] { ScrollBarChange(); }); });
    }
    FPaintPanel = new TMyPaintPanel(this);
    ResetVars();
    FLst = std::make_unique<THelperLst>(this);
    ArrangeChildren();
    RecalcLayout(lrFull);
}

TNQXPrintPreviewPanel::~TNQXPrintPreviewPanel()
{
    // Set first, so that resize and wheel events raised during teardown are ignored.
    FDestroing = true;
    while (!FClients.empty())
        UnRegisterChanges(FClients.back());
    // Detaches the listener from the helper while FLst still exists; FLst is released only after
    // that.
    SetPrinterHelper(nullptr);
    FLst.reset();
}

QWidget* TNQXPrintPreviewPanel::PaintSurface() const
{
    return FPaintPanel;
}

void TNQXPrintPreviewPanel::ResetVars()
{
    // Back to one page at 100 % in exact-scale mode, with no pages counted.
    FScale = 100;
    FRealScale = 100;
    FHorzPages = 1;
    FVertPages = 1;
    FPagePanels = 1;
    FMode = pmExactScale;
    FTotalPages = 0;
    FCurrentPage = 0;
}

void TNQXPrintPreviewPanel::CheckPrinterHelper() const
{
    if (!FPrinterHlp)
        RaiseNQXError(TNQXText::PrintHelperNotAssigned);
}

void TNQXPrintPreviewPanel::SetPrinterHelper(TNQXPrinterHelper* AValue)
{
    // Whatever the new helper is, the view returns to page 0, the marks are dropped and the
    // generation counter moves on, so anything comparing it can tell that the pages changed.
    if (AValue == FPrinterHlp)
        return;
    if (FPrinterHlp)
        FPrinterHlp->RemoveListener(FLst.get());
    FPrinterHlp = AValue;
    FCurrentPage = 0;
    ++FPagesGeneration;
    FMarks.clear();
    if (FPrinterHlp) {
        FPrinter = FPrinterHlp->GetPrinter();
        FPrinterHlp->AddListener(FLst.get());
    } else {
        FPrinter = nullptr;
    }
    RecalcLayout(lrFull);
}

void TNQXPrintPreviewPanel::SetScale(int AValue)
{
    if (AValue == FScale)
        return;
    // Zero and negative scales raise an error; a repeat of the current scale is ignored before
    // that check.
    if (AValue <= 0)
        RaiseNQXError(TNQXText::BadScale);
    FScale = AValue;
    RecalcLayout(lrScale);
}

void TNQXPrintPreviewPanel::SetMode(TNQXPrintPreviewMode AValue)
{
    if (AValue == FMode)
        return;
    switch (AValue) {
    case pmExactScale:
    case pmWholePage:
    case pmTextWidth:
        FHorzPages = FVertPages = 1;
        break;
    case pmTwoPages:
        FHorzPages = 2;
        FVertPages = 1;
        break;
    // The grid size stays as set by SetMultiPages.
    case pmExactMultiPages:
        break;
    default:
        NQX_ASSERT(false, kUnit);
    }
    FMode = AValue;
    RecalcLayout(lrFull);
}

void TNQXPrintPreviewPanel::SetMargin(int AValue)
{
    if (AValue == FMargin)
        return;
    if (AValue < 0)
        RaiseNQXError(TNQXText::BadPanelMargin);
    FMargin = AValue;
    RecalcLayout(lrResize);
}

void TNQXPrintPreviewPanel::SetColor(const QColor& AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    FPaintPanel->update();
}

void TNQXPrintPreviewPanel::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::PaletteChange && !FColor.isValid())
        FPaintPanel->update();
}

void TNQXPrintPreviewPanel::SetCurrentPage(int AValue)
{
    CheckPrinterHelper();
    if (AValue == FCurrentPage)
        return;
    // The error carries the last valid index and the value asked for: with 5 pages, asking for
    // page 7 reports 4 and 7.
    const int count = FPrinterHlp->GetPagesCount(orAll);
    if (AValue < 0 || AValue >= count)
        RaiseNQXErrorFmt(TNQXText::PageOutOfBounds, {count - 1, AValue});
    FCurrentPage = AValue;
    RecalcLayout(lrPage);
}

void TNQXPrintPreviewPanel::SetMultiPages(int AHorzPages, int AVertPages, bool ADoChangeMode)
{
    if (AHorzPages == FHorzPages && AVertPages == FVertPages)
        return;
    FHorzPages = AHorzPages;
    FVertPages = AVertPages;
    // Switching the mode already runs a full layout, so only one of the two layouts is run.
    if (ADoChangeMode && FMode != pmExactMultiPages)
        SetMode(pmExactMultiPages);
    else
        RecalcLayout(lrFull);
}

void TNQXPrintPreviewPanel::Zoom(bool AZoomIn)
{
    int value;
    if (AZoomIn) {
        value = kZoomValues[0];
        for (int z : kZoomValues)
            if (z > FScale)
                value = std::min(value, z);
    } else {
        value = kZoomValues[std::size(kZoomValues) - 1];
        for (int z : kZoomValues)
            if (z < FScale)
                value = std::max(value, z);
    }
    SetScale(value);
}

void TNQXPrintPreviewPanel::RegisterChanges(TNQXPrintChangeLink* AValue)
{
    if (!AValue)
        return;
    AValue->SetSender(this);
    FClients.push_back(AValue);
}

void TNQXPrintPreviewPanel::UnRegisterChanges(TNQXPrintChangeLink* AValue)
{
    const auto it = std::find(FClients.begin(), FClients.end(), AValue);
    if (it == FClients.end())
        return;
    (*it)->SetSender(nullptr);
    // The sender is cleared before the erase, so the link's destructor will not try to unregister
    // it again.
    FClients.erase(it);
}

void TNQXPrintPreviewPanel::Change()
{
    // A link may unregister itself while being told.
    const std::vector<TNQXPrintChangeLink*> clients = FClients;
    // The membership check skips links that an earlier link unregistered during this same loop.
    for (TNQXPrintChangeLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end())
            link->Change();
    if (FOnChange)
        FOnChange(this);
}

void TNQXPrintPreviewPanel::HelperRefresh()
{
    const TNQXPrintPreviewMode mode = FMode;
    const int page = FCurrentPage;
    ++FPagesGeneration;
    FMarks.clear();
    ResetVars();
    // Single-page modes survive a refresh. The grid modes fall back to the exact-scale mode that
    // ResetVars set.
    if (mode == pmExactScale || mode == pmWholePage || mode == pmTextWidth)
        FMode = mode;
    // New settings rebuild the pages; the reader stays on the page he was
    // reading while it still exists.
    if (page > 0 && FPrinterHlp && page < FPrinterHlp->GetPagesCount(orAll))
        FCurrentPage = page;
    RecalcLayout(lrFull);
}

void TNQXPrintPreviewPanel::SetMarks(std::vector<TNQXPageMark> AValue)
{
    FMarks = std::move(AValue);
    FPaintPanel->update();
}

void TNQXPrintPreviewPanel::ShowSheetArea(int APage, const QRectF& ASheetFraction)
{
    CheckPrinterHelper();
    // A page outside the visible slots becomes the current page, which puts it in slot 0.
    // SetCurrentPage raises for an index outside the page count.
    if (APage < FCurrentPage || APage >= FCurrentPage + FPagePanels)
        SetCurrentPage(APage);
    int slot = -1;
    for (int i = 0; i < int(FPageRectsNumbers.size()) && i < FPagePanels; ++i)
        if (FPageRectsNumbers[i] == APage)
            slot = i;
    // Nothing is scrolled if the page got no slot, for example when no pages are laid out.
    if (slot < 0)
        return;
    // Scroll only as far as needed to bring the area in, with a margin
    // around it, as the page would be placed unscrolled.
    const QRect page = FPageRects[slot];
    const QRectF area(page.left() + ASheetFraction.left() * page.width(),
                      page.top() + ASheetFraction.top() * page.height(), ASheetFraction.width() * page.width(),
                      ASheetFraction.height() * page.height());
    auto bring = [this](QScrollBar* ABar, bool AShown, double AFrom, double ATo, int AView) {
        if (!AShown)
            return;
        const int m = FMargin;
        int value = ABar->value();
        // With margin 10, an area starting at x = 3 scrolls back by 3 - 10 = -7. With a 500 px
        // view, an area ending at 520.4 scrolls on by 521 - 490 = 31.
        if (AFrom < m)
            value += int(std::floor(AFrom)) - m;
        else if (ATo > AView - m)
            value += int(std::ceil(ATo)) - (AView - m);
        // Setting the value fires valueChanged, which moves the page through a scroll layout.
        ABar->setValue(std::clamp(value, ABar->minimum(), ABar->maximum()));
    };
    bring(FHScroll, FHScrollShown, area.left(), area.right(), FPaintPanel->width());
    bring(FVScroll, FVScrollShown, area.top(), area.bottom(), FPaintPanel->height());
    FPaintPanel->update();
}

// ---------------------------------------------------------------------------
// Layout

void TNQXPrintPreviewPanel::GetScreenMetrics()
{
    const QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    double ppi = 96;
    QSize size(1, 1);
    if (screen) {
        // The monitor's real density, so 100 % is the sheet's physical size;
        // a monitor that reports nothing sensible falls back to its logical one.
        ppi = screen->physicalDotsPerInch();
        // The range check also rejects NaN, since any comparison with NaN is false.
        if (!(ppi >= 30 && ppi <= 2000))
            ppi = screen->logicalDotsPerInch();
        size = screen->geometry().size();
    }
    FScreenPpi = ppi;
    FScreenWidthPixels = std::max(1, size.width());
    FScreenHeightPixels = std::max(1, size.height());
    // FScreenWidthMM / FScreenWidthPixels is simply 25.4 / ppi millimetres per pixel, taken
    // through the printer's unit conversion.
    FScreenWidthMM = FPrinter->UnitsToUnits(unInches, unMillimeters, FScreenWidthPixels / ppi);
    FScreenHeightMM = FPrinter->UnitsToUnits(unInches, unMillimeters, FScreenHeightPixels / ppi);
    // Pixels of room times FKx give the scale in percent at which the full sheet spans that room.
    // At 96 ppi an A4 width of 210 mm gives FKx ≈ 0.2646 / 210 * 100 ≈ 0.126, so 800 px of room
    // fits the sheet at about 101 %.
    FKx = FScreenWidthMM / FScreenWidthPixels / FPrinterFullWidthMM * 100;
    FKy = FScreenHeightMM / FScreenHeightPixels / FPrinterFullHeightMM * 100;
}

void TNQXPrintPreviewPanel::RecalcLayout(TNQXPreviewLayoutReason AReason)
{
    // Without a helper, or before the first show, nothing is laid out, and PaintPages then finds
    // no slots to draw.
    if (!FPrinterHlp || !FHandleCreated) {
        FTotalPages = 0;
        FPrinterFullWidthMM = FPrinterFullHeightMM = 1;
        FPageRects.clear();
        FPageRectsNumbers.clear();
        return;
    }
    NQX_ASSERT(FPrinter, kUnit);
    NQX_ASSERT(AReason <= lrResize, kUnit);
    FTotalPages = FPrinterHlp->GetPagesCount(orAll);
    FPrinterFullWidthMM = FPrinter->UnitsToUnits(FPrinter->Units(), unMillimeters, FPrinter->PageWidthFullUnits());
    FPrinterFullHeightMM = FPrinter->UnitsToUnits(FPrinter->Units(), unMillimeters, FPrinter->PageHeightFullUnits());
    GetScreenMetrics();

    // The fitted views never scroll: drop the bars first, so the fit is taken
    // from the room the pages will really have (and stays the same at the
    // next page turn).
    if (IsGridMode(FMode)) {
        ShowScrollBar(true, false);
        ShowScrollBar(false, false);
    }
    const int cw = FPaintPanel->width();
    const int ch = FPaintPanel->height();
    const int m = FMargin;
    const int h = FHorzPages;
    const int v = FVertPages;
    FPagePanels = 1;
    switch (FMode) {
    case pmExactScale:
        FRealScale = FScale;
        break;
    case pmWholePage:
        // Whole page fits the height alone, less a margin above and below.
        FRealScale = RoundTiesEven((ch - 2 * m) * FKy);
        break;
    case pmTextWidth: {
        // Text width sizes the printable width, not the full sheet, to the whole surface width,
        // with no margin subtracted.
        const double pw = FPrinter->UnitsToUnits(FPrinter->Units(), unMillimeters, FPrinter->PageWidthPrintableUnits());
        const double kx = FScreenWidthMM / FScreenWidthPixels / pw * 100;
        FRealScale = RoundTiesEven(cw * kx);
        break;
    }
    case pmTwoPages:
    case pmExactMultiPages: {
        FPagePanels = h * v;
        // Each axis gets an equal share of the room left after h + 1 or v + 1 margins. The smaller
        // of the two scales keeps every page whole.
        const int a = RoundTiesEven((cw - m * (h + 1)) * FKx / h);
        const int b = RoundTiesEven((ch - m * (v + 1)) * FKy / v);
        FRealScale = std::min(a, b);
        break;
    }
    default:
        NQX_ASSERT(false, kUnit);
    }

    // Pixels per millimetre at the real scale; at 100 % this is the screen's own density.
    const double pxX = FRealScale * double(FScreenWidthPixels) / FScreenWidthMM / 100;
    const double pxY = FRealScale * double(FScreenHeightPixels) / FScreenHeightMM / 100;
    const int pageW = RoundTiesEven(FPrinterFullWidthMM * pxX);
    const int pageH = RoundTiesEven(FPrinterFullHeightMM * pxY);

    // The last rows can hold fewer pages: a 2 x 2 grid from page 8 of 10 gets 2 slots, and a
    // document with no pages gets 0.
    FPagePanels = std::max(0, std::min(FPagePanels, FTotalPages - FCurrentPage));
    // The slots are rebuilt on a full layout or when more are needed. Otherwise existing
    // rectangles are kept so that scroll and resize layouts can adjust them in place.
    if (AReason == lrFull || int(FPageRects.size()) < FPagePanels) {
        FPageRects.assign(FPagePanels, kPlaceholderRect);
        FPageRectsNumbers.assign(FPagePanels, -1);
    }
    for (int i = 0; i < FPagePanels; ++i)
        FPageRectsNumbers[i] = FCurrentPage + i;

    if (IsGridMode(FMode))
        PlaceGrid(pageW, pageH);
    else
        PlaceSingle(AReason, pageW, pageH);

    // The off-screen image matches the surface, at least 1 x 1 so it is never null.
    FBmp = QImage(FPaintPanel->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    FPaintPanel->update();
    // Scroll and resize layouts do not notify the change links or FOnChange.
    if (AReason == lrFull || AReason == lrScale || AReason == lrPage)
        Change();
}

void TNQXPrintPreviewPanel::PlaceGrid(int APageWidthPixels, int APageHeightPixels)
{
    ShowScrollBar(true, false);
    ShowScrollBar(false, false);
    const int cw = FPaintPanel->width();
    const int ch = FPaintPanel->height();
    const int m = FMargin;
    const int h = FHorzPages;
    const int v = FVertPages;
    // Centres the whole block of pages and margins. The offset can go negative when rounding makes
    // the block a little larger than the room.
    const int offX = (cw - (m * (h + 1) + h * APageWidthPixels)) / 2;
    const int offY = (ch - (m * (v + 1) + v * APageHeightPixels)) / 2;
    for (int r = 0; r < v; ++r)
        for (int c = 0; c < h; ++c) {
            const int slot = r * h + c;
            // Slots past the last existing page stay empty.
            if (slot >= FPagePanels)
                continue;
            const int left = m * (c + 1) + offX + APageWidthPixels * c;
            const int top = m * (r + 1) + offY + APageHeightPixels * r;
            FPageRects[slot] = EdgesRect(left, top, left + APageWidthPixels, top + APageHeightPixels);
        }
}

void TNQXPrintPreviewPanel::PlaceSingle(TNQXPreviewLayoutReason AReason, int APageWidthPixels, int APageHeightPixels)
{
    const int m = FMargin;
    const int tw = 2 * m + APageWidthPixels;
    const int th = 2 * m + APageHeightPixels;
    // The bars are settled before the surface size is read, because showing a bar shrinks the
    // surface through ArrangeChildren.
    ShowScrollBar(true, FPaintPanel->width() < tw);
    ShowScrollBar(false, FPaintPanel->height() < th);
    const int cw = FPaintPanel->width();
    const int ch = FPaintPanel->height();

    switch (AReason) {
    case lrFull:
    case lrScale: {
        FPageRects.assign(1, kPlaceholderRect);
        FPageRectsNumbers.assign(1, FCurrentPage);
        // A page that fits is centred. One that overflows starts at the margin and is scrolled
        // back to the start.
        const int left = FHScrollShown ? m : (cw - tw) / 2 + m;
        const int top = FVScrollShown ? m : (ch - th) / 2 + m;
        FPageRects[0] = EdgesRect(left, top, left + APageWidthPixels, top + APageHeightPixels);
        UpdateScrollRanges(tw, th);
        if (FHScrollShown)
            FHScroll->setValue(0);
        if (FVScrollShown)
            FVScroll->setValue(0);
        break;
    }
    // A page turn keeps the position and scrolling and only changes which page slot 0 draws.
    case lrPage:
        if (!FPageRectsNumbers.empty())
            FPageRectsNumbers[0] = FCurrentPage;
        break;
    case lrScroll:
        if (!FPageRects.empty()) {
            QRect& r = FPageRects[0];
            if (FHScrollShown)
                r.moveLeft(m - FHScroll->value());
            if (FVScrollShown)
                r.moveTop(m - FVScroll->value());
        }
        break;
    case lrResize:
        if (!FPageRects.empty()) {
            QRect r = FPageRects[0];
            int left = r.left();
            int top = r.top();
            const int dx = (cw - tw) / 2;
            // When the page fits, it is centred again. When it does not, it keeps its scrolled
            // place but is pulled back to the margin if it sat further in, as it does after being
            // centred in a larger view.
            if (dx >= 0)
                left = m + dx;
            else if (left > m)
                left = m;
            const int dy = (ch - th) / 2;
            if (dy >= 0)
                top = m + dy;
            else if (top > m)
                top = m;
            FPageRects[0] = EdgesRect(left, top, left + APageWidthPixels, top + APageHeightPixels);
            NQX_ASSERT(FPageRects[0].width() == APageWidthPixels && FPageRects[0].height() == APageHeightPixels,
                       kUnit);
        }
        UpdateScrollRanges(tw, th);
        break;
    }
}

void TNQXPrintPreviewPanel::UpdateScrollRanges(int ATotalWidth, int ATotalHeight)
{
    auto update = [](QScrollBar* ABar, int AMax) {
        // The range is what the page overflows the view by. An overflow of 750 px gives steps of 8
        // px per line and 76 px per page.
        ABar->setSingleStep(AMax * 1 / 100 + 1);
        ABar->setPageStep(AMax * 10 / 100 + 1);
        ABar->setRange(0, AMax);
    };
    if (FHScrollShown)
        update(FHScroll, ATotalWidth - FPaintPanel->width());
    if (FVScrollShown)
        update(FVScroll, ATotalHeight - FPaintPanel->height());
}

void TNQXPrintPreviewPanel::ShowScrollBar(bool AHorizontal, bool AShow)
{
    bool& shown = AHorizontal ? FHScrollShown : FVScrollShown;
    if (shown == AShow)
        return;
    shown = AShow;
    (AHorizontal ? FHScroll : FVScroll)->setVisible(AShow);
    // Showing or hiding a bar changes the room left for the surface, so the children are arranged
    // again at once.
    ArrangeChildren();
}

// The horizontal bar runs along the bottom across the full width, the
// vertical one along the right above it; the surface takes the rest.
void TNQXPrintPreviewPanel::ArrangeChildren()
{
    const int hh = FHScrollShown ? FHScroll->sizeHint().height() : 0;
    const int vw = FVScrollShown ? FVScroll->sizeHint().width() : 0;
    const int w = std::max(0, width() - vw);
    const int h = std::max(0, height() - hh);
    FHScroll->setGeometry(0, h, width(), hh);
    FVScroll->setGeometry(w, 0, vw, h);
    FPaintPanel->setGeometry(0, 0, w, h);
}

void TNQXPrintPreviewPanel::ScrollBarChange()
{
    RecalcLayout(lrScroll);
}

// ---------------------------------------------------------------------------
// Painting and input

const QImage& TNQXPrintPreviewPanel::PaintPages()
{
    // The surface may have been resized since the last layout, so the image is resized to match
    // before drawing.
    if (FBmp.size() != FPaintPanel->size().expandedTo(QSize(1, 1)))
        FBmp = QImage(FPaintPanel->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&FBmp);
    painter.fillRect(FBmp.rect(), Color());
    if (FPrinterHlp) {
        TCanvas canvas(painter);
        // Drawing stops at whichever is shorter, the slot count or the rectangle list, so a layout
        // that has placed no rectangles draws only the background.
        const int count = std::min<int>(FPagePanels, FPageRects.size());
        for (int i = 0; i < count; ++i)
            FPrinterHlp->DrawPage(orAll, FPageRectsNumbers[i], canvas, FPageRects[i]);
        // Multiplied over the page, so the marked text stays as dark as it is.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const TNQXPageMark& mark : FMarks)
            for (int i = 0; i < count; ++i) {
                // A mark is drawn only on a slot showing its page; marks for pages not in view are
                // skipped.
                if (FPageRectsNumbers[i] != mark.Page)
                    continue;
                const QRect page = FPageRects[i];
                const QRectF box(page.left() + mark.SheetFraction.left() * page.width(),
                                 page.top() + mark.SheetFraction.top() * page.height(),
                                 mark.SheetFraction.width() * page.width(),
                                 mark.SheetFraction.height() * page.height());
                painter.fillRect(box, mark.Current ? kCurrentMarkColor : kMarkColor);
            }
    }
    return FBmp;
}

void TNQXPrintPreviewPanel::ProcessKey(int AKey, Qt::KeyboardModifiers)
{
    auto step = [](QScrollBar* ABar, int ADelta) { ABar->setValue(ABar->value() + ADelta); };
    switch (AKey) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (FHScrollShown)
            step(FHScroll, AKey == Qt::Key_Left ? -FHScroll->singleStep() : FHScroll->singleStep());
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (FVScrollShown)
            step(FVScroll, AKey == Qt::Key_Up ? -FVScroll->singleStep() : FVScroll->singleStep());
        break;
    case Qt::Key_PageUp:
        // Page Up first scrolls within the page. At the top it turns to the previous page and
        // shows that page's bottom.
        if (FVScrollShown && FVScroll->value() > 0) {
            step(FVScroll, -FVScroll->pageStep());
        } else if (FCurrentPage > 0) {
            SetCurrentPage(FCurrentPage - 1);
            if (FVScrollShown)
                FVScroll->setValue(FVScroll->maximum());
        }
        break;
    case Qt::Key_PageDown:
        if (!FPrinterHlp)
            break;
        // Page Down mirrors Page Up: it scrolls to the page's bottom, then turns to the next page
        // at its top.
        if (FVScrollShown && FVScroll->value() < FVScroll->maximum()) {
            step(FVScroll, FVScroll->pageStep());
        } else if (FCurrentPage < FPrinterHlp->GetPagesCount(orAll) - 1) {
            SetCurrentPage(FCurrentPage + 1);
            if (FVScrollShown)
                FVScroll->setValue(0);
        }
        break;
    case Qt::Key_Home:
        if (FPrinterHlp)
            SetCurrentPage(0);
        break;
    case Qt::Key_End:
        if (FPrinterHlp)
            SetCurrentPage(FPrinterHlp->GetPagesCount(orAll) - 1);
        break;
    default:
        break;
    }
}

void TNQXPrintPreviewPanel::DoMouseWheel(int AWheelDelta, Qt::KeyboardModifiers AShift)
{
    if (FDestroing)
        return;
    // A negative wheelScrollLines is taken, like Ctrl, as a request to scroll by page.
    const bool byPage = (AShift & Qt::ControlModifier) || QApplication::wheelScrollLines() < 0;
    const int step = byPage ? FVScroll->pageStep() : FVScroll->singleStep();
    FMouseWheelAcc += AWheelDelta;
    // One notch is 120 units of angle delta; the remainder is kept, so small high-resolution
    // deltas of 40, 40 and 50 add up to one step and leave 10.
    const int n = FMouseWheelAcc / 120;
    FMouseWheelAcc %= 120;
    // A positive delta, from rolling the wheel away from the user, scrolls up; QScrollBar clamps
    // the value to its range.
    FVScroll->setValue(FVScroll->value() - n * step);
    RecalcLayout(lrScroll);
}

void TNQXPrintPreviewPanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    if (FDestroing)
        return;
    // The children are arranged first so that the layout reads the surface's new size.
    ArrangeChildren();
    GuardedCall([this] {
        RecalcLayout(lrResize);
        if (FOnResize)
            FOnResize(this);
    });
}

void TNQXPrintPreviewPanel::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    // Only the first show enables layout and runs the full one; later shows change nothing here.
    if (FHandleCreated)
        return;
    FHandleCreated = true;
    GuardedCall([this] { RecalcLayout(lrFull); });
}

void TNQXPrintPreviewPanel::wheelEvent(QWheelEvent* AEvent)
{
    // Wheel events that reach the panel itself, for example over a scroll bar, scroll the pages
    // the same way as those on the surface.
    GuardedCall([&] { DoMouseWheel(AEvent->angleDelta().y(), AEvent->modifiers()); });
    AEvent->accept();
}

} // namespace printvane
