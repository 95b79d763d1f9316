// TNQXPrinter: the printer component a host places on its form. Owns the page
// margins, the header and footer blocks, its helper and the one page metafile;
// runs the page pipeline: a renderer (never owned) lays content out for the
// space between header and footer, then any page is re-recorded on demand and
// stretched onto a canvas, printed on the system printer or saved as a file.
#pragma once

#include "engine/NQXPrintRenderer.h"
#include "engine/NQXPrinterBase.h"
#include "platform/object/LibraryExport.h"

#include <QDate>
#include <QRect>
#include <QTime>

#include <functional>
#include <memory>
#include <vector>

namespace printvane {

class TMetafile;
class TMetafileCanvas;
class TNQXPrintBaseDialog;
class TNQXPageMargins;
class TNQXPageTemplateBlock;
class TNQXPrinterHelper;
class TPrinter;

class PRINTVANE_EXPORT TNQXPrinter : public TNQXPrinterBase {
public:
    explicit TNQXPrinter(TComponent* AOwner);
    ~TNQXPrinter() override;

    TNQXPageMargins& Margins() const { return *FPageMargins; }
    TNQXPageTemplateBlock& Header() const { return *FHeader; }
    TNQXPageTemplateBlock& Footer() const { return *FFooter; }
    // Copy into the owned objects; a missing argument raises "Argument can not be nil".
    void SetMargins(const TNQXPageMargins* AValue);
    void SetHeader(const TNQXPageTemplateBlock* AValue);
    void SetFooter(const TNQXPageTemplateBlock* AValue);
    TNQXPrinterHelper& PrinterHelper() const { return *FHelper; }

    void PreparePages(TNQXPrintRendererBase* ARenderer);
    void FinalizePages();
    bool PagesPrepared() const { return FPagesPrepared; }
    int GetPagesCount(TNQXPrintOperationRange ARange) const;
    // Draws page APage scaled into ARect (Qt rectangle, device pixels) of ACanvas.
    void DrawPage(TNQXPrintOperationRange ARange, int APage, TCanvas& ACanvas, const QRect& ARect);
    // Page APage as a picture of the full page at the reference resolution;
    // valid until the next page is drawn or the pages are freed. Empty when
    // the preparation failed.
    const TMetafile& RecordPage(TNQXPrintOperationRange ARange, int APage);
    // Pages recorded lately are kept to be drawn again without recording
    // (the preview repaints the same few pages): at most AValue of them, 0
    // (the default) keeps none. Dropped when the pages are prepared or freed.
    void SetRecordedPagesKept(int AValue);
    int RecordedPagesKept() const { return FRecordedPagesKept; }
    int RecordedPagesHeld() const { return int(FKeptPages.size()); }
    void PrintPages(TNQXPrintOperationRange ARange, int AStart, int ACount);
    // Writes one page; the format follows the extension (.wmf, .emf, .pdf, .svg, .png).
    void SavePage(TNQXPrintOperationRange ARange, int APage, const QString& AFileName);
    void BeginDoc();
    void EndDoc();
    bool DocStarted() const { return FDocStarted; }

    // Runs the modal preview of the prepared pages; AConfigure, when given,
    // receives the dialog just before it runs. False when the window was closed.
    bool ExecPreviewDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure);
    bool ExecPreviewDlg();
    // The setting dialogs, each run for this printer; AConfigure, when given,
    // receives the filled dialog just before it runs. True when confirmed.
    // Defined beside the dialogs (dialogs/), which this unit does not include.
    bool ExecPageSetupDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure);
    bool ExecPageSetupDlg();
    bool ExecPrintDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure);
    bool ExecPrintDlg();
    bool ExecPrintSetupDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure);
    bool ExecPrintSetupDlg();

    // Fills the block's field values for the current page.
    void FillTemplateVars(TNQXPageTemplateBlock& ABlock);

    // Header and footer heights and the frame (page minus margins), in
    // printer pixels, as the last preparation measured them.
    int HeaderHeightPixels() const { return FHeadH; }
    int FooterHeightPixels() const { return FFootH; }
    QRect FrameRectPixels() const { return FFrameRect; }

    void SettingsChanged() override;
    void Loaded() override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void PrinterInfoChanged(TNQXPrinterChangeKinds AChanges) override;
    TNQXDoubleRect GetMarginsUnits() const override;

private:
    void CheckPrepared() const;
    void CheckNotPrepared() const;
    void CheckDocOpen() const;
    void CheckNoDoc() const;
    void CheckPagesRange(TNQXPrintOperationRange ARange, int AStart, int ACount) const;
    void RecalcPages();
    void FreePages();
    void AdaptMargins(TNQXPrinterChangeKinds AChanges);
    int ReferenceDpiX() const;
    int ReferenceDpiY() const;

    std::unique_ptr<TNQXPageMargins> FPageMargins;
    std::unique_ptr<TNQXPageTemplateBlock> FHeader;
    std::unique_ptr<TNQXPageTemplateBlock> FFooter;
    std::unique_ptr<TNQXPrinterHelper> FHelper;
    bool FPagesPrepared = false;
    bool FDocStarted = false;
    int FPagesCount = 0;
    int FSelectedPagesCount = 0;
    TNQXPrintRendererBase* FRenderer = nullptr; // not owned
    std::unique_ptr<TMetafile> FMetafile;
    // Records the pages into FMetafile, finished after each; kept between
    // pages for what it measured of fonts.
    std::unique_ptr<TMetafileCanvas> FPageCanvas;
    int FCurrentPage = 0;
    int FHeadH = 0;
    int FFootH = 0;
    QRect FFrameRect;
    TNQXMeasureUnits FOldUnits = unMillimeters;
    TPrinter* FOldSysPrinter = nullptr; // not owned
    struct TKeptPage {
        TNQXPrintOperationRange Range;
        int Page;
        QString Title;
        std::shared_ptr<const TMetafile> Picture;
    };
    int FRecordedPagesKept = 0;
    std::vector<TKeptPage> FKeptPages; // the latest first
    qint64 FShownSecond = -1; // seconds since the epoch the texts below were read at
    QDate FShownDate;
    QString FShownDateText;
    QTime FShownTime;
    QString FShownTimeText;
    bool FOldSysPrinterSaved = false;
};

} // namespace printvane
