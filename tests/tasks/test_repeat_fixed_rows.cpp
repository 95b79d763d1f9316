// The grid and list tasks' repeated fixed rows: off unless asked for, kept
// in stored forms, handed to the table they build.
#include "../support/TestSupport.h"
#include "TaskProbe.h"

#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "engine/NQXPrinter.h"
#include "platform/widgets/ListView.h"
#include "platform/object/StoredData.h"
#include "platform/widgets/StringGrid.h"
#include "tasks/NQXControlPrintTasks.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Runs for either task type. The flag starts false and is then absent from the written text. Once
// set to true it is written, and it reads back as true into a fresh task.
template <class TTask>
void ExpectStoredAndReadBack()
{
    TTask task(nullptr);
    task.SetName(QStringLiteral("Task"));
    EXPECT_FALSE(task.RepeatFixedRows());
    EXPECT_FALSE(WriteComponent(task).contains(QStringLiteral("RepeatFixedRows")));
    task.SetRepeatFixedRows(true);
    const QString text = WriteComponent(task);
    EXPECT_TRUE(text.contains(QStringLiteral("RepeatFixedRows"))) << text.toStdString();
    TTask back(nullptr);
    ReadComponent(text, back);
    EXPECT_TRUE(back.RepeatFixedRows());
}

} // namespace

TEST(RepeatFixedRows, OffByDefaultStoredWhenOnAndReadBack)
{
    ExpectStoredAndReadBack<TNQXStringGridPrintTask>();
    ExpectStoredAndReadBack<TNQXListViewPrintTask>();
}

TEST(RepeatFixedRows, TablesRepeatTheGridsFixedRowsOrTheListsCaptions)
{
    TNQXPrinter printer(nullptr);
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(6);
    // With no fixed columns, only the fixed rows can affect the table.
    grid.SetFixedCols(0);
    TListView list;
    list.AddColumn(QStringLiteral("City"));
    list.AddItem(QStringLiteral("Oslo"));

    struct TCase {
        int FixedRows;
        bool Repeat;
        int Expected;
    };
    // Traced: {2, true, 2} repeats both fixed rows, {0, true, 0} has nothing to repeat, and {3,
    // false, 0} shows that a cleared flag wins over any number of fixed rows.
    const TCase cases[] = {{1, false, 0}, {1, true, 1}, {2, true, 2}, {0, true, 0}, {3, false, 0}};
    for (const TCase& c : cases) {
        grid.SetFixedRows(c.FixedRows);
        // Each case builds a fresh task, so no state carries over between cases. The task is
        // detached at the end of the loop body while the printer outlives the loop.
        TProbe<TNQXStringGridPrintTask> task(nullptr);
        task.SetPrinter(&printer);
        task.SetRepeatFixedRows(c.Repeat);
        task.SetGrid(&grid);
        const TNQXDocTable* table = task.Build();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->RepeatedRowCount(), c.Expected) << c.FixedRows << ' ' << c.Repeat;
        task.SetPrinter(nullptr);
    }
    for (bool repeat : {false, true}) {
        TProbe<TNQXListViewPrintTask> task(nullptr);
        task.SetPrinter(&printer);
        task.SetRepeatFixedRows(repeat);
        task.SetListView(&list);
        const TNQXDocTable* table = task.Build();
        ASSERT_NE(table, nullptr);
        // The list has one column, so turning the flag on repeats just its single caption row.
        EXPECT_EQ(table->RepeatedRowCount(), repeat ? 1 : 0);
        task.SetPrinter(nullptr);
    }
}
