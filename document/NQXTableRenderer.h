// Lays a table out row by row down the pages, each cell's text by a text
// renderer confined to its column and inner margins, and draws every cell
// part with its four border lines. The table spans the content area's
// width; columns are never split sideways. The table's repeated rows are
// drawn again at the top of every later page, unless they take more than
// half a page or do not fit on the first one.
//
// A table has tens of thousands of cell parts, so a part is a plain record
// (its rectangle, its cell and a stretch of the renderer's line list), not
// an element with containers of its own; its lines are stretches of the
// cells' texts, held once. Each page's area holds one placeholder element
// that ties the page to the renderer.
#pragma once

#include "document/NQXTextAreaSettings.h"
#include "document/NQXTextBlockRenderer.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Strings.h"

#include <span>
#include <vector>

namespace printvane {

class TNQXDocTable;
class TNQXTableCell;
class TNQXTableCellFormat;

// One printed piece of a table cell, as the last layout placed it.
struct PRINTVANE_EXPORT TNQXCellPart {
    int Row = 0;
    int Col = 0;
    int Part = 0;    // p: the part lies p pages after the page where its row starts
    int PageNum = 0; // the page of the table's grid it lies on
    // The text's rectangle in content-area pixels (inside the cell's margins).
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // Plain text: the first of its lines in the renderer's line list; rich
    // text: its block among the renderer's rich parts.
    int FirstLine = 0;
    int LineCount = 0;
    int Settings = 0; // the text settings it was laid out with, see PartTextFormat
    bool IsRTF = false;
};

// DocElement must be a TNQXDocTable. The grid has one row per page the table
// touches, each with one area holding the placeholder of that page.
class PRINTVANE_EXPORT TNQXTableRenderer : public TNQXBaseTextRenderer {
public:
    TNQXTableRenderer();
    ~TNQXTableRenderer() override;

    void LayOut() override;
    void DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex) override;
    void FreePageAreas() override;

    // The y just below the last row, on the table's last page.
    std::optional<int> EndY() const override { return FEndY; }

    // The parts of a cell from the last layout; part p lies p pages after the
    // page where the cell's row starts. Repeated rows' copies are not among them.
    std::span<const TNQXCellPart> CellParts(int ARow, int ACol) const;
    // The parts on row AVertIndex of the grid, in drawing order; on later
    // pages the copies of the repeated rows' parts come last.
    int PagePartCount(int AVertIndex) const;
    TNQXCellPart PagePart(int AVertIndex, int AIndex) const;
    // A plain part's lines (none for a rich-text part).
    QStringList PartLines(const TNQXCellPart& APart) const;
    // The text settings of the part's format as the layout copied them:
    // later edits of the format wait for the next layout.
    const TNQXTextAreaSettings& PartTextFormat(const TNQXCellPart& APart) const;
    // A rich-text part as the text renderer cut it (StartPos .. EndPos).
    const TNQXTextBlock& RichPart(const TNQXCellPart& APart) const;

private:
    // A line of a plain part: a stretch of one of the texts kept.
    struct TLine {
        int Text;
        qint32 Start;
        qint32 Length;
    };

    // The format in force for the part's cell; none when the cell is gone.
    const TNQXTableCellFormat* FormatOf(const TNQXCellPart& APart) const;
    void DrawCellText(const TNQXCellPart& APart, QPoint APoint);
    void DrawCellBorders(const TNQXCellPart& APart, QPoint APoint);
    TNQXDocTable& Table() const;
    // Keeps the lines of a part the text renderer cut; returns the first.
    int KeepLines(const TStringList& ALines);

    std::vector<TNQXCellPart> FParts; // row by row, cell by cell
    std::vector<int> FCellFirstPart;  // per cell (row * ColCount + col): its first part
    std::vector<int> FPageStart;      // per grid row and one more: where its parts start in FPageOrder
    // Indexes into FParts, page by page; -1 - i: a copy of part i of the
    // repeated rows, FRepeatShift higher, on the page it is listed for.
    std::vector<int> FPageOrder;
    int FRepeatShift = 0;
    std::vector<TLine> FLines;
    std::vector<QString> FTexts; // the texts the lines are stretches of, shared with the cells
    std::vector<std::shared_ptr<TNQXTextAreaSettings>> FSettings;
    std::vector<std::unique_ptr<TNQXTextBlock>> FRichParts;
    int FColCount = 0;
    // Per row, per part index: the tallest part among the row's cells, so a
    // cell's borders are drawn without visiting its neighbours.
    std::vector<std::vector<int>> FRowPartHeights;
    std::unique_ptr<TNQXTextBlockRenderer> FTextRenderer;
    // The plain part being drawn, as a block the text renderer draws.
    std::unique_ptr<TNQXTextBlock> FDrawnBlock;
    std::optional<int> FEndY;
};

} // namespace printvane
