/*
 * Tests the print task frame: the guards of the base class and their texts, unit changes, and how
 * a task and its printer stay linked through preparing, changing and destroying either one.
 * TRecordingTask logs each hook the frame calls into Calls, so a test can check the order of those
 * calls. FailPrepare makes preparation throw, and Pages fixes the count reported for the whole
 * range. TaskOnCups hands the fixture's printer to its task only when the CUPS fixture is ready.
 * The tests show that a prepared task keeps the printer bound to it until pages are finalized.
 */
#include "../support/PrinterOnCups.h"
#include "../support/TestSupport.h"

#include "engine/NQXPageMargins.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/printer/Printer.h"
#include "tasks/NQXCustomPrintTask.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace printvane;

using testsupport::ErrorText;

namespace {

// A task that records what the frame asks of it.
class TRecordingTask : public TNQXCustomPrintTask {
public:
    using TNQXCustomPrintTask::TNQXCustomPrintTask;
    ~TRecordingTask() override { BeforeDestruction(); } // the most derived class starts the departure
    using TNQXCustomPrintTask::SetUnits;
    using TNQXCustomPrintTask::Units;

    std::vector<std::string> Calls;
    bool FailPrepare = false;
    int Pages = 3;

protected:
    void DoPreparePages(int, int, TCanvas&) override
    {
        Calls.push_back("DoPreparePages");
        if (FailPrepare)
            throw std::runtime_error("cannot build");
    }
    // Only orAll reports Pages, and any other range reports 0, so a selection is always empty
    // here.
    int DoGetPagesCount(TNQXPrintOperationRange ARange) const override { return ARange == orAll ? Pages : 0; }
    void DoDrawPage(TNQXPrintOperationRange, int, const QPoint&, TCanvas&) override { Calls.push_back("DoDrawPage"); }
    void DoFinalizePages() override { Calls.push_back("DoFinalizePages"); }
    void DoUnitsChanged(TNQXMeasureUnits AOld, TNQXMeasureUnits ANew) override
    {
        // Units are logged as their integer values, so a change from unMillimeters to unInches is
        // recorded as "DoUnitsChanged 2->1".
        Calls.push_back("DoUnitsChanged " + std::to_string(AOld) + "->" + std::to_string(ANew));
    }
};

struct TaskOnCups : testsupport::PrinterOnCups {
    void SetUp() override
    {
        PrinterOnCups::SetUp();
        if (Ready())
            Task.SetPrinter(Printer.get());
    }
    TRecordingTask Task{nullptr};
};

} // namespace

// Without a printer, PreparePages, GetPagesCount and Print report the missing printer, but
// FinalizePages reports the missing preparation first. Once a printer is set, the counting and
// printing calls also demand preparation.
TEST(TaskFrame, GuardsAndTheirTexts)
{
    TRecordingTask task(nullptr);
    const QString noPrinter = QStringLiteral("Printer property must be assigned before a call to this method");
    const QString mustPrepare = QStringLiteral("You must PreparePages before this method");
    EXPECT_EQ(ErrorText([&] { task.PreparePages(); }), noPrinter);
    EXPECT_EQ(ErrorText([&] { task.GetPagesCount(); }), noPrinter);
    EXPECT_EQ(ErrorText([&] { task.Print(); }), noPrinter);
    // FinalizePages checks "prepared" before "printer".
    EXPECT_EQ(ErrorText([&] { task.FinalizePages(); }), mustPrepare);
    TNQXPrinter printer(nullptr);
    task.SetPrinter(&printer);
    EXPECT_EQ(ErrorText([&] { task.GetPagesCount(); }), mustPrepare);
    EXPECT_EQ(ErrorText([&] { task.Print(0, 1); }), mustPrepare);
    task.SetPrinter(nullptr);
    // Every guard threw before any hook ran, so nothing was logged.
    EXPECT_TRUE(task.Calls.empty());
}

// Units start as millimetres. Setting the same value does not call DoUnitsChanged. A value other
// than unAuto, unMillimeters or unInches throws and keeps the old units.
TEST(TaskFrame, UnitsChangeOnlyWhenDifferentAndValid)
{
    TRecordingTask task(nullptr);
    EXPECT_EQ(task.Units(), unMillimeters);
    task.SetUnits(unMillimeters);
    EXPECT_TRUE(task.Calls.empty());
    task.SetUnits(unInches);
    EXPECT_EQ(task.Calls, (std::vector<std::string>{"DoUnitsChanged 2->1"}));
    EXPECT_EQ(ErrorText([&] { task.SetUnits(unPoints); }),
              QStringLiteral("Bad units value: only unAuto, unMillimeters, unInches alowed"));
    EXPECT_EQ(task.Units(), unInches);
}

// Freeing a printer that is not prepared only clears the task's link and calls no hook.
TEST(TaskFrame, DestroyingTheUnpreparedPrinterClearsTheLink)
{
    TRecordingTask task(nullptr);
    auto* printer = new TNQXPrinter(nullptr);
    task.SetPrinter(printer);
    TComponent::Free(printer);
    EXPECT_EQ(task.Printer(), nullptr);
    EXPECT_TRUE(task.Calls.empty());
}

// While pages are prepared, assigning a printer (even the same one) and preparing again are both
// refused. GetPagesCount does not appear in Calls because DoGetPagesCount logs nothing.
TEST_F(TaskOnCups, PrepareCountFinalize)
{
    Task.PreparePages();
    EXPECT_TRUE(Task.PagesPrepared());
    EXPECT_EQ(Task.GetPagesCount(), 3);
    EXPECT_EQ(ErrorText([&] { Task.SetPrinter(Printer.get()); }),
              QStringLiteral("You must call FinalizePages before this method"));
    EXPECT_EQ(ErrorText([&] { Task.PreparePages(); }), QStringLiteral("You must call FinalizePages before this method"));
    Task.FinalizePages();
    EXPECT_FALSE(Task.PagesPrepared());
    EXPECT_EQ(Task.Calls, (std::vector<std::string>{"DoPreparePages", "DoFinalizePages"}));
}

// A margin change on the printer makes the prepared task finalize and then prepare again, so it is
// still prepared afterwards.
TEST_F(TaskOnCups, PrinterChangesRebuildThePreparedTask)
{
    Task.PreparePages();
    Task.Calls.clear();
    Printer->Margins().SetLeft(30);
    EXPECT_EQ(Task.Calls, (std::vector<std::string>{"DoFinalizePages", "DoPreparePages"}));
    EXPECT_TRUE(Task.PagesPrepared());
    Task.FinalizePages();
}

// Destroying the printer finalizes the task exactly once and then drops the link.
TEST_F(TaskOnCups, DestroyingThePreparedPrinterFinalizesOnce)
{
    Task.PreparePages();
    Task.Calls.clear();
    Printer.reset();
    EXPECT_EQ(Task.Calls, (std::vector<std::string>{"DoFinalizePages"}));
    EXPECT_EQ(Task.Printer(), nullptr);
    EXPECT_FALSE(Task.PagesPrepared());
}

// When DoPreparePages throws, the printer is left prepared with 0 pages while the task is not. The
// task then refuses both PreparePages and FinalizePages. Only the printer's FinalizePages clears
// this, and it still reaches DoFinalizePages, after which preparing works again.
TEST_F(TaskOnCups, FailedPreparationRecoversThroughThePrinter)
{
    Task.FailPrepare = true;
    Task.PreparePages(); // the printer swallows the error
    EXPECT_FALSE(Task.PagesPrepared());
    EXPECT_TRUE(Printer->PagesPrepared());
    EXPECT_EQ(Printer->GetPagesCount(orAll), 0);
    EXPECT_EQ(ErrorText([&] { Task.PreparePages(); }), QStringLiteral("You should call FinalizePages before this method"));
    EXPECT_EQ(ErrorText([&] { Task.FinalizePages(); }), QStringLiteral("You must PreparePages before this method"));
    Printer->FinalizePages(); // the host's way out
    EXPECT_EQ(Task.Calls.back(), "DoFinalizePages");
    Task.FailPrepare = false;
    Task.PreparePages();
    EXPECT_TRUE(Task.PagesPrepared());
    Task.FinalizePages();
}

// Freeing a task that is still prepared leaves the printer no longer prepared.
TEST_F(TaskOnCups, DestroyingAPreparedTaskReleasesThePrinter)
{
    auto* task = new TRecordingTask(nullptr);
    task->SetPrinter(Printer.get());
    task->PreparePages();
    TComponent::Free(task);
    EXPECT_FALSE(Printer->PagesPrepared());
}
