/*
 * Lays a picture element out by first bringing the picture to the element's width and height,
 * reusing it when it already has that size and otherwise drawing a scaled copy that the renderer
 * owns. It then cuts the picture into a grid of slices, one per page-sized cell that the element
 * covers from the content area's corner. Each area holds one image part that carries its slice
 * rectangle and its position on that page. DrawArea later copies a part's slice out of the working
 * bitmap and draws it.
 */
#include "document/NQXDocImageRenderer.h"

#include "document/NQXDocModel.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace printvane {

namespace {

// Whole pages of AUsable that cover ALength: the quotient, plus one for a remainder.
int PagesFor(int ALength, int AUsable)
{
    // Example: a length of 250 on pages 100 long gives 2 + 1 = 3 pages, and a length of 0 gives no
    // page.
    return ALength / AUsable + (ALength % AUsable != 0 ? 1 : 0);
}

// Start and extent of slice AIndex of ACount along one axis of an element at
// AOffset, ALength long, on pages AUsable long.
void SliceAxis(int AIndex, int ACount, int AOffset, int ALength, int AUsable, int& AStart, int& AExtent)
{
    // The first slice starts at picture pixel 0, and later slices move back by AOffset because the
    // first page only had AUsable - AOffset left. Example: offset 30, usable 100, length 250 gives
    // 3 slices of (0, 70), (70, 100) and (170, 80).
    AStart = AIndex * AUsable - (AIndex > 0 ? AOffset : 0);
    if (ACount == 1)
        AExtent = ALength;
    else if (AIndex == 0)
        AExtent = AUsable - AOffset;
    else if (AIndex == ACount - 1)
        AExtent = ALength - AStart;
    else
        AExtent = AUsable;
}

} // namespace

TNQXDocImageRenderer::TNQXDocImageRenderer() = default;

TNQXDocImageRenderer::~TNQXDocImageRenderer()
{
    // Qualified so the copied bitmap is released along with the grid.
    TNQXDocImageRenderer::FreePageAreas();
}

void TNQXDocImageRenderer::ReleaseBitmap()
{
    FBitmapCopy.reset();
    FBitmapCopied = false;
    FBitmap = nullptr;
}

void TNQXDocImageRenderer::FreePageAreas()
{
    // A picture used directly belongs to the element and is left alone, and only the renderer's
    // own scaled copy is released.
    if (FBitmapCopied)
        ReleaseBitmap();
    TNQXCustomDocElementRenderer::FreePageAreas();
}

void TNQXDocImageRenderer::LayOut()
{
    auto* image = dynamic_cast<TNQXDocImage*>(DocElement());
    if (!image)
        RaiseNQXError(TNQXText::RendererUnsupportedElement);
    // Clears any earlier layout first, so a repeated LayOut starts from an empty grid and drops an
    // earlier scaled copy.
    FreePageAreas();
    TBitmap* picture = image->Picture();
    const int x = image->Left();
    const int y = image->Top();
    const int w = image->Width();
    const int h = image->Height();
    const TNQXMargins& margins = ContentMargins();
    const int usableWidth = PageWidth() - margins.Left() - margins.Right();
    const int usableHeight = PageHeight() - margins.Top() - margins.Bottom();
    // Nothing to show, or no room to show it in.
    if (!picture || w <= 0 || h <= 0 || usableWidth <= 0 || usableHeight <= 0)
        return;

    // An exact size match lets the element's picture serve as the working bitmap, with no copy.
    if (picture->Width() == w && picture->Height() == h) {
        FBitmap = picture;
    } else {
        FBitmapCopy = std::make_unique<TBitmap>();
        FBitmapCopy->SetPixelFormat(picture->PixelFormat());
        FBitmapCopy->SetSize(w, h);
        FBitmapCopy->Canvas().StretchDraw(QRect(0, 0, w, h), *picture);
        FBitmap = FBitmapCopy.get();
        FBitmapCopied = true;
    }

    // The counts start from the content area's corner, so the element's offset adds to its extent.
    // Example: x 30 and w 250 on a usable width of 100 give 3 columns.
    const int columns = PagesFor(x + w, usableWidth);
    const int rows = PagesFor(y + h, usableHeight);
    FPageAreas.resize(std::max(0, rows));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            int sx = 0, sy = 0, sw = 0, sh = 0;
            SliceAxis(j, columns, x, w, usableWidth, sx, sw);
            SliceAxis(i, rows, y, h, usableHeight, sy, sh);
            auto part = std::make_unique<TNQXDocImage>();
            part->SetPictureRect({sx, sy, sx + sw, sy + sh});
            // Only the first column and row keep the element's offset, and continuation slices
            // start at the content area's edge.
            part->SetLeft(j == 0 ? x : 0);
            part->SetTop(i == 0 ? y : 0);
            part->SetWidth(sw);
            part->SetHeight(sh);
            part->SetPicture(FBitmap);

            auto area = std::make_unique<TNQXPageArea>();
            area->SetHorizPartIndex(j);
            area->SetVertPartIndex(i);
            // The area's rectangle is the part's footprint in content-area coordinates.
            area->SetArea({part->Left(), part->Top(), part->Left() + sw, part->Top() + sh});
            area->AddDocElement(std::move(part));
            FPageAreas[i].push_back(std::move(area));
        }
    }
}

void TNQXDocImageRenderer::DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex)
{
    // Indexes outside the grid, or a missing canvas, draw nothing.
    if (AVertIndex < 0 || AVertIndex >= static_cast<int>(FPageAreas.size()) || AHorizIndex < 0
        || AHorizIndex >= static_cast<int>(FPageAreas[AVertIndex].size()) || !PageCanvas())
        return;
    const TNQXPageArea& area = *FPageAreas[AVertIndex][AHorizIndex];
    if (area.DocElementsCount() == 0)
        return;
    // The static cast holds because LayOut puts exactly one TNQXDocImage part into each area.
    const auto* part = static_cast<const TNQXDocImage*>(area.GetDocElement(0));
    const TNQXRect& slice = part->PictureRect();
    if (!part->Picture() || slice.Width() <= 0 || slice.Height() <= 0)
        return;
    // A copy of the slice: the working bitmap stays as it is.
    TBitmap sliceBitmap;
    sliceBitmap.SetPixelFormat(part->Picture()->PixelFormat());
    sliceBitmap.Assign(part->Picture()->Image().copy(slice.ToQRect()));
    PageCanvas()->Draw(APoint.x() + part->Left(), APoint.y() + part->Top(), sliceBitmap);
}

} // namespace printvane
