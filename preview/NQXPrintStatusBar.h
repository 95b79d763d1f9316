// TNQXPrintStatusBar: the preview window's information line (page, scale,
// sheet size, orientation). Follows one preview panel (not owned) through a
// change link that it owns.
#pragma once

#include "platform/object/LibraryExport.h"
#include "preview/NQXCustomStatusBar.h"

#include <QPointer>

#include <cstdint>
#include <memory>

namespace printvane {

class TNQXPrintChangeLink;
class TNQXPrintPreviewPanel;

enum TNQXPrintStatusPanel : std::uint8_t { pspPage, pspScale, pspPageSize, pspOrientation };
using TNQXPrintStatusPanels = std::uint8_t; // bit (1 << panel)
constexpr TNQXPrintStatusPanels kAllPrintStatusPanels = 0x0F;

class PRINTVANE_EXPORT TNQXPrintStatusBar : public TNQXCustomStatusBar {
public:
    explicit TNQXPrintStatusBar(QWidget* AParent = nullptr);
    ~TNQXPrintStatusBar() override;

    TNQXPrintPreviewPanel* PreviewPanel() const { return FPreviewPanel; }
    void SetPreviewPanel(TNQXPrintPreviewPanel* AValue);
    TNQXPrintStatusPanels InfoPanels() const { return FPanels; }
    void SetInfoPanels(TNQXPrintStatusPanels AValue);

    void UpdateBar();
    TNQXStatusPanel* GetPanel(TNQXPrintStatusPanel AIndex) const;

private:
    void RebuildPanels();
    void PanelChangedHandler();

    QPointer<TNQXPrintPreviewPanel> FPreviewPanel; // not owned
    std::unique_ptr<TNQXPrintChangeLink> FChangeLink;
    TNQXPrintStatusPanels FPanels = kAllPrintStatusPanels;
};

} // namespace printvane
