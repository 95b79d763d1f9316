// The suite's classes that stored forms can name, registered by the class
// registry on its first use: no static initialiser, so a static library
// registers them as the shared one does.
#include "dialogs/NQXPrintPageDialog.h"
#include "engine/NQXPrinter.h"
#include "platform/object/ClassInfo.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/StringGrid.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

namespace printvane {

namespace detail {

void RegisterSuiteClasses()
{
    for (const TClassInfo* info : {&TListView::StaticClassInfo(), &TStringGrid::StaticClassInfo(),
                                   &TNQXPrinter::StaticClassInfo(), &TNQXStringsPrintTask::StaticClassInfo(),
                                   &TNQXStringGridPrintTask::StaticClassInfo(),
                                   &TNQXListViewPrintTask::StaticClassInfo(),
                                   &TNQXPrintPreviewDialog::StaticClassInfo(),
                                   &TNQXPrintPageSetupDialog::StaticClassInfo(),
                                   &TNQXPrintDialog::StaticClassInfo(), &TNQXPrinterSetupDialog::StaticClassInfo()})
        RegisterClass(*info);
}

} // namespace detail

} // namespace printvane
