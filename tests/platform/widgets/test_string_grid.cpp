/*
 * Checks that TStringGrid refuses any row or column count that would take it past a million cells,
 * whether the count is set directly or read from a stored form. When a count is refused, an
 * EListError is thrown and both counts stay as they were. When reading a stored form, the error
 * becomes an EReadError that names the property and its line, and the form is left with no
 * components.
 */
#include "../../support/TestSupport.h"

#include "platform/object/Component.h"
#include "platform/object/Exception.h"
#include "platform/object/StoredData.h"
#include "platform/widgets/StringGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace printvane;

namespace {

struct TSizeCase {
    const char* Name;
    int StartRows;
    int StartCols;
    bool SetRows; // else the columns
    int Value;
    bool Refused;
};

// The table keeps a slot per cell: sizes past a million cells are refused
// before the table is touched, whichever count grows.
TEST(StringGrid, SizeBeyondAMillionCellsIsRefusedAndTheGridKept)
{
    // 100 rows by 10,000 columns is exactly 1,000,000 cells and is accepted; 1000 by 1001 is
    // 1,001,000 and is refused. The stored-form value is refused even though multiplying it out
    // would overflow an int.
    const TSizeCase cases[] = {
        {"columns to the limit", 100, 1, false, 10'000, false},
        {"columns one past", 1000, 1, false, 1001, true},
        {"rows one past", 1000, 1000, true, 1001, true},
        {"rows from a stored form", 5, 5, true, 1'919'756'397, true},
        {"columns at int max", 1, 1, false, 2'147'483'647, true},
        {"negative rows become none", 5, 5, true, -7, false},
    };
    for (const TSizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringGrid grid;
        grid.SetRowCount(c.StartRows);
        grid.SetColCount(c.StartCols);
        if (c.Refused) {
            EXPECT_THROW(c.SetRows ? grid.SetRowCount(c.Value) : grid.SetColCount(c.Value), EListError);
            EXPECT_EQ(grid.RowCount(), c.StartRows);
            EXPECT_EQ(grid.ColCount(), c.StartCols);
        } else {
            c.SetRows ? grid.SetRowCount(c.Value) : grid.SetColCount(c.Value);
            // A negative row count is clamped to zero, so -7 leaves 0 rows.
            EXPECT_EQ(grid.RowCount(), c.SetRows ? std::max(0, c.Value) : c.StartRows);
            EXPECT_EQ(grid.ColCount(), c.SetRows ? c.StartCols : c.Value);
        }
    }
}

TEST(StringGrid, StoredFormWithAHugeGridFailsAtItsLineAndLeavesNothing)
{
    TComponent form(nullptr);
    const QString text = QStringLiteral("object Form1: TComponent\n"
                                        "  object StringGrid1: TStringGrid\n"
                                        "    RowCount = 4\n"
                                        "    ColCount = 1919756397\n"
                                        "  end\n"
                                        "end\n");
    try {
        ReadComponent(text, form);
        FAIL() << "read";
    } catch (const EReadError& e) {
        // The ColCount assignment is the fourth line of the text, so the message names it by
        // component, property and line: 4 rows times 1,919,756,397 columns is past the limit.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("StringGrid1.ColCount at line 4"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Grid too large"))) << e.what();
    }
    // No component is left in the form, so a half-read grid is not kept.
    EXPECT_EQ(form.ComponentCount(), 0);
}

} // namespace
