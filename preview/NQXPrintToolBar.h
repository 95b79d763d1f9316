// TNQXPrintToolBar: the preview window's command bar. Bound to one preview
// panel (not owned) through a change link it owns, it offers printing and the
// printer's dialogs, saving a page, the modes, zooming and paging, and keeps
// its buttons, page number box and scale box in step with the panel. Owns the
// inner bar (and with it every button and box) and its two image lists.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QToolButton;

namespace printvane {

class TNQXPrintChangeLink;
class TNQXPrintPreviewPanel;
class TNQXPrintToolBar;
class TNQXPrinterHelper;
class TNQXPrintFindBox;
class TNQXShSpinEdit;

enum TNQXPrintToolBarItem : std::uint8_t {
    tbPrint,
    tbPrintSetup,
    tbPageSettings,
    tbSave,
    tbZoom100,
    tbZoomTextWidth,
    tbWholePage,
    tbTwoPages,
    tbMultiPages,
    tbZoomOut,
    tbZoomIn,
    tbPageFirst,
    tbPagePrev,
    tbPageNext,
    tbPageLast,
    tbPageSpin,
    tbScaleCombo,
    tbClose,
    tbFind, // the find box; Ctrl+F in the window focuses it
};
using TNQXPrintToolBarItems = std::uint32_t; // bit (1 << item)
constexpr TNQXPrintToolBarItems kAllToolBarItems = (1u << 19) - 1;
constexpr TNQXPrintToolBarItems kDefaultToolBarItems = kAllToolBarItems & ~(1u << tbZoomTextWidth) & ~(1u << tbFind);

// Carries every button, separator and box of its toolbar.
class PRINTVANE_EXPORT TNQXPrintInnerToolBar : public QToolBar {
public:
    explicit TNQXPrintInnerToolBar(TNQXPrintToolBar* AOwner);
    // The display density changed by AMultiplier / ADivider: icons and boxes follow.
    void ChangeScale(int AMultiplier, int ADivider);

private:
    TNQXPrintToolBar* FPrintTB;
};

class PRINTVANE_EXPORT TNQXPrintToolBar : public QWidget {
public:
    explicit TNQXPrintToolBar(QWidget* AParent = nullptr);
    ~TNQXPrintToolBar() override;

    // Runs a printer dialog (tbPrint, tbPrintSetup, tbPageSettings) for a
    // helper. Process-wide; the dialogs set it. Without one those buttons
    // stay disabled.
    using TPrinterDialogHook = std::function<void(TNQXPrintToolBarItem AItem, TNQXPrinterHelper& AHelper)>;
    static void SetPrinterDialogHook(TPrinterDialogHook AHook);
    static const TPrinterDialogHook& PrinterDialogHook();

    // The save flow's questions; the defaults are the file dialog and a Yes/No box.
    using TFileNameChooser = std::function<QString(const QString& AFilter, const QString& ADefaultExt)>;
    using TConfirmation = std::function<bool(const QString& AText)>;
    void SetSaveFileChooser(TFileNameChooser AValue) { FSaveFileChooser = std::move(AValue); }
    void SetConfirmation(TConfirmation AValue) { FConfirmation = std::move(AValue); }

    TNQXPrintToolBarItems DisplayItems() const { return FItems; }
    void SetDisplayItems(TNQXPrintToolBarItems AValue);
    bool Flat() const { return FFlat; }
    void SetFlat(bool AValue);
    TNQXPrintPreviewPanel* PreviewPanel() const { return FPreviewPanel; }
    void SetPreviewPanel(TNQXPrintPreviewPanel* AValue);
    bool UseFontIcons() const { return FUseFontIcons; }
    void SetUseFontIcons(bool AValue);
    // The glyphs' colour: by default (an invalid colour) the palette's text
    // colour for the buttons' face, redrawn when the palette changes, so a
    // dark palette gives light icons.
    QColor FontIconsColor() const;
    void SetFontIconsColor(const QColor& AValue);

    void UpdateBar();
    // The first button of AIndex, or null.
    QToolButton* GetButton(TNQXPrintToolBarItem AIndex) const;
    int GetButtonHeight() const;

    TNQXPrintInnerToolBar* InnerBar() const { return FToolBar; }
    TNQXShSpinEdit* PageSpin() const { return FPageSpin; }
    QComboBox* ScaleCombo() const { return FScaleCombo; }
    TNQXPrintFindBox* FindBox() const { return FFindBox; }
    int ImageSize() const { return FImgSize; }
    const QList<QImage>& Images() const { return FImages; }
    const QList<QImage>& DisabledImages() const { return FDisabledImages; }
    // The inner bar left to right: item ordinals, -1 for a separator.
    QList<int> BarItems() const;

    // Runs the action of an item as a click would.
    void ItemClick(int ATag);

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    friend class TNQXPrintInnerToolBar;

    void RebuildItems();
    void RebuildIcons();
    void ApplyIcons();
    void FillScaleCombo();
    void ApplyScaleCombo();
    void ScaleComboEnter();
    void SetScaleComboTextFromPanel();
    void SavePage();
    void ShowModePopup();
    void PanelChanged();

    TNQXPrintToolBarItems FItems = kDefaultToolBarItems;
    std::unique_ptr<TNQXPrintChangeLink> FChangeLink;
    QPointer<TNQXPrintPreviewPanel> FPreviewPanel; // not owned
    bool FFlat = true;
    std::vector<QToolButton*> FBtnList; // on the inner bar
    TNQXShSpinEdit* FPageSpin = nullptr; // on the inner bar
    QComboBox* FScaleCombo = nullptr;    // on the inner bar
    TNQXPrintFindBox* FFindBox = nullptr; // on the inner bar
    int FComboCmdStart = 0;
    int FComboCmdEnd = 0;
    std::vector<TNQXPrintToolBarItem> FComboCmd;
    QList<QImage> FImages;
    QList<QImage> FDisabledImages;
    int FImgSize = 18;
    TNQXPrintInnerToolBar* FToolBar = nullptr; // child widget
    bool FUseFontIcons = true;
    QColor FFontIconsColor; // invalid: the palette's
    // UpdateBar's own changes to the boxes do not move the panel.
    bool FUpdating = false;
    TFileNameChooser FSaveFileChooser;
    TConfirmation FConfirmation;
};

} // namespace printvane
