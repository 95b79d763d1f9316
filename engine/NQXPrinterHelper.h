// TNQXPrinterHelper: how the preview and the dialogs reach a printer without
// knowing its class. TPrinterHelper is the printer's own, forwarding each
// operation to the printer it was created for (not owned).
#pragma once

#include "engine/NQXPrintRenderer.h"
#include "foundation/NQXTypes.h"
#include "platform/object/LibraryExport.h"

#include <QRect>
#include <QString>

namespace printvane {

class TCanvas;
class TNQXPrinter;
class TNQXPrinterBase;
class TNQXPrinterListener;

class PRINTVANE_EXPORT TNQXPrinterHelper {
public:
    virtual ~TNQXPrinterHelper();
    virtual void SetMargins(const TNQXDoubleRect& AValue) = 0;
    virtual TNQXDoubleRect GetMargins() const = 0;
    virtual void AddListener(TNQXPrinterListener* ALst) = 0;
    virtual void RemoveListener(TNQXPrinterListener* ALst) = 0;
    virtual TNQXPrinterBase* GetPrinter() const = 0;
    virtual void PrintPages(TNQXPrintOperationRange ARange, int AStart, int ACount) = 0;
    virtual int GetPagesCount(TNQXPrintOperationRange ARange) const = 0;
    virtual void DrawPage(TNQXPrintOperationRange ARange, int APage, TCanvas& ACanvas, const QRect& ARect) = 0;
    virtual void SavePage(TNQXPrintOperationRange ARange, int APage, const QString& AFileName) = 0;
    // The printer's setting dialogs; the result is dropped.
    virtual void ExecPageSetupDlg() = 0;
    virtual void ExecPrintDlg() = 0;
    virtual void ExecPrintSetupDlg() = 0;
};

class PRINTVANE_EXPORT TPrinterHelper : public TNQXPrinterHelper {
public:
    explicit TPrinterHelper(TNQXPrinter* APrinter); // asserts a printer

    void SetMargins(const TNQXDoubleRect& AValue) override;
    TNQXDoubleRect GetMargins() const override;
    void AddListener(TNQXPrinterListener* ALst) override;
    void RemoveListener(TNQXPrinterListener* ALst) override;
    TNQXPrinterBase* GetPrinter() const override;
    void PrintPages(TNQXPrintOperationRange ARange, int AStart, int ACount) override;
    int GetPagesCount(TNQXPrintOperationRange ARange) const override;
    void DrawPage(TNQXPrintOperationRange ARange, int APage, TCanvas& ACanvas, const QRect& ARect) override;
    void SavePage(TNQXPrintOperationRange ARange, int APage, const QString& AFileName) override;
    void ExecPageSetupDlg() override;
    void ExecPrintDlg() override;
    void ExecPrintSetupDlg() override;

private:
    TNQXPrinter* FPrinter; // not owned
};

} // namespace printvane
