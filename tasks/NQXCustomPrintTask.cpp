/*
 * Base print task that keeps the order of the printing calls. PreparePages hands the proxy to the
 * linked printer, and the printer calls back through TRendererProxy into the Do... operations. The
 * proxy sets FPagesPrepared only after DoPreparePages returns, and clears it only after
 * DoFinalizePages returns. The Check helpers raise when the printer is missing or when the
 * prepared state is wrong for the call. Units live on a private utility printer, and SetUnits
 * reports a change of real units through DoUnitsChanged.
 */
#include "tasks/NQXCustomPrintTask.h"

#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"

namespace printvane {

namespace {
constexpr const char* kUnit = "NQXCustomPrintTask";
} // namespace

TRendererProxy::TRendererProxy(TNQXCustomPrintTask* AParent)
    : FParent(AParent)
{
    NQX_ASSERT(AParent != nullptr, kUnit);
}

void TRendererProxy::PreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas)
{
    FParent->DoPreparePages(APageWidth, APageHeight, ACanvas);
    // If DoPreparePages throws, the flag is never set and the task stays unprepared.
    FParent->FPagesPrepared = true;
}

void TRendererProxy::FinalizePages()
{
    FParent->DoFinalizePages();
    // If DoFinalizePages throws, the flag stays set.
    FParent->FPagesPrepared = false;
}

int TRendererProxy::GetPagesCount(TNQXPrintOperationRange ARange) const
{
    return FParent->DoGetPagesCount(ARange);
}

void TRendererProxy::DrawPage(TNQXPrintOperationRange ARange, int ANum, const QPoint& APoint, TCanvas& ACanvas)
{
    FParent->DoDrawPage(ARange, ANum, APoint, ACanvas);
}

TNQXCustomPrintTask::TNQXCustomPrintTask(TComponent* AOwner)
    : TNQXCustomComponent(AOwner)
    , FRendererProxy(std::make_unique<TRendererProxy>(this))
    , FUtilPrinter(new TNQXPrinter(nullptr))
{
}

TNQXCustomPrintTask::~TNQXCustomPrintTask()
{
    BeforeDestruction();
    FPrinter.Set(nullptr);
}

void TNQXCustomPrintTask::Destroying()
{
    TNQXCustomComponent::Destroying();
    // Finalizing goes through the printer, so it is only tried when pages are prepared and a
    // printer is still linked.
    if (FPagesPrepared && FPrinter) {
        // The printer still holds our proxy.
        try {
            // Print errors are swallowed so that destruction can go on.
            FinalizePages();
        } catch (const ENQXPrintvaneError&) {
        }
    }
}

void TNQXCustomPrintTask::CheckPrinter() const
{
    if (!FPrinter)
        RaiseNQXError(TNQXText::TaskPrinterNotAssigned);
}

void TNQXCustomPrintTask::CheckPrepared() const
{
    if (!FPagesPrepared)
        RaiseNQXError(TNQXText::TaskMustPreparePages);
}

void TNQXCustomPrintTask::CheckNotPrepared() const
{
    if (FPagesPrepared)
        RaiseNQXError(TNQXText::TaskMustFinalizePages);
}

void TNQXCustomPrintTask::SetPrinter(TNQXPrinter* AValue)
{
    CheckNotPrepared();
    // The same printer returns early, but only after the guard, so a prepared task refuses the
    // call anyway.
    if (AValue == FPrinter)
        return;
    FPrinter.Set(AValue);
}

void TNQXCustomPrintTask::PreparePages()
{
    CheckPrinter();
    CheckNotPrepared();
    // The printer drives the rest of the preparation through the proxy, which sets the prepared
    // flag.
    FPrinter->PreparePages(FRendererProxy.get());
}

int TNQXCustomPrintTask::GetPagesCount() const
{
    CheckPrinter();
    CheckPrepared();
    return FPrinter->GetPagesCount(orAll);
}

void TNQXCustomPrintTask::FinalizePages()
{
    CheckPrepared();
    CheckPrinter();
    FPrinter->FinalizePages();
}

void TNQXCustomPrintTask::Print(int AStart, int ACount)
{
    CheckPrinter();
    CheckPrepared();
    FPrinter->PrintPages(orAll, AStart, ACount);
}

void TNQXCustomPrintTask::Print()
{
    CheckPrinter();
    CheckPrepared();
    // Starts at page 0 and prints as many pages as the printer reports for the whole range.
    Print(0, GetPagesCount());
}

void TNQXCustomPrintTask::Notification(TComponent* AComponent, TOperation AOperation)
{
    TNQXCustomComponent::Notification(AComponent, AOperation);
    if (FPrinter.Removed(AComponent, AOperation)) {
        // Pages are finalized while the printer link still exists, because FinalizePages goes
        // through it.
        if (FPagesPrepared)
            FinalizePages();
        FPrinter.Forget();
    }
}

void TNQXCustomPrintTask::DoUnitsChanged(TNQXMeasureUnits, TNQXMeasureUnits) {}

TNQXMeasureUnits TNQXCustomPrintTask::Units() const
{
    return FUtilPrinter->Units();
}

void TNQXCustomPrintTask::SetUnits(TNQXMeasureUnits AValue)
{
    // The check compares Units rather than RealUnits; equal real units after a change are left for
    // DoUnitsChanged to handle.
    if (AValue == FUtilPrinter->Units())
        return;
    // The old real units are captured before the change, so overrides can convert stored lengths
    // from them.
    const TNQXMeasureUnits oldReal = FUtilPrinter->RealUnits();
    FUtilPrinter->SetUnits(AValue);
    DoUnitsChanged(oldReal, FUtilPrinter->RealUnits());
}

TNQXMeasureUnits TNQXCustomPrintTask::RealUnits() const
{
    return FUtilPrinter->RealUnits();
}

const TClassInfo& TNQXCustomPrintTask::StaticClassInfo()
{
    static const TClassInfo info{
        QStringLiteral("TNQXCustomPrintTask"),
        &TNQXCustomComponent::StaticClassInfo(),
        {detail::Reference<TNQXCustomPrintTask, TNQXPrinter>(QStringLiteral("Printer"), &TNQXCustomPrintTask::Printer,
                                                            &TNQXCustomPrintTask::SetPrinter)},
        {}};
    return info;
}

const TClassInfo& TNQXCustomPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
