// Image slices over pages and drawing each slice where its part lies.
#include "FixedCanvas.h"

#include "document/NQXDocImageRenderer.h"
#include "document/NQXDocModel.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Bitmap.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Red above y = ASplit, blue from there down.
void PaintHalves(TBitmap& ABitmap, int AWidth, int AHeight, int ASplit)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = ASplit; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    // PaintHalves hands the painted image to the bitmap through Assign.
    ABitmap.Assign(image);
}

// A picture painted as red and blue halves is placed at the element's rectangle, with the renderer
// set up for pages 1000 wide and 800 high drawn on a canvas of 1000 x 1000.
struct TLaidOutImage {
    TFixedCanvas Canvas{QSize(1000, 1000)};
    TBitmap Picture;
    TNQXDocImage Image;
    TNQXDocImageRenderer Renderer;

    TLaidOutImage(int APictureWidth, int APictureHeight, QRect AElement)
    {
        PaintHalves(Picture, APictureWidth, APictureHeight, APictureHeight / 2);
        Image.SetPicture(&Picture);
        Image.SetLeft(AElement.x());
        Image.SetTop(AElement.y());
        Image.SetWidth(AElement.width());
        Image.SetHeight(AElement.height());
        Renderer.SetPageCanvas(&Canvas);
        Renderer.SetDocElement(&Image);
        Renderer.SetPageWidth(1000);
        Renderer.SetPageHeight(800);
    }
    // PageAreas is indexed by row (the vertical part) and then by column (the horizontal part),
    // and every area holds its slice as element 0.
    const TNQXDocImage& Part(int ARow, int ACol) const
    {
        return *static_cast<TNQXDocImage*>(Renderer.PageAreas()[ARow][ACol]->GetDocElement(0));
    }
};

TEST(ImageRenderer, PictureOfTheElementsSizeIsOnePartWithoutCopy)
{
    // The picture's size equals the element's, so the one part shows the whole picture by pointer;
    // its area runs from (10, 20) to (210, 120).
    TLaidOutImage t(200, 100, QRect(10, 20, 200, 100));
    t.Renderer.LayOut();
    ASSERT_EQ(t.Renderer.PageAreas().size(), 1u);
    ASSERT_EQ(t.Renderer.PageAreas()[0].size(), 1u);
    const TNQXDocImage& part = t.Part(0, 0);
    EXPECT_EQ(part.PictureRect(), (TNQXRect{0, 0, 200, 100}));
    EXPECT_EQ(part.Left(), 10);
    EXPECT_EQ(part.Top(), 20);
    EXPECT_EQ(t.Renderer.PageAreas()[0][0]->Area(), (TNQXRect{10, 20, 210, 120}));
    EXPECT_EQ(part.Picture(), &t.Picture);
    EXPECT_FALSE(t.Renderer.BitmapCopied());
}

TEST(ImageRenderer, TallPictureContinuesOnTheNextPage)
{
    // The picture starts at 20 on a page 800 high, so the first slice takes 800 - 20 = 780 rows,
    // and the second takes rows 780-1500, that is 720 rows, at the top of the next page.
    TLaidOutImage t(200, 1500, QRect(10, 20, 200, 1500));
    t.Renderer.LayOut();
    const auto& grid = t.Renderer.PageAreas();
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(t.Part(0, 0).PictureRect(), (TNQXRect{0, 0, 200, 780}));
    EXPECT_EQ(t.Part(1, 0).PictureRect(), (TNQXRect{0, 780, 200, 1500}));
    EXPECT_EQ(t.Part(1, 0).Top(), 0);
    EXPECT_EQ(t.Part(1, 0).Left(), 10);
    EXPECT_EQ(t.Part(1, 0).Height(), 720);
    EXPECT_EQ(grid[1][0]->VertPartIndex(), 1);
    EXPECT_EQ(grid[1][0]->Area(), (TNQXRect{10, 0, 210, 720}));
}

TEST(ImageRenderer, WidePictureGetsColumnsOfSlices)
{
    // The picture starts at 100 on pages 1000 wide, so the first slice is 900 wide, the second
    // 1000, and the last takes the remaining 600 at left 0.
    TLaidOutImage t(2500, 100, QRect(100, 0, 2500, 100));
    t.Renderer.LayOut();
    const auto& grid = t.Renderer.PageAreas();
    ASSERT_EQ(grid.size(), 1u);
    ASSERT_EQ(grid[0].size(), 3u); // (100 + 2500) / 1000 rounded up
    EXPECT_EQ(t.Part(0, 0).PictureRect(), (TNQXRect{0, 0, 900, 100}));
    EXPECT_EQ(t.Part(0, 1).PictureRect(), (TNQXRect{900, 0, 1900, 100}));
    EXPECT_EQ(t.Part(0, 2).PictureRect(), (TNQXRect{1900, 0, 2500, 100}));
    EXPECT_EQ(t.Part(0, 2).Left(), 0);
    EXPECT_EQ(grid[0][2]->HorizPartIndex(), 2);
}

TEST(ImageRenderer, OtherSizeIsScaledIntoACopyFreedWithTheGrid)
{
    // A 100 x 100 picture in a 50 x 50 element is scaled into a bitmap owned by the renderer; the
    // halves survive, with row 10 red and row 40 blue.
    TLaidOutImage t(100, 100, QRect(0, 0, 50, 50));
    t.Renderer.LayOut();
    ASSERT_TRUE(t.Renderer.BitmapCopied());
    const TBitmap* copy = t.Renderer.WorkingBitmap();
    ASSERT_NE(copy, &t.Picture);
    EXPECT_EQ(copy->Width(), 50);
    EXPECT_EQ(copy->Height(), 50);
    EXPECT_EQ(copy->Image().pixel(25, 10), qRgb(255, 0, 0));
    EXPECT_EQ(copy->Image().pixel(25, 40), qRgb(0, 0, 255));
    EXPECT_EQ(t.Part(0, 0).Picture(), copy);
    t.Renderer.FreePageAreas();
    EXPECT_FALSE(t.Renderer.BitmapCopied());
    EXPECT_EQ(t.Renderer.WorkingBitmap(), nullptr);
    EXPECT_TRUE(t.Renderer.PageAreas().empty());
    EXPECT_EQ(t.Picture.Width(), 100); // the element's picture is left alone
}

TEST(ImageRenderer, EachPartDrawsItsOwnSliceAtItsPosition)
{
    // Red down to 750, blue below: the second page's slice starts at 780.
    TLaidOutImage t(200, 1500, QRect(10, 20, 200, 1500));
    t.Renderer.LayOut();
    const QImage before = t.Picture.Image();

    // DrawArea takes the origin, then the row and the column; the second page's slice lies at left
    // 10 and top 0, so it starts at (15, 7), ends 720 rows down, and is all blue because it begins
    // at 780, past the split at 750.
    t.Renderer.DrawArea(QPoint(5, 7), 1, 0);
    EXPECT_EQ(t.Canvas.Surface().pixel(15, 7), qRgb(0, 0, 255));
    EXPECT_EQ(t.Canvas.Surface().pixel(209, 7 + 719), qRgb(0, 0, 255));
    EXPECT_FALSE(t.Canvas.IsInk(15, 7 + 720));
    EXPECT_FALSE(t.Canvas.IsInk(14, 7));

    TFixedCanvas first(QSize(1000, 1000));
    t.Renderer.SetPageCanvas(&first);
    // The first slice lies at top 20, so it begins at y = 27; rows 0-749 are red, 750-779 are
    // blue, and at 780 the 800 - 20 rows of the page run out.
    t.Renderer.DrawArea(QPoint(5, 7), 0, 0);
    EXPECT_FALSE(first.IsInk(15, 7 + 19));
    EXPECT_EQ(first.Surface().pixel(15, 7 + 20), qRgb(255, 0, 0));
    EXPECT_EQ(first.Surface().pixel(15, 7 + 20 + 749), qRgb(255, 0, 0));
    EXPECT_EQ(first.Surface().pixel(15, 7 + 20 + 750), qRgb(0, 0, 255));
    EXPECT_EQ(first.Surface().pixel(15, 7 + 20 + 779), qRgb(0, 0, 255));
    EXPECT_FALSE(first.IsInk(15, 7 + 20 + 780)); // end of the content area

    // Drawing the slices leaves the source picture unchanged.
    EXPECT_EQ(t.Picture.Image(), before);
    // Outside the grid nothing is drawn.
    TFixedCanvas none(QSize(100, 100));
    t.Renderer.SetPageCanvas(&none);
    // Row 2 and column 1 lie outside the 2 x 1 grid, so nothing is drawn for them.
    t.Renderer.DrawArea(QPoint(0, 0), 2, 0);
    t.Renderer.DrawArea(QPoint(0, 0), 0, 1);
    EXPECT_FALSE(none.IsInk(50, 50));
}

TEST(ImageRenderer, MissingElementIsAnError)
{
    TNQXDocImageRenderer renderer;
    // LayOut without a document element throws instead of laying out nothing.
    EXPECT_THROW(renderer.LayOut(), ENQXPrintvaneError);
}

} // namespace
