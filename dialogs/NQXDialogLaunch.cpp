// The printer's launch operations for the setting dialogs and the print
// tasks' pass-throughs, defined beside the dialogs so that the engine does
// not include them; and the preview toolbar's way to these dialogs.
#include "dialogs/NQXPrintPageDialog.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/UpdateScope.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintToolBar.h"
#include "tasks/NQXCustomPrintTask.h"

namespace printvane {

namespace {

constexpr const char* kUnit = "NQXPrinter";

} // namespace

namespace detail {

// The preview toolbar reaches the dialogs through the printer's helper.
TNQXPrintToolBar::TPrinterDialogHook PrinterDialogHook()
{
    return [](TNQXPrintToolBarItem AItem, TNQXPrinterHelper& AHelper) {
        switch (AItem) {
        case tbPrint: AHelper.ExecPrintDlg(); break;
        case tbPrintSetup: AHelper.ExecPrintSetupDlg(); break;
        case tbPageSettings: AHelper.ExecPageSetupDlg(); break;
        default: break;
        }
    };
}

} // namespace detail

bool TNQXPrinter::ExecPageSetupDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure)
{
    CheckSysPrinter();
    TUpdateScope update(*this);
    // Made inside the batch, so it is gone before the batch's notice.
    TComponentPtr<TNQXPrintPageSetupDialog> dialog(new TNQXPrintPageSetupDialog(nullptr));
    dialog->SetPrinter(this);
    dialog->SetMargins(Margins().MarginRect());
    dialog->SetHeaderTemplate(&Header().Template());
    dialog->SetFooterTemplate(&Footer().Template());
    if (AConfigure)
        AConfigure(dialog.get());
    const bool result = dialog->Execute();
    if (result) {
        // Paper, orientation and printer were applied by the dialog; their
        // notice waits for the end of this batch.
        AddChanges(ChangeKinds({pcPrinterSettings}));
        Margins().SetMarginRect(dialog->Margins());
        Header().SetTemplate(&dialog->HeaderTemplate());
        Footer().SetTemplate(&dialog->FooterTemplate());
    }
    dialog.reset();
    return result;
}

bool TNQXPrinter::ExecPageSetupDlg()
{
    return ExecPageSetupDlg(nullptr);
}

bool TNQXPrinter::ExecPrintDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure)
{
    CheckSysPrinter();
    CheckPrepared();
    CheckNoDoc();
    TComponentPtr<TNQXPrintDialog> dialog(new TNQXPrintDialog(nullptr));
    dialog->SetPrinter(this);
    TPrintDialogOptions options =
        dialog->Options() | PrintOptions({poPrintToFile, poPageNums, poSelection, poWarning});
    if (GetPagesCount(orSelection) <= 0)
        options &= ~PrintOptions({poSelection});
    dialog->SetOptions(options);
    dialog->SetMinPage(1);
    dialog->SetMaxPage(GetPagesCount(orAll));
    dialog->SetFromPage(1);
    dialog->SetToPage(GetPagesCount(orAll));
    if (AConfigure)
        AConfigure(dialog.get());
    if (!dialog->Execute())
        return false;
    const int from = dialog->FromPage();
    const int to = dialog->ToPage();
    const TPrintRange range = dialog->PrintRange();
    BeginDoc();
    try {
        switch (range) {
        case prAllPages: PrintPages(orAll, 0, GetPagesCount(orAll)); break;
        case prSelection: PrintPages(orSelection, 0, GetPagesCount(orSelection)); break;
        case prPageNums: PrintPages(orAll, from - 1, to - from + 1); break;
        default: NQX_ASSERT(false, kUnit);
        }
    } catch (...) {
        // The job is ended whatever failed; the first error is the one reported.
        try {
            EndDoc();
        } catch (...) {
        }
        throw;
    }
    EndDoc();
    return true;
}

bool TNQXPrinter::ExecPrintDlg()
{
    return ExecPrintDlg(nullptr);
}

bool TNQXPrinter::ExecPrintSetupDlg(const std::function<void(TNQXPrintBaseDialog*)>& AConfigure)
{
    CheckSysPrinter();
    TUpdateScope update(*this);
    TComponentPtr<TNQXPrinterSetupDialog> dialog(new TNQXPrinterSetupDialog(nullptr));
    dialog->SetPrinter(this);
    if (AConfigure)
        AConfigure(dialog.get());
    const bool result = dialog->Execute();
    if (result)
        UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    dialog.reset();
    return result;
}

bool TNQXPrinter::ExecPrintSetupDlg()
{
    return ExecPrintSetupDlg(nullptr);
}

void TNQXCustomPrintTask::ExecPageSetupDlg()
{
    CheckPrinter();
    FPrinter->ExecPageSetupDlg();
}

void TNQXCustomPrintTask::ExecPrintSetupDlg()
{
    CheckPrinter();
    FPrinter->ExecPrintSetupDlg();
}

void TNQXCustomPrintTask::ExecPrintDlg()
{
    CheckPrinter();
    CheckPrepared();
    FPrinter->ExecPrintDlg();
}

} // namespace printvane
