// Placing parts on pages, drawing a page and releasing renderers.
#include "FixedCanvas.h"

#include "document/NQXDocTable.h"
#include "document/NQXSimpleDocLayout.h"
#include "document/NQXTableRenderer.h"
#include "foundation/NQXPrintConst.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Adds a text block to the document with the given lines and width and returns it, so the test can
// read where it was placed.
TNQXTextBlock* AddText(TNQXDocument& ADoc, const QStringList& ALines, int AWidth = 500)
{
    auto* block = ADoc.AddChild<TNQXTextBlock>();
    block->SetLines(ALines);
    block->SetWidth(AWidth);
    return block;
}

QStringList Numbered(int ACount)
{
    QStringList lines;
    for (int i = 1; i <= ACount; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines;
}

// Clears the recorded calls, draws the page with the given zero-based index at the origin, and
// returns the texts in the order they were drawn.
QStringList DrawnTexts(TNQXSimpleDocLayout& ALayout, int APage, TFixedCanvas& ACanvas)
{
    ACanvas.Calls.clear();
    ALayout.DrawPage(APage, QPoint(0, 0), &ACanvas);
    QStringList texts;
    for (const TTextOutCall& call : ACanvas.Calls)
        texts.append(call.Text);
    return texts;
}

TEST(PageLayout, EmptyDocumentHasOneEmptyPage)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    // Even with no elements, PreparePages makes one page, numbered 1, with no areas and nothing to
    // draw.
    layout.PreparePages(500, 100, &canvas);
    ASSERT_EQ(layout.PagesCount(), 1);
    EXPECT_EQ(layout.GetPage(0)->PageNumber(), 1);
    EXPECT_TRUE(layout.GetPage(0)->PageAreas().empty());
    layout.DrawPage(0, QPoint(0, 0), &canvas);
    EXPECT_TRUE(canvas.Calls.empty());
}

TEST(PageLayout, BlockOfThreePartsFillsThreePages)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    AddText(doc, Numbered(10)); // 10 lines + the empty one, four a page
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(500, 100, &canvas);
    ASSERT_EQ(layout.PagesCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(layout.GetPage(k)->PageNumber(), k + 1);
        ASSERT_EQ(layout.GetPage(k)->PageAreas().size(), 1u);
        EXPECT_EQ(layout.GetPage(k)->PageAreas()[0]->Page(), layout.GetPage(k));
    }
    // One renderer mapping is kept for each page part of the block, three in all.
    EXPECT_EQ(layout.RendererMappings().size(), 3u);
    EXPECT_EQ(DrawnTexts(layout, 1, canvas), QStringList({"line 5", "line 6", "line 7", "line 8"}));
    EXPECT_EQ(DrawnTexts(layout, 2, canvas), QStringList({"line 9", "line 10", ""}));
    // Index 3 is past the last page and -1 is before the first, and neither draws anything.
    EXPECT_TRUE(DrawnTexts(layout, 3, canvas).isEmpty());
    EXPECT_TRUE(DrawnTexts(layout, -1, canvas).isEmpty());
}

TEST(PageLayout, NextElementStartsWhereThePreviousEnded)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    AddText(doc, {"a"});          // lines "a" and "" : 40 px
    auto* second = AddText(doc, Numbered(5)); // 60 px left on page 1: two lines
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(500, 100, &canvas);
    EXPECT_EQ(second->Top(), 40);
    ASSERT_EQ(layout.PagesCount(), 2);
    EXPECT_EQ(layout.GetPage(0)->PageAreas().size(), 2u);
    EXPECT_EQ(layout.GetPage(0)->PageAreas()[1]->Area().Top, 40);
    EXPECT_EQ(DrawnTexts(layout, 0, canvas), QStringList({"a", "", "line 1", "line 2"}));
    EXPECT_EQ(canvas.Calls[2].Y, 40);
}

TEST(PageLayout, ElementAfterATableStartsBelowItsLastRow)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    auto* table = doc.AddChild<TNQXDocTable>();
    table->SetColCount(2);
    table->SetRowCount(3); // 42 px a row
    for (int r = 0; r < 3; ++r)
        table->GetCell(r, 0)->Strings().Add(QStringLiteral("cell"));
    auto* after = AddText(doc, {"after"});
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(500, 1000, &canvas);
    // The three rows take 3 * 42 = 126 pixels, so the text begins right below the last row.
    EXPECT_EQ(after->Top(), 126);
    ASSERT_EQ(layout.PagesCount(), 1);
    // One mapping per page of the table (its placeholder), one for the text.
    EXPECT_EQ(layout.RendererMappings().size(), 1u + 1u);
    const QStringList texts = DrawnTexts(layout, 0, canvas);
    EXPECT_EQ(texts.count(QStringLiteral("cell")), 3);
    EXPECT_TRUE(texts.contains(QStringLiteral("after")));
}

TEST(PageLayout, ElementWithoutPartsContributesNothing)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    AddText(doc, {"a"});
    // A table with no rows gives no parts and no mapping, so "b" follows "a" directly at 40, and
    // only two mappings exist.
    doc.AddChild<TNQXDocTable>(); // no rows: empty grid
    auto* last = AddText(doc, {"b"});
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(500, 1000, &canvas);
    EXPECT_EQ(last->Top(), 40);
    EXPECT_EQ(layout.RendererMappings().size(), 2u);
}

TEST(PageLayout, AreaIndexesFollowTheRenderersStartPage)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    AddText(doc, Numbered(10));
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(500, 100, &canvas);
    TNQXCustomDocElementRenderer* renderer = layout.FindRenderer(layout.GetPage(2)->PageAreas()[0]->GetDocElement(0));
    ASSERT_NE(renderer, nullptr);
    struct {
        int StartPage;
        int PageNumber;
        int Row;
    } cases[] = {{0, 1, 0}, {0, 3, 2}, {1, 3, 1}, {4, 3, 0}, {3, 3, -1}};
    for (const auto& c : cases) {
        renderer->SetStartPageIndex(c.StartPage);
        int column = -1;
        int row = -2;
        layout.GetAreaIndexes(renderer, c.PageNumber, column, row);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(row, c.Row) << c.StartPage << " " << c.PageNumber;
    }
}

TEST(PageLayout, StateIsChecked)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    // Before PreparePages, each of these calls raises EAssertionFailed, and so does a second
    // PreparePages without a FinalizePages in between.
    EXPECT_THROW(layout.PagesCount(), EAssertionFailed);
    EXPECT_THROW(layout.DrawPage(0, QPoint(), &canvas), EAssertionFailed);
    EXPECT_THROW(layout.FinalizePages(), EAssertionFailed);
    layout.PreparePages(500, 100, &canvas);
    EXPECT_THROW(layout.PreparePages(500, 100, &canvas), EAssertionFailed);
    layout.FinalizePages();
    EXPECT_FALSE(layout.PagesPrepared());
}

TEST(PageLayout, PreparesAgainAfterFinalizing)
{
    TFixedCanvas canvas;
    TNQXDocument doc;
    AddText(doc, Numbered(10));
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(500, 100, &canvas);
    EXPECT_EQ(layout.PagesCount(), 3);
    layout.FinalizePages();
    // FinalizePages drops the mappings, so the layout can be prepared again; with a page 1000 high
    // the ten lines fit on one page.
    EXPECT_TRUE(layout.RendererMappings().empty());
    layout.PreparePages(500, 1000, &canvas);
    EXPECT_EQ(layout.PagesCount(), 1);
}

// Counts renderers alive, to prove each is destroyed exactly once.
int gAliveRenderers = 0;
int gCreatedRenderers = 0;

class TCountedTextRenderer : public TNQXTextBlockRenderer {
public:
    // The comma operator increments both counters in one statement.
    TCountedTextRenderer() { ++gAliveRenderers, ++gCreatedRenderers; }
    ~TCountedTextRenderer() override { --gAliveRenderers; }
};

class TCountingLayout : public TNQXSimpleDocLayout {
public:
    std::unique_ptr<TNQXCustomDocElementRenderer> CreateRenderer(TNQXDocElement* AElement) override
    {
        // Text blocks get the counted renderer, and every other element goes to the base class as
        // before.
        if (dynamic_cast<TNQXTextBlock*>(AElement))
            return std::make_unique<TCountedTextRenderer>();
        return TNQXSimpleDocLayout::CreateRenderer(AElement);
    }
};

TEST(PageLayout, EveryRendererIsDestroyedOnce)
{
    gAliveRenderers = gCreatedRenderers = 0;
    TFixedCanvas canvas;
    TNQXDocument doc;
    AddText(doc, Numbered(10));
    AddText(doc, {"x"});
    AddText(doc, Numbered(7));
    {
        TCountingLayout layout;
        layout.SetDocument(&doc);
        layout.PreparePages(500, 100, &canvas);
        // Each of the three text blocks gets one renderer for each preparation; FinalizePages
        // destroys all of them, and the destructor of the layout destroys the second set.
        EXPECT_EQ(gCreatedRenderers, 3);
        EXPECT_EQ(gAliveRenderers, 3);
        layout.FinalizePages();
        EXPECT_EQ(gAliveRenderers, 0);
        layout.PreparePages(500, 100, &canvas);
        EXPECT_EQ(gAliveRenderers, 3);
    } // destroyed while prepared
    EXPECT_EQ(gAliveRenderers, 0);
    EXPECT_EQ(gCreatedRenderers, 6);
}

// Inputs that only finish because every line takes a character and every
// part after the first a line; each character is placed once.
struct THostileLayout {
    // The name is also the suffix of the test's name, through the generator passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char* Name;
    QStringList Lines;
    int Width;
    int PageHeight;
};

class HostileLayouts : public ::testing::TestWithParam<THostileLayout> {
};

TEST_P(HostileLayouts, FinishWithEveryCharacterPlaced)
{
    const THostileLayout& c = GetParam();
    TFixedCanvas canvas;
    TNQXDocument doc;
    // The same lines go into a text block and into the middle cell of a one-row table with three
    // columns, so both kinds of renderer face the input.
    AddText(doc, c.Lines, c.Width);
    auto* table = doc.AddChild<TNQXDocTable>();
    table->SetColCount(3);
    table->SetRowCount(1);
    table->GetCell(0, 1)->SetStrings(TStringList(c.Lines));
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(c.Width, c.PageHeight, &canvas);

    QString placed;
    for (int k = 0; k < layout.PagesCount(); ++k)
        for (TNQXPageArea* area : layout.GetPage(k)->PageAreas())
            for (int i = 0; i < area->DocElementsCount(); ++i) {
                TNQXDocElement* element = area->GetDocElement(i);
                // Table parts are read through the renderer's page parts for the area's vertical
                // index, and text parts through the block's own strings.
                if (auto* cells = dynamic_cast<TNQXTableRenderer*>(layout.FindRenderer(element))) {
                    for (int p = 0; p < cells->PagePartCount(area->VertPartIndex()); ++p)
                        placed += cells->PartLines(cells->PagePart(area->VertPartIndex(), p)).join(QString());
                    continue;
                }
                placed += static_cast<TNQXTextBlock*>(element)->Strings().ToStringList().join(QString());
            }
    QString source = c.Lines.join(QString());
    // Spaces are removed on both sides before the comparison, so only the other characters are
    // counted.
    source.remove(QLatin1Char(' '));
    placed.remove(QLatin1Char(' '));
    EXPECT_EQ(placed.size(), 2 * source.size()); // once in the block, once in the cell
    // Equality with the source twice also checks the order: all of the block's characters first,
    // then all of the cell's.
    EXPECT_TRUE(placed == source + source);
    // Drawing the last page must also finish on these inputs.
    layout.DrawPage(layout.PagesCount() - 1, QPoint(0, 0), &canvas);
}

INSTANTIATE_TEST_SUITE_P(
    PageLayout, HostileLayouts,
    ::testing::Values(THostileLayout{"WidthZero", {"abc", "def"}, 0, 1000},
                      THostileLayout{"PageShorterThanALine", {"abc def", "ghi"}, 500, 10},
                      THostileLayout{"ZeroPage", {"abc"}, 500, 0},
                      THostileLayout{"MegabyteWithoutBreak", {QString(1'000'000, QLatin1Char('x'))}, 4500, 1000}),
    [](const ::testing::TestParamInfo<THostileLayout>& AInfo) { return std::string(AInfo.param.Name); });

TEST(PageLayout, RendererForOtherElementsIsAnAssertion)
{
    TNQXSimpleDocLayout layout;
    TNQXTextBlock text;
    TNQXDocTable table;
    TNQXDocElement other;
    EXPECT_NE(dynamic_cast<TNQXTextBlockRenderer*>(layout.CreateRenderer(&text).get()), nullptr);
    EXPECT_NE(dynamic_cast<TNQXTableRenderer*>(layout.CreateRenderer(&table).get()), nullptr);
    // Only text blocks and tables get renderers; a plain element raises EAssertionFailed, and
    // PreparePages on a document holding one raises an assertion whose text names
    // NQXSimpleDocLayout.
    EXPECT_THROW(layout.CreateRenderer(&other), EAssertionFailed);

    TFixedCanvas canvas;
    TNQXDocument doc;
    doc.AddChild<TNQXDocElement>();
    layout.SetDocument(&doc);
    try {
        layout.PreparePages(500, 100, &canvas);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("NQXSimpleDocLayout")));
    }
}

} // namespace
