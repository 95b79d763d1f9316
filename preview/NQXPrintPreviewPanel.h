// TNQXPrintPreviewPanel: shows the pages of a printer helper on screen at a
// scale or fitted to the window, with scroll bars, keys and the wheel. The
// helper draws every page (white sheet, header, body, footer); the panel only
// places the pages and fills the space around them. Toolbars and status bars
// follow it through TNQXPrintChangeLink objects that they own; the panel
// listens to the printer and resets its view when the printer changes.
// Owns its scroll bars, paint surface, listener and off-screen image; the
// helper is not owned.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/widgets/ErrorHandling.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QScrollBar;

namespace printvane {

class TNQXPrinterBase;
class TNQXPrinterHelper;
class TNQXPrintPreviewPanel;

enum TNQXPrintPreviewMode : std::uint8_t {
    pmExactScale,
    pmWholePage,
    pmTextWidth,
    pmTwoPages,
    pmExactMultiPages,
};

// A box to mark on a page (found text), as fractions of the full sheet.
struct PRINTVANE_EXPORT TNQXPageMark {
    int Page = 0;
    QRectF SheetFraction;
    bool Current = false; // the one the user is at: drawn stronger
};

enum TNQXPreviewLayoutReason : std::uint8_t { lrFull, lrScale, lrPage, lrScroll, lrResize };

using TNQXPanelEvent = std::function<void(TNQXPrintPreviewPanel* ASender)>;

// Told whenever the panel's view changes. Owned by whoever created it; it
// leaves its panel when destroyed.
class PRINTVANE_EXPORT TNQXPrintChangeLink {
public:
    TNQXPrintChangeLink() = default;
    ~TNQXPrintChangeLink();
    TNQXPrintChangeLink(const TNQXPrintChangeLink&) = delete;
    TNQXPrintChangeLink& operator=(const TNQXPrintChangeLink&) = delete;

    TNQXPrintPreviewPanel* Sender() const { return FSender; }
    void SetSender(TNQXPrintPreviewPanel* AValue) { FSender = AValue; }
    const TNQXPanelEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNQXPanelEvent AValue) { FOnChange = std::move(AValue); }
    void Change();

private:
    TNQXPrintPreviewPanel* FSender = nullptr;
    TNQXPanelEvent FOnChange;
};

class PRINTVANE_EXPORT TNQXPrintPreviewPanel : public QWidget {
public:
    explicit TNQXPrintPreviewPanel(QWidget* AParent = nullptr);
    ~TNQXPrintPreviewPanel() override;

    // The zoom table, largest first.
    static constexpr int kZoomValues[] = {500, 200, 150, 100, 75, 50, 25, 10};

    int Scale() const { return FScale; }
    void SetScale(int AValue);
    int RealScale() const { return FRealScale; }
    TNQXPrintPreviewMode Mode() const { return FMode; }
    void SetMode(TNQXPrintPreviewMode AValue);
    int Margin() const { return FMargin; }
    void SetMargin(int AValue);
    // The background around the pages.
    // The colour around the pages; by default the palette's Dark, following it.
    QColor Color() const { return FColor.isValid() ? FColor : palette().color(QPalette::Dark); }
    void SetColor(const QColor& AValue);
    const TNQXPanelEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNQXPanelEvent AValue) { FOnChange = std::move(AValue); }
    const TNQXPanelEvent& OnResize() const { return FOnResize; }
    void SetOnResize(TNQXPanelEvent AValue) { FOnResize = std::move(AValue); }

    TNQXPrinterHelper* PrinterHelper() const { return FPrinterHlp; }
    void SetPrinterHelper(TNQXPrinterHelper* AValue);
    int TotalPages() const { return FTotalPages; }
    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int AValue);

    void SetMultiPages(int AHorzPages, int AVertPages, bool ADoChangeMode);
    void Zoom(bool AZoomIn);
    void RegisterChanges(TNQXPrintChangeLink* AValue);
    void UnRegisterChanges(TNQXPrintChangeLink* AValue);
    void Change();
    void ResetVars();
    void CheckPrinterHelper() const;

    // Keys of the paint surface (arrows, Page Up/Down, Home, End).
    void ProcessKey(int AKey, Qt::KeyboardModifiers AShift);
    // Wheel rotation in eighths of a degree (120 per notch).
    void DoMouseWheel(int AWheelDelta, Qt::KeyboardModifiers AShift);
    // Paints the view into the off-screen image and returns it.
    const QImage& PaintPages();

    // The view as the last layout pass left it.
    int HorzPages() const { return FHorzPages; }
    int VertPages() const { return FVertPages; }
    int PagePanels() const { return FPagePanels; }
    QRect PageRect(int ASlot) const { return FPageRects.at(ASlot); }
    int PageRectNumber(int ASlot) const { return FPageRectsNumbers.at(ASlot); }
    QScrollBar* HorzScrollBar() const { return FHScroll; }
    QScrollBar* VertScrollBar() const { return FVScroll; }
    bool HorzScrollBarShown() const { return FHScrollShown; }
    bool VertScrollBarShown() const { return FVScrollShown; }
    QWidget* PaintSurface() const;
    // Marks drawn over the pages; dropped when the pages change.
    const std::vector<TNQXPageMark>& Marks() const { return FMarks; }
    void SetMarks(std::vector<TNQXPageMark> AValue);
    // Shows page APage with ASheetFraction of it in view.
    void ShowSheetArea(int APage, const QRectF& ASheetFraction);
    // Counts the times the pages were replaced (new helper, printer change).
    int PagesGeneration() const { return FPagesGeneration; }
    // The screen's pixels per inch the scales are computed from.
    double ScreenPixelsPerInch() const { return FScreenPpi; }

protected:
    void changeEvent(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    class THelperLst;
    class TMyPaintPanel;
    friend class THelperLst;

    void RecalcLayout(TNQXPreviewLayoutReason AReason);
    void GetScreenMetrics();
    void UpdateScrollRanges(int ATotalWidth, int ATotalHeight);
    void ShowScrollBar(bool AHorizontal, bool AShow);
    void ArrangeChildren();
    void HelperRefresh();
    void ScrollBarChange();
    void PlaceGrid(int APageWidthPixels, int APageHeightPixels);
    void PlaceSingle(TNQXPreviewLayoutReason AReason, int APageWidthPixels, int APageHeightPixels);

    std::vector<TNQXPrintChangeLink*> FClients; // not owned
    TNQXPanelEvent FOnChange;
    TNQXPanelEvent FOnResize;
    QScrollBar* FHScroll = nullptr;      // child widget
    QScrollBar* FVScroll = nullptr;      // child widget
    TMyPaintPanel* FPaintPanel = nullptr; // child widget
    bool FHScrollShown = false;
    bool FVScrollShown = false;
    int FScale = 100;
    int FRealScale = 100;
    int FCurrentPage = 0;
    int FTotalPages = 0;
    int FHorzPages = 1;
    int FVertPages = 1;
    int FPagePanels = 1;
    std::vector<TNQXPageMark> FMarks;
    int FPagesGeneration = 0;
    std::vector<QRect> FPageRects;
    std::vector<int> FPageRectsNumbers;
    double FPrinterFullWidthMM = 1;
    double FPrinterFullHeightMM = 1;
    TNQXPrinterHelper* FPrinterHlp = nullptr; // not owned
    TNQXPrinterBase* FPrinter = nullptr;      // not owned
    int FMargin = 20;
    std::unique_ptr<THelperLst> FLst;
    TNQXPrintPreviewMode FMode = pmExactScale;
    QImage FBmp;
    QColor FColor; // invalid: the palette's
    bool FHandleCreated = false;
    bool FDestroing = false;
    int FMouseWheelAcc = 0;
    // Screen metrics of the last pass.
    double FScreenPpi = 96;
    int FScreenWidthPixels = 1;
    int FScreenHeightPixels = 1;
    double FScreenWidthMM = 1;
    double FScreenHeightMM = 1;
    double FKx = 1;
    double FKy = 1;
};

} // namespace printvane
