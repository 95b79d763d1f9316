// The demo's main window driven as a user would: track bars, memo, buttons,
// the print preview of every tab, and what its stored form gives the printer
// and the tasks.
#include "DemoTestSupport.h"

#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrintRenderer.h"
#include "engine/NQXPrinterHelper.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Font.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/StringGrid.h"
#include "platform/object/Strings.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "../support/TestSupport.h"

namespace {

void ShowTab(TForm1& AForm, int AIndex)
{
    // Unlike the editors file's helper, this one checks that the click really changed the page, so
    // a test does not go on to act on the wrong tab.
    QTabBar* bar = AForm.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(AIndex).center());
    ASSERT_EQ(AForm.PageControl1->currentIndex(), AIndex);
}

void TypeLines(QPlainTextEdit& AMemo, const QStringList& ALines)
{
    AMemo.setFocus();
    // Ctrl+A and Delete empty the memo first. Return is pressed only between lines, so the memo
    // holds exactly ALines with no trailing break, and an empty list leaves it empty.
    QTest::keyClick(&AMemo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&AMemo, Qt::Key_Delete);
    for (int i = 0; i < ALines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(&AMemo, Qt::Key_Return);
        QTest::keyClicks(&AMemo, ALines[i]);
    }
}

void Click(QPushButton* AButton)
{
    QTest::mouseClick(AButton, Qt::LeftButton);
}

// What the strings task held while its preview was up.
struct TSeen {
    TNQXTextAlignment Align = laLeft;
    bool Reflow = false;
    bool IsRtf = false;
    int TabSize = 0;
    QStringList Lines;
};

// The task is read inside the step, while the preview is still up. This shows what the preview
// itself used rather than what the task holds after the window closes.
TSeen PreviewStringsTask(TForm1& AForm)
{
    TSeen seen;
    WhenModal<TNQXPrintPreviewForm>([&](TNQXPrintPreviewForm& AWindow) {
        const TNQXTextAreaSettings& o = AForm.NQXStringsPrintTask1->FormatOptions();
        seen = {o.Align(), o.ReflowText(), o.IsRTF(), o.TabSize(), AForm.NQXStringsPrintTask1->Lines().ToStringList()};
        AWindow.close();
    });
    Click(AForm.btPrintPreview);
    return seen;
}

QString Rtf(const TNQXPageTemplateBlock& ABlock)
{
    // The template is saved into an in-memory buffer and read as Latin-1. This is enough for the
    // ASCII control words and font names that the tests look for.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ABlock.Template().SaveToStream(buffer);
    return QString::fromLatin1(buffer.data());
}

// Types the file's whole path as its name and presses Enter.
void TypeFileName(QFileDialog& ADialog, const QString& APath)
{
    // Looks up the file dialog's line edit by its object name, which only exists in a widget-based
    // dialog. If it is missing, the ASSERT returns from this helper before anything is typed.
    auto* name = ADialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, APath);
    QTest::keyClick(name, Qt::Key_Return);
    // If the dialog is still visible, Return did not accept the path. Rejecting it ends the
    // dialog's modal loop so the button's click can return.
    if (ADialog.isVisible()) {
        ADD_FAILURE() << "the file window stayed open";
        ADialog.reject();
    }
}

} // namespace

TEST_F(DemoTest, StartsAsDesigned)
{
    TForm1& form = MakeForm();
    EXPECT_EQ(form.windowTitle(), "NQX Printvane - General print tasks demo");
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    const QStringList tabs{"Text/edit/memo", "RTF", "Grid/table", "List"};
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(form.PageControl1->tabText(i), tabs[i]);
    EXPECT_EQ(form.cbTabSize->currentText(), "8");
    EXPECT_EQ(form.cbMemoTextAlignment->currentText(), "Left");
    EXPECT_TRUE(form.chbMemoEnforceLineBreaks->isChecked());
    EXPECT_TRUE(form.btPrintPreview->font().bold());
    EXPECT_EQ(form.btPrintPreview->text(), "Print preview");
    // The sample files of the current folder are loaded.
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith("A Short Guide to the Harbour Street Print Room"));
    EXPECT_TRUE(form.RichEdit1->toPlainText().contains(QString::fromUtf8("Печатник")));
    EXPECT_TRUE(form.RichEdit1->toPlainText().contains(QString::fromUtf8("τυπογράφος")));
    // The grid keeps its 5 x 5 while the row bar shows 4; the list follows its bars.
    EXPECT_EQ(form.tbGridRowsCount->value(), 4);
    EXPECT_EQ(form.StringGrid1->RowCount(), 5);
    EXPECT_EQ(form.StringGrid1->ColCount(), 5);
    EXPECT_EQ(form.StringGrid1->FixedRows(), 1);
    EXPECT_EQ(form.StringGrid1->FixedCols(), 0);
    EXPECT_EQ(form.StringGrid1->Cell(0, 0), "Table header 0_0");
    EXPECT_EQ(form.StringGrid1->Cell(4, 0), "Table header 4_0");
    EXPECT_EQ(form.StringGrid1->Cell(2, 3), "Table cell 2_3");
    EXPECT_EQ(form.ListView1->ColumnCount(), 5);
    EXPECT_EQ(form.ListView1->ItemCount(), 4);
    EXPECT_EQ(form.ListView1->SubItem(3, 3), "Item text 4_3");
}

// The sample RTF as the suite reads it and as an independent reader does.
TEST_F(DemoTest, SampleRichTextHoldsTableImageAndThreeScripts)
{
    TForm1& form = MakeForm();
    int tables = 0;
    int images = 0;
    for (QTextBlock b = form.RichEdit1->document()->begin(); b.isValid(); b = b.next()) {
        // A table's cells span several blocks, so a block counts only when it is its table's first
        // cell block; this counts each table once.
        if (QTextCursor(b).currentTable() && b == QTextCursor(b).currentTable()->firstCursorPosition().block())
            ++tables;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++images;
    }
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(images, 1);
    // Needs the external unrtf tool on the path. Without it the ASSERT stops the test here.
    ASSERT_TRUE(testsupport::HaveTool("unrtf"));
    const QString html = QString::fromUtf8(
        testsupport::RunTool("unrtf", {"--html", QDir::current().filePath("Sample RTF document.rtf")}));
    // The Cyrillic may come out either as a numeric entity or as the literal letter, so either
    // form passes.
    EXPECT_TRUE(html.contains("&#1056;") || html.contains(QString::fromUtf8("Р"))) << "Cyrillic";
    EXPECT_TRUE(html.contains("&tau;&upsilon;&pi;&omicron;&gamma;&rho;&#940;&phi;&omicron;&sigmaf;")) << "Greek";
    EXPECT_TRUE(html.contains("<table")) << "table";
}

TEST_F(DemoTest, StartsWithoutSampleFiles)
{
    // Changing the folder before MakeForm means no sample files are found. TearDown still returns
    // to the folder SetUp saved.
    QDir::setCurrent(QDir::tempPath());
    TForm1& form = MakeForm();
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form.RichEdit1->toPlainText(), "RichEdit1");
}

TEST_F(DemoTest, StoredFormGivesThePrinterAndTasks)
{
    TForm1& form = MakeForm();
    TNQXPrinter& printer = *form.NQXPrinter1;
    EXPECT_EQ(printer.Title(), "Printvane demo");
    EXPECT_EQ(printer.Header().Template().ToStringList(), (QStringList{"[Title]", "Page [Page] of [PagesCount]"}));
    EXPECT_EQ(printer.Footer().Template().ToStringList(), (QStringList{"Page [Page] of [PagesCount]"}));
    // \qc centres the paragraph, and RTF's \fs counts half-points, so \fs16 means 8 pt.
    for (const TNQXPageTemplateBlock* block : {&printer.Header(), &printer.Footer()}) {
        const QString rtf = Rtf(*block);
        EXPECT_TRUE(rtf.contains("Tahoma")) << rtf.toStdString();
        EXPECT_TRUE(rtf.contains("\\qc")) << rtf.toStdString();
        EXPECT_TRUE(rtf.contains("\\fs16")) << rtf.toStdString();
    }
    EXPECT_EQ(form.NQXStringsPrintTask1->Printer(), &printer);
    EXPECT_EQ(form.NQXStringGridPrintTask1->Printer(), &printer);
    EXPECT_EQ(form.NQXListViewPrintTask1->Printer(), &printer);
    EXPECT_EQ(form.NQXStringGridPrintTask1->Grid(), form.StringGrid1);
    EXPECT_EQ(form.NQXListViewPrintTask1->ListView(), form.ListView1);
    const TFont& textFont = form.NQXStringsPrintTask1->FormatOptions().Font();
    EXPECT_EQ(textFont.Name(), "Segoe UI");
    EXPECT_EQ(textFont.Height(), -12);
    EXPECT_EQ(textFont.Charset(), RUSSIAN_CHARSET);
    // Both pointers are cast to the common base so the braced list has one element type.
    for (TNQXTabularControlPrintTask* task : {static_cast<TNQXTabularControlPrintTask*>(form.NQXStringGridPrintTask1),
                                              static_cast<TNQXTabularControlPrintTask*>(form.NQXListViewPrintTask1)}) {
        for (const TNQXControlCellFormat* format : {&task->CellFormat(), &task->FixedCellFormat()}) {
            EXPECT_EQ(format->TextFormat().Font().Name(), "Segoe UI");
            EXPECT_EQ(format->TextFormat().Font().Height(), -12);
            EXPECT_EQ(format->MarginTop(), 3.0);
            // Both formats of the grid task have a bottom margin of 0, and both formats of the
            // list task have 3.
            const double bottom = task == form.NQXStringGridPrintTask1 ? 0.0 : 3.0;
            EXPECT_EQ(format->MarginBottom(), bottom);
        }
    }
}

TEST_F(DemoTest, WindowsFontNamesBecomeInstalledFaces)
{
    int count = 0;
    const TFontSubstitute* table = FontSubstitutes(count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(table[i].Asked))).family().toStdString(), table[i].Given)
            << table[i].Asked;
}

TEST_F(DemoTest, RowBarToTwoLeavesHeaderAndOneRowAllRegenerated)
{
    TForm1& form = MakeForm();
    ShowTab(form, 2);
    // These typed values must be gone afterwards, because moving the bar regenerates every cell
    // and does not keep the old ones.
    form.StringGrid1->SetCell(1, 0, "typed header");
    form.StringGrid1->SetCell(2, 1, "typed cell");
    form.tbGridRowsCount->setFocus();
    // Home takes the row bar to its minimum of 2: one header row and one data row.
    QTest::keyClick(form.tbGridRowsCount, Qt::Key_Home);
    EXPECT_EQ(form.tbGridRowsCount->value(), 2);
    ASSERT_EQ(form.StringGrid1->RowCount(), 2);
    ASSERT_EQ(form.StringGrid1->ColCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(form.StringGrid1->Cell(c, 0), QStringLiteral("Table header %1_0").arg(c));
        EXPECT_EQ(form.StringGrid1->Cell(c, 1), QStringLiteral("Table cell %1_1").arg(c));
    }
    // The column bar rebuilds likewise, to its new count.
    QTest::keyClick(form.tbGridColsCount, Qt::Key_End);
    // End on the column bar gives 10 columns, and the new cells are generated with the same
    // naming.
    EXPECT_EQ(form.StringGrid1->ColCount(), 10);
    EXPECT_EQ(form.StringGrid1->Cell(9, 1), "Table cell 9_1");
}

TEST_F(DemoTest, MemoIntoGridFillsEveryDataCellAndKeepsTheHeader)
{
    const struct {
        QStringList Lines;
        QString Text;
    } cases[] = {{{}, ""}, {{"a", "b"}, "a\r\nb\r\n"}, {{"one line"}, "one line\r\n"}};
    for (const auto& c : cases) {
        // Each case makes a new form. MakeForm resets Form, which deletes the previous window.
        TForm1& form = MakeForm();
        TypeLines(*form.Memo1, c.Lines);
        ShowTab(form, 2);
        Click(form.btCellTextFromMemo);
        for (int col = 0; col < form.StringGrid1->ColCount(); ++col) {
            EXPECT_EQ(form.StringGrid1->Cell(col, 0), QStringLiteral("Table header %1_0").arg(col));
            for (int row = 1; row < form.StringGrid1->RowCount(); ++row)
                EXPECT_EQ(form.StringGrid1->Cell(col, row), c.Text) << col << "," << row;
        }
    }
}

TEST_F(DemoTest, MemoIntoListGivesEveryCaptionAndSubItemTheWholeText)
{
    TForm1& form = MakeForm();
    TypeLines(*form.Memo1, {"a", "b"});
    ShowTab(form, 3);
    Click(form.btListItemTextFromMemo);
    // The item and column counts stay as they were; only the texts change.
    ASSERT_EQ(form.ListView1->ItemCount(), 4);
    ASSERT_EQ(form.ListView1->ColumnCount(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.ListView1->ItemCaption(i), "a\r\nb\r\n");
        ASSERT_EQ(form.ListView1->SubItemCount(i), 4);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(form.ListView1->SubItem(i, s), "a\r\nb\r\n");
    }
    EXPECT_EQ(form.ListView1->ColumnCaption(0), "List header 0");
}

TEST_F(DemoTest, TwoByTwoList)
{
    TForm1& form = MakeForm();
    ShowTab(form, 3);
    // Home on both bars gives 2 items and 2 columns. Each item then has one sub-item, since the
    // caption fills the first column.
    QTest::keyClick(form.tbListItemsCount, Qt::Key_Home);
    QTest::keyClick(form.tbListColsCount, Qt::Key_Home);
    ASSERT_EQ(form.ListView1->ColumnCount(), 2);
    EXPECT_EQ(form.ListView1->ColumnCaption(0), "List header 0");
    EXPECT_EQ(form.ListView1->ColumnCaption(1), "List header 1");
    ASSERT_EQ(form.ListView1->ItemCount(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(form.ListView1->ItemCaption(k), QStringLiteral("Item text 0_%1").arg(k));
        ASSERT_EQ(form.ListView1->SubItemCount(k), 1);
        EXPECT_EQ(form.ListView1->SubItem(k, 0), QStringLiteral("Item text 1_%1").arg(k));
    }
}

TEST_F(DemoTest, RtfPreviewTakesTheFirstTabsOptionsAndTheLastPreviewedTabSize)
{
    TForm1& form = MakeForm();
    // Two Down presses move the alignment from Left to Center. The Up press moves the tab size
    // from 8 to 4.
    QTest::keyClick(form.cbMemoTextAlignment, Qt::Key_Down);
    QTest::keyClick(form.cbMemoTextAlignment, Qt::Key_Down);
    ASSERT_EQ(form.cbMemoTextAlignment->currentText(), "Center");
    form.chbMemoEnforceLineBreaks->setFocus();
    QTest::keyClick(form.chbMemoEnforceLineBreaks, Qt::Key_Space);
    ASSERT_FALSE(form.chbMemoEnforceLineBreaks->isChecked());
    QTest::keyClick(form.cbTabSize, Qt::Key_Up);
    ASSERT_EQ(form.cbTabSize->currentText(), "4");

    ShowTab(form, 1);
    TSeen rtf = PreviewStringsTask(form);
    EXPECT_EQ(rtf.Align, laCenter);
    // The box is unchecked, yet the RTF preview still reports reflow on.
    EXPECT_TRUE(rtf.Reflow);
    EXPECT_TRUE(rtf.IsRtf);
    EXPECT_EQ(rtf.TabSize, 8); // no preview of the first tab yet

    ShowTab(form, 0);
    TSeen text = PreviewStringsTask(form);
    EXPECT_FALSE(text.IsRtf);
    EXPECT_EQ(text.TabSize, 4);
    EXPECT_EQ(text.Lines.first(), "A Short Guide to the Harbour Street Print Room");
    QTest::keyClick(form.cbTabSize, Qt::Key_Up);
    ASSERT_EQ(form.cbTabSize->currentText(), "2");
    QTest::keyClick(form.cbMemoTextAlignment, Qt::Key_Down);

    ShowTab(form, 1);
    rtf = PreviewStringsTask(form);
    // Alignment is taken again at every preview, but the tab size stays at what the last text-tab
    // preview set. The 2 chosen since then is not used, and the third Down press gives laWidth.
    EXPECT_EQ(rtf.TabSize, 4);
    EXPECT_EQ(rtf.Align, laWidth);
}

TEST_F(DemoTest, EveryTabPreviewsTheTasksPagesAndReleasesThem)
{
    TForm1& form = MakeForm();
    // Tabs 0 and 1 both preview the strings task, so it appears twice and the array lines up with
    // the tab index.
    TNQXCustomPrintTask* tasks[] = {form.NQXStringsPrintTask1, form.NQXStringsPrintTask1, form.NQXStringGridPrintTask1,
                                    form.NQXListViewPrintTask1};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        ShowTab(form, tab);
        int shown = -1;
        int reported = -2;
        bool preparedWhileShown = false;
        WhenModal<TNQXPrintPreviewForm>([&](TNQXPrintPreviewForm& AWindow) {
            shown = AWindow.PrintPanel()->PrinterHelper()->GetPagesCount(orAll);
            reported = tasks[tab]->GetPagesCount();
            // Pages are prepared while the window is up. The checks after the click require both
            // the task and the printer to have released them once it closed.
            preparedWhileShown = tasks[tab]->PagesPrepared();
            AWindow.close();
        });
        Click(form.btPrintPreview);
        EXPECT_TRUE(preparedWhileShown);
        EXPECT_EQ(shown, reported);
        EXPECT_GE(shown, tab == 0 ? 2 : 1); // the sample text takes several pages
        EXPECT_FALSE(tasks[tab]->PagesPrepared());
        EXPECT_FALSE(form.NQXPrinter1->PagesPrepared());
    }
}

namespace {
// A suite error once the preview window has closed.
class TFailingPreviewForm : public TForm1 {
protected:
    void ShowPreview(TNQXCustomPrintTask& ATask) override
    {
        // The base preview runs and closes first; the error is raised only afterwards.
        TForm1::ShowPreview(ATask);
        RaiseNQXError(TNQXText::BadMarginsRect);
    }
};
} // namespace

TEST_F(DemoTest, SuiteErrorDuringPreviewIsShownAndPagesAreStillReleased)
{
    // Declared before the form so its reporter is in place for every preview; its destructor puts
    // the previous reporter back.
    TShownErrors errors;
    TForm1& form = MakeForm<TFailingPreviewForm>();
    ShowTab(form, 2);
    WhenModal<TNQXPrintPreviewForm>([](TNQXPrintPreviewForm& AWindow) { AWindow.close(); });
    Click(form.btPrintPreview);
    EXPECT_EQ(errors.Messages, QStringList{"Bad margins rectangle given"});
    EXPECT_FALSE(form.NQXStringGridPrintTask1->PagesPrepared());
    // The window keeps working: the next preview prepares afresh.
    WhenModal<TNQXPrintPreviewForm>([](TNQXPrintPreviewForm& AWindow) { AWindow.close(); });
    Click(form.btPrintPreview);
    // The second preview reports the same error again, which brings the count to two.
    EXPECT_EQ(errors.Messages.size(), 2);
    EXPECT_FALSE(form.NQXStringGridPrintTask1->PagesPrepared());
}

TEST_F(DemoTest, WithoutPrinterThePreviewShowsTheSuiteMessage)
{
    TShownErrors errors;
    TForm1& form = MakeForm();
    // Index -1 leaves no printer selected, so the click should report an error instead of opening
    // a preview.
    form.NQXPrinter1->GetSysPrinter().SetPrinterIndex(-1);
    // Should a window open after all, it is closed and the test fails.
    bool opened = false;
    QTimer guard;
    guard.setInterval(200);
    // The timer fires within the click's own event processing. If a modal window did open, this
    // closes it so the click can return and the test can fail cleanly.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    guard.start();
    Click(form.btPrintPreview);
    guard.stop();
    EXPECT_FALSE(opened);
    EXPECT_EQ(errors.Messages, QStringList{"Invalid (or not set) default system printer"});
    EXPECT_FALSE(form.NQXStringsPrintTask1->PagesPrepared());
}

TEST_F(DemoTest, FilesChosenInTheDialogFillMemoGridAndList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("lines.txt");
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file mixes CR LF and bare LF endings and holds UTF-8 bytes. What is loaded is
        // expected to have every line ending in CR LF.
        file.write("first\r\nsecond\n\xC3\xA9t\xC3\xA9\n");
    }
    const QString text = QString::fromUtf8("first\r\nsecond\r\nété\r\n");
    TForm1& form = MakeForm();
    auto choose = [](const QString& AFile) {
        WhenModal<QFileDialog>([AFile](QFileDialog& ADialog) {
            // An empty name stands for the user cancelling the dialog.
            if (AFile.isEmpty()) {
                ADialog.reject();
                return;
            }
            TypeFileName(ADialog, AFile);
        });
    };
    choose(name);
    Click(form.btLoadTextToMemo);
    EXPECT_EQ(form.MemoLines()->Text(), text);

    ShowTab(form, 2);
    choose(name);
    Click(form.btCellTextFromFile);
    EXPECT_EQ(form.StringGrid1->Cell(3, 2), text);
    EXPECT_EQ(form.StringGrid1->Cell(3, 0), "Table header 3_0");
    // A cancelled dialog changes nothing.
    Click(form.btCellTextGenerate);
    choose(QString());
    Click(form.btCellTextFromFile);
    EXPECT_EQ(form.StringGrid1->Cell(3, 2), "Table cell 3_2");

    ShowTab(form, 3);
    choose(name);
    Click(form.btListItemTextLoad);
    EXPECT_EQ(form.ListView1->ItemCaption(1), text);
    EXPECT_EQ(form.ListView1->SubItem(1, 3), text);
}

TEST_F(DemoTest, RtfFileChosenInTheDialogReplacesTheRichText)
{
    TForm1& form = MakeForm();
    ShowTab(form, 1);
    // Armed before the click, because Button2 opens the file dialog modally.
    WhenModal<QFileDialog>([](QFileDialog& ADialog) {
        TypeFileName(ADialog, testsupport::FixturePath("rtf/formatting.rtf"));
    });
    const QString before = form.RichEdit1->toPlainText();
    Click(form.Button2);
    EXPECT_NE(form.RichEdit1->toPlainText(), before);
    // The loaded fixture replaces the sample document completely, so none of the sample's text
    // remains.
    EXPECT_FALSE(form.RichEdit1->toPlainText().contains("Harbour Street"));
}
