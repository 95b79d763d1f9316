// The preview window and the dialog component that runs it.
//
// TNQXPrintPreviewForm: a toolbar on top, the preview panel in the middle and
// a status bar at the bottom; Escape closes it. Its child widgets are owned
// through Qt's parent chain.
//
// TNQXPrintPreviewDialog: builds the form for one Execute (owned while it
// runs), gives its panel the printer's helper for the modal run only, and
// returns false when the window was closed (Escape, close button, close box).
#pragma once

#include "platform/object/LibraryExport.h"
#include "preview/NQXPrintBaseDialog.h"
#include "preview/NQXPrintPreviewPanel.h" // the toolbar's header needs it whole
#include "preview/NQXPrintToolBar.h"

#include <QColor>
#include <QDialog>

#include <memory>

namespace printvane {

class TNQXPrinter;
class TNQXPrintPreviewPanel;
class TNQXPrintStatusBar;
class TNQXPrintToolBar;

// The window's toolbar: every item but Close (the window has its own) and Find.
constexpr TNQXPrintToolBarItems kPreviewFormToolBarItems = kAllToolBarItems & ~(1u << tbClose) & ~(1u << tbFind);

class PRINTVANE_EXPORT TNQXPrintPreviewForm : public QDialog {
public:
    explicit TNQXPrintPreviewForm(QWidget* AParent = nullptr);
    ~TNQXPrintPreviewForm() override;

    TNQXPrintStatusBar* StatusBar() const { return FStatusBar; }
    TNQXPrintPreviewPanel* PrintPanel() const { return FPrintPanel; }
    TNQXPrintToolBar* ToolBar() const { return FToolBar; }

    void FormKeyDown(int AKey, Qt::KeyboardModifiers AShift);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TNQXPrintPreviewPanel* FPrintPanel; // child widget
    TNQXPrintStatusBar* FStatusBar;     // child widget
    TNQXPrintToolBar* FToolBar;         // child widget
};

class PRINTVANE_EXPORT TNQXPrintPreviewDialog : public TNQXPrintBaseDialog {
public:
    explicit TNQXPrintPreviewDialog(TComponent* AOwner);
    ~TNQXPrintPreviewDialog() override;

    // The base dialog's printer; one of another class is an invalid cast (std::bad_cast).
    TNQXPrinter* Printer() const;
    void SetPrinter(TNQXPrinterBase* AValue) override;
    void SetPrinterComponent(TNQXPrinter* AValue);

    bool UseFontIcons() const { return FUseFontIcons; }
    void SetUseFontIcons(bool AValue) { FUseFontIcons = AValue; }
    // Invalid (the default): the palette's text colour, as the toolbar has it.
    QColor FontIconsColor() const { return FFontIconsColor; }
    void SetFontIconsColor(const QColor& AValue) { FFontIconsColor = AValue; }

    // The toolbar's items in the window of the next run.
    TNQXPrintToolBarItems ToolBarItems() const { return FToolBarItems; }
    void SetToolBarItems(TNQXPrintToolBarItems AValue) { FToolBarItems = AValue; }

    // The window of the current run, null outside one.
    TNQXPrintPreviewForm* GetDialogForm() const { return FPreviewDlg.get(); }
    void ShowModal();

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void DoShow() override;
    bool DoExecute(QWidget* AParentWnd) override;
    void DoClose() override;

private:
    std::unique_ptr<TNQXPrintPreviewForm> FPreviewDlg;
    QColor FFontIconsColor;
    bool FUseFontIcons = true;
    TNQXPrintToolBarItems FToolBarItems = kPreviewFormToolBarItems;
};

} // namespace printvane
