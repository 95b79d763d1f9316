// Text block parts and their drawing, on a canvas with fixed metrics
// (characters 10 px wide, lines 16 + 4 = 20 px high).
#include "FixedCanvas.h"

#include "document/NQXDocModel.h"
#include "document/NQXTextBlockRenderer.h"
#include "foundation/NQXPrintConst.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// LayOut is left to each test, so geometry and format can be changed before the parts are built.
struct TLaidOutBlock {
    TFixedCanvas Canvas;
    TNQXTextBlock Block;
    TNQXTextBlockRenderer Renderer;

    TLaidOutBlock(const QStringList& ALines, int APageHeight, TNQXTextAlignment AAlign = laLeft)
    {
        Block.SetLines(ALines);
        Block.TextFormat().SetAlign(AAlign);
        Renderer.SetPageCanvas(&Canvas);
        Renderer.SetDocElement(&Block);
        Renderer.SetPageWidth(1000);
        Renderer.SetPageHeight(APageHeight);
    }
    // Valid only after LayOut and for an existing page row: the text block held by that row's
    // first area.
    const TNQXTextBlock& Part(int AIndex) const
    {
        return *static_cast<TNQXTextBlock*>(Renderer.PageAreas()[AIndex][0]->GetDocElement(0));
    }
};

TEST(TextRenderer, PartsTakeTheirPagesGeometry)
{
    TLaidOutBlock t({"l1", "l2", "l3", "l4", "l5"}, 100);
    t.Block.SetTop(30);
    t.Block.SetLeft(5);
    t.Block.SetWidth(500);
    t.Block.SetPageNum(2);
    // Top and bottom margins of 5 shift the first part down to 30 + 5 and take 10 px from each
    // page.
    t.Renderer.SetContentMargins(TNQXMargins(7, 5, 7, 5));
    t.Renderer.LayOut();

    // First part: 100 - 30 - 10 = 60 px, two lines; then 90 px, four lines.
    const auto& grid = t.Renderer.PageAreas();
    ASSERT_EQ(grid.size(), 2u);
    struct {
        QStringList Lines;
        int Top;
        int Height;
        int PageNum;
    } expected[] = {{{"l1", "l2"}, 35, 40, 2}, {{"l3", "l4", "l5", ""}, 5, 80, 3}};
    for (int j = 0; j < 2; ++j) {
        ASSERT_EQ(grid[j].size(), 1u);
        const TNQXPageArea& area = *grid[j][0];
        const TNQXTextBlock& part = t.Part(j);
        EXPECT_EQ(part.Strings().ToStringList(), expected[j].Lines);
        EXPECT_EQ(part.Top(), expected[j].Top);
        EXPECT_EQ(part.Height(), expected[j].Height);
        EXPECT_EQ(part.PageNum(), expected[j].PageNum);
        EXPECT_EQ(part.Left(), 5); // content margins left and right do not apply
        EXPECT_EQ(part.Width(), 500);
        EXPECT_EQ(area.VertPartIndex(), j);
        EXPECT_EQ(area.HorizPartIndex(), 0);
        // The area spans the block horizontally, from Left 5 to 5 + 500, and the part vertically.
        EXPECT_EQ(area.Area(), (TNQXRect{5, expected[j].Top, 505, expected[j].Top + expected[j].Height}));
    }
}

TEST(TextRenderer, EmptyBlockGivesOneEmptyPart)
{
    TLaidOutBlock t({}, 100);
    t.Block.SetWidth(100);
    t.Renderer.LayOut();
    ASSERT_EQ(t.Renderer.PageAreas().size(), 1u);
    EXPECT_EQ(t.Part(0).Strings().Count(), 0);
    EXPECT_EQ(t.Part(0).Height(), 0);
}

// LayOut copies the block's tab size into the renderer and its font onto the page canvas.
TEST(TextRenderer, LayOutTakesTabSizeAndFontFromTheBlock)
{
    TLaidOutBlock t({"x"}, 100);
    t.Block.TextFormat().SetTabSize(3);
    t.Block.TextFormat().Font().SetName(QStringLiteral("Courier New"));
    t.Block.SetWidth(100);
    t.Renderer.LayOut();
    EXPECT_EQ(t.Renderer.TabSize(), 3);
    EXPECT_EQ(t.Canvas.Font().Name(), QStringLiteral("Courier New"));
}

struct TDrawCase {
    const char* Name;
    TNQXTextAlignment Align;
    QString Line;
    int Width;
    // Expected positions are shifted by the origin plus the block's Left and Top, (103, 204),
    // before comparing.
    std::vector<TTextOutCall> Expected; // relative to the block's corner
};

class DrawCases : public ::testing::TestWithParam<TDrawCase> {
};

TEST_P(DrawCases, TextOutAsExpected)
{
    const TDrawCase& c = GetParam();
    TLaidOutBlock t({c.Line}, 1000, c.Align);
    t.Block.TextFormat().SetTabSize(4);
    t.Block.SetWidth(c.Width);
    t.Block.SetLeft(3);
    t.Block.SetTop(4);
    // DrawTextBlock runs without LayOut, so the renderer's tab size is set directly.
    t.Renderer.SetTabSize(4);
    const QPoint origin(100, 200);
    t.Renderer.DrawTextBlock(origin, t.Canvas);
    std::vector<TTextOutCall> expected = c.Expected;
    for (TTextOutCall& call : expected) {
        call.X += 103;
        call.Y += 204;
    }
    std::vector<TTextOutCall> drawn;
    // Empty words of width alignment are still drawn as empty calls and are dropped here.
    for (const TTextOutCall& call : t.Canvas.Calls)
        if (!call.Text.isEmpty())
            drawn.push_back(call);
    EXPECT_EQ(drawn, expected);
}

// Right: "a\tb" is 30 px wide, so it starts at 70. Center: (105 − 30) / 2 = 37.5 is truncated to
// 37. Width: three 10 px words leave gaps of 35, so the words land at 0, 45 and 90. Negative gap:
// 60 px of words in 50 px leaves a gap of −10, so "def" starts at 20.
INSTANTIATE_TEST_SUITE_P(
    TextRenderer, DrawCases,
    ::testing::Values(
        TDrawCase{"LeftExpandsTabs", laLeft, "a\tb", 100, {{0, 0, "a   b"}}},
        TDrawCase{"LeftTabAtStopIsFourSpaces", laLeft, "abcd\te", 100, {{0, 0, "abcd    e"}}},
        TDrawCase{"RightKeepsTabGlyph", laRight, "a\tb", 100, {{70, 0, "a\tb"}}},
        TDrawCase{"CenterTruncates", laCenter, "abc", 105, {{37, 0, "abc"}}},
        TDrawCase{"WidthSpreadsWords", laWidth, "a b c", 100, {{0, 0, "a"}, {45, 0, "b"}, {90, 0, "c"}}},
        // "a  b": words a, "", b; gap (100 - 20) / 2 = 40.
        TDrawCase{"WidthDoubleSpaceIsEmptyWord", laWidth, "a  b", 100, {{0, 0, "a"}, {90, 0, "b"}}},
        // Three gaps of (102 - 40) / 3 = 20; the 2 px remainder stays at the right.
        TDrawCase{"WidthRemainderStaysRight", laWidth, "a b c d", 102,
                  {{0, 0, "a"}, {30, 0, "b"}, {60, 0, "c"}, {90, 0, "d"}}},
        TDrawCase{"WidthSingleWordAtLeft", laWidth, "word", 100, {{0, 0, "word"}}},
        // Too wide: the gap goes negative.
        TDrawCase{"WidthNegativeGap", laWidth, "abc def", 50, {{0, 0, "abc"}, {20, 0, "def"}}}),
    [](const ::testing::TestParamInfo<TDrawCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(TextRenderer, LinesAreOneLineHeightApart)
{
    TLaidOutBlock t({"one", "two", "three"}, 1000);
    t.Block.SetWidth(100);
    t.Renderer.DrawTextBlock(QPoint(0, 0), t.Canvas);
    ASSERT_EQ(t.Canvas.Calls.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.Canvas.Calls[k].Y, k * t.Canvas.LineHeight());
}

TEST(TextRenderer, DrawAreaDrawsThatRowOnly)
{
    // 50 px holds two 20 px lines. Three lines plus the closing empty one make two page rows.
    TLaidOutBlock t({"l1", "l2", "l3"}, 50); // two lines a page
    t.Block.SetWidth(100);
    t.Renderer.LayOut();
    ASSERT_EQ(t.Renderer.PageAreas().size(), 2u);

    t.Renderer.DrawArea(QPoint(10, 10), 1, 0);
    // Row 1 draws "l3" and the trailing empty line, and the renderer then points at that row's
    // part.
    ASSERT_EQ(t.Canvas.Calls.size(), 2u);
    EXPECT_EQ(t.Canvas.Calls[0], (TTextOutCall{10, 10, "l3"}));
    EXPECT_EQ(t.Renderer.DocElement(), &t.Part(1));

    t.Canvas.Calls.clear();
    // Rows 2 and −1 and column 1 don't exist, so nothing is drawn.
    t.Renderer.DrawArea(QPoint(0, 0), 2, 0);
    t.Renderer.DrawArea(QPoint(0, 0), -1, 0);
    t.Renderer.DrawArea(QPoint(0, 0), 0, 1);
    EXPECT_TRUE(t.Canvas.Calls.empty());
}

} // namespace

namespace {

// Exposes the twips conversions of the page canvas's device.
class TTwipsProbe : public TNQXTextBlockRenderer {
public:
    using TNQXBaseTextRenderer::PixelsToTwipsX;
    using TNQXBaseTextRenderer::PixelsToTwipsY;
    using TNQXBaseTextRenderer::TwipsToPixelsY;
};

TEST(TextRenderer, TwipsInThirtyTwoBitIntegers)
{
    TTwipsProbe probe;
    // Before any page canvas is set, the conversion raises EAssertionFailed.
    EXPECT_THROW(probe.PixelsToTwipsX(1), EAssertionFailed);
    TFixedCanvas canvas(QSize(4, 4), 600);
    probe.SetPageCanvas(&canvas);
    // 4488 × 1440 / 600 = 10771.2.
    EXPECT_EQ(probe.PixelsToTwipsX(4488), 10771); // 10771.2, truncated
    EXPECT_EQ(probe.PixelsToTwipsY(-7), -16);      // -16.8, toward zero
    EXPECT_EQ(probe.TwipsToPixelsY(1000), 416);    // 416.67
    // The product wraps as a 32-bit integer before the division.
    EXPECT_EQ(probe.PixelsToTwipsY(2'000'000), static_cast<int>(2'000'000u * 1440u) / 600);
}

} // namespace
