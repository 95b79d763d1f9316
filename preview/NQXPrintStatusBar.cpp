/*
 * Shows the page number, scale, sheet size and orientation of one preview panel in a status bar.
 * The panels are built in a fixed order from a bitmask, and each is tagged with its enum value
 * plus one so GetPanel can find it again. A change link registered with the preview panel calls
 * UpdateBar on every view change, and UpdateBar reads the panel and its printer to rewrite each
 * text that is shown.
 */
#include "preview/NQXPrintStatusBar.h"

#include "engine/NQXPrinterBase.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "foundation/NQXTypes.h"
#include "preview/NQXPrintPreviewPanel.h"

namespace printvane {

namespace {

constexpr const char* kUnit = "NQXPrintStatusBar";

// Tests bit APanel of the set: 0x05 holds pspPage (bit 0) and pspPageSize (bit 2).
bool Has(TNQXPrintStatusPanels ASet, TNQXPrintStatusPanel APanel)
{
    return ASet & (1u << APanel);
}

} // namespace

TNQXPrintStatusBar::TNQXPrintStatusBar(QWidget* AParent)
    : TNQXCustomStatusBar(AParent)
    , FChangeLink(std::make_unique<TNQXPrintChangeLink>())
{
    FChangeLink->SetOnChange([this](TNQXPrintPreviewPanel*) { PanelChangedHandler(); });
    SetAutoSizeLastPanel(true);
    RebuildPanels();
}

TNQXPrintStatusBar::~TNQXPrintStatusBar()
{
    FChangeLink.reset();
}

void TNQXPrintStatusBar::SetPreviewPanel(TNQXPrintPreviewPanel* AValue)
{
    // The QPointer reads null once the old panel is deleted, so a dead panel is never
    // unregistered.
    if (FPreviewPanel)
        FPreviewPanel->UnRegisterChanges(FChangeLink.get());
    FPreviewPanel = AValue;
    if (FPreviewPanel)
        FPreviewPanel->RegisterChanges(FChangeLink.get());
    // Only repaints; the texts change on the panel's next change notification.
    update();
}

void TNQXPrintStatusBar::SetInfoPanels(TNQXPrintStatusPanels AValue)
{
    // Bits above the four panels are dropped, and an unchanged set skips the rebuild.
    AValue &= kAllPrintStatusPanels;
    if (AValue == FPanels)
        return;
    FPanels = AValue;
    RebuildPanels();
}

void TNQXPrintStatusBar::RebuildPanels()
{
    ClearPanels();
    for (TNQXPrintStatusPanel p : {pspPage, pspScale, pspPageSize, pspOrientation}) {
        if (!Has(FPanels, p))
            continue;
        TNQXStatusPanel* panel = AddPanel();
        panel->SetTag(p + 1);
        // Width grows with screen density: 100 pixels at 96 ppi, 100 * 120 / 96 = 125 at 120 ppi,
        // 150 at 144 ppi.
        panel->SetSize(PixelsPerInch() == 96 ? 100 : 100 * PixelsPerInch() / 96);
    }
}

TNQXStatusPanel* TNQXPrintStatusBar::GetPanel(TNQXPrintStatusPanel AIndex) const
{
    // Searches by tag and returns null when that panel is not in the set.
    for (int i = 0; i < PanelCount(); ++i)
        if (Panel(i)->Tag() == AIndex + 1)
            return Panel(i);
    return nullptr;
}

void TNQXPrintStatusBar::PanelChangedHandler()
{
    UpdateBar();
}

void TNQXPrintStatusBar::UpdateBar()
{
    if (!FPreviewPanel)
        return;
    TNQXPrintPreviewPanel& panel = *FPreviewPanel;
    // Pages are zero-based in the panel but shown one-based: page 0 of 5 is shown as 1 of 5.
    if (TNQXStatusPanel* p = GetPanel(pspPage); p && Has(FPanels, pspPage))
        p->SetText(NQXFormat(NQXText(TNQXText::StatusPage), {panel.CurrentPage() + 1, panel.TotalPages()}));
    // Without a helper there is no printer, and the size and orientation panels are blanked.
    TNQXPrinterBase* printer = panel.PrinterHelper() ? panel.PrinterHelper()->GetPrinter() : nullptr;
    if (TNQXStatusPanel* p = GetPanel(pspPageSize); p && Has(FPanels, pspPageSize)) {
        if (!printer) {
            p->SetText(QString());
        } else {
            double w = printer->PageWidthFullUnits();
            double h = printer->PageHeightFullUnits();
            NQX_ASSERT(printer->Orientation() == poPortrait || printer->Orientation() == poLandscape, kUnit);
            // Landscape swaps the two values, so a portrait 210 by 297 sheet reads 297 by 210.
            if (printer->Orientation() == poLandscape)
                std::swap(w, h);
            // Millimetres are rounded to whole numbers with ties to even (210.5 shows 210), inch
            // values are passed on unrounded, and any other unit asserts and leaves the text as it
            // was.
            if (printer->RealUnits() == unMillimeters)
                p->SetText(NQXFormat(NQXText(TNQXText::StatusPageSizeMm), {RoundTiesEven(w), RoundTiesEven(h)}));
            else if (printer->RealUnits() == unInches)
                p->SetText(NQXFormat(NQXText(TNQXText::StatusPageSizeUnits), {w, h}));
            else
                NQX_ASSERT(false, kUnit);
        }
    }
    if (TNQXStatusPanel* p = GetPanel(pspOrientation); p && Has(FPanels, pspOrientation)) {
        if (!printer)
            p->SetText(QString());
        else
            p->SetText(NQXText(printer->Orientation() == poLandscape ? TNQXText::StatusLandscape
                                                                     : TNQXText::StatusPortrait));
    }
    // Shows RealScale, not Scale.
    if (TNQXStatusPanel* p = GetPanel(pspScale); p && Has(FPanels, pspScale))
        p->SetText(NQXFormat(NQXText(TNQXText::StatusScale), {panel.RealScale()}));
}

} // namespace printvane
