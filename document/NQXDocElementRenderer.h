// Renderers cut one document element into page parts held in page areas and
// draw those parts. All lengths are device pixels of the page canvas; a
// part's position is relative to the content area's top-left corner, which
// the caller passes when drawing.
//
// A renderer owns its grid of areas (and through them the parts) and its
// content margins; it refers to, but does not own, its canvas and element.
#pragma once

#include "document/NQXPrintablePage.h"
#include "foundation/NQXMargins.h"
#include "platform/object/LibraryExport.h"

#include <QPoint>

#include <memory>
#include <optional>

namespace printvane {

class TCanvas;
class TNQXDocElement;
class TNQXTextBlock;

class PRINTVANE_EXPORT TNQXCustomDocElementRenderer : public TPersistent {
public:
    TNQXCustomDocElementRenderer();
    // Frees the grid (with its areas and parts).
    ~TNQXCustomDocElementRenderer() override;

    // Row = page offset from the element's first page, column = horizontal slice.
    const TNQXPageAreasMatrix& PageAreas() const { return FPageAreas; }

    TCanvas* PageCanvas() const { return FPageCanvas; }
    void SetPageCanvas(TCanvas* AValue) { FPageCanvas = AValue; }
    // 0-based page on which the element starts; set by the page layout.
    int StartPageIndex() const { return FStartPageIndex; }
    void SetStartPageIndex(int AValue) { FStartPageIndex = AValue; }
    int PageWidth() const { return FPageWidth; }
    void SetPageWidth(int AValue) { FPageWidth = AValue; }
    int PageHeight() const { return FPageHeight; }
    void SetPageHeight(int AValue) { FPageHeight = AValue; }
    // Space kept free inside the content area; setting copies the four values.
    TNQXMargins& ContentMargins() const { return *FMargins; }
    void SetContentMargins(const TNQXMargins& AValue) { FMargins->Assign(&AValue); }
    // The element to lay out; while drawing, the part being drawn.
    TNQXDocElement* DocElement() const { return FDocElement; }
    void SetDocElement(TNQXDocElement* AValue) { FDocElement = AValue; }

    virtual void FreePageAreas();
    virtual void LayOut() = 0;
    // Draws the area at that row and column of the grid on PageCanvas, with
    // the content area's top-left corner at APoint.
    virtual void DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex) = 0;

    // Where the element ends on its last page when the grid's areas do not
    // say (they carry no rectangle); none when the last area's bottom does.
    virtual std::optional<int> EndY() const { return std::nullopt; }

protected:
    TNQXPageAreasMatrix FPageAreas;

private:
    TCanvas* FPageCanvas = nullptr;
    int FStartPageIndex = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    std::unique_ptr<TNQXMargins> FMargins;
    TNQXDocElement* FDocElement = nullptr;
};

// Measuring and drawing of plain and rich text blocks, shared by the text
// block renderer and the table renderer's cells.
class PRINTVANE_EXPORT TNQXBaseTextRenderer : public TNQXCustomDocElementRenderer {
public:
    // Tab stop distance in characters.
    int TabSize() const { return FTabSize; }
    void SetTabSize(int AValue) { FTabSize = AValue; }

    // Cell height plus external leading of the canvas's current font.
    static int LineHeight(TCanvas& ACanvas);
    // LineHeight times the number of lines of ATextBlock.
    int GetTextBlockHeight(TCanvas& ACanvas, const TNQXTextBlock& ATextBlock) const;

    // Draws the text block DocElement holds at its Left and Top shifted by APoint.
    void DrawTextBlock(QPoint APoint, TCanvas& ACanvas);

protected:
    // Twips of the page canvas's device, in 32-bit integer arithmetic.
    int PixelsToTwipsX(int AValue) const;
    int PixelsToTwipsY(int AValue) const;
    int TwipsToPixelsY(int AValue) const;

private:
    void DrawPlainLines(const TNQXTextBlock& ABlock, const TNQXRect& ARect, TCanvas& ACanvas) const;
    void DrawRichText(const TNQXTextBlock& ABlock, const TNQXRect& ARect, TCanvas& ACanvas) const;

    int FTabSize = 8;
};

} // namespace printvane
