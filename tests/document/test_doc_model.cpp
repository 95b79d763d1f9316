// The document model: defaults, the table's cell matrix, cell formats, page areas.
#include "document/NQXDocTable.h"
#include "document/NQXPrintablePage.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Font.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace printvane;

namespace {

TEST(DocModel, NewTextBlockDefaults)
{
    TNQXTextBlock block;
    EXPECT_EQ(block.StartPos(), -1);
    EXPECT_EQ(block.EndPos(), 0);
    EXPECT_FALSE(block.IsRTF());
    EXPECT_EQ(block.Strings().Count(), 0);
    EXPECT_EQ(block.TextFormat().Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(block.TextFormat().Align(), laLeft);
    EXPECT_EQ(block.TextFormat().TabSize(), 8);
    EXPECT_TRUE(block.CanGrow());
    EXPECT_TRUE(block.AutoSize());
    // A null string list is refused with ENQXPrintvaneError rather than being read as an empty
    // list.
    EXPECT_THROW(block.SetStrings(nullptr), ENQXPrintvaneError);
}

TEST(DocModel, TextSettingsGuardsAndAssign)
{
    TNQXTextAreaSettings settings;
    // The tab size must be positive, so both 0 and -3 throw, and the failed sets leave the default
    // of 8 in place.
    EXPECT_THROW(settings.SetTabSize(0), ENQXPrintvaneError);
    EXPECT_THROW(settings.SetTabSize(-3), ENQXPrintvaneError);
    EXPECT_EQ(settings.TabSize(), 8);
    EXPECT_THROW(settings.SetFont(nullptr), ENQXPrintvaneError);

    TNQXTextAreaSettings source;
    source.SetIsRTF(true);
    source.SetAlign(laWidth);
    source.SetReflowText(true);
    source.SetTabSize(3);
    source.Font().SetName(QStringLiteral("Courier New"));
    // Assign copies the align, reflow, tab size and font from the source, but the rich-text flag
    // stays with the destination: the source has IsRTF true and settings still reads false
    // afterwards.
    settings.Assign(&source);
    EXPECT_FALSE(settings.IsRTF());
    EXPECT_EQ(settings.Align(), laWidth);
    EXPECT_TRUE(settings.ReflowText());
    EXPECT_EQ(settings.TabSize(), 3);
    EXPECT_EQ(settings.Font().Name(), QStringLiteral("Courier New"));
}

TEST(DocModel, TableMatrixGrowsWithDistinctCells)
{
    TNQXDocTable table;
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.ColCount(), 0);
    table.SetColCount(3);
    table.SetRowCount(2);
    // The set of cell pointers proves that every one of the 2 x 3 positions has a cell of its own:
    // six distinct pointers.
    std::set<TNQXTableCell*> cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            TNQXTableCell* cell = table.GetCell(r, c);
            cells.insert(cell);
            // Each new cell starts with a margin of 1 on every side.
            EXPECT_EQ(cell->CellFormat().Margins().AsRect(), TNQXMargins(1, 1, 1, 1).AsRect());
        }
    EXPECT_EQ(cells.size(), 6u);

    TNQXTableCell* kept = table.GetCell(1, 2);
    kept->Strings().Add(QStringLiteral("kept"));
    // Growing the column count keeps the existing cells at their addresses and gives the new
    // columns cells of their own.
    table.SetColCount(5);
    EXPECT_EQ(table.GetCell(1, 2), kept);
    EXPECT_NE(table.GetCell(1, 4), nullptr);
    // Shrinking to two columns drops the cell in column 2, so growing back to three gives a fresh
    // empty cell and not the one that held "kept".
    table.SetColCount(2);
    table.SetColCount(3);
    EXPECT_NE(table.GetCell(1, 2), kept);
    EXPECT_EQ(table.GetCell(1, 2)->Strings().Count(), 0);
    table.GetCell(0, 1)->Strings().Add(QStringLiteral("stays"));
    // Cutting the table to one row, and then setting that same count again, leaves the cells
    // inside the count untouched.
    table.SetRowCount(1);
    table.SetRowCount(1);
    EXPECT_EQ(table.GetCell(0, 1)->Strings()[0], QStringLiteral("stays"));
}

TEST(DocModel, CellsHoldStretchesOfOneTextUntilTheirLinesAreAskedFor)
{
    TNQXDocTable table;
    table.SetColCount(3);
    table.SetRowCount(2);
    // The offsets below are indexes into this 22-character text: alpha is 0-4, beta 5-8, CR LF
    // 9-10, gamma 11-15, delta 16-20 and the final line feed 21.
    const QString shared = QString::fromLatin1("alphabeta\r\ngammadelta\n"); // on the heap, so it can be shared
    struct TCase {
        int Col;
        qsizetype Start;
        qsizetype Length;
        QStringList Lines;
    };
    const TCase cases[] = {
        {0, 0, 5, {"alpha"}},
        {1, 5, 11, {"beta", "gamma"}}, // across CR LF: two lines
        {2, 16, 6, {"delta"}},         // a final line break adds no line
    };
    // Every cell gets a start and a length in the same QString, and no list of lines is built at
    // this point.
    for (const TCase& c : cases)
        table.GetCell(0, c.Col)->SetText(shared, c.Start, c.Length);
    for (const TCase& c : cases) {
        const TNQXTableCell& cell = *table.GetCell(0, c.Col);
        EXPECT_TRUE(cell.HasLines()) << c.Col;
        // The layout's copy of the lines is stretches of the one text.
        TStringList lines;
        cell.LinesInto(lines);
        EXPECT_EQ(lines.ToStringList(), c.Lines) << c.Col;
        EXPECT_TRUE(lines.HoldsSpans()) << c.Col;
        // isSharedWith shows that the spans point into the caller's string data and not into a
        // copy.
        EXPECT_TRUE(lines.SharedText().isSharedWith(shared)) << c.Col;
    }
    // Asking for the list makes it once; edits through it are the cell's text.
    TStringList& list = table.GetCell(0, 1)->Strings();
    EXPECT_EQ(list.ToStringList(), (QStringList{"beta", "gamma"}));
    list.Add(QStringLiteral("added"));
    EXPECT_EQ(&table.GetCell(0, 1)->Strings(), &list);
    // A text set later goes into the list its users hold.
    table.GetCell(0, 1)->SetText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(list.ToStringList(), (QStringList{"one", "two"}));
    TStringList again;
    table.GetCell(0, 1)->LinesInto(again);
    EXPECT_EQ(again.ToStringList(), (QStringList{"one", "two"}));

    // A stretch beyond the text is cut to it; an empty one has no lines.
    TNQXTableCell& edge = *table.GetCell(1, 0);
    // The span (18, 100) is cut to indexes 18-21, "lta" plus the line feed, which gives the single
    // line "lta".
    edge.SetText(shared, 18, 100);
    TStringList tail;
    edge.LinesInto(tail);
    EXPECT_EQ(tail.ToStringList(), (QStringList{"lta"}));
    // A negative start is moved to 0 and the length is kept, so (-4, 3) reads indexes 0 to 2,
    // "alp".
    edge.SetText(shared, -4, 3);
    edge.LinesInto(tail);
    EXPECT_EQ(tail.ToStringList(), (QStringList{"alp"}));
    // A start past the end of the 22 characters leaves the cell with no lines at all.
    edge.SetText(shared, 99, 5);
    EXPECT_FALSE(edge.HasLines());
    // A cell that never got any text has no lines, and its string list is empty.
    EXPECT_FALSE(table.GetCell(1, 1)->HasLines());
    EXPECT_EQ(table.GetCell(1, 1)->Strings().Count(), 0);
    // A lone line break makes one empty line, whereas after "delta" the final break added no line.
    table.GetCell(1, 2)->SetText(QStringLiteral("\n"));
    EXPECT_TRUE(table.GetCell(1, 2)->HasLines());
    EXPECT_EQ(table.GetCell(1, 2)->Strings().ToStringList(), (QStringList{""}));
}

TEST(DocModel, EqualColumnsAndOffsets)
{
    TNQXDocTable table;
    table.SetColCount(3);
    // The 1000 pixels are split by integer division, 1000 / 3 = 333 for each column, so column 2
    // starts at 2 * 333 = 666.
    table.SetWidth(1000);
    TNQXMargins margins;
    table.PrepareForPrinting(nullptr, margins);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table.GetColumn(c)->Width(), 333);
    EXPECT_EQ(table.GetHorizontalCellOffset(0, 2), 666);
    // Row 7 does not exist, yet the offset is the same, so it depends on the column alone.
    EXPECT_EQ(table.GetHorizontalCellOffset(7, 2), 666);
    // The table's left edge is added to the offset: 10 + 333 = 343 for column 1.
    table.SetLeft(10);
    EXPECT_EQ(table.GetHorizontalCellOffset(0, 1), 343);

    // In manual mode PrepareForPrinting keeps the widths that were set, a width of 0 included,
    // instead of sharing the width out again.
    table.SetColumnsWidthMode(cwmManual);
    table.GetColumn(1)->SetWidth(0);
    table.PrepareForPrinting(nullptr, margins);
    EXPECT_EQ(table.GetColumn(1)->Width(), 0);
}

TEST(DocModel, FormatInForceAndAssign)
{
    TNQXDocTable table;
    table.SetColCount(1);
    table.SetRowCount(1);
    TNQXTableCell& cell = *table.GetCell(0, 0);
    // Editing the cell's own format has no effect on printing until the cell is flagged; until
    // then the table's default format is the one in force.
    cell.CellFormat().Margins().SetLeft(9);
    EXPECT_EQ(&table.CellFormatInForce(cell), &table.DefaultCellFormat());
    cell.SetHasSpecialFormat(true);
    EXPECT_EQ(&table.CellFormatInForce(cell), &cell.CellFormat());

    TNQXTableCellFormat copy;
    // Unlike the Assign of the text settings, the cell format's Assign carries the rich-text flag
    // as well, along with the margins and the border pens.
    copy.Assign(&cell.CellFormat());
    EXPECT_EQ(copy.Margins().Left(), 9);
    cell.CellFormat().TopBorderPen().SetWidth(4);
    cell.CellFormat().SetIsRTF(true);
    copy.Assign(&cell.CellFormat());
    EXPECT_EQ(copy.TopBorderPen().Width(), 4);
    EXPECT_TRUE(copy.IsRTF());
}

TEST(DocModel, CellsShareAFormatUntilOneIsEditedAlone)
{
    TNQXDocTable table;
    table.SetColCount(2);
    table.SetRowCount(2);
    auto heading = std::make_shared<TNQXTableCellFormat>();
    heading->Margins().SetLeft(7);
    heading->TextFormat().SetIsRTF(true);
    for (int c = 0; c < 2; ++c) {
        // Both heading cells point at one format object, and the special-format flag makes
        // CellFormatInForce return that object instead of the table's default.
        table.GetCell(0, c)->ShareCellFormat(heading);
        table.GetCell(0, c)->SetHasSpecialFormat(true);
    }
    const TNQXTableCell& first = *table.GetCell(0, 0);
    const TNQXTableCell& second = *table.GetCell(0, 1);
    EXPECT_EQ(&table.CellFormatInForce(first), heading.get());
    EXPECT_EQ(&table.CellFormatInForce(second), heading.get());

    // An edit of the shared format reaches every cell that points at it.
    heading->TextFormat().SetAlign(laCenter);
    heading->BottomBorderPen().SetWidth(3);
    for (const TNQXTableCell* cell : {&first, &second}) {
        EXPECT_EQ(table.CellFormatInForce(*cell).TextFormat().Align(), laCenter);
        EXPECT_EQ(table.CellFormatInForce(*cell).BottomBorderPen().Width(), 3);
    }

    // An edit through one cell stays with that cell: it gets a copy first,
    // equal in every part, the rich-text flag of its settings included.
    table.GetCell(0, 1)->CellFormat().Margins().SetLeft(20);
    EXPECT_EQ(heading->Margins().Left(), 7);
    EXPECT_EQ(first.CellFormat().Margins().Left(), 7);
    EXPECT_EQ(second.CellFormat().Margins().Left(), 20);
    EXPECT_NE(&second.CellFormat(), heading.get());
    EXPECT_EQ(second.CellFormat().TextFormat().Align(), laCenter);
    EXPECT_EQ(second.CellFormat().BottomBorderPen().Width(), 3);
    EXPECT_TRUE(second.CellFormat().TextFormat().IsRTF());
    // Later edits of the shared format no longer reach it.
    heading->TextFormat().SetAlign(laRight);
    // The first cell still points at heading, so it sees laRight, while the copied cell keeps
    // laCenter.
    EXPECT_EQ(first.CellFormat().TextFormat().Align(), laRight);
    EXPECT_EQ(second.CellFormat().TextFormat().Align(), laCenter);

    // A cell that shares nothing edits its own format in place, and the
    // cells that never got one read as a fresh default, without holding one.
    TNQXTableCell& alone = *table.GetCell(1, 0);
    EXPECT_EQ(alone.SharedCellFormat(), nullptr);
    // std::as_const picks the const CellFormat, which reads as a default format with margins of 1
    // and does not create one.
    EXPECT_EQ(std::as_const(alone).CellFormat().Margins().AsRect(), TNQXMargins(1, 1, 1, 1).AsRect());
    // The first non-const access gives the cell a format of its own, and later accesses reuse it,
    // as the equal pointers below show.
    alone.CellFormat().Margins().SetTop(5);
    TNQXTableCellFormat* own = alone.SharedCellFormat().get();
    alone.CellFormat().Margins().SetBottom(6);
    EXPECT_EQ(alone.SharedCellFormat().get(), own);
    EXPECT_EQ(own->Margins().Top(), 5);
    EXPECT_EQ(table.GetCell(1, 1)->SharedCellFormat(), nullptr);
    EXPECT_EQ(std::as_const(*table.GetCell(1, 1)).CellFormat().Margins().Top(), 1);

    // The format outlives a table that drops the cells sharing it.
    table.SetRowCount(0);
    // A use count of 1 shows that the dropped cells released their references, and that the test's
    // pointer alone keeps the format alive.
    EXPECT_EQ(heading.use_count(), 1);
    EXPECT_EQ(heading->Margins().Left(), 7);
}

TEST(DocModel, AreaOwnsPartsUntilDetached)
{
    auto area = std::make_unique<TNQXPageArea>();
    // A new area has an undefined rectangle of -1 on every side, no page and part indexes of -1.
    EXPECT_EQ(area->Area(), (TNQXRect{-1, -1, -1, -1}));
    EXPECT_EQ(area->Page(), nullptr);
    EXPECT_EQ(area->HorizPartIndex(), -1);
    EXPECT_EQ(area->VertPartIndex(), -1);
    auto owned = std::make_unique<TNQXTextBlock>();
    TNQXTextBlock* first = owned.get();
    area->AddDocElement(std::move(owned));
    area->AddDocElement(std::make_unique<TNQXTextBlock>());
    ASSERT_EQ(area->DocElementsCount(), 2);
    EXPECT_EQ(area->GetDocElement(0), first);
    // DetachElements hands the elements over as owners and leaves the area empty, so destroying
    // the area does not free them.
    auto detached = area->DetachElements();
    EXPECT_EQ(area->DocElementsCount(), 0);
    area.reset();
    ASSERT_EQ(detached.size(), 2u);
    EXPECT_EQ(detached[0].get(), first); // still alive: the sanitizer build would say otherwise
    first->SetTop(5);
}

TEST(DocModel, PageDoesNotOwnItsAreas)
{
    std::vector<std::unique_ptr<TNQXPageArea>> areas;
    {
        TNQXPrintablePage page;
        for (int i = 0; i < 3; ++i) {
            areas.push_back(std::make_unique<TNQXPageArea>());
            areas.back()->AddDocElement(std::make_unique<TNQXTextBlock>());
            // The page is given raw pointers only, so destroying it at the end of the block leaves
            // the areas and their elements alive.
            page.AddPageArea(areas.back().get());
        }
        EXPECT_EQ(page.PageAreas().size(), 3u);
    }
    for (const auto& area : areas)
        EXPECT_EQ(area->DocElementsCount(), 1);
}

} // namespace
