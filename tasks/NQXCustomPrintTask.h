// TNQXCustomPrintTask: the base of the print tasks. Links to a printer (not
// owned, watched through free notification), guards the order of calls and
// plugs into the printer's page pipeline through its TRendererProxy, which
// forwards to the protected Do... operations that concrete tasks supply.
// Owns the proxy and a private printer used only for units and conversions.
#pragma once

#include "engine/NQXPrintRenderer.h"
#include "foundation/NQXCustomComponent.h"
#include "foundation/NQXTypes.h"
#include "platform/object/ComponentRef.h"
#include "platform/object/LibraryExport.h"

#include <memory>

namespace printvane {

class TCanvas;
class TNQXPrinter;
class TNQXCustomPrintTask;

class PRINTVANE_EXPORT TRendererProxy : public TNQXPrintRendererBase {
public:
    explicit TRendererProxy(TNQXCustomPrintTask* AParent); // asserts a task

    void PreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas) override;
    void FinalizePages() override;
    int GetPagesCount(TNQXPrintOperationRange ARange) const override;
    void DrawPage(TNQXPrintOperationRange ARange, int ANum, const QPoint& APoint, TCanvas& ACanvas) override;

protected:
    TNQXCustomPrintTask* FParent; // not owned
};

class PRINTVANE_EXPORT TNQXCustomPrintTask : public TNQXCustomComponent {
public:
    explicit TNQXCustomPrintTask(TComponent* AOwner);
    ~TNQXCustomPrintTask() override;

    TNQXPrinter* Printer() const { return FPrinter; }
    // Refused while prepared, even for the current printer.
    void SetPrinter(TNQXPrinter* AValue);

    virtual void PreparePages();
    virtual int GetPagesCount() const;
    virtual void FinalizePages();
    bool PagesPrepared() const { return FPagesPrepared; }
    // Prints ACount pages from the zero-based AStart; without arguments, all.
    void Print(int AStart, int ACount);
    void Print();
    // The printer's preview of this task's pages.
    void ExecPrintPreviewDlg();
    // The printer's setting dialogs after the task's guards; results dropped.
    void ExecPageSetupDlg();
    void ExecPrintSetupDlg();
    void ExecPrintDlg();

    void Notification(TComponent* AComponent, TOperation AOperation) override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    friend class TRendererProxy;

    virtual void DoPreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas) = 0;
    virtual int DoGetPagesCount(TNQXPrintOperationRange ARange) const = 0;
    virtual void DoDrawPage(TNQXPrintOperationRange ARange, int ANum, const QPoint& APoint, TCanvas& ACanvas) = 0;
    virtual void DoFinalizePages() = 0;
    virtual void DoUnitsChanged(TNQXMeasureUnits AOldRealUnits, TNQXMeasureUnits ANewRealUnits);
    // A prepared task releases its pages before it goes.
    void Destroying() override;

    TNQXMeasureUnits Units() const;
    void SetUnits(TNQXMeasureUnits AValue);
    TNQXMeasureUnits RealUnits() const;

    void CheckPrinter() const;
    void CheckPrepared() const;
    void CheckNotPrepared() const;

    // For units and conversions only; reads the default system printer.
    TNQXPrinter& UtilPrinter() const { return *FUtilPrinter; }

private:
    bool FPagesPrepared = false;
    TComponentRef<TNQXPrinter> FPrinter{*this};
    std::unique_ptr<TRendererProxy> FRendererProxy;
    TComponentPtr<TNQXPrinter> FUtilPrinter;
};

} // namespace printvane
