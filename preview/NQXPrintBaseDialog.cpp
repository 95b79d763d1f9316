/*
 * Implements the base dialog component: a printer link kept through free notification and an
 * Execute that wraps the subclass's DoExecute between the OnShow and OnClose events. When the
 * printer is destroyed, its removal notice clears the pointer.
 */
#include "preview/NQXPrintBaseDialog.h"

#include "engine/NQXPrinterBase.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"

#include <QApplication>

namespace printvane {

TNQXPrintBaseDialog::TNQXPrintBaseDialog(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TNQXPrintBaseDialog::~TNQXPrintBaseDialog()
{
    BeforeDestruction();
}

void TNQXPrintBaseDialog::Destroying()
{
    // Unhooks the printer so it stops sending notices to a dialog being destroyed.
    SetPrinter(nullptr);
}

bool TNQXPrintBaseDialog::Execute()
{
    // With no active window, null is passed on and the subclass decides the parent.
    return Execute(QApplication::activeWindow());
}

bool TNQXPrintBaseDialog::Execute(QWidget* AParentWnd)
{
    DoShow();
    const bool result = DoExecute(AParentWnd);
    DoClose();
    return result;
}

void TNQXPrintBaseDialog::SetPrinter(TNQXPrinterBase* AValue)
{
    // The old printer's notification is dropped first, so the dialog stays registered with the
    // current printer only.
    if (FPrinter)
        RemoveFreeNotification(FPrinter);
    FPrinter = AValue;
    if (FPrinter)
        FreeNotification(FPrinter);
}

void TNQXPrintBaseDialog::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    // A removed printer is cleared so the dialog does not keep a pointer to a destroyed object.
    if (AOperation == opRemove && AComponent && AComponent == FPrinter)
        SetPrinter(nullptr);
}

void TNQXPrintBaseDialog::CheckPrinter() const
{
    if (!FPrinter)
        RaiseNQXError(TNQXText::DialogPrinterNotAssigned);
}

void TNQXPrintBaseDialog::DoShow()
{
    if (FOnShow)
        FOnShow(this);
}

void TNQXPrintBaseDialog::DoClose()
{
    if (FOnClose)
        FOnClose(this);
}

const TClassInfo& TNQXPrintBaseDialog::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXPrintBaseDialog"), &TComponent::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TNQXPrintBaseDialog::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
