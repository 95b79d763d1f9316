/*
 * Builds a printable table for a string grid or a report-style list view. During preparation the
 * layout-render base calls CreateDocument and then CreateLayout. The base CreateDocument here runs
 * the not-prepared guard and makes an empty document. Each control task then adds one TNQXDocTable
 * sized to its control. ApplyCellFormat fills the table's default cell format from CellFormat, and
 * one shared format for the fixed cells from FixedCellFormat. It needs a linked printer, because
 * margins kept in the task's real units become that printer's pixels. DoUnitsChanged rewrites the
 * margins of both cell formats when the real units change.
 */
#include "tasks/NQXControlPrintTasks.h"

#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "document/NQXSimpleDocLayout.h"
#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXMargins.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/widgets/ListView.h"
#include "platform/graphics/PenBrush.h"
#include "platform/widgets/StringGrid.h"

namespace printvane {

namespace {

// The unit name reported by the assertion in DoUnitsChanged.
constexpr const char* kUnit = "NQXControlPrintTasks";

} // namespace

// --- TNQXCustomControlPrintTask --------------------------------------------

void TNQXCustomControlPrintTask::CreateLayout()
{
    // Only the layout object is made here; DoPreparePages attaches the document to it after
    // CreateDocument has run.
    FLayout = std::make_unique<TNQXSimpleDocLayout>();
}

// This runs inside DoPreparePages, before the proxy marks the task prepared, so the guard passes
// there and raises only when this is called while pages are prepared.
void TNQXCustomControlPrintTask::CreateDocument()
{
    CheckNotPrepared();
    FDocument = std::make_unique<TNQXDocument>();
}

void TNQXCustomControlPrintTask::ApplyCellFormat(TNQXTableCellFormat* ATarget, const TNQXControlCellFormat* ASource)
{
    // Both pointers are checked before the printer, so a nil argument raises even on a task with
    // no printer.
    if (!ATarget || !ASource)
        RaiseNQXError(TNQXText::NilArgument);
    // The margin conversion below reads the task's printer, so a task without one raises here
    // before any part of the target is set.
    CheckPrinter();
    ATarget->SetLeftBorderPen(ASource->LeftBorderPen());
    ATarget->SetRightBorderPen(ASource->RightBorderPen());
    ATarget->SetTopBorderPen(ASource->TopBorderPen());
    ATarget->SetBottomBorderPen(ASource->BottomBorderPen());
    ATarget->SetTextFormat(ASource->TextFormat());
    ATarget->SetIsRTF(ASource->IsRTF());
    // Margins are lengths on paper: in the task's units, at the density of
    // the printer the cells are laid out for (the utility printer's may be
    // another printer's).
    const TNQXPrinter& printer = *Printer();
    // This converts a margin from the task's real units into the printer's real units, so that
    // UnitsToPixelsX/Y give pixels for the same length on paper. For example, a 0.12 margin in
    // inches becomes about 3.048 for a printer working in millimetres.
    const auto onPrinter = [&](double AUnits) {
        return detail::UnitsToUnits(RealUnits(), printer.RealUnits(), AUnits, printer.PrinterInfo().SystemUnits);
    };
    // Left and right use the horizontal density and top and bottom use the vertical one, because a
    // printer's two densities can differ.
    ATarget->SetMargins(TNQXMargins(printer.UnitsToPixelsX(onPrinter(ASource->MarginLeft())),
                                    printer.UnitsToPixelsY(onPrinter(ASource->MarginTop())),
                                    printer.UnitsToPixelsX(onPrinter(ASource->MarginRight())),
                                    printer.UnitsToPixelsY(onPrinter(ASource->MarginBottom()))));
}

// The property list is empty and there is no creation function, unlike the concrete tasks below,
// so this class cannot be created from stored data.
const TClassInfo& TNQXCustomControlPrintTask::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXCustomControlPrintTask"),
                                 &TNQXLayoutRenderPrintTask::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TNQXCustomControlPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

// --- TNQXTabularControlPrintTask -------------------------------------------

TNQXTabularControlPrintTask::TNQXTabularControlPrintTask(TComponent* AOwner)
    : TNQXCustomControlPrintTask(AOwner)
{
    // Both formats get this task as their parent, so their DefaultMargin follows the task's real
    // units.
    FCellFormat = std::make_unique<TNQXControlCellFormat>(this);
    FFixedCellFormat = std::make_unique<TNQXControlCellFormat>(this);
}

TNQXTabularControlPrintTask::~TNQXTabularControlPrintTask()
{
    // BeforeDestruction is called first, while this class's cell formats still exist.
    BeforeDestruction();
}

// The argument is copied into the task's own format object, so references earlier returned by
// CellFormat() stay valid.
void TNQXTabularControlPrintTask::SetCellFormat(const TNQXControlCellFormat* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FCellFormat->Assign(AValue);
}

void TNQXTabularControlPrintTask::SetFixedCellFormat(const TNQXControlCellFormat* AValue)
{
    if (!AValue)
        RaiseNQXError(TNQXText::NilArgument);
    FFixedCellFormat->Assign(AValue);
}

void TNQXTabularControlPrintTask::CreateLayout()
{
    FLayout = std::make_unique<TNQXSimpleDocLayout>();
}

void TNQXTabularControlPrintTask::DoUnitsChanged(TNQXMeasureUnits AOldRealUnits, TNQXMeasureUnits ANewRealUnits)
{
    // Real units can stay the same while Units change, for example when unAuto resolves to the
    // unit that was already in use; the margins are then kept untouched.
    if (AOldRealUnits == ANewRealUnits)
        return;
    // kCellMarginDefaults holds exactly one value for inches and one for millimetres, so only
    // those two units are accepted here.
    NQX_ASSERT(ANewRealUnits == unInches || ANewRealUnits == unMillimeters, kUnit);
    auto convert = [&](double margin) {
        return detail::ConvertForUnitsChange(margin, AOldRealUnits, ANewRealUnits, kCellMarginDefaults,
                                                   UtilPrinter().PrinterInfo().SystemUnits);
    };
    // Both formats go through the same four margins, and each setter checks the converted value
    // again, refusing a negative value or one that is not a number.
    for (TNQXControlCellFormat* f : {FFixedCellFormat.get(), FCellFormat.get()}) {
        f->SetMarginLeft(convert(f->MarginLeft()));
        f->SetMarginRight(convert(f->MarginRight()));
        f->SetMarginTop(convert(f->MarginTop()));
        f->SetMarginBottom(convert(f->MarginBottom()));
    }
}

// Units defaults to unMillimeters and RepeatFixedRows to false. The two cell formats have no
// setter in this table, so stored values are read into the objects the getters return.
const TClassInfo& TNQXTabularControlPrintTask::StaticClassInfo()
{
    using T = TNQXTabularControlPrintTask;
    static const TClassInfo info{
        QStringLiteral("TNQXTabularControlPrintTask"),
        &TNQXCustomControlPrintTask::StaticClassInfo(),
        {detail::Enum<T, TNQXMeasureUnits>(QStringLiteral("Units"), &T::Units, &T::SetUnits,
                                          {"unPoints", "unInches", "unMillimeters", "unAuto"}, unMillimeters),
         detail::Object<T, TNQXControlCellFormat>(QStringLiteral("CellFormat"), &T::CellFormat),
         detail::Object<T, TNQXControlCellFormat>(QStringLiteral("FixedCellFormat"), &T::FixedCellFormat),
         detail::Boolean<T>(QStringLiteral("RepeatFixedRows"), &T::RepeatFixedRows, &T::SetRepeatFixedRows, false)},
        {}};
    return info;
}

const TClassInfo& TNQXTabularControlPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

// --- TNQXStringGridPrintTask -----------------------------------------------

TNQXStringGridPrintTask::TNQXStringGridPrintTask(TComponent* AOwner)
    : TNQXTabularControlPrintTask(AOwner)
{
}

TNQXStringGridPrintTask::~TNQXStringGridPrintTask()
{
    BeforeDestruction();
    // The grid link is released during destruction, after the destroying step.
    SetGrid(nullptr);
}

void TNQXStringGridPrintTask::SetGrid(TStringGrid* AValue)
{
    FGrid.Set(AValue);
}

void TNQXStringGridPrintTask::Notification(TComponent* AComponent, TOperation AOperation)
{
    TNQXTabularControlPrintTask::Notification(AComponent, AOperation);
    // When the watched grid is being removed, the link is cleared, so a later CreateDocument finds
    // no grid and leaves the document empty.
    if (FGrid.Removed(AComponent, AOperation))
        FGrid.Forget();
}

void TNQXStringGridPrintTask::CreateDocument()
{
    TNQXTabularControlPrintTask::CreateDocument();
    // Without a grid the document stays empty, but preparation still succeeds.
    if (!FGrid)
        return;
    auto table = std::make_unique<TNQXDocTable>();
    table->SetLeft(0);
    table->SetColCount(FGrid->ColCount());
    table->SetRowCount(FGrid->RowCount());
    ApplyCellFormat(&table->DefaultCellFormat(), &CellFormat());
    // The repeated rows are the grid's fixed rows, so a grid with 2 fixed rows repeats rows 0 and
    // 1 on later pages.
    if (RepeatFixedRows())
        table->SetRepeatedRowCount(FGrid->FixedRows());
    // Every fixed cell points at one format.
    auto fixed = std::make_shared<TNQXTableCellFormat>();
    ApplyCellFormat(fixed.get(), &FixedCellFormat());
    for (int r = 0; r < FGrid->RowCount(); ++r)
        for (int c = 0; c < FGrid->ColCount(); ++c) {
            TNQXTableCell* cell = table->GetCell(r, c);
            // The grid is indexed column first, while the table is indexed row first.
            cell->SetText(FGrid->Cell(c, r));
            // A cell is fixed if it lies in a fixed row or a fixed column. With 1 fixed row and 1
            // fixed column, cells (0,3) and (2,0) get the fixed format and cell (2,3) keeps the
            // default.
            if (r < FGrid->FixedRows() || c < FGrid->FixedCols()) {
                cell->SetHasSpecialFormat(true);
                cell->ShareCellFormat(fixed);
            }
        }
    FDocument->AddChildElement(std::move(table));
}

const TClassInfo& TNQXStringGridPrintTask::StaticClassInfo()
{
    using T = TNQXStringGridPrintTask;
    // The creation function lets stored data create this task; the Grid property is a reference to
    // another component.
    static const TClassInfo info{QStringLiteral("TNQXStringGridPrintTask"),
                                 &TNQXTabularControlPrintTask::StaticClassInfo(),
                                 {detail::Reference<T, TStringGrid>(QStringLiteral("Grid"), &T::Grid, &T::SetGrid)},
                                 [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
    return info;
}

const TClassInfo& TNQXStringGridPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

// --- TNQXListViewPrintTask -------------------------------------------------

TNQXListViewPrintTask::TNQXListViewPrintTask(TComponent* AOwner)
    : TNQXTabularControlPrintTask(AOwner)
{
}

TNQXListViewPrintTask::~TNQXListViewPrintTask()
{
    BeforeDestruction();
    // The list view link is released during destruction, after the destroying step.
    SetListView(nullptr);
}

void TNQXListViewPrintTask::SetListView(TListView* AValue)
{
    FListView.Set(AValue);
}

void TNQXListViewPrintTask::Notification(TComponent* AComponent, TOperation AOperation)
{
    TNQXTabularControlPrintTask::Notification(AComponent, AOperation);
    // When the watched list view is being removed, the link is cleared, so CreateDocument later
    // builds an empty document.
    if (FListView.Removed(AComponent, AOperation))
        FListView.Forget();
}

void TNQXListViewPrintTask::CreateDocument()
{
    TNQXTabularControlPrintTask::CreateDocument();
    if (!FListView)
        return;
    auto table = std::make_unique<TNQXDocTable>();
    table->SetLeft(0);
    table->SetColCount(FListView->ColumnCount());
    // Row 0 holds the column captions and items start at row 1, so 5 items give 6 rows.
    table->SetRowCount(FListView->ItemCount() + 1);
    ApplyCellFormat(&table->DefaultCellFormat(), &CellFormat());
    // Only the caption row repeats, whatever the number of items.
    if (RepeatFixedRows())
        table->SetRepeatedRowCount(1);
    // The captions point at one format.
    auto fixed = std::make_shared<TNQXTableCellFormat>();
    ApplyCellFormat(fixed.get(), &FixedCellFormat());
    // Column 0 shows the item caption and column c shows sub-item c-1; for example, column 2 shows
    // sub-item 1. Only the caption row gets the fixed format, because a list view has no fixed
    // columns.
    for (int c = 0; c < FListView->ColumnCount(); ++c) {
        TNQXTableCell* head = table->GetCell(0, c);
        head->SetText(FListView->ColumnCaption(c));
        head->ShareCellFormat(fixed);
        head->SetHasSpecialFormat(true);
        for (int i = 0; i < FListView->ItemCount(); ++i)
            table->GetCell(i + 1, c)->SetText(c == 0 ? FListView->ItemCaption(i)
                                                               : FListView->SubItem(i, c - 1));
    }
    FDocument->AddChildElement(std::move(table));
}

const TClassInfo& TNQXListViewPrintTask::StaticClassInfo()
{
    using T = TNQXListViewPrintTask;
    static const TClassInfo info{
        QStringLiteral("TNQXListViewPrintTask"),
        &TNQXTabularControlPrintTask::StaticClassInfo(),
        {detail::Reference<T, TListView>(QStringLiteral("ListView"), &T::ListView, &T::SetListView)},
        [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
    return info;
}

const TClassInfo& TNQXListViewPrintTask::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
