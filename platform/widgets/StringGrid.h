// TStringGrid: an editable grid of text cells whose leading rows and columns
// can be fixed (headers), as a Qt widget that is also a component, so print
// tasks refer to it by name and are told when it goes. Fixed cells are cells
// like any other: row 0 of a grid with one fixed row is its first model row.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/LibraryExport.h"

#include <QTableWidget>

namespace printvane {

class PRINTVANE_EXPORT TStringGrid : public QTableWidget, public TComponent {
    Q_OBJECT
public:
    explicit TStringGrid(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TStringGrid() override;

    // The counts may hold at most 1,000,000 cells together; a size beyond
    // raises EListError and leaves the grid as it was.
    int ColCount() const { return columnCount(); }
    void SetColCount(int AValue);
    int RowCount() const { return rowCount(); }
    void SetRowCount(int AValue);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int AValue);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int AValue);

    // Cells[ACol][ARow] of the grid, column first.
    QString Cell(int ACol, int ARow) const;
    void SetCell(int ACol, int ARow, const QString& AValue);

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    // Styles every cell; for changes of size or of the fixed counts.
    void ShowFixed();
    void StyleCell(QTableWidgetItem& AItem, int ACol, int ARow) const;

    int FFixedCols = 1;
    int FFixedRows = 1;
};

} // namespace printvane
