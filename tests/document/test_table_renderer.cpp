// Table layout row by row and cell drawing with borders, on a canvas with
// fixed metrics (characters 10 px wide, lines 20 px high).
#include "FixedCanvas.h"

#include "document/NQXDocTable.h"
#include "document/NQXTableRenderer.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

QStringList Lines(int ACount)
{
    QStringList lines;
    for (int i = 0; i < ACount; ++i)
        lines.append(QStringLiteral("l%1").arg(i));
    return lines;
}

struct TLaidOutTable {
    TFixedCanvas Canvas;
    TNQXDocTable Table;
    TNQXTableRenderer Renderer;

    // Cell (r, c) gets ALineCounts[r][c] lines.
    TLaidOutTable(const std::vector<std::vector<int>>& ALineCounts, int APageWidth, int APageHeight)
    {
        Table.SetColCount(static_cast<int>(ALineCounts.at(0).size()));
        Table.SetRowCount(static_cast<int>(ALineCounts.size()));
        for (int r = 0; r < Table.RowCount(); ++r)
            for (int c = 0; c < Table.ColCount(); ++c)
                SetLines(r, c, Lines(ALineCounts[r][c]));
        Renderer.SetPageCanvas(&Canvas);
        Renderer.SetDocElement(&Table);
        Renderer.SetPageWidth(APageWidth);
        Renderer.SetPageHeight(APageHeight);
    }
    void SetLines(int ARow, int ACol, const QStringList& ALines)
    {
        TStringList list(ALines);
        Table.GetCell(ARow, ACol)->SetStrings(list);
    }
    const TNQXCellPart& Part(int ARow, int ACol, int APart) const
    {
        const std::span<const TNQXCellPart> parts = Renderer.CellParts(ARow, ACol);
        EXPECT_LT(size_t(APart), parts.size());
        return parts[size_t(APart)];
    }
};

TEST(TableRenderer, RowsOfOneLineCellsStackOnOnePage)
{
    TLaidOutTable t({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 300, 1000);
    t.Renderer.LayOut();

    // A cell's text ends with a line break: two lines, plus margins 1 and 1.
    ASSERT_EQ(t.Renderer.PageAreas().size(), 1u);
    // The page's area holds one placeholder; the cells' parts are records.
    EXPECT_EQ(t.Renderer.PageAreas()[0][0]->DocElementsCount(), 1);
    EXPECT_EQ(t.Renderer.PagePartCount(0), 9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const TNQXCellPart& part = t.Part(r, c, 0);
            EXPECT_EQ(part.Top, r * 42 + 1);
            EXPECT_EQ(part.Height, 40);
            EXPECT_EQ(part.Left, c * 100 + 1);
            EXPECT_EQ(part.Width, 98);
            EXPECT_EQ(part.Row, r);
            EXPECT_EQ(part.Col, c);
            const TNQXCellPart drawn = t.Renderer.PagePart(0, r * 3 + c);
            EXPECT_EQ(drawn.Row, r);
            EXPECT_EQ(drawn.Col, c);
            EXPECT_EQ(drawn.Top, part.Top);
            EXPECT_EQ(t.Renderer.PartLines(part), (QStringList{"l0", ""}));
        }
    EXPECT_EQ(t.Renderer.EndY(), 3 * 42);
    // The grid's areas carry no rectangle.
    EXPECT_EQ(t.Renderer.PageAreas()[0][0]->Area(), (TNQXRect{-1, -1, -1, -1}));
}

TEST(TableRenderer, CellsWithoutTheFinalLineBreakAreAsTallAsTheirText)
{
    // Lines 20 px, margins 1 and 1; page 100 px: 98 px for text.
    struct TCase {
        std::vector<std::vector<int>> Lines;
        int PageHeight;
        std::vector<int> PartLines; // of cell (last row, column 0), part by part
        int EndY;
    };
    const TCase cases[] = {
        {{{1, 1}, {1, 2}, {0, 0}}, 1000, {0}, 22 + 42 + 2}, // an empty row keeps its margins
        {{{3, 1}}, 1000, {3}, 62},
        {{{4, 1}}, 100, {4}, 82},   // would have split into 4 + 1 with the extra line
        {{{6, 1}}, 100, {4, 2}, 42},
    };
    for (const TCase& c : cases) {
        TLaidOutTable t(c.Lines, 300, c.PageHeight);
        t.Table.SetCellsEndWithLineBreak(false);
        t.Renderer.LayOut();
        const int last = int(c.Lines.size()) - 1;
        const auto parts = t.Renderer.CellParts(last, 0);
        ASSERT_EQ(parts.size(), c.PartLines.size()) << c.EndY;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(t.Renderer.PartLines(parts[p]).size(), c.PartLines[p]) << c.EndY;
            EXPECT_EQ(parts[p].Height, 20 * c.PartLines[p]) << c.EndY;
        }
        EXPECT_EQ(t.Renderer.EndY(), c.EndY);
        EXPECT_EQ(int(t.Renderer.PageAreas().size()), int(c.PartLines.size()));
    }
}

// Page 100 px high: 98 px for text, four lines a page.
struct TOverflowCase {
    const char* Name;
    std::vector<int> FirstRowLines;
    int NextRowTop;
    int NextRowPage;
};

class OverflowCases : public ::testing::TestWithParam<TOverflowCase> {
};

TEST_P(OverflowCases, NextRowStartsBelowTheDecidingPart)
{
    const TOverflowCase& c = GetParam();
    std::vector<int> second(c.FirstRowLines.size(), 0); // one empty part each
    TLaidOutTable t({c.FirstRowLines, second}, 300, 100);
    t.Renderer.LayOut();
    const TNQXCellPart& next = t.Part(1, 0, 0);
    EXPECT_EQ(next.Top, c.NextRowTop);
    EXPECT_EQ(next.PageNum, c.NextRowPage);
    EXPECT_EQ(t.Renderer.PageAreas().size(), size_t(c.NextRowPage + 1));
}

INSTANTIATE_TEST_SUITE_P(
    TableRenderer, OverflowCases,
    ::testing::Values(
        // 6 lines + the empty one: parts of 4 and 3 lines; next row below the 60 px part.
        TOverflowCase{"OneCellOverflows", {6, 1, 1}, 60 + 2 + 1, 1},
        // Parts 4+3 and 4+4+2: the cell that reaches furthest decides, 40 px.
        TOverflowCase{"TwoCellsOverflow", {6, 9, 1}, 40 + 2 + 1, 2},
        // Of the cells reaching furthest, the one with the tallest last part.
        TOverflowCase{"TallestOfTheFurthest", {6, 9, 10}, 60 + 2 + 1, 2}),
    [](const ::testing::TestParamInfo<TOverflowCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(TableRenderer, OverflowingCellContinuesAloneOnTheNextPage)
{
    TLaidOutTable t({{6, 1, 1}}, 300, 100);
    t.Renderer.LayOut();
    const auto& grid = t.Renderer.PageAreas();
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(t.Renderer.PagePartCount(0), 3);
    ASSERT_EQ(t.Renderer.PagePartCount(1), 1);
    EXPECT_EQ(t.Renderer.PagePart(1, 0).Row, 0);
    EXPECT_EQ(t.Renderer.PagePart(1, 0).Col, 0);
    EXPECT_EQ(t.Renderer.PagePart(1, 0).Part, 1);
    EXPECT_EQ(t.Part(0, 0, 1).Top, 1);
    EXPECT_EQ(t.Part(0, 0, 1).PageNum, 1);
    EXPECT_EQ(t.Renderer.CellParts(0, 1).size(), 1u);
    // The cell's lines, split where the page ends: 4 lines (98 px) on the first.
    EXPECT_EQ(t.Renderer.PartLines(t.Part(0, 0, 0)), (QStringList{"l0", "l1", "l2", "l3"}));
    EXPECT_EQ(t.Renderer.PartLines(t.Part(0, 0, 1)), (QStringList{"l4", "l5", ""}));

    // Page 2 draws the continuation's text and borders, none of the short cells.
    t.Renderer.DrawArea(QPoint(0, 0), 1, 0);
    ASSERT_FALSE(t.Canvas.Calls.empty());
    EXPECT_EQ(t.Canvas.Calls[0].Text, QStringLiteral("l4"));
    EXPECT_TRUE(t.Canvas.IsInk(50, 0));   // top border of cell 0
    EXPECT_FALSE(t.Canvas.IsInk(150, 0)); // no border of cell 1
}

TEST(TableRenderer, MarginsClampForTextButNotForBorders)
{
    TLaidOutTable t({{1}}, 60, 1000);
    t.Table.DefaultCellFormat().Margins().SetLeft(50);
    t.Renderer.LayOut();
    const TNQXCellPart& part = t.Part(0, 0, 0);
    EXPECT_EQ(part.Left, 21); // 60 div 3 + 1
    EXPECT_EQ(part.Width, 60 - 21 - 1);

    t.Renderer.DrawArea(QPoint(100, 100), 0, 0);
    ASSERT_FALSE(t.Canvas.Calls.empty());
    EXPECT_EQ(t.Canvas.Calls[0].X, 121);
    const int x1 = 121 - 50;
    const int x2 = x1 + part.Width + 50 + 1;
    const int y1 = 100 + part.Top - 1;
    const int y2 = 100 + part.Top + part.Height + 1;
    const int midY = (y1 + y2) / 2;
    EXPECT_TRUE(t.Canvas.IsInk(x1, midY));
    EXPECT_TRUE(t.Canvas.IsInk(x2, midY));
    EXPECT_FALSE(t.Canvas.IsInk(x1 + 1, midY));
    EXPECT_TRUE(t.Canvas.IsInk((x1 + x2) / 2, y1));
    EXPECT_TRUE(t.Canvas.IsInk((x1 + x2) / 2, y2));
    EXPECT_FALSE(t.Canvas.IsInk((x1 + x2) / 2, y2 + 1));
}

TEST(TableRenderer, CellWithoutLinesGetsBordersAndNoText)
{
    TLaidOutTable t({{0, 0}}, 200, 1000);
    t.Renderer.LayOut();
    EXPECT_EQ(t.Part(0, 1, 0).LineCount, 0);
    EXPECT_TRUE(t.Renderer.PartLines(t.Part(0, 1, 0)).isEmpty());
    t.Renderer.DrawArea(QPoint(10, 10), 0, 0);
    EXPECT_TRUE(t.Canvas.Calls.empty());
    // Top at 10 + 1 - 1, bottom at 10 + 1 + 0 + 1.
    EXPECT_TRUE(t.Canvas.IsInk(150, 10));
    EXPECT_TRUE(t.Canvas.IsInk(110, 11));
    EXPECT_TRUE(t.Canvas.IsInk(150, 12));
}

TEST(TableRenderer, BordersUseTheirOwnPens)
{
    TLaidOutTable t({{1}}, 200, 1000);
    TNQXTableCell& cell = *t.Table.GetCell(0, 0);
    cell.SetHasSpecialFormat(true);
    cell.CellFormat().RightBorderPen().SetColor(Qt::red);
    cell.CellFormat().BottomBorderPen().SetStyle(psClear);
    t.Renderer.LayOut();
    t.Renderer.DrawArea(QPoint(0, 0), 0, 0);
    const TNQXCellPart& part = t.Part(0, 0, 0);
    const int x2 = part.Left + part.Width + 1; // margins 1 both sides, x1 = 0
    const int y2 = part.Top + part.Height + 1;
    EXPECT_EQ(t.Canvas.Surface().pixel(x2, y2 / 2), qRgb(255, 0, 0));
    EXPECT_FALSE(t.Canvas.IsInk(x2 / 2, y2));
    EXPECT_TRUE(t.Canvas.IsInk(x2 / 2, 0));
}

TEST(TableRenderer, PartsShareOneCopyOfEachFormatsTextSettings)
{
    TLaidOutTable t({{1, 1}, {1, 1}, {1, 1}}, 200, 1000);
    auto heading = std::make_shared<TNQXTableCellFormat>();
    heading->TextFormat().SetAlign(laCenter);
    for (int c = 0; c < 2; ++c) {
        t.Table.GetCell(0, c)->ShareCellFormat(heading);
        t.Table.GetCell(0, c)->SetHasSpecialFormat(true);
    }
    t.Table.DefaultCellFormat().TextFormat().SetAlign(laRight);
    t.Renderer.LayOut();
    t.Renderer.DrawArea(QPoint(0, 0), 0, 0);
    // Drawing only reads the settings: every part still points at its
    // format's one copy, heading cells at one, body cells at another.
    auto settingsOf = [&](int ARow, int ACol) { return &t.Renderer.PartTextFormat(t.Part(ARow, ACol, 0)); };
    EXPECT_EQ(settingsOf(0, 0), settingsOf(0, 1));
    EXPECT_NE(settingsOf(0, 0), settingsOf(1, 0));
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(settingsOf(r, c), settingsOf(1, 0)) << r << "," << c;
    EXPECT_EQ(settingsOf(0, 1)->Align(), laCenter);
    EXPECT_EQ(settingsOf(2, 1)->Align(), laRight);

    // The parts keep the settings they were laid out with: a later edit of
    // the format waits for the next layout.
    heading->TextFormat().SetAlign(laLeft);
    EXPECT_EQ(settingsOf(0, 0)->Align(), laCenter);
    t.Renderer.LayOut();
    EXPECT_EQ(settingsOf(0, 0)->Align(), laLeft);
}

TEST(TableRenderer, TableWithoutRowsOrColumnsHasEmptyGrid)
{
    TLaidOutTable t({{1}}, 200, 1000);
    t.Table.SetRowCount(0);
    t.Renderer.LayOut();
    EXPECT_TRUE(t.Renderer.PageAreas().empty());
    t.Table.SetRowCount(2);
    t.Table.SetColCount(0);
    t.Renderer.LayOut();
    EXPECT_TRUE(t.Renderer.PageAreas().empty());
}

TEST(TableRenderer, EqualColumnsSpanThePageWidth)
{
    TLaidOutTable t({{1, 1, 1}}, 1000, 1000);
    t.Renderer.LayOut();
    EXPECT_EQ(t.Table.Width(), 1000);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(t.Table.GetColumn(c)->Width(), 333);
    EXPECT_EQ(t.Part(0, 2, 0).Left, 666 + 1);
}

} // namespace

namespace {

TEST(TableRenderer, CellsOfOneSharedTextSplitAcrossPagesUnderTheRepeatedRow)
{
    // Row 0 repeats at the top of later pages; cell (1, 0) has ten lines,
    // more than a page of 100 px holds. Both cells hold stretches of one text.
    const QString shared = QStringLiteral("head|a0\na1\na2\na3\na4\na5\na6\na7\na8\na9");
    TLaidOutTable t({{1}, {1}}, 300, 100);
    t.Table.SetCellsEndWithLineBreak(false);
    t.Table.SetRepeatedRowCount(1);
    t.Table.GetCell(0, 0)->SetText(shared, 0, 4);
    t.Table.GetCell(1, 0)->SetText(shared, 5, shared.size() - 5);
    t.Renderer.LayOut();

    const std::span<const TNQXCellPart> parts = t.Renderer.CellParts(1, 0);
    ASSERT_GE(parts.size(), 3u);
    QStringList joined;
    for (size_t p = 0; p < parts.size(); ++p) {
        const QStringList lines = t.Renderer.PartLines(parts[p]);
        EXPECT_FALSE(lines.isEmpty()) << p;
        EXPECT_EQ(parts[p].Height, 20 * lines.size()) << p;
        EXPECT_EQ(parts[p].Part, int(p));
        EXPECT_EQ(parts[p].PageNum, int(p));
        // Below the repeated row on later pages: its 20 px line and margins 1 and 1.
        EXPECT_EQ(parts[p].Top, 22 + 1) << p;
        joined += lines;
    }
    EXPECT_EQ(joined, shared.mid(5).split(u'\n'));
    ASSERT_EQ(t.Renderer.PageAreas().size(), parts.size());

    // Every later page lists its continuation, then the repeated row's copy at the top.
    for (int page = 1; page < int(parts.size()); ++page) {
        ASSERT_EQ(t.Renderer.PagePartCount(page), 2) << page;
        const TNQXCellPart copy = t.Renderer.PagePart(page, 1);
        EXPECT_EQ(copy.Row, 0);
        EXPECT_EQ(copy.PageNum, page);
        EXPECT_EQ(copy.Top, t.Part(0, 0, 0).Top);
        EXPECT_EQ(t.Renderer.PartLines(copy), QStringList{"head"});
    }
    EXPECT_EQ(t.Renderer.CellParts(0, 0).size(), 1u); // the copies are no parts of the cell

    // The last page draws the continuation and the repeated row, nothing else.
    const int last = int(parts.size()) - 1;
    t.Renderer.DrawArea(QPoint(0, 0), last, 0);
    QStringList drawn;
    for (const auto& call : t.Canvas.Calls)
        drawn << call.Text;
    QStringList expected = t.Renderer.PartLines(parts.back());
    expected << QStringLiteral("head");
    EXPECT_EQ(drawn, expected);
}

} // namespace
