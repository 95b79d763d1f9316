/*
 * Wraps a table widget with a ceiling on its cell count and with leading fixed rows and columns
 * styled as shaded, uneditable header cells. Each count setter clamps negatives to zero, checks
 * the size before resizing, then calls ShowFixed to restyle. SetCell creates an item on first
 * write and styles that cell alone. Indexes here are column first, while the table's own calls
 * take row first.
 */
#include "platform/widgets/StringGrid.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"

#include <QHeaderView>

namespace printvane {

namespace {
const bool kRegistered = [] {
    RegisterClass(TStringGrid::StaticClassInfo());
    return true;
}();
// The toolkit's table keeps a slot for every cell, filled or not, so a count
// read from a stored form could ask for more memory than the machine has.
constexpr qint64 kMaxCells = 1'000'000;

void CheckCells(qint64 ARows, qint64 ACols)
{
    // Both counts fit in int, so their product in qint64 cannot overflow; 2000 rows by 600 columns
    // is 1,200,000 cells and raises, while 1000 by 1000 passes.
    if (ARows * ACols > kMaxCells)
        throw EListError(QStringLiteral("Grid too large: %1 rows by %2 columns (at most %3 cells)")
                             .arg(ARows)
                             .arg(ACols)
                             .arg(kMaxCells));
}
} // namespace

TStringGrid::TStringGrid(TComponent* AOwner, QWidget* AParent)
    : QTableWidget(5, 5, AParent)
    , TComponent(AOwner)
{
    (void)kRegistered;
    horizontalHeader()->hide();
    verticalHeader()->hide();
    ShowFixed();
}

TStringGrid::~TStringGrid()
{
    BeforeDestruction();
}

void TStringGrid::SetColCount(int AValue)
{
    // The new column count is checked against the current row count; with 5 rows, up to 200,000
    // columns pass.
    CheckCells(rowCount(), std::max(0, AValue));
    setColumnCount(std::max(0, AValue));
    ShowFixed();
}

void TStringGrid::SetRowCount(int AValue)
{
    CheckCells(std::max(0, AValue), columnCount());
    setRowCount(std::max(0, AValue));
    ShowFixed();
}

void TStringGrid::SetFixedCols(int AValue)
{
    FFixedCols = std::max(0, AValue);
    ShowFixed();
}

void TStringGrid::SetFixedRows(int AValue)
{
    FFixedRows = std::max(0, AValue);
    ShowFixed();
}

QString TStringGrid::Cell(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= columnCount() || ARow < 0 || ARow >= rowCount())
        throw EListError(QStringLiteral("Grid index out of range (%1, %2)").arg(ACol).arg(ARow));
    const QTableWidgetItem* it = item(ARow, ACol);
    // A cell never written has no item and reads as an empty string.
    return it ? it->text() : QString();
}

void TStringGrid::SetCell(int ACol, int ARow, const QString& AValue)
{
    if (ACol < 0 || ACol >= columnCount() || ARow < 0 || ARow >= rowCount())
        throw EListError(QStringLiteral("Grid index out of range (%1, %2)").arg(ACol).arg(ARow));
    QTableWidgetItem* it = item(ARow, ACol);
    if (!it) {
        it = new QTableWidgetItem; // owned by the table
        setItem(ARow, ACol, it);
    }
    it->setText(AValue);
    // An ordinary cell created here was skipped by ShowFixed, so it gets its flags on first write.
    StyleCell(*it, ACol, ARow);
}

// Fixed cells look like headers: shaded and not editable.
void TStringGrid::StyleCell(QTableWidgetItem& AItem, int ACol, int ARow) const
{
    // With one fixed row and one fixed column, cells (0, 3) and (3, 0) are fixed and (1, 1) is
    // not.
    const bool isFixed = ARow < FFixedRows || ACol < FFixedCols;
    // An ordinary cell stores no brush: a grid of many cells would hold
    // one empty brush per cell.
    if (isFixed)
        AItem.setBackground(palette().button());
    else if (AItem.data(Qt::BackgroundRole).isValid())
        AItem.setData(Qt::BackgroundRole, QVariant());
    AItem.setFlags(isFixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
}

void TStringGrid::ShowFixed()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) {
                // Only absent ordinary cells are skipped: fixed cells need an item to carry their
                // shading, and an ordinary cell needs none until SetCell creates one.
                if (r >= FFixedRows && c >= FFixedCols)
                    continue;
                it = new QTableWidgetItem; // owned by the table
                setItem(r, c, it);
            }
            // Existing items are restyled too, so a cell that leaves the fixed area drops its
            // shading and becomes editable again.
            StyleCell(*it, c, r);
        }
}

const TClassInfo& TStringGrid::StaticClassInfo()
{
    // The defaults 5, 5, 1 and 1 match the constructor's 5-by-5 table and the initial fixed
    // counts.
    static const TClassInfo info{
        QStringLiteral("TStringGrid"),
        &TComponent::StaticClassInfo(),
        {detail::Integer<TStringGrid>(QStringLiteral("ColCount"), &TStringGrid::ColCount, &TStringGrid::SetColCount, 5),
         detail::Integer<TStringGrid>(QStringLiteral("RowCount"), &TStringGrid::RowCount, &TStringGrid::SetRowCount, 5),
         detail::Integer<TStringGrid>(QStringLiteral("FixedCols"), &TStringGrid::FixedCols, &TStringGrid::SetFixedCols, 1),
         detail::Integer<TStringGrid>(QStringLiteral("FixedRows"), &TStringGrid::FixedRows, &TStringGrid::SetFixedRows, 1)},
        [](TComponent* AOwner) -> TComponent* { return new TStringGrid(AOwner); }};
    return info;
}

const TClassInfo& TStringGrid::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
