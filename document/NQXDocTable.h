// A table of the document: cells indexed [row][column], the column list with
// widths in pixels, and the cell formats (border pens, inner margins, text
// settings). The table owns its cells, columns and default format; a cell
// holds its text and points at its format, which it may share with other
// cells: a table of many cells holds only a few formats, and cells may hold
// stretches of one text.
#pragma once

#include "document/NQXDocModel.h"
#include "foundation/NQXMargins.h"
#include "platform/graphics/PenBrush.h"
#include "platform/object/LibraryExport.h"
#include "platform/object/Strings.h"

namespace printvane {

class PRINTVANE_EXPORT TNQXTableCellFormat : public TPersistent {
public:
    TNQXTableCellFormat(); // default pens, default text settings, margins 1 on every side
    ~TNQXTableCellFormat() override;

    TPen& TopBorderPen() const { return *FTopBorderPen; }
    TPen& BottomBorderPen() const { return *FBottomBorderPen; }
    TPen& RightBorderPen() const { return *FRightBorderPen; }
    TPen& LeftBorderPen() const { return *FLeftBorderPen; }
    void SetTopBorderPen(const TPen& AValue) { FTopBorderPen->Assign(AValue); }
    void SetBottomBorderPen(const TPen& AValue) { FBottomBorderPen->Assign(AValue); }
    void SetRightBorderPen(const TPen& AValue) { FRightBorderPen->Assign(AValue); }
    void SetLeftBorderPen(const TPen& AValue) { FLeftBorderPen->Assign(AValue); }

    TNQXTextAreaSettings& TextFormat() const { return *FTextFormat; }
    void SetTextFormat(const TNQXTextAreaSettings& AValue) { FTextFormat->Assign(&AValue); }

    // Inner margins in pixels: between the cell's border and its text.
    TNQXMargins& Margins() const { return *FMargins; }
    void SetMargins(const TNQXMargins& AValue) { FMargins->Assign(&AValue); }

    bool IsRTF() const { return FIsRTF; }
    void SetIsRTF(bool AValue) { FIsRTF = AValue; }

    void Assign(const TPersistent* ASource) override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    std::unique_ptr<TPen> FTopBorderPen;
    std::unique_ptr<TPen> FBottomBorderPen;
    std::unique_ptr<TPen> FRightBorderPen;
    std::unique_ptr<TPen> FLeftBorderPen;
    std::unique_ptr<TNQXTextAreaSettings> FTextFormat;
    std::unique_ptr<TNQXMargins> FMargins;
    bool FIsRTF = false;
};

class PRINTVANE_EXPORT TNQXTableColumn : public TPersistent {
public:
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { FWidth = AValue; }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    int FWidth = 0;
};

class TNQXDocTable;

class PRINTVANE_EXPORT TNQXTableCell : public TPersistent {
public:
    TNQXTableCell();
    ~TNQXTableCell() override;

    // Ignored while HasSpecialFormat is false: the table's default applies.
    // Until the cell is given a format, it reads as a fresh default one.
    const TNQXTableCellFormat& CellFormat() const;
    // For an edit that concerns this cell alone: a format the cell shares
    // is first copied, so the edit never reaches the other cells. The
    // reference holds until the cell's format is set or shared again.
    TNQXTableCellFormat& CellFormat();
    void SetCellFormat(const TNQXTableCellFormat& AValue) { CellFormat().Assign(&AValue); }
    // Points the cell at AFormat, which any number of cells may share: an
    // edit of AFormat itself shows in all of them. None gives the cell back
    // a fresh default format.
    void ShareCellFormat(std::shared_ptr<TNQXTableCellFormat> AFormat) { FCellFormat = std::move(AFormat); }
    const std::shared_ptr<TNQXTableCellFormat>& SharedCellFormat() const { return FCellFormat; }

    // The cell's lines. A text given by SetText is held as that text alone
    // until the lines are asked for: a table of many cells holds no list of
    // lines per cell. The reference holds as long as the cell.
    TStringList& Strings() const;
    void SetStrings(const TStrings& AValue) { Strings().Assign(&AValue); }
    // The lines of AText (split at CR LF, LF or CR; a final line break adds
    // no line), held as AText itself, shared, not copied.
    void SetText(const QString& AText) { SetText(AText, 0, AText.size()); }
    // The same for the stretch of AText from AStart, ALength characters
    // long: any number of cells may hold stretches of one text.
    void SetText(const QString& AText, qsizetype AStart, qsizetype ALength);
    // Whether the cell has a line at all, and its lines into AOut (stretches
    // of the cell's text where it holds one), without making the cell's list.
    bool HasLines() const;
    void LinesInto(TStringList& AOut) const;

    bool HasSpecialFormat() const { return FHasSpecialFormat; }
    void SetHasSpecialFormat(bool AValue) { FHasSpecialFormat = AValue; }

private:
    std::shared_ptr<TNQXTableCellFormat> FCellFormat; // none: the default
    // The text, while no list has been made: FText's stretch FStart, FLength.
    mutable QString FText;
    mutable qint32 FStart = 0;
    mutable qint32 FLength = 0;
    mutable std::unique_ptr<TStringList> FStrings;
    bool FHasSpecialFormat = false;
};

class PRINTVANE_EXPORT TNQXDocTable : public TNQXDocElement {
public:
    TNQXDocTable();
    // Cells row by row, then the columns, then the default format.
    ~TNQXDocTable() override;

    // Indexes are not checked: stay within RowCount and ColCount.
    TNQXTableCell* GetCell(int ARow, int ACol) const { return FCells[ARow][ACol].get(); }
    TNQXTableColumn* GetColumn(int ACol) const { return FColumns[ACol].get(); }
    // The table's Left plus the widths of the columns before ACol.
    int GetHorizontalCellOffset(int ARow, int ACol) const;
    // The cell's own format when it has a special one, else the default.
    const TNQXTableCellFormat& CellFormatInForce(const TNQXTableCell& ACell) const;

    TNQXTableCellFormat& DefaultCellFormat() const { return *FDefaultCellFormat; }
    void SetDefaultCellFormat(const TNQXTableCellFormat& AValue) { FDefaultCellFormat->Assign(&AValue); }

    int RowCount() const { return FRowCount; }
    // New rows get fresh cells; rows beyond the count are destroyed.
    void SetRowCount(int AValue);
    int ColCount() const { return FColCount; }
    // New columns (width 0) and cells are added to every row; columns and
    // cells beyond the count are destroyed. Existing cells keep their content.
    void SetColCount(int AValue);

    // Carried, not consulted.
    const TNQXRect& Area() const { return FArea; }
    void SetArea(const TNQXRect& AValue) { FArea = AValue; }
    int FirstYOffset() const { return FFirstYOffset; }
    void SetFirstYOffset(int AValue) { FFirstYOffset = AValue; }

    // The first rows, drawn again at the top of every later page the table
    // reaches; 0 (the default) repeats none.
    int RepeatedRowCount() const { return FRepeatedRowCount; }
    void SetRepeatedRowCount(int AValue) { FRepeatedRowCount = AValue < 0 ? 0 : AValue; }

    // A cell's plain text takes a line more than it holds, for the line
    // break that ends it; off, a cell is as tall as its text.
    bool CellsEndWithLineBreak() const { return FCellsEndWithLineBreak; }
    void SetCellsEndWithLineBreak(bool AValue) { FCellsEndWithLineBreak = AValue; }

    TNQXColumnsWidthMode ColumnsWidthMode() const { return FColumnsWidthMode; }
    void SetColumnsWidthMode(TNQXColumnsWidthMode AValue) { FColumnsWidthMode = AValue; }

    // With cwmEqual every column gets Width div ColCount.
    void PrepareForPrinting(TCanvas* APageCanvas, const TNQXMargins& AMargins) override;

private:
    std::vector<std::vector<std::unique_ptr<TNQXTableCell>>> FCells;
    std::unique_ptr<TNQXTableCellFormat> FDefaultCellFormat;
    std::vector<std::unique_ptr<TNQXTableColumn>> FColumns;
    int FRowCount = 0;
    TNQXRect FArea;
    int FFirstYOffset = 0;
    TNQXColumnsWidthMode FColumnsWidthMode = cwmEqual;
    int FColCount = 0;
    int FRepeatedRowCount = 0;
    bool FCellsEndWithLineBreak = true;
};

} // namespace printvane
