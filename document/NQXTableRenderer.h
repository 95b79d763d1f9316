// Lays a table out row by row down the pages, each cell's text by a text
// renderer confined to its column and inner margins, and draws every cell
// part with its four border lines. The table spans the content area's
// width; columns are never split sideways. The table's repeated rows are
// drawn again at the top of every later page, unless they take more than
// half a page or do not fit on the first one.
#pragma once

#include "document/NQXTextBlockRenderer.h"
#include "platform/object/LibraryExport.h"

#include <vector>

namespace printvane {

class TNQXDocTable;
class TNQXTableCell;

// DocElement must be a TNQXDocTable. The grid has one row per page the table
// touches, each with one area that holds the cell parts of that page.
class PRINTVANE_EXPORT TNQXTableRenderer : public TNQXBaseTextRenderer {
public:
    TNQXTableRenderer();
    ~TNQXTableRenderer() override;

    void LayOut() override;
    void DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex) override;
    void FreePageAreas() override;

    // The y just below the last row, on the table's last page.
    std::optional<int> EndY() const override { return FEndY; }

    // The text parts of a cell from the last layout; part p lies p pages
    // after the page where the cell's row starts.
    const std::vector<TNQXTextBlock*>& CellParts(int ARow, int ACol) const { return FTextBlocks[ARow][ACol]; }

private:
    // Where a part of a grid area sits in the table.
    struct TPartPlace {
        int Row = 0;
        int Part = 0;
    };

    void DrawCellPart(const TNQXTextBlock& APart, const TNQXTableCell& ACell, const TPartPlace& APlace,
                      QPoint APoint);
    TNQXDocTable& Table() const;

    std::vector<std::vector<std::vector<TNQXTextBlock*>>> FTextBlocks;
    // Per row, per part index: the tallest part among the row's cells, so a
    // cell's borders are drawn without visiting its neighbours.
    std::vector<std::vector<int>> FRowPartHeights;
    std::unique_ptr<TNQXTextBlockRenderer> FTextRenderer;
    std::optional<int> FEndY;
    // Parallel to the parts of each grid row's area.
    std::vector<std::vector<TPartPlace>> FPartPlaces;
};

} // namespace printvane
