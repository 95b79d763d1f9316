/*
 * TNQXPrinter turns a renderer's pages into printed or saved pages, each framed by a header and a
 * footer. PreparePages stores the renderer, measures the header and footer on a scratch metafile
 * at the reference resolution, and asks the renderer to lay out the content area left between
 * them. FinalizePages undoes this and restores the previous current printer. RecordPage draws one
 * page (header, content, footer) into a metafile and can keep a most-recently-used list of
 * recordings; DrawPage, PrintPages and SavePage all go through it. PreparePages must come before
 * any page call, and FinalizePages before preparing again; BeginDoc and EndDoc bracket output to
 * the system printer.
 */
#include "engine/NQXPrinter.h"

#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/UpdateScope.h"
#include "platform/printer/Locale.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/printer/Printer.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

namespace printvane {

namespace {

constexpr const char* kUnit = "NQXPrinter";

} // namespace

// The margins and both template blocks are created with this printer as their owner. FOldUnits
// records the starting units so that AdaptMargins can convert the margins on a later units change.
TNQXPrinter::TNQXPrinter(TComponent* AOwner)
    : TNQXPrinterBase(AOwner)
    , FPageMargins(std::make_unique<TNQXPageMargins>(this))
    , FHeader(std::make_unique<TNQXPageTemplateBlock>(this))
    , FFooter(std::make_unique<TNQXPageTemplateBlock>(this))
    , FHelper(std::make_unique<TPrinterHelper>(this))
    , FOldUnits(RealUnits())
{
    UpdatePrintableArea();
}

TNQXPrinter::~TNQXPrinter()
{
    // Watchers (print tasks) may still finalize their pages on us.
    BeforeDestruction();
    // Restores the saved printer only if PreparePages swapped it in and nothing else has replaced
    // the system printer since.
    if (FOldSysPrinterSaved && CurrentPrinter() == &GetSysPrinter())
        SetCurrentPrinter(FOldSysPrinter);
}

void TNQXPrinter::SetMargins(const TNQXPageMargins* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    // Only the values are copied, so the owned object keeps its identity; passing the owned object
    // itself does nothing.
    if (AValue != FPageMargins.get())
        FPageMargins->Assign(AValue);
}

void TNQXPrinter::SetHeader(const TNQXPageTemplateBlock* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    if (AValue != FHeader.get())
        FHeader->Assign(AValue);
}

void TNQXPrinter::SetFooter(const TNQXPageTemplateBlock* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    if (AValue != FFooter.get())
        FFooter->Assign(AValue);
}

// These four guards raise when a call arrives in the wrong state: prepared versus finalized pages,
// and an open versus a closed document.
void TNQXPrinter::CheckPrepared() const
{
    if (!FPagesPrepared)
        RaiseNQXError(TNQXText::CallPreparePages);
}

void TNQXPrinter::CheckNotPrepared() const
{
    if (FPagesPrepared)
        RaiseNQXError(TNQXText::CallFinalizePages);
}

void TNQXPrinter::CheckDocOpen() const
{
    if (!FDocStarted)
        RaiseNQXError(TNQXText::CallBeginDoc);
}

void TNQXPrinter::CheckNoDoc() const
{
    if (FDocStarted)
        RaiseNQXError(TNQXText::CallEndDoc);
}

// Example: with n = 5, AStart = 3 and ACount = 3, the check 3 > 5 - 3 fails, so the call raises
// and reports pages 3..5 of 5.
void TNQXPrinter::CheckPagesRange(TNQXPrintOperationRange ARange, int AStart, int ACount) const
{
    const int n = GetPagesCount(ARange);
    // ACount > n - AStart: the sum AStart + ACount may not fit an int.
    if (AStart < 0 || AStart >= n || ACount <= 0 || ACount > n - AStart)
        RaiseNQXErrorFmt(TNQXText::BadPagesRange, {AStart, qint64(AStart) + ACount - 1, n});
}

void TNQXPrinter::PreparePages(TNQXPrintRendererBase* ARenderer)
{
    CheckSysPrinter();
    CheckNotPrepared();
    NQX_ASSERT(ARenderer != nullptr, kUnit);
    FRenderer = ARenderer;
    // Layout runs before FPagesPrepared is set, so a failed assertion inside it leaves the printer
    // unprepared.
    RecalcPages();
    FPagesPrepared = true;
    // SetCurrentPrinter returns the previous printer, which is kept for FinalizePages and the
    // destructor to restore.
    FOldSysPrinter = SetCurrentPrinter(&GetSysPrinter());
    FOldSysPrinterSaved = true;
}

void TNQXPrinter::FinalizePages()
{
    CheckSysPrinter();
    CheckPrepared();
    // FreePages still sees FRenderer here, so the renderer's own FinalizePages runs before the
    // pointer is dropped.
    FreePages();
    FRenderer = nullptr;
    FPagesPrepared = false;
    if (FOldSysPrinterSaved) {
        SetCurrentPrinter(FOldSysPrinter);
        FOldSysPrinter = nullptr;
        FOldSysPrinterSaved = false;
    }
}

int TNQXPrinter::GetPagesCount(TNQXPrintOperationRange ARange) const
{
    CheckSysPrinter();
    CheckPrepared();
    NQX_ASSERT(ARange == orSelection || ARange == orAll, kUnit);
    // Returns the counts cached by RecalcPages; the renderer is not asked again.
    return ARange == orAll ? FPagesCount : FSelectedPagesCount;
}

int TNQXPrinter::ReferenceDpiX() const
{
    // PixPerUnit counts pixels per unit, so in millimetres it is scaled up to pixels per inch; for
    // example, 11.811 px/mm × 25.4 = 300 dpi. Exact halves round to even.
    return RoundTiesEven(PixPerUnitX() * (RealUnits() == unMillimeters ? kMillimetersPerInch : 1.0));
}

int TNQXPrinter::ReferenceDpiY() const
{
    return RoundTiesEven(PixPerUnitY() * (RealUnits() == unMillimeters ? kMillimetersPerInch : 1.0));
}

void TNQXPrinter::FillTemplateVars(TNQXPageTemplateBlock& ABlock)
{
    TStringList& vars = ABlock.Vars();
    // The update bracket lets listeners see the whole refill as one change rather than six.
    vars.BeginUpdate();
    vars.Clear();
    // Page numbers are shown one-based: an FCurrentPage of 0 gives "[Page]=1".
    vars.Add(QStringLiteral("[Page]=") + QString::number(FCurrentPage + 1));
    vars.Add(QStringLiteral("[PagesCount]=") + QString::number(FPagesCount));
    vars.Add(QStringLiteral("[Title]=") + Title());
    // Read and formatted once a second: every page of every block asks, and
    // the local time costs a look at the time zone.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != FShownSecond) {
        FShownSecond = second;
        const QDateTime now = QDateTime::currentDateTime();
        // The date text is formatted again only when the day changes, and the time text only when
        // the second changes.
        if (now.date() != FShownDate) {
            FShownDate = now.date();
            FShownDateText = detail::FormatShortDate(FShownDate);
        }
        // Milliseconds are dropped so that two reads within the same second compare equal.
        const QTime time(now.time().hour(), now.time().minute(), now.time().second());
        if (time != FShownTime) {
            FShownTime = time;
            FShownTimeText = detail::FormatLongTime(time);
        }
    }
    vars.Add(QStringLiteral("[Date]=") + FShownDateText);
    vars.Add(QStringLiteral("[DateTime]=") + FShownDateText + u' ' + FShownTimeText);
    vars.EndUpdate();
}

void TNQXPrinter::RecalcPages()
{
    // Header and footer are measured with the widest page number they can show.
    FCurrentPage = 10000;
    FillTemplateVars(*FHeader);
    FillTemplateVars(*FFooter);
    FCurrentPage = 0;
    if (!FRenderer) {
        FPagesCount = 0;
        FSelectedPagesCount = 0;
        return;
    }
    // Kept recordings belong to the old layout.
    FKeptPages.clear();
    try {
        FMetafile = std::make_unique<TMetafile>();
        FMetafile->SetWidth(PageWidthFullPixels());
        FMetafile->SetHeight(PageHeightFullPixels());
        {
            // The canvas is scoped so that it is finished before the page counts are read.
            TMetafileCanvas canvas(*FMetafile, ReferenceDpiX(), ReferenceDpiY());
            canvas.Font().SetPixelsPerInch(ReferenceDpiY());
            const QRect m = UnitsToPixelsRect(Margins().MarginRect());
            // The frame is the page minus the margins, with an inclusive bottom-right corner.
            // Example: a 2550-pixel width with margins of 150 on each side spans x = 150..2399.
            FFrameRect = QRect(QPoint(m.left(), m.top()),
                               QPoint(PageWidthFullPixels() - m.right() - 1, PageHeightFullPixels() - m.bottom() - 1));
            // Each block is capped at a quarter of the printable height, so together they take at
            // most half of it.
            const int quarter = PageHeightPrintablePixels() / 4;
            FHeadH = std::min(FHeader->MeasureHeight(canvas, FFrameRect), quarter);
            FFootH = std::min(FFooter->MeasureHeight(canvas, FFrameRect), quarter);
            // The content area is the printable height minus the header and footer heights.
            FRenderer->PreparePages(PageWidthPrintablePixels(), PageHeightPrintablePixels() - FHeadH - FFootH, canvas);
        }
        FPagesCount = FRenderer->GetPagesCount(orAll);
        FSelectedPagesCount = FRenderer->GetPagesCount(orSelection);
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const std::exception&) {
        // A renderer that cannot build its pages leaves the printer prepared
        // with none.
        FMetafile.reset();
        FPagesCount = 0;
        FSelectedPagesCount = 0;
    }
}

void TNQXPrinter::FreePages()
{
    FKeptPages.clear();
    if (FRenderer)
        FRenderer->FinalizePages();
    FMetafile.reset();
    FPagesCount = 0;
    FSelectedPagesCount = 0;
}

void TNQXPrinter::DrawPage(TNQXPrintOperationRange ARange, int APage, TCanvas& ACanvas, const QRect& ARect)
{
    ACanvas.StretchDraw(ARect, RecordPage(ARange, APage));
}

const TMetafile& TNQXPrinter::RecordPage(TNQXPrintOperationRange ARange, int APage)
{
    CheckSysPrinter();
    CheckPrepared();
    // With no metafile, every page call gets the same empty picture.
    if (!FMetafile) {
        static const TMetafile none; // the preparation failed: there is no page to draw
        return none;
    }
    for (auto it = FKeptPages.begin(); it != FKeptPages.end(); ++it) {
        // The title is part of the key because a template may show [Title]; after a title change,
        // old recordings no longer match.
        if (it->Range != ARange || it->Page != APage || it->Title != Title())
            continue;
        *FMetafile = *it->Picture; // shares the recording
        // Moves the hit to the front to keep the most recently used order: for [A, B, C], a hit on
        // C gives [C, A, B].
        std::rotate(FKeptPages.begin(), it, it + 1);
        return *FMetafile;
    }
    FMetafile->Clear();
    try {
        // One canvas records page after page: what it measured of the
        // fonts stays. A new one for another resolution or page size.
        if (!FPageCanvas || !FPageCanvas->CanRestart(*FMetafile, ReferenceDpiX(), ReferenceDpiY()))
            FPageCanvas = std::make_unique<TMetafileCanvas>(*FMetafile, ReferenceDpiX(), ReferenceDpiY());
        else
            FPageCanvas->Restart(*FMetafile);
        TMetafileCanvas& canvas = *FPageCanvas;
        canvas.Font().SetPixelsPerInch(ReferenceDpiY());
        // Set before filling the fields so that [Page] shows APage + 1.
        FCurrentPage = APage;
        FillTemplateVars(*FHeader);
        FillTemplateVars(*FFooter);
        canvas.Brush().SetColor(Qt::white);
        canvas.Brush().SetStyle(bsSolid);
        // Paints the whole sheet white before the blocks and content draw over it.
        canvas.FillRect(QRect(0, 0, PageWidthFullPixels(), PageHeightFullPixels()));
        const int left = FFrameRect.left();
        // right and bottom are exclusive edges, hence the -1 when building inclusive rects below.
        const int right = FFrameRect.left() + FFrameRect.width();
        const int top = FFrameRect.top();
        const int bottom = FFrameRect.top() + FFrameRect.height();
        FHeader->DrawBlock(canvas, QRect(QPoint(left, top), QPoint(right - 1, top + FHeadH - 1)));
        // Content starts just under the header, at the frame's left edge.
        FRenderer->DrawPage(ARange, APage, QPoint(left, top + FHeadH), canvas);
        // The footer ends at the frame bottom, FFootH pixels tall.
        FFooter->DrawBlock(canvas, QRect(QPoint(left, bottom - FFootH), QPoint(right - 1, bottom - 1)));
        canvas.Finish();
    } catch (...) {
        // The next call then builds a fresh canvas instead of restarting one that is half used.
        FPageCanvas.reset(); // ends what it recorded into the page, as a canvas of its own would
        throw;
    }
    if (FRecordedPagesKept > 0) {
        // When the list is full it is trimmed to one fewer before the insert. With a limit of 3
        // and 3 entries, it goes to 2 and then back to 3, dropping the least recently used.
        if (int(FKeptPages.size()) >= FRecordedPagesKept)
            FKeptPages.resize(size_t(FRecordedPagesKept - 1));
        FKeptPages.insert(FKeptPages.begin(),
                          TKeptPage{ARange, APage, Title(), std::make_shared<const TMetafile>(*FMetafile)});
    }
    return *FMetafile;
}

void TNQXPrinter::SetRecordedPagesKept(int AValue)
{
    // Negative limits become 0, which turns keeping off; shrinking drops entries from the least
    // recently used end.
    FRecordedPagesKept = std::max(0, AValue);
    if (int(FKeptPages.size()) > FRecordedPagesKept)
        FKeptPages.resize(size_t(FRecordedPagesKept));
}

void TNQXPrinter::PrintPages(TNQXPrintOperationRange ARange, int AStart, int ACount)
{
    CheckSysPrinter();
    CheckPrepared();
    CheckPagesRange(ARange, AStart, ACount);
    // A document is opened and closed here only if the caller has not already begun one.
    const bool ownDoc = !FDocStarted;
    if (ownDoc)
        BeginDoc();
    try {
        const QRect sheet(0, 0, PageWidthFullPixels(), PageHeightFullPixels());
        for (int p = AStart; p < AStart + ACount; ++p) {
            DrawPage(ARange, p, GetSysPrinter().Canvas(), sheet);
            // Sheets are separated but none is added after the last one. For AStart = 2 and ACount
            // = 3, pages 2, 3 and 4 print, with NewPage after 2 and 3.
            if (p < AStart + ACount - 1)
                GetSysPrinter().NewPage();
        }
    } catch (...) {
        // On failure, only a document this call opened is closed, and only if it is still open.
        if (ownDoc && FDocStarted)
            EndDoc();
        throw;
    }
    if (ownDoc)
        EndDoc();
}

void TNQXPrinter::SavePage(TNQXPrintOperationRange ARange, int APage, const QString& AFileName)
{
    CheckSysPrinter();
    CheckPrepared();
    CheckPagesRange(ARange, APage, 1);
    RecordPage(ARange, APage).SaveToFile(AFileName);
}

void TNQXPrinter::BeginDoc()
{
    CheckSysPrinter();
    CheckPrepared();
    CheckNoDoc();
    GetSysPrinter().SetTitle(Title());
    GetSysPrinter().BeginDoc();
    FDocStarted = true;
}

void TNQXPrinter::EndDoc()
{
    CheckSysPrinter();
    CheckPrepared();
    CheckDocOpen();
    // Cleared first, so a failing system EndDoc still leaves this printer with no open document.
    FDocStarted = false;
    GetSysPrinter().EndDoc();
}

void TNQXPrinter::SettingsChanged()
{
    // Loaded calls this method once loading ends.
    if (IsLoading())
        return; // rebuilt once when loading ends
    TUpdateScope update(*this);
    // Prepared state survives: the renderer is finalized and then laid out again for the new
    // printable area.
    FreePages();
    UpdatePrintableArea();
    RecalcPages();
    AddChanges(ChangeKinds({pcPrintableArea}));
    TNQXPrinterBase::SettingsChanged();
}

void TNQXPrinter::Loaded()
{
    TNQXPrinterBase::Loaded();
    SettingsChanged();
}

void TNQXPrinter::PrinterInfoChanged(TNQXPrinterChangeKinds AChanges)
{
    TUpdateScope update(*this);
    // Margins are adapted before the printable area is recomputed and the pages are rebuilt.
    AdaptMargins(AChanges);
    UpdatePrintableArea();
    FreePages();
    RecalcPages();
}

void TNQXPrinter::AdaptMargins(TNQXPrinterChangeKinds AChanges)
{
    // Only a change of units alone, where the units actually differ, converts the existing
    // margins; any other change resets them to defaults.
    if (AChanges != ChangeKinds({pcUnits}) || FOldUnits == RealUnits()) {
        FPageMargins->ResetToDefaults();
        return;
    }
    const TNQXMeasureUnits previous = FOldUnits;
    FOldUnits = Units();
    NQX_ASSERT(RealUnits() == unInches || RealUnits() == unMillimeters, kUnit);
    auto convert = [&](double side) {
        return detail::ConvertForUnitsChange(side, previous, RealUnits(), kPageMarginDefaults,
                                                   PrinterInfo().SystemUnits);
    };
    const TNQXDoubleRect m = FPageMargins->MarginRect();
    const TNQXDoubleRect r{convert(m.Left), convert(m.Top), convert(m.Right), convert(m.Bottom)};
    FPageMargins->SetMarginRect(r);
}

TNQXDoubleRect TNQXPrinter::GetMarginsUnits() const
{
    // The null check covers calls made before the margins exist, which fall back to the base
    // values.
    return FPageMargins ? FPageMargins->MarginRect() : TNQXPrinterBase::GetMarginsUnits();
}

const TClassInfo& TNQXPrinter::StaticClassInfo()
{
    // Publishes Margins, Header and Footer as stored sub-objects and registers a factory that
    // creates the printer for an owner.
    static const TClassInfo info{
        QStringLiteral("TNQXPrinter"),
        &TNQXPrinterBase::StaticClassInfo(),
        {detail::Object<TNQXPrinter, TNQXPageMargins>(QStringLiteral("Margins"), &TNQXPrinter::Margins),
         detail::Object<TNQXPrinter, TNQXPageTemplateBlock>(QStringLiteral("Header"), &TNQXPrinter::Header),
         detail::Object<TNQXPrinter, TNQXPageTemplateBlock>(QStringLiteral("Footer"), &TNQXPrinter::Footer)},
        [](TComponent* AOwner) -> TComponent* { return new TNQXPrinter(AOwner); }};
    return info;
}

const TClassInfo& TNQXPrinter::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
