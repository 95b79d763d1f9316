/*
 * Checks the grid and list-view print tasks. The tests cover default cell margins and how they are
 * stored, unit conversion and validation of margins, and conversion to printer pixels through the
 * probe. They also check the tables built from a grid or list view, shared formats for fixed
 * cells, and references to controls that are destroyed or stored and read back. Each test runs
 * under British English number formats with a fixture printer that has no owner. Tests that need a
 * real system printer skip when there is none.
 */
#include "../support/TestSupport.h"
#include "TaskProbe.h"

#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "document/NQXPageLayout.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXMargins.h"
#include "foundation/NQXPrintConst.h"
#include "platform/widgets/ListView.h"
#include "platform/graphics/PenBrush.h"
#include "platform/printer/Printer.h"
#include "platform/object/StoredData.h"
#include "platform/widgets/StringGrid.h"
#include "tasks/NQXControlPrintTasks.h"

#include <QLocale>

#include <utility>

#include <gtest/gtest.h>

using namespace printvane;

namespace {

struct ControlTasks : ::testing::Test {
    // TearDown restores the C locale, so a changed default does not carry into later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    TNQXPrinter Printer{nullptr};
};

} // namespace

TEST_F(ControlTasks, NewTaskHasDefaultMarginsAndStoresNone)
{
    TNQXStringGridPrintTask task(nullptr);
    task.SetName(QStringLiteral("GridTask"));
    for (const TNQXControlCellFormat* f : {&task.CellFormat(), &task.FixedCellFormat()}) {
        EXPECT_EQ(f->MarginLeft(), 3.0);
        EXPECT_EQ(f->MarginTop(), 3.0);
        EXPECT_EQ(f->MarginRight(), 3.0);
        EXPECT_EQ(f->MarginBottom(), 3.0);
    }
    // Margins still at their default are not written at all.
    EXPECT_FALSE(WriteComponent(task).contains(QStringLiteral("Margin")));
}

TEST_F(ControlTasks, UnitsChangeConvertsTheEightMargins)
{
    TNQXStringGridPrintTask task(nullptr);
    task.CellFormat().SetMarginLeft(5.0);
    // All eight margins (four in each of the two formats) are converted. In inches they round to
    // two decimals: 3 / 25.4 = 0.118 gives 0.12.
    task.SetUnits(unInches);
    EXPECT_EQ(task.RealUnits(), unInches);
    EXPECT_EQ(task.CellFormat().MarginTop(), 0.12);
    EXPECT_EQ(task.FixedCellFormat().MarginBottom(), 0.12);
    EXPECT_EQ(task.CellFormat().MarginLeft(), 0.2); // 5 / 25.4 = 0.19685...
    task.SetUnits(unMillimeters);
    // Millimetres round to one decimal, and the conversion starts from the rounded inch values.
    // 0.12 in = 3.048 mm gives 3.0, and 0.2 in = 5.08 mm gives 5.1, not the original 5.
    EXPECT_EQ(task.CellFormat().MarginTop(), 3.0);
    EXPECT_EQ(task.CellFormat().MarginLeft(), 5.1); // 0.2 in = 5.08 mm
}

TEST_F(ControlTasks, MarginsAreValidatedAndZeroSurvivesStorage)
{
    TNQXStringGridPrintTask task(nullptr);
    task.SetName(QStringLiteral("GridTask"));
    // Negative, NaN and null inputs throw, and the margin keeps its value of 3.0.
    EXPECT_THROW(task.CellFormat().SetMarginLeft(-1), ENQXPrintvaneError);
    EXPECT_THROW(task.CellFormat().SetMarginLeft(std::nan("")), ENQXPrintvaneError);
    EXPECT_THROW(task.SetCellFormat(nullptr), ENQXPrintvaneError);
    EXPECT_EQ(task.CellFormat().MarginLeft(), 3.0);
    task.CellFormat().SetMarginBottom(0);
    task.FixedCellFormat().LeftBorderPen().SetWidth(3);
    task.FixedCellFormat().LeftBorderPen().SetStyle(psDot);
    const QString text = WriteComponent(task);
    // A zero margin is stored as a MarginsZero list naming it rather than as a MarginBottom value.
    // Reading it back sets bottom to 0 and leaves the other margins at 3.0.
    EXPECT_TRUE(text.contains(QStringLiteral("  CellFormat.MarginsZero = '[bottom]'\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CellFormat.MarginBottom")));
    TNQXStringGridPrintTask back(nullptr);
    ReadComponent(text, back);
    EXPECT_EQ(back.CellFormat().MarginBottom(), 0.0);
    EXPECT_EQ(back.CellFormat().MarginTop(), 3.0);
    EXPECT_EQ(back.FixedCellFormat().MarginBottom(), 3.0);
    EXPECT_EQ(back.FixedCellFormat().LeftBorderPen(), task.FixedCellFormat().LeftBorderPen());
    // Only the fixed format's pen was changed, so the body format's pen reads back with its
    // default width of 1.
    EXPECT_EQ(back.CellFormat().LeftBorderPen().Width(), 1);
}

TEST_F(ControlTasks, CellFormatsAssignThroughTheirSetters)
{
    TNQXStringGridPrintTask task(nullptr);
    task.FixedCellFormat().SetMarginRight(7.5);
    task.FixedCellFormat().SetIsRTF(true);
    // Assigning one format to another copies its values through the setters, including margins and
    // the RTF flag.
    task.SetCellFormat(&task.FixedCellFormat());
    EXPECT_EQ(task.CellFormat().MarginRight(), 7.5);
    EXPECT_TRUE(task.CellFormat().IsRTF());
    // A cell format cannot be made without an owning task.
    EXPECT_THROW(TNQXControlCellFormat orphan(nullptr), ENQXPrintvaneError);
}

TEST_F(ControlTasks, ApplyCellFormatConvertsMarginsToPrinterPixels)
{
    TProbe<TNQXStringGridPrintTask> task(nullptr);
    TNQXTableCellFormat target;
    // The lambda turns the exception into text, so the exact message for a missing printer can be
    // compared.
    EXPECT_EQ(QString::fromUtf8([&] {
                  try {
                      task.Apply(&target, &task.CellFormat());
                  } catch (const ENQXPrintvaneError& e) {
                      return e.Message().toStdString();
                  }
                  return std::string();
              }()),
              QStringLiteral("Printer property must be assigned before a call to this method"));
    task.SetPrinter(&Printer);
    if (!Printer.IsSysPrinterValid())
        GTEST_SKIP() << "no printer to lay the cells out for";
    // Margins follow the printer the task prints on, whatever the utility
    // printer's density: at 600 dpi 3.0 mm is 71 px.
    const auto setDpi = [](TNQXPrinter& APrinter, int ADpi) {
        TDeviceMode mode = APrinter.GetSysPrinter().DeviceMode();
        mode.ResolutionDpi = ADpi;
        APrinter.GetSysPrinter().SetDeviceMode(mode);
        APrinter.UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
    };
    // Worked number: 3.0 mm at 600 dpi is 3 / 25.4 * 600 = 70.87, which rounds to 71. The utility
    // printer at 300 dpi must not change this.
    setDpi(Printer, 600);
    if (task.Units().IsSysPrinterValid())
        setDpi(task.Units(), 300);
    task.Apply(&target, &task.CellFormat());
    EXPECT_EQ(target.Margins().Left(), 71);
    EXPECT_EQ(target.Margins().Bottom(), 71);
    // The task in inches (3.0 mm became 0.12 in), the printer in millimetres.
    Printer.SetUnits(unMillimeters);
    task.SetUnits(unInches);
    task.Apply(&target, &task.CellFormat());
    // 0.12 in at 600 dpi is exactly 72 px. The printer's own millimetre units do not take part in
    // the conversion.
    EXPECT_EQ(target.Margins().Left(), 72);
    EXPECT_THROW(task.Apply(nullptr, &task.CellFormat()), ENQXPrintvaneError);
    task.SetPrinter(nullptr);
}

TEST_F(ControlTasks, GridBecomesATableWithFixedCellsFormatted)
{
    TStringGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(4);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetCell(0, 0, QStringLiteral("Name"));
    grid.SetCell(4, 3, QStringLiteral("two\nlines"));
    TProbe<TNQXStringGridPrintTask> task(nullptr);
    task.SetPrinter(&Printer);
    task.FixedCellFormat().SetMarginLeft(9);
    // Without a grid the document has no child element, so Build returns null.
    EXPECT_EQ(task.Build(), nullptr); // no grid: an empty document
    task.SetGrid(&grid);
    TNQXDocTable* table = task.Build();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->RowCount(), 4);
    EXPECT_EQ(table->ColCount(), 5);
    EXPECT_EQ(table->GetCell(0, 0)->Strings().ToStringList(), (QStringList{"Name"}));
    // The grid's SetCell takes the column first and the table's GetCell takes the row first, so
    // grid (4, 3) is table row 3, column 4. The newline splits the text into two strings.
    EXPECT_EQ(table->GetCell(3, 4)->Strings().ToStringList(), (QStringList{"two", "lines"}));
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(table->GetCell(0, c)->HasSpecialFormat());
        // Fixed-row cells carry the fixed format, with its 9-unit left margin converted to printer
        // pixels.
        EXPECT_EQ(table->GetCell(0, c)->CellFormat().Margins().Left(), Printer.UnitsToPixelsX(9) ) << c;
    }
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_FALSE(table->GetCell(r, c)->HasSpecialFormat());
    task.SetPrinter(nullptr);
}

TEST_F(ControlTasks, FixedCellsShareOneFormatThatACellsOwnEditLeaves)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    TProbe<TNQXStringGridPrintTask> task(nullptr);
    task.SetPrinter(&Printer);
    task.FixedCellFormat().TextFormat().SetAlign(laCenter);
    task.SetGrid(&grid);
    TNQXDocTable* table = task.Build();
    ASSERT_NE(table, nullptr);
    // Row 0 and column 0: five fixed cells, one format among them.
    const std::shared_ptr<TNQXTableCellFormat> shared = table->GetCell(0, 0)->SharedCellFormat();
    ASSERT_NE(shared, nullptr);
    for (auto [r, c] : {std::pair{0, 1}, {0, 2}, {1, 0}, {2, 0}})
        EXPECT_EQ(table->GetCell(r, c)->SharedCellFormat(), shared) << r << "," << c;
    EXPECT_EQ(shared->TextFormat().Align(), laCenter);
    EXPECT_EQ(table->GetCell(1, 1)->SharedCellFormat(), nullptr);

    // The pen width is set on the shared format before cell (2, 0) edits its own alignment. Read
    // through the const overload, the cell's format still shows width 5, and only that cell is
    // right-aligned.
    shared->TopBorderPen().SetWidth(5);
    table->GetCell(2, 0)->CellFormat().TextFormat().SetAlign(laRight);
    EXPECT_EQ(std::as_const(*table->GetCell(2, 0)).CellFormat().TopBorderPen().Width(), 5);
    EXPECT_EQ(table->CellFormatInForce(*table->GetCell(2, 0)).TextFormat().Align(), laRight);
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}})
        EXPECT_EQ(table->CellFormatInForce(*table->GetCell(r, c)).TextFormat().Align(), laCenter) << r << "," << c;

    // The list's captions share one too.
    TListView list;
    list.AddColumn(QStringLiteral("A"));
    list.AddColumn(QStringLiteral("B"));
    list.AddItem(QStringLiteral("a"), {QStringLiteral("b")});
    TProbe<TNQXListViewPrintTask> listTask(nullptr);
    listTask.SetPrinter(&Printer);
    listTask.SetListView(&list);
    TNQXDocTable* listTable = listTask.Build();
    ASSERT_NE(listTable, nullptr);
    ASSERT_NE(listTable->GetCell(0, 0)->SharedCellFormat(), nullptr);
    EXPECT_EQ(listTable->GetCell(0, 1)->SharedCellFormat(), listTable->GetCell(0, 0)->SharedCellFormat());
    // In the list view only the caption row shares a format. Item cells have none.
    EXPECT_EQ(listTable->GetCell(1, 0)->SharedCellFormat(), nullptr);
    listTask.SetPrinter(nullptr);
    task.SetPrinter(nullptr);
}

TEST_F(ControlTasks, ListViewBecomesCaptionsOverItems)
{
    TListView list;
    for (const char* c : {"City", "Country", "People"})
        list.AddColumn(QString::fromLatin1(c));
    list.AddItem(QStringLiteral("Oslo"), {QStringLiteral("Norway"), QStringLiteral("0.7")});
    list.AddItem(QStringLiteral("Lima"), {QStringLiteral("Peru"), QStringLiteral("10")});
    TProbe<TNQXListViewPrintTask> task(nullptr);
    task.SetPrinter(&Printer);
    task.SetListView(&list);
    TNQXDocTable* table = task.Build();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->RowCount(), 3);
    ASSERT_EQ(table->ColCount(), 3);
    const char* expected[3][3] = {{"City", "Country", "People"}, {"Oslo", "Norway", "0.7"}, {"Lima", "Peru", "10"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Each cell's text is its single line followed by a CR LF.
            EXPECT_EQ(table->GetCell(r, c)->Strings().Text(), QString::fromLatin1(expected[r][c]) + QStringLiteral("\r\n"));
            EXPECT_EQ(table->GetCell(r, c)->HasSpecialFormat(), r == 0);
        }
    // An item short of sub-items ends the build with the list's error.
    list.AddItem(QStringLiteral("Nowhere"));
    EXPECT_THROW(task.Build(), EListError);
    task.SetPrinter(nullptr);
}

TEST_F(ControlTasks, DestroyedControlsAreForgotten)
{
    TNQXStringGridPrintTask gridTask(nullptr);
    TNQXListViewPrintTask listTask(nullptr);
    {
        TStringGrid grid;
        TListView list;
        gridTask.SetGrid(&grid);
        listTask.SetListView(&list);
    }
    // Destroying the controls clears the tasks' references to them.
    EXPECT_EQ(gridTask.Grid(), nullptr);
    EXPECT_EQ(listTask.ListView(), nullptr);
}

TEST_F(ControlTasks, StoredReferencesComeBack)
{
    TComponent form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    auto* grid = new TStringGrid(&form);
    grid->SetName(QStringLiteral("StringGrid1"));
    auto* printer = new TNQXPrinter(&form);
    printer->SetName(QStringLiteral("NQXPrinter1"));
    auto* task = new TNQXStringGridPrintTask(&form);
    task->SetName(QStringLiteral("NQXStringGridPrintTask1"));
    task->SetGrid(grid);
    task->SetPrinter(printer);
    task->SetUnits(unInches);
    const QString text = WriteComponent(form);
    // References are written by component name, indented as children of the form.
    EXPECT_TRUE(text.contains(QStringLiteral("    Grid = StringGrid1\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("    Printer = NQXPrinter1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    Units = unInches\n")));

    TComponent copy(nullptr);
    ReadComponent(text, copy);
    auto* task2 = dynamic_cast<TNQXStringGridPrintTask*>(copy.FindComponent(QStringLiteral("NQXStringGridPrintTask1")));
    ASSERT_NE(task2, nullptr);
    EXPECT_EQ(task2->Grid(), copy.FindComponent(QStringLiteral("StringGrid1")));
    EXPECT_EQ(task2->Printer(), copy.FindComponent(QStringLiteral("NQXPrinter1")));
    EXPECT_EQ(task2->Units(), unInches);
    // The margins were converted when the units changed, so they come back as 0.12 in.
    EXPECT_EQ(task2->CellFormat().MarginTop(), 0.12);
}

TEST_F(ControlTasks, GridKeepsFixedCellsStyledAsTheyChange)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCell(1, 1, QStringLiteral("body"));
    EXPECT_TRUE(grid.item(1, 1)->flags() & Qt::ItemIsEditable);
    // Row 0 is fixed by default and cannot be edited. Raising the fixed rows to 2 also locks row 1
    // but keeps its text.
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable); // fixed row
    grid.SetFixedRows(2);
    EXPECT_FALSE(grid.item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("body"));
    // Index 3 is past the end of the 3 x 3 grid, so the read throws.
    EXPECT_THROW(grid.Cell(3, 0), EListError);
}
