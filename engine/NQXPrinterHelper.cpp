/*
 * Forwards every helper operation to the TNQXPrinter given at construction, which it does not own.
 * Margins are read and written through the printer's page-margins object, and listeners are
 * registered on the printer itself. The dialog calls discard the printer's result.
 */
#include "engine/NQXPrinterHelper.h"

#include "engine/NQXPageMargins.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"

namespace printvane {

TNQXPrintRendererBase::~TNQXPrintRendererBase() = default;
TNQXPrinterHelper::~TNQXPrinterHelper() = default;

TPrinterHelper::TPrinterHelper(TNQXPrinter* APrinter)
    : FPrinter(APrinter)
{
    // Every forwarding method dereferences FPrinter without checking, so the printer must outlive
    // this helper.
    NQX_ASSERT(APrinter != nullptr, "NQXPrinter");
}

void TPrinterHelper::SetMargins(const TNQXDoubleRect& AValue)
{
    // This writes the margin rectangle into the printer's own TNQXPageMargins rather than
    // converting it.
    FPrinter->Margins().SetMarginRect(AValue);
}

TNQXDoubleRect TPrinterHelper::GetMargins() const
{
    return FPrinter->Margins().MarginRect();
}

void TPrinterHelper::AddListener(TNQXPrinterListener* ALst)
{
    FPrinter->AddListener(ALst);
}

void TPrinterHelper::RemoveListener(TNQXPrinterListener* ALst)
{
    FPrinter->RemoveListener(ALst);
}

TNQXPrinterBase* TPrinterHelper::GetPrinter() const
{
    return FPrinter;
}

void TPrinterHelper::PrintPages(TNQXPrintOperationRange ARange, int AStart, int ACount)
{
    FPrinter->PrintPages(ARange, AStart, ACount);
}

int TPrinterHelper::GetPagesCount(TNQXPrintOperationRange ARange) const
{
    return FPrinter->GetPagesCount(ARange);
}

void TPrinterHelper::DrawPage(TNQXPrintOperationRange ARange, int APage, TCanvas& ACanvas, const QRect& ARect)
{
    FPrinter->DrawPage(ARange, APage, ACanvas, ARect);
}

void TPrinterHelper::SavePage(TNQXPrintOperationRange ARange, int APage, const QString& AFileName)
{
    FPrinter->SavePage(ARange, APage, AFileName);
}

void TPrinterHelper::ExecPageSetupDlg()
{
    FPrinter->ExecPageSetupDlg();
}

void TPrinterHelper::ExecPrintDlg()
{
    FPrinter->ExecPrintDlg();
}

void TPrinterHelper::ExecPrintSetupDlg()
{
    FPrinter->ExecPrintSetupDlg();
}

} // namespace printvane
