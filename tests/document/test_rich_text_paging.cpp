// Rich text paged and drawn through the real rich-text control.
#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "document/NQXTableRenderer.h"
#include "document/NQXSimpleDocLayout.h"
#include "document/NQXTextBlockRenderer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/richtext/NQXRichTextControl.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace printvane;

namespace {

// A4 less 10 mm at the sides and 8.5 mm at top and bottom, at 600 dpi.
constexpr int kContentWidth = 4488;
// The height bound that every laid-out rich-text part in the first test must not exceed, and the
// page height passed to each measure below.
constexpr int kContentHeight = 6614;

// Returns an empty list when the fixture can't be opened, after a nonfatal failure, so later size
// checks fail instead of crashing. Callers hold the pointer for the whole test because blocks and
// the control are given its lines.
std::unique_ptr<TStringList> LoadFixture(const QString& AName)
{
    auto lines = std::make_unique<TStringList>();
    QFile file(testsupport::FixturePath(AName));
    if (file.open(QIODevice::ReadOnly)) {
        lines->LoadFromStream(file);
    } else {
        ADD_FAILURE() << "cannot open " << AName.toStdString();
    }
    return lines;
}

// One rich-text source measured on a 600-dpi device.
struct TMeasuring {
    TBitmap Device;
    TStringList Source;
    TNQXTextBlock Block;
    TNQXTextBlockRenderer Renderer;

    explicit TMeasuring(const QString& ARtf)
    {
        Device.SetPixelsPerInch(600);
        Device.SetSize(8, 8);
        Source.Add(ARtf);
        Block.SetStrings(&Source);
        Block.SetIsRTF(true);
        Renderer.SetPageCanvas(&Device.Canvas());
    }
    // The first height is the room left on the current page and the next height is that of every
    // later page. The test at FirstChunkUsesTheHeightLeftOnThePage shows a smaller first height
    // shrinks only the first chunk.
    TNQXRtfChunksArray Measure(int AFirstHeightPixels, int ANextHeightPixels)
    {
        return Renderer.MeasureRichText(Block, kContentWidth, AFirstHeightPixels, ANextHeightPixels);
    }
};

// Start and End are character positions in the rich-text control's plain text, so gaps and
// overlaps between parts can be checked after collecting.
struct TRange {
    int Start;
    int End;
    int Height;
};

TEST(RichTextPaging, MultipageTextIsCoveredOnceInOrder)
{
    TBitmap device;
    device.SetPixelsPerInch(600);
    device.SetSize(8, 8);
    TCanvas& canvas = device.Canvas();
    ASSERT_EQ(canvas.PixelsPerInchY(), 600);

    TNQXDocument doc;
    auto* block = doc.AddChild<TNQXTextBlock>();
    const auto source = LoadFixture(QStringLiteral("rtf/multipage.rtf"));
    block->SetStrings(source.get());
    block->SetIsRTF(true);
    block->SetWidth(kContentWidth);

    TNQXSimpleDocLayout layout;
    layout.SetDocument(&doc);
    layout.PreparePages(kContentWidth, kContentHeight, &canvas);

    std::vector<TRange> ranges;
    for (int k = 0; k < layout.PagesCount(); ++k)
        for (TNQXPageArea* area : layout.GetPage(k)->PageAreas())
            for (int i = 0; i < area->DocElementsCount(); ++i) {
                // The document holds only this one text block, so every element in a page area is
                // one of its parts.
                auto* part = static_cast<TNQXTextBlock*>(area->GetDocElement(i));
                EXPECT_TRUE(part->IsRTF());
                // Page numbers count from 0, matching the loop index of the page that lists the
                // part.
                EXPECT_EQ(part->PageNum(), k);
                ranges.push_back({part->StartPos(), part->EndPos(), part->Height()});
            }

    // The control loads the same lines on its own, and its text length is the position the last
    // part must end at.
    TNQXRichTextControl control;
    control.LoadLines(*source);
    const int length = control.TextLength();
    ASSERT_GT(length, 0);
    ASSERT_GE(ranges.size(), 2u) << "the fixture spans several pages";
    EXPECT_EQ(ranges.front().Start, 0);
    for (size_t j = 0; j < ranges.size(); ++j) {
        EXPECT_LT(ranges[j].Start, ranges[j].End) << j;
        EXPECT_GT(ranges[j].Height, 0) << j;
        EXPECT_LE(ranges[j].Height, kContentHeight) << j;
        if (j > 0) {
            // Consecutive parts must meet exactly. If one ends at 1200, the next starts at 1200:
            // no character is dropped or repeated.
            EXPECT_EQ(ranges[j].Start, ranges[j - 1].End) << j;
        }
    }
    EXPECT_EQ(ranges.back().End, length);

    // A page of rich text is drawn: the recording holds what was drawn.
    TMetafile page;
    {
        TMetafileCanvas recorder(page, 600, 600);
        // Page index 1 is the second page, and it exists because at least two parts were checked
        // above.
        layout.DrawPage(1, QPoint(236, 200), &recorder);
    }
    EXPECT_FALSE(page.Empty());
}

TEST(RichTextPaging, FirstChunkUsesTheHeightLeftOnThePage)
{
    TBitmap device;
    device.SetPixelsPerInch(600);
    device.SetSize(8, 8);
    const auto source = LoadFixture(QStringLiteral("rtf/multipage.rtf"));
    TNQXTextBlock block;
    block.SetStrings(source.get());
    block.SetIsRTF(true);
    TNQXTextBlockRenderer renderer;
    renderer.SetPageCanvas(&device.Canvas());

    // Both heights are a full page, giving the reference chunk sizes.
    const TNQXRtfChunksArray full = renderer.MeasureRichText(block, kContentWidth, kContentHeight, kContentHeight);
    const TNQXRtfChunksArray shortFirst =
        renderer.MeasureRichText(block, kContentWidth, kContentHeight / 4, kContentHeight);
    ASSERT_GE(full.size(), 2u);
    ASSERT_GE(shortFirst.size(), 2u);
    EXPECT_LT(shortFirst[0].Count, full[0].Count);
    EXPECT_LE(shortFirst[0].Height, kContentHeight / 4);
    // Chunk 0 starts at 0, so its Count equals the absolute position where chunk 1 starts.
    EXPECT_EQ(shortFirst[1].Start, shortFirst[0].Count);
}

// A first line that does not fit the rest of the first page is not cut to
// it: the first part stays empty and the line opens the next page.
TEST(RichTextPaging, FirstLineTallerThanTheRestOfThePageMovesOn)
{
    // \fs48 is 24 points in RTF half-points, with two lines of equal size.
    TMeasuring rich(QStringLiteral("{\\rtf1\\ansi\\fs48 first line\\par second line\\par}"));
    // 1000 px holds both lines, so there is one chunk whose height is the two-line height used
    // below.
    const TNQXRtfChunksArray roomy = rich.Measure(1000, kContentHeight);
    ASSERT_EQ(roomy.size(), 1u);
    const int twoLines = roomy[0].Height;
    // Each height is below one line, since a quarter of two lines is half a line. The first chunk
    // takes nothing and the second starts at 0 with both lines.
    for (const int firstHeight : {0, 10, twoLines / 4}) {
        const TNQXRtfChunksArray chunks = rich.Measure(firstHeight, kContentHeight);
        ASSERT_EQ(chunks.size(), 2u) << firstHeight;
        EXPECT_EQ(chunks[0].Count, 0) << firstHeight;
        EXPECT_EQ(chunks[0].Height, 0) << firstHeight;
        EXPECT_EQ(chunks[1].Start, 0) << firstHeight;
        EXPECT_EQ(chunks[1].Height, twoLines) << firstHeight;
    }
    // Room for the first line only: it stays, the second moves on.
    const TNQXRtfChunksArray split = rich.Measure(twoLines * 3 / 4, kContentHeight);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_GT(split[0].Count, 0);
    EXPECT_LE(split[0].Height, twoLines * 3 / 4);
}

// A line taller than a whole page is cut at the page's bottom: said once
// for the document, however often it is measured; ordinary text says nothing.
TEST(RichTextPaging, LineTallerThanAPageIsCutAndSaidOnce)
{
    // \fs3276 is 1638 points. At 600 dpi that is 1638 / 72 × 600 = 13650 px, twice the 6614 px
    // page.
    TMeasuring tall(QStringLiteral("{\\rtf1\\ansi small\\par\\fs3276 X\\par}"));
    TMeasuring plain(QStringLiteral("{\\rtf1\\ansi\\fs48 first line\\par second line\\par}"));
    // Measures with a full first page and quarter-page later pages and returns the warnings raised
    // during that call.
    const auto warnings = [](TMeasuring& ARich) {
        return testsupport::WarningsOf([&] { ARich.Measure(kContentHeight, kContentHeight / 4); });
    };
    const QStringList first = warnings(tall);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0], QStringLiteral("rich text: 1 line or row taller than a page, cut at the page's bottom"));
    // A second measure of the same block must warn nothing, so the once-only state outlives a
    // single call.
    EXPECT_TRUE(warnings(tall).isEmpty());
    EXPECT_TRUE(warnings(plain).isEmpty());
}

// A cell whose format is rich text keeps its part as the text renderer cut
// it, beside plain cells that are records; repeated on later pages, it is
// drawn at the top of each.
TEST(RichTextPaging, RichTextCellBesidePlainCells)
{
    TBitmap device;
    device.SetPixelsPerInch(600);
    device.SetSize(8, 8);
    TNQXDocTable table;
    table.SetColCount(2);
    // Sixty rows of three-line cells overflow one page, so repeated row 0 must appear again on
    // later pages.
    table.SetRowCount(60);
    table.SetRepeatedRowCount(1);
    // Only cell (0, 0) gets the shared rich format and the special-format flag. The other cells
    // set neither.
    auto rich = std::make_shared<TNQXTableCellFormat>();
    rich->SetIsRTF(true);
    table.GetCell(0, 0)->ShareCellFormat(rich);
    table.GetCell(0, 0)->SetHasSpecialFormat(true);
    table.GetCell(0, 0)->SetText(QStringLiteral("{\\rtf1\\ansi\\b rich\\b0  heading\\par}"));
    table.GetCell(0, 1)->SetText(QStringLiteral("plain heading"));
    // Column 1 stays empty below the heading.
    for (int r = 1; r < table.RowCount(); ++r)
        table.GetCell(r, 0)->SetText(QStringLiteral("row %1\nsecond line\nthird line").arg(r));
    TNQXTableRenderer renderer;
    renderer.SetPageCanvas(&device.Canvas());
    renderer.SetDocElement(&table);
    renderer.SetPageWidth(kContentWidth);
    renderer.SetPageHeight(kContentHeight);
    renderer.LayOut();

    const std::span<const TNQXCellPart> parts = renderer.CellParts(0, 0);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_TRUE(parts[0].IsRTF);
    // Positions count only visible text. "{\b rich\b0 heading}" yields "rich heading", 12
    // characters, because the control words take no room.
    const TNQXTextBlock& part = renderer.RichPart(parts[0]);
    EXPECT_EQ(part.StartPos(), 0);
    EXPECT_EQ(part.EndPos(), QStringLiteral("rich heading").size());
    EXPECT_GT(parts[0].Height, 0);
    // A rich part draws from its text block, so it carries no plain lines.
    EXPECT_TRUE(renderer.PartLines(parts[0]).isEmpty());
    EXPECT_FALSE(renderer.CellParts(0, 1)[0].IsRTF);
    // With the empty line that ends a cell's plain text (CellsEndWithLineBreak).
    EXPECT_EQ(renderer.PartLines(renderer.CellParts(0, 1)[0]), (QStringList{"plain heading", ""}));

    ASSERT_GE(renderer.PageAreas().size(), 2u) << "the rows fill more than a page";
    const int page = 1;
    const int count = renderer.PagePartCount(page);
    ASSERT_GE(count, 2);
    // On a later page, the repeated row's copy is listed second to last, with the same Top as the
    // original.
    const TNQXCellPart copy = renderer.PagePart(page, count - 2);
    EXPECT_TRUE(copy.IsRTF);
    EXPECT_EQ(copy.Row, 0);
    EXPECT_EQ(copy.PageNum, page);
    EXPECT_EQ(copy.Top, parts[0].Top);
    TMetafile recorded;
    {
        TMetafileCanvas recorder(recorded, 600, 600);
        // The canvas is switched before drawing so that the output goes into the metafile.
        renderer.SetPageCanvas(&recorder);
        renderer.DrawArea(QPoint(236, 200), page, 0);
    }
    EXPECT_FALSE(recorded.Empty());
}

TEST(RichTextPaging, EmptyRichTextGivesOneEmptyChunk)
{
    TBitmap device;
    device.SetPixelsPerInch(600);
    device.SetSize(8, 8);
    TNQXTextBlock block;
    block.SetIsRTF(true);
    block.SetWidth(kContentWidth);
    TNQXTextBlockRenderer renderer;
    renderer.SetPageCanvas(&device.Canvas());
    renderer.SetDocElement(&block);
    renderer.SetPageHeight(kContentHeight);
    renderer.LayOut();
    ASSERT_EQ(renderer.PageAreas().size(), 1u);
    // The first area of the single page row holds the block's only part.
    const auto* part = static_cast<TNQXTextBlock*>(renderer.PageAreas()[0][0]->GetDocElement(0));
    EXPECT_EQ(part->StartPos(), 0);
    EXPECT_EQ(part->EndPos(), 0);
    EXPECT_EQ(part->Height(), 0);
}

} // namespace
