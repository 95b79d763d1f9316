// TNQXPrintBaseDialog: the common base of the suite's dialog components. A
// non-visual component bound to a printer (not owned, watched through free
// notification); Execute runs DoShow, DoExecute and DoClose in that order.
#pragma once

#include "foundation/NQXCustomComponent.h"
#include "platform/object/LibraryExport.h"

#include <functional>

class QWidget;

namespace printvane {

class TNQXPrinterBase;
class TNQXPrintBaseDialog;

// Receives a dialog about to run.
using TNQXDlgConfigure = std::function<void(TNQXPrintBaseDialog* ADialog)>;

class PRINTVANE_EXPORT TNQXPrintBaseDialog : public TComponent {
public:
    explicit TNQXPrintBaseDialog(TComponent* AOwner);
    ~TNQXPrintBaseDialog() override;

    // Picks the active window as parent.
    bool Execute();
    // DoShow, DoExecute, DoClose; DoClose does not run when DoExecute raises.
    virtual bool Execute(QWidget* AParentWnd);

    TNQXPrinterBase* Printer() const { return FPrinter; }
    virtual void SetPrinter(TNQXPrinterBase* AValue);

    const TNotifyEvent& OnShow() const { return FOnShow; }
    void SetOnShow(TNotifyEvent AValue) { FOnShow = std::move(AValue); }
    const TNotifyEvent& OnClose() const { return FOnClose; }
    void SetOnClose(TNotifyEvent AValue) { FOnClose = std::move(AValue); }

    const TNQXAboutVar& About() const { return FAbout; }
    void SetAbout(const TNQXAboutVar&) {}

    void Notification(TComponent* AComponent, TOperation AOperation) override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    virtual void DoShow();
    virtual bool DoExecute(QWidget* AParentWnd) = 0;
    virtual void DoClose();
    // Raises "Printer property should be assigned for this operation" without a printer.
    void CheckPrinter() const;
    void Destroying() override;

private:
    TNQXPrinterBase* FPrinter = nullptr; // not owned
    TNotifyEvent FOnShow;
    TNotifyEvent FOnClose;
    TNQXAboutVar FAbout;
};

} // namespace printvane
