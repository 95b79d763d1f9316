/*
 * Main demo window with four tabs, for plain text, rich text, a string grid and a list view, and a
 * print preview button. The printer and its three print tasks come from a stored form text
 * compiled in as a resource: ReadStoredForm reads it onto this form and finds each by name, so the
 * named grid and list must already exist. FormCreate loads sample files when present and generates
 * grid and list contents. The preview button picks a task by the current tab, pushes that tab's
 * options and text into it, prepares pages, shows the preview and finalizes pages afterwards.
 */
#include "demo/Form1.h"

#include "demo/CellFormatEditor.h"
#include "demo/DemoSupport.h"
#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/object/ClassInfo.h"
#include "platform/widgets/ErrorHandling.h"
#include "platform/object/Exception.h"
#include "platform/graphics/Font.h"
#include "platform/widgets/ListView.h"
#include "platform/richtext/RtfReader.h"
#include "platform/object/StoredData.h"
#include "platform/widgets/StringGrid.h"
#include "platform/object/Strings.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace printvane;

// The stored form is compiled into the static library, whose resources are
// registered only when asked for.
static void InitDemoResources()
{
    Q_INIT_RESOURCE(demo);
}

namespace {
// Unit name passed to every assertion in this window.
constexpr const char* kUnit = "Unit1";

// Registers TForm1's class information during static initialization, before any window or stored
// form exists; the constructor names the flag so the variable is referenced.
const bool kRegistered = [] {
    RegisterClass(TForm1::StaticClassInfo());
    return true;
}();

// A 12-pixel face for the window, the rich text default and the font dialog.
QFont DesignedFont()
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    return font;
}

// Horizontal slider stepping by one with ticks below; TrackBar(2, 20, 4, ...) gives values 2 to 20
// starting at 4.
QSlider* TrackBar(int AMin, int AMax, int APosition, QWidget* AParent)
{
    auto* bar = new QSlider(Qt::Horizontal, AParent);
    bar->setRange(AMin, AMax);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setValue(APosition);
    return bar;
}

// A label over its track bar, the bar's position beside the label.
QWidget* Labelled(const QString& ACaption, QSlider* ABar, QWidget* AParent)
{
    // A grid of two rows: the caption and the right-aligned current value above, the slider
    // spanning both columns below.
    auto* box = new QWidget(AParent);
    auto* label = new QLabel(ACaption, box);
    label->setBuddy(ABar);
    auto* value = new QLabel(QString::number(ABar->value()), box);
    // The value label starts from the value at creation and follows valueChanged, so it shows the
    // slider's number as it moves.
    QObject::connect(ABar, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label, 0, 0);
    layout->addWidget(value, 0, 1, Qt::AlignRight);
    layout->addWidget(ABar, 1, 0, 1, 2);
    return box;
}

QFileDialog* OpenFileDialog(QWidget* AParent)
{
    // The toolkit's own dialog, accepting one existing file only; ChooseFile runs it modally.
    auto* dialog = new QFileDialog(AParent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}
} // namespace

TForm1::TForm1(QWidget* AParent)
    : QWidget(AParent)
    , TComponent(nullptr)
{
    (void)kRegistered;
    SetName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("printvane-demo", "NQX Printvane - General print tasks demo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DesignedFont());
    // The grid and list must exist as named components before ReadStoredForm builds the tasks that
    // refer to them by name.
    CreateControls();
    ReadStoredForm();
    // FormCreate reads the sliders' values while generating contents, before their change handlers
    // are connected below.
    FormCreate();
    // Only moves after start-up rebuild the grid and the list.
    connect(tbGridRowsCount, &QSlider::valueChanged, this, [this] { GuardedCall([this] { tbGridRowsCountChange(); }); });
    connect(tbGridColsCount, &QSlider::valueChanged, this, [this] { GuardedCall([this] { tbGridColsCountChange(); }); });
    connect(tbListItemsCount, &QSlider::valueChanged, this, [this] { GuardedCall([this] { tbListItemsCountChange(); }); });
    connect(tbListColsCount, &QSlider::valueChanged, this, [this] { GuardedCall([this] { tbListColsCountChange(); }); });
}

TForm1::~TForm1()
{
    // The tasks let go of the printer, grid and list while all of them exist.
    BeforeDestruction();
}

void TForm1::CreateControls()
{
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    PageControl1->addTab(TabSheet1, QCoreApplication::translate("printvane-demo", "Text/edit/memo"));
    PageControl1->addTab(TabSheet2, QCoreApplication::translate("printvane-demo", "RTF"));
    PageControl1->addTab(TabSheet3, QCoreApplication::translate("printvane-demo", "Grid/table"));
    PageControl1->addTab(TabSheet4, QCoreApplication::translate("printvane-demo", "List"));

    // Each click runs its handler through a member pointer inside GuardedCall; the pointer is
    // captured by value, so one helper serves every button.
    auto connectClick = [this](QPushButton* AButton, void (TForm1::*AHandler)()) {
        connect(AButton, &QPushButton::clicked, this, [this, AHandler] { GuardedCall([this, AHandler] { (this->*AHandler)(); }); });
    };

    // Tab 1: plain text.
    Memo1 = new QPlainTextEdit(TabSheet1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* textOptions = new QGroupBox(QCoreApplication::translate("printvane-demo", "Text printing options"), TabSheet1);
    cbMemoTextAlignment = new QComboBox(textOptions);
    cbMemoTextAlignment->addItems(AlignmentNames());
    cbTabSize = new QComboBox(textOptions);
    cbTabSize->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")});
    chbMemoEnforceLineBreaks = new QCheckBox(QCoreApplication::translate("printvane-demo", "Enforce existing line breaks"), textOptions);
    btMemoFont = new QPushButton(QCoreApplication::translate("printvane-demo", "Font..."), textOptions);
    btLoadTextToMemo = new QPushButton(QCoreApplication::translate("printvane-demo", "Load from file..."), textOptions);
    {
        auto* grid = new QGridLayout(textOptions);
        auto* alignLabel = new QLabel(QCoreApplication::translate("printvane-demo", "Alignment"), textOptions);
        alignLabel->setBuddy(cbMemoTextAlignment);
        auto* tabLabel = new QLabel(QCoreApplication::translate("printvane-demo", "Tab size"), textOptions);
        tabLabel->setBuddy(cbTabSize);
        grid->addWidget(alignLabel, 0, 0);
        grid->addWidget(cbMemoTextAlignment, 0, 1);
        grid->addWidget(tabLabel, 0, 2);
        grid->addWidget(cbTabSize, 0, 3);
        grid->addWidget(btMemoFont, 0, 5);
        grid->addWidget(chbMemoEnforceLineBreaks, 1, 0, 1, 4);
        grid->addWidget(btLoadTextToMemo, 1, 5);
        // Column 4 takes the spare width, pushing the font and load buttons to the right edge.
        grid->setColumnStretch(4, 1);
        auto* layout = new QVBoxLayout(TabSheet1);
        // Stretch 1 lets the memo take the tab's height above the options box.
        layout->addWidget(Memo1, 1);
        layout->addWidget(textOptions);
    }
    connectClick(btMemoFont, &TForm1::btMemoFontClick);
    connectClick(btLoadTextToMemo, &TForm1::btLoadTextToMemoClick);

    // Tab 2: rich text.
    RichEdit1 = new QTextEdit(TabSheet2);
    RichEdit1->setAcceptRichText(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->document()->setDefaultFont(DesignedFont());
    // Placeholder text until FormCreate loads the sample document, when there is one.
    RichEdit1->setPlainText(QStringLiteral("RichEdit1"));
    auto* rtfOptions = new QGroupBox(QCoreApplication::translate("printvane-demo", "RTF printing options"), TabSheet2);
    Button2 = new QPushButton(QCoreApplication::translate("printvane-demo", "Load from file..."), rtfOptions);
    {
        auto* row = new QHBoxLayout(rtfOptions);
        row->addWidget(Button2);
        row->addStretch();
        auto* layout = new QVBoxLayout(TabSheet2);
        layout->addWidget(RichEdit1, 1);
        layout->addWidget(rtfOptions);
    }
    connectClick(Button2, &TForm1::Button2Click);

    // Tab 3: the grid, a component the grid task refers to by name.
    StringGrid1 = new TStringGrid(this, TabSheet3);
    StringGrid1->SetName(QStringLiteral("StringGrid1"));
    // No fixed columns and one fixed row: row 0 is the header that GenerateGridCells labels and
    // FillGridCells skips.
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(76);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    StringGrid1->setShowGrid(true);
    StringGrid1->setWordWrap(false);
    // Rows 2 to 20 starting at 4, columns 2 to 10 starting at 5.
    tbGridRowsCount = TrackBar(2, 20, 4, TabSheet3);
    tbGridColsCount = TrackBar(2, 10, 5, TabSheet3);
    auto* gridContents = new QGroupBox(QCoreApplication::translate("printvane-demo", "Grid contents"), TabSheet3);
    btCellTextGenerate = new QPushButton(QCoreApplication::translate("printvane-demo", "Autogenerate cell text"), gridContents);
    btCellTextFromFile = new QPushButton(QCoreApplication::translate("printvane-demo", "Load cell text from file..."), gridContents);
    btCellTextFromMemo = new QPushButton(QCoreApplication::translate("printvane-demo", "Get cell text from memo (1st tab)"), gridContents);
    auto* gridOptions = new QGroupBox(QCoreApplication::translate("printvane-demo", "Grid/table printing options"), TabSheet3);
    btCellFormat = new QPushButton(QCoreApplication::translate("printvane-demo", "Cell format..."), gridOptions);
    btFixedCellFormat = new QPushButton(QCoreApplication::translate("printvane-demo", "Fixed cell (header) format..."), gridOptions);
    {
        auto* contents = new QGridLayout(gridContents);
        contents->addWidget(Labelled(QCoreApplication::translate("printvane-demo", "Rows"), tbGridRowsCount, gridContents), 0, 0);
        contents->addWidget(Labelled(QCoreApplication::translate("printvane-demo", "Columns"), tbGridColsCount, gridContents), 0, 1);
        contents->addWidget(btCellTextGenerate, 1, 0);
        contents->addWidget(btCellTextFromFile, 1, 1);
        contents->addWidget(btCellTextFromMemo, 2, 0, 1, 2);
        auto* options = new QHBoxLayout(gridOptions);
        options->addWidget(btCellFormat);
        options->addWidget(btFixedCellFormat);
        auto* layout = new QVBoxLayout(TabSheet3);
        layout->addWidget(StringGrid1, 1);
        layout->addWidget(gridContents);
        layout->addWidget(gridOptions);
    }
    connectClick(btCellTextGenerate, &TForm1::btCellTextGenerateClick);
    connectClick(btCellTextFromFile, &TForm1::btCellTextFromFileClick);
    connectClick(btCellTextFromMemo, &TForm1::btCellTextFromMemoClick);
    connectClick(btCellFormat, &TForm1::btCellFormatClick);
    connectClick(btFixedCellFormat, &TForm1::btFixedCellFormatClick);

    // Tab 4: the list view.
    ListView1 = new TListView(this, TabSheet4);
    ListView1->SetName(QStringLiteral("ListView1"));
    // Items 2 to 20 and columns 2 to 10; GenerateListItems reads both values directly.
    tbListItemsCount = TrackBar(2, 20, 4, TabSheet4);
    tbListColsCount = TrackBar(2, 10, 5, TabSheet4);
    auto* listContents = new QGroupBox(QCoreApplication::translate("printvane-demo", "List View contents"), TabSheet4);
    btListItemTextGenerate = new QPushButton(QCoreApplication::translate("printvane-demo", "Autogenerate item text"), listContents);
    btListItemTextLoad = new QPushButton(QCoreApplication::translate("printvane-demo", "Load item text from file..."), listContents);
    btListItemTextFromMemo = new QPushButton(QCoreApplication::translate("printvane-demo", "Get item text from memo (1st tab)"), listContents);
    auto* listOptions = new QGroupBox(QCoreApplication::translate("printvane-demo", "List View printing options"), TabSheet4);
    btListCellFormat = new QPushButton(QCoreApplication::translate("printvane-demo", "Cell format..."), listOptions);
    btListFixedCellFormat = new QPushButton(QCoreApplication::translate("printvane-demo", "Fixed cell (header) format..."), listOptions);
    {
        auto* contents = new QGridLayout(listContents);
        contents->addWidget(Labelled(QCoreApplication::translate("printvane-demo", "Items"), tbListItemsCount, listContents), 0, 0);
        contents->addWidget(Labelled(QCoreApplication::translate("printvane-demo", "Columns"), tbListColsCount, listContents), 0, 1);
        contents->addWidget(btListItemTextGenerate, 1, 0);
        contents->addWidget(btListItemTextLoad, 1, 1);
        contents->addWidget(btListItemTextFromMemo, 2, 0, 1, 2);
        auto* options = new QHBoxLayout(listOptions);
        options->addWidget(btListCellFormat);
        options->addWidget(btListFixedCellFormat);
        auto* layout = new QVBoxLayout(TabSheet4);
        layout->addWidget(ListView1, 1);
        layout->addWidget(listContents);
        layout->addWidget(listOptions);
    }
    connectClick(btListItemTextGenerate, &TForm1::btListItemTextGenerateClick);
    connectClick(btListItemTextLoad, &TForm1::btListItemTextLoadClick);
    connectClick(btListItemTextFromMemo, &TForm1::btListItemTextFromMemoClick);
    connectClick(btListCellFormat, &TForm1::btListCellFormatClick);
    connectClick(btListFixedCellFormat, &TForm1::btListFixedCellFormatClick);

    // The bottom panel.
    auto* bottom = new QWidget(this);
    // A 30-pixel strip holding the bold preview button against its right edge.
    bottom->setFixedHeight(30);
    btPrintPreview = new QPushButton(QCoreApplication::translate("printvane-demo", "Print preview"), bottom);
    QFont bold = btPrintPreview->font();
    bold.setBold(true);
    btPrintPreview->setFont(bold);
    {
        auto* row = new QHBoxLayout(bottom);
        row->setContentsMargins(4, 2, 4, 2);
        row->addStretch();
        row->addWidget(btPrintPreview);
    }
    connectClick(btPrintPreview, &TForm1::btPrintPreviewClick);

    auto* layout = new QVBoxLayout(this);
    // No bottom margin, so the strip sits on the window's lower edge.
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(bottom);

    // One font dialog for the memo font, and separate open dialogs for text and rich text files.
    FontDialog1 = new QFontDialog(DesignedFont(), this);
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    odOpenTextFileDialog = OpenFileDialog(this);
    odOpenRTFFileDialog = OpenFileDialog(this);
    // Designed size 621 by 609, grown to the layout's minimum and fixed.
    FixDesignedSize(*this, 621, 609);
}

void TForm1::ReadStoredForm()
{
    // The resource must be registered before the path below can be opened.
    InitDemoResources();
    QFile resource(QStringLiteral(":/demo/Form1.dfm.txt"));
    // A missing resource stops construction with EReadError.
    if (!resource.open(QIODevice::ReadOnly))
        throw EReadError(QCoreApplication::translate("printvane-demo", "The demo's stored form is missing from the program"));
    // Builds the stored components onto this form from the resource's text.
    ReadComponent(QString::fromUtf8(resource.readAll()), *this);
    // dynamic_cast yields null for a missing name or a component of another type; the assertion
    // below checks all four.
    NQXPrinter1 = dynamic_cast<TNQXPrinter*>(FindComponent(QStringLiteral("NQXPrinter1")));
    NQXStringsPrintTask1 = dynamic_cast<TNQXStringsPrintTask*>(FindComponent(QStringLiteral("NQXStringsPrintTask1")));
    NQXStringGridPrintTask1 = dynamic_cast<TNQXStringGridPrintTask*>(FindComponent(QStringLiteral("NQXStringGridPrintTask1")));
    NQXListViewPrintTask1 = dynamic_cast<TNQXListViewPrintTask*>(FindComponent(QStringLiteral("NQXListViewPrintTask1")));
    NQX_ASSERT(NQXPrinter1 && NQXStringsPrintTask1 && NQXStringGridPrintTask1 && NQXListViewPrintTask1, kUnit);
    // Connected only after the lookup, since the callback is set through NQXPrinter1.
    NQXPrinter1->SetOnChange([this](TObject*) { NQXPrinter1Change(); });
}

void TForm1::FormCreate()
{
    // A child window, deleted with the form, and reused by all four cell format buttons.
    FCellFormatEditor = new TCellFormatEditor(this);
    // Sample files are looked up relative to the current working directory and skipped when
    // absent.
    if (QFile::exists(QStringLiteral("Sample text document.txt"))) {
        TStringList lines;
        // The text passes through TStringList and is joined with line feeds before it reaches the
        // memo.
        lines.SetText(FileText(QStringLiteral("Sample text document.txt")));
        Memo1->setPlainText(lines.ToStringList().join(u'\n'));
    }
    if (QFile::exists(QStringLiteral("Sample RTF document.rtf"))) {
        QFile file(QStringLiteral("Sample RTF document.rtf"));
        // A sample that cannot be opened leaves the placeholder text in place.
        if (file.open(QIODevice::ReadOnly))
            TRtfReader::Load(file.readAll(), *RichEdit1->document());
    }
    // Defaults: tab size 8, left alignment and line breaks kept.
    cbTabSize->setCurrentIndex(2);
    cbMemoTextAlignment->setCurrentIndex(0);
    chbMemoEnforceLineBreaks->setChecked(true);
    // Both generators run here directly, since the sliders' handlers are not connected yet.
    GenerateGridCells();
    GenerateListItems();
}

QString TForm1::FileText(const QString& AFileName)
{
    QFile file(AFileName);
    // Open and read failures raise EInOutError with the file name and the device's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QCoreApplication::translate("printvane-demo", "Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    TStringList lines;
    lines.LoadFromStream(file);
    // The error is checked after loading, so a failure while reading raises too.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QCoreApplication::translate("printvane-demo", "Cannot read file \"%1\". %2").arg(AFileName, file.errorString()));
    return lines.Text();
}

QString TForm1::ChooseFile(QFileDialog& ADialog)
{
    // Empty for Cancel or no selection; callers return early on an empty name.
    if (ADialog.exec() != QDialog::Accepted || ADialog.selectedFiles().isEmpty())
        return {};
    return ADialog.selectedFiles().first();
}

std::unique_ptr<TStringList> TForm1::MemoLines() const
{
    // A fresh list on each call, owned by the caller through the unique pointer.
    auto lines = std::make_unique<TStringList>();
    lines->SetText(Memo1->toPlainText());
    return lines;
}

void TForm1::btMemoFontClick()
{
    // Edits the strings task's font in place, with no working copy, so an accepted choice applies
    // at once.
    TFont& font = NQXStringsPrintTask1->FormatOptions().Font();
    FontDialog1->setCurrentFont(ToDialogFont(font));
    if (FontDialog1->exec() == QDialog::Accepted)
        AssignDialogFont(font, FontDialog1->selectedFont());
}

void TForm1::btLoadTextToMemoClick()
{
    const QString name = ChooseFile(*odOpenTextFileDialog);
    if (name.isEmpty())
        return;
    TStringList lines;
    lines.SetText(FileText(name));
    Memo1->setPlainText(lines.ToStringList().join(u'\n'));
}

void TForm1::Button2Click()
{
    const QString name = ChooseFile(*odOpenRTFFileDialog);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QCoreApplication::translate("printvane-demo", "Cannot open file \"%1\". %2").arg(name, file.errorString()));
    // The whole file is read before the error check, then handed to TRtfReader to fill the rich
    // text document.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QCoreApplication::translate("printvane-demo", "Cannot read file \"%1\". %2").arg(name, file.errorString()));
    TRtfReader::Load(data, *RichEdit1->document());
}

void TForm1::btCellTextGenerateClick()
{
    GenerateGridCells();
}

void TForm1::tbGridRowsCountChange()
{
    // The row count changes first, then every cell, header included, is regenerated, replacing any
    // loaded text.
    StringGrid1->SetRowCount(tbGridRowsCount->value());
    GenerateGridCells();
}

void TForm1::tbGridColsCountChange()
{
    StringGrid1->SetColCount(tbGridColsCount->value());
    GenerateGridCells();
}

void TForm1::btCellTextFromMemoClick()
{
    // The memo's text, as one string, goes into each body cell.
    FillGridCells(MemoLines()->Text());
}

void TForm1::btCellTextFromFileClick()
{
    const QString name = ChooseFile(*odOpenTextFileDialog);
    if (!name.isEmpty())
        FillGridCells(FileText(name));
}

void TForm1::btCellFormatClick()
{
    // GetTabularTask picks the grid task on this tab; the editor changes its cell format only on
    // OK.
    FCellFormatEditor->Edit(GetTabularTask()->CellFormat());
}

void TForm1::btFixedCellFormatClick()
{
    FCellFormatEditor->Edit(GetTabularTask()->FixedCellFormat());
}

void TForm1::btListItemTextGenerateClick()
{
    GenerateListItems();
}

void TForm1::tbListItemsCountChange()
{
    // GenerateListItems reads both sliders, so either change rebuilds columns and items from
    // scratch.
    GenerateListItems();
}

void TForm1::tbListColsCountChange()
{
    GenerateListItems();
}

void TForm1::btListItemTextFromMemoClick()
{
    FillListItems(MemoLines()->Text());
}

void TForm1::btListItemTextLoadClick()
{
    const QString name = ChooseFile(*odOpenTextFileDialog);
    if (!name.isEmpty())
        FillListItems(FileText(name));
}

void TForm1::btListCellFormatClick()
{
    // The same editor and tab lookup as for the grid, reaching the list task's format on this tab.
    FCellFormatEditor->Edit(GetTabularTask()->CellFormat());
}

void TForm1::btListFixedCellFormatClick()
{
    FCellFormatEditor->Edit(GetTabularTask()->FixedCellFormat());
}

void TForm1::NQXPrinter1Change() {}

void TForm1::GenerateGridCells()
{
    // Column first, then row: with one fixed row, row 0 column 3 becomes "Table header 3_0" and
    // row 2 column 1 "Table cell 1_2".
    for (int r = 0; r < StringGrid1->RowCount(); ++r)
        for (int c = 0; c < StringGrid1->ColCount(); ++c)
            StringGrid1->SetCell(c, r,
                                 (r < StringGrid1->FixedRows() ? QStringLiteral("Table header %1_%2") : QStringLiteral("Table cell %1_%2"))
                                     .arg(c)
                                     .arg(r));
}

void TForm1::GenerateListItems()
{
    // Repainting is off while columns and items are rebuilt and turned back on at the end.
    ListView1->setUpdatesEnabled(false);
    ListView1->ClearItems();
    ListView1->ClearColumns();
    // With 5 columns and 4 items, item 2 reads "Item text 0_2" with sub-items "Item text 1_2" to
    // "Item text 4_2".
    for (int i = 0; i < tbListColsCount->value(); ++i)
        ListView1->AddColumn(QStringLiteral("List header %1").arg(i));
    for (int k = 0; k < tbListItemsCount->value(); ++k) {
        QStringList subItems;
        for (int j = 1; j < ListView1->ColumnCount(); ++j)
            subItems << QStringLiteral("Item text %1_%2").arg(j).arg(k);
        ListView1->AddItem(QStringLiteral("Item text 0_%1").arg(k), subItems);
    }
    ListView1->setUpdatesEnabled(true);
}

void TForm1::FillGridCells(const QString& AText)
{
    // Starts past the fixed rows, so the header row keeps its text.
    for (int r = StringGrid1->FixedRows(); r < StringGrid1->RowCount(); ++r)
        for (int c = 0; c < StringGrid1->ColCount(); ++c)
            StringGrid1->SetCell(c, r, AText);
}

void TForm1::FillListItems(const QString& AText)
{
    // Captions and sub-items are rebuilt whole, item by item, keeping the counts.
    const int items = ListView1->ItemCount();
    // One sub-item per column after the first: with 5 columns each item gets 4 copies of AText.
    std::vector<QStringList> rows(items);
    for (int i = 0; i < items; ++i)
        for (int j = 1; j < ListView1->ColumnCount(); ++j)
            rows[i] << AText;
    QStringList captions;
    for (int i = 0; i < items; ++i)
        captions << (ListView1->ColumnCount() > 0 ? AText : ListView1->ItemCaption(i));
    ListView1->setUpdatesEnabled(false);
    ListView1->ClearItems();
    for (int i = 0; i < items; ++i)
        ListView1->AddItem(captions[i], rows[i]);
    ListView1->setUpdatesEnabled(true);
}

TNQXTabularControlPrintTask* TForm1::GetTabularTask() const
{
    // Tab 2 is the grid, tab 3 the list; the cell format buttons sit only on those tabs, and any
    // other tab fails the assertion.
    switch (PageControl1->currentIndex()) {
    case 2: return NQXStringGridPrintTask1;
    case 3: return NQXListViewPrintTask1;
    default: NQXAssertionFailed(kUnit, __LINE__);
    }
}

void TForm1::ApplyTextOptions()
{
    TNQXTextAreaSettings& options = NQXStringsPrintTask1->FormatOptions();
    // Indexes follow AlignmentNames: 1 right, 2 center, 3 width; 0 or no selection gives left.
    switch (cbMemoTextAlignment->currentIndex()) {
    case 1: options.SetAlign(laRight); break;
    case 2: options.SetAlign(laCenter); break;
    case 3: options.SetAlign(laWidth); break;
    default: options.SetAlign(laLeft); break;
    }
    // Checked means the text's own line breaks are kept, so reflow is set to its opposite.
    options.SetReflowText(!chbMemoEnforceLineBreaks->isChecked());
}

void TForm1::btPrintPreviewClick()
{
    TNQXCustomPrintTask* task = nullptr;
    // Tabs 0 and 1 share the strings task in plain or rich mode; tabs 2 and 3 use the grid and
    // list tasks as they stand.
    switch (PageControl1->currentIndex()) {
    case 0:
        task = NQXStringsPrintTask1;
        ApplyTextOptions();
        NQXStringsPrintTask1->FormatOptions().SetIsRTF(false);
        // The selected text, such as "8", becomes the tab size; only the plain text tab sets it
        // here.
        NQXStringsPrintTask1->FormatOptions().SetTabSize(cbTabSize->currentText().toInt());
        NQXStringsPrintTask1->SetLines(MemoLines().get());
        break;
    case 1:
        task = NQXStringsPrintTask1;
        ApplyTextOptions();
        NQXStringsPrintTask1->FormatOptions().SetIsRTF(true);
        // No tab size is set for rich text, so the task keeps the last one set.
        NQXStringsPrintTask1->LoadFromRtf(*RichEdit1->document());
        break;
    case 2: task = NQXStringGridPrintTask1; break;
    case 3: task = NQXListViewPrintTask1; break;
    default: break;
    }
    NQX_ASSERT(task != nullptr, kUnit);
    // Pages are prepared before the preview and finalized after it, on both the normal and the
    // exceptional path, before the exception moves on.
    task->PreparePages();
    try {
        ShowPreview(*task);
    } catch (...) {
        task->FinalizePages();
        throw;
    }
    task->FinalizePages();
}

void TForm1::ShowPreview(TNQXCustomPrintTask& ATask)
{
    ATask.ExecPrintPreviewDlg();
}

const TClassInfo& TForm1::StaticClassInfo()
{
    // Built once on first use: name TForm1, parent TComponent's information and two empty lists;
    // RegisterClass and ClassInfo share this one object.
    static const TClassInfo info{QStringLiteral("TForm1"), &TComponent::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TForm1::ClassInfo() const
{
    // Every TForm1 reports the same static information.
    return StaticClassInfo();
}
