// The printer's launch operations for the print and printer setup dialogs,
// and the preview's toolbar reaching all three dialogs.
#include "DialogTestSupport.h"

#include "../support/PrinterOnCups.h"
#include "../support/TestSupport.h"
#include "dialogs/NQXPrintPageDialog.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPrinter.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Strings.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintStatusBar.h"
#include "preview/NQXPrintToolBar.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

using namespace printvane;

using namespace dialogtest;
using testsupport::ErrorText;

namespace {

// Pages that say which they are; ASelected of them count as the selection.
class TNumberedPages : public TNQXPrintRendererBase {
public:
    // Drives the printer's print, print setup and page setup launches, and the preview toolbar,
    // through the real windows using the dialogtest scripts. TNumberedPages is a renderer whose
    // page ANum draws ANum plus one black squares, so a printed sheet can be told apart by
    // counting dark runs across it. The Launch fixture pins the default locale to British English
    // and makes a fresh printer per test in millimetres, on the queue named by
    // PRINTVANE_CUPS_PRINTER when that is set and otherwise on the file device at 600 dpi. The
    // test that needs a real printed document skips without that queue.
    TNumberedPages(int APages, int ASelected)
        : FPages(APages)
        , FSelected(ASelected)
    {
    }
    void PreparePages(int, int, TCanvas&) override {}
    void FinalizePages() override {}
    // Any range other than orAll counts as the selection, so FSelected of 0 means the renderer has
    // no selection to offer.
    int GetPagesCount(TNQXPrintOperationRange ARange) const override { return ARange == orAll ? FPages : FSelected; }
    void DrawPage(TNQXPrintOperationRange, int ANum, const QPoint& APoint, TCanvas& ACanvas) override
    {
        // Page n shows n black bars, a quarter inch square each, a quarter inch
        // apart: countable on the printed sheet whatever its fonts became.
        const int q = ACanvas.PixelsPerInchX() / 4;
        ACanvas.Brush().SetColor(Qt::black);
        // The inclusive bound draws ANum plus one squares: ANum 1 gives two.
        for (int i = 0; i <= ANum; ++i)
            ACanvas.FillRect(QRect(APoint.x() + q + 2 * q * i, APoint.y() + q, q, q));
    }

private:
    int FPages;
    int FSelected;
};

// On the CUPS queue when ./run started one, else on the file device.
struct Launch : testsupport::PrinterFixture {
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Printer = std::make_unique<TNQXPrinter>(nullptr);
        // The queue's name comes from the environment; an empty or unset variable means the file
        // device.
        Cups = !qEnvironmentVariableIsEmpty("PRINTVANE_CUPS_PRINTER");
        if (!Cups)
            Printer->GetSysPrinter().SelectFileDevice(600);
        Printer->SetUnits(unMillimeters);
        Printer->UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        // A printer that did not become valid stops the test before any window is opened.
        ASSERT_TRUE(Printer->IsSysPrinterValid());
    }
    bool Cups = false;
    TNumberedPages FivePages{5, 0}; // outlives the prepared pages
};

} // namespace

TEST_F(Launch, ThePrintDialogOffersASelectionOnlyWhenTheRendererHasOne)
{
    // One renderer without and one with selected pages, each prepared before the dialog because
    // ExecPrintDlg requires PreparePages.
    for (int selected : {0, 2}) {
        TNumberedPages pages(5, selected);
        Printer->PreparePages(&pages);
        bool offered = true;
        int from = -1;
        int to = -1;
        WhenModal(QStringLiteral("PrintDialog"), [&](QWidget* w) {
            auto* dialog = static_cast<QPrintDialog*>(w);
            offered = dialog->testOption(QAbstractPrintDialog::PrintSelection);
            auto* radio = w->findChild<QRadioButton*>(QStringLiteral("printSelection"));
            // The radio is compared only when the dialog has a child of that name; its enabled and
            // shown state must match the PrintSelection option.
            if (radio) {
                EXPECT_EQ(radio->isEnabled() && !radio->isHidden(), offered) << selected;
            }
            from = dialog->fromPage();
            to = dialog->toPage();
            if (selected)
                Screenshot(w, QStringLiteral("print"));
            // Escape rejects the dialog, so ExecPrintDlg returns false while the page range still
            // reads 1 to 5.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_FALSE(Printer->ExecPrintDlg());
        EXPECT_EQ(offered, selected > 0);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 5);
        // Finalized inside the loop, while the local renderer is still alive.
        Printer->FinalizePages();
    }
}

TEST_F(Launch, TheGuardsComeBeforeAnyWindow)
{
    // ErrorText returns the message raised by the call; each guard must fire before a window
    // opens, so no script is queued here.
    EXPECT_EQ(ErrorText([&] { Printer->ExecPrintDlg(); }), "You should call PreparePages before this method");
    TNQXPrinter offline(nullptr);
    // An index of -1 leaves no system printer selected, which each of the three launches reports.
    offline.GetSysPrinter().SetPrinterIndex(-1);
    for (const auto& op : std::vector<std::function<void()>>{[&] { offline.ExecPageSetupDlg(); },
                                                              [&] { offline.ExecPrintDlg(); },
                                                              [&] { offline.ExecPrintSetupDlg(); }})
        EXPECT_EQ(ErrorText(op), "Invalid (or not set) default system printer");
    TNQXStringsPrintTask task(nullptr);
    // A task needs a printer first and, once it has one, prepared pages before its print dialog.
    EXPECT_EQ(ErrorText([&] { task.ExecPageSetupDlg(); }), "Printer property must be assigned before a call to this method");
    task.SetPrinter(Printer.get());
    EXPECT_EQ(ErrorText([&] { task.ExecPrintDlg(); }), "You must PreparePages before this method");
    TNQXPrintDialog unbound(nullptr);
    EXPECT_EQ(ErrorText([&] { unbound.Execute(nullptr); }), "Printer property should be assigned for this operation");
}

TEST_F(Launch, ACancelledPrintDialogStillCopiesItsFieldsBack)
{
    TPrinter* currentBefore = CurrentPrinter();
    TNQXPrintDialog dialog(nullptr);
    dialog.SetPrinter(Printer.get());
    dialog.SetOptions(PrintOptions({poPageNums}));
    dialog.SetMinPage(1);
    dialog.SetMaxPage(9);
    dialog.SetFromPage(3);
    dialog.SetToPage(6);
    dialog.SetPrintRange(prPageNums);
    dialog.SetCopies(0); // the window holds at least one copy
    TPrinter* currentDuring = nullptr;
    WhenModal(QStringLiteral("PrintDialog"), [&](QWidget* w) {
        // Read while the window is open: during Execute the current printer is this printer's own
        // system printer, and it is set back afterwards.
        currentDuring = CurrentPrinter();
        Click(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
    });
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(currentDuring, &Printer->GetSysPrinter());
    EXPECT_EQ(CurrentPrinter(), currentBefore);
    // The fields are still copied back after Cancel, with copies raised from 0 to the window's
    // minimum of 1.
    EXPECT_EQ(dialog.Copies(), 1);
    EXPECT_EQ(dialog.MinPage(), 1);
    EXPECT_EQ(dialog.MaxPage(), 9);
    EXPECT_EQ(dialog.FromPage(), 3);
    EXPECT_EQ(dialog.ToPage(), 6);
    EXPECT_EQ(dialog.PrintRange(), prPageNums);
    EXPECT_EQ(dialog.Options(), PrintOptions({poPageNums})); // not copied back
}

TEST_F(Launch, PagesTwoToFourOfFiveComeOutAsOneThreePageDocument)
{
    if (!Cups)
        GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
    if (!testsupport::HaveTool(QStringLiteral("pdftoppm")) || !testsupport::HaveTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "pdftoppm/pdfinfo (poppler-utils) not installed";
    const QString queue = qEnvironmentVariable("PRINTVANE_CUPS_PRINTER");
    const QString dir = qEnvironmentVariable("PRINTVANE_CUPS_PDF_DIR");
    // A job title unique to this run lets WaitForCupsPdf pick this job's PDF from the output
    // folder.
    const QString title = testsupport::UniqueJobTitle("range");
    Printer->SetTitle(title);
    Printer->PreparePages(&FivePages);
    int callbacks = 0;
    WhenModal(QStringLiteral("PrintDialog"), [&](QWidget* w) {
        auto* printers = w->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        EXPECT_EQ(printers->currentText(), queue);
        auto* range = w->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
        ASSERT_TRUE(range && edit);
        Click(range);
        // Pages 2 to 4 of five are chosen through the page range field, as a user would type them.
        Retype(edit, QStringLiteral("2-4"));
        Click(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    // The callback must run exactly once and receive a TNQXPrintDialog.
    ASSERT_TRUE(Printer->ExecPrintDlg([&](TNQXPrintBaseDialog* d) {
        ++callbacks;
        EXPECT_NE(dynamic_cast<TNQXPrintDialog*>(d), nullptr);
    }));
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Printer->DocStarted());
    const QString pdf = testsupport::WaitForCupsPdf(dir, title);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the CUPS printer";
    const QString info = QString::fromUtf8(testsupport::RunTool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const QString prefix = tmp.filePath(QStringLiteral("sheet%1").arg(sheet));
        // Each sheet is rendered alone at 36 dpi in grey; a quarter inch is then 9 pixels, so
        // squares and gaps stay several pixels wide.
        testsupport::RunTool(QStringLiteral("pdftoppm"), {"-r", "36", "-f", QString::number(sheet), "-l",
                                                          QString::number(sheet), "-gray", "-png", "-singlefile", pdf,
                                                          prefix});
        const QImage image(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(image.isNull()) << sheet;
        // The bars' row: the most dark runs along any row of the sheet.
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            int runs = 0;
            bool dark = false;
            for (int x = 0; x < image.width(); ++x) {
                // Grey below 96 of 255 counts as dark; runs grows on each light-to-dark step, so a
                // row through two squares counts 2.
                const bool d = qGray(image.pixel(x, y)) < 96;
                runs += d && !dark;
                dark = d;
            }
            most = std::max(most, runs);
        }
        // Sheet 1 must be page 2, which draws two squares, up to sheet 3 with four.
        EXPECT_EQ(most, sheet + 1) << "sheet " << sheet << " should be page " << sheet + 1;
    }
}

TEST_F(Launch, PrinterSetupWritesIntoThePrinterAndRestoresTheCurrentPrinter)
{
    TPrinter* currentBefore = CurrentPrinter();
    int refreshes = 0;
    // The listener counts Refresh calls so the test can check that confirming the setup notifies
    // listeners once.
    struct TListener : TNQXPrinterListener {
        int* Count;
        void Refresh(TNQXPrinterChangeKinds) override { ++*Count; }
    } listener;
    listener.Count = &refreshes;
    Printer->AddListener(&listener);
    QStringList listed;
    WhenModal(QStringLiteral("PrinterSetupForm"), [&](QWidget* w) {
        auto* list = Child<QTreeWidget>(w, "Printers");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
        auto* paper = Child<QComboBox>(w, "PaperSize");
        // A5 is found by its QPageSize name; the combo box must list it.
        const int a5 = paper->findText(QPageSize(QPageSize::A5).name());
        ASSERT_GE(a5, 0);
        paper->setFocus();
        // Arrow keys move one item at a time toward A5, so the selection changes through the box's
        // own key handling.
        while (paper->currentIndex() != a5)
            QTest::keyClick(paper, paper->currentIndex() < a5 ? Qt::Key_Down : Qt::Key_Up);
        Click(Child<QRadioButton>(w, "Landscape"));
        Screenshot(w, QStringLiteral("printer_setup"));
        Click(Child<QPushButton>(w, "OK"));
    });
    EXPECT_TRUE(Printer->ExecPrintSetupDlg());
    EXPECT_EQ(CurrentPrinter(), currentBefore);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Printer->Orientation(), poLandscape);
    // A5 is 148 by 210 millimetres; in landscape the width is 210 and the height 148, within half
    // a millimetre.
    EXPECT_NEAR(Printer->PageWidthFullUnits(), 210, 0.5);
    EXPECT_NEAR(Printer->PageHeightFullUnits(), 148, 0.5);
    if (Cups) // the state is "Printing" while another test's job runs
        EXPECT_TRUE(listed.contains(qEnvironmentVariable("PRINTVANE_CUPS_PRINTER") + QStringLiteral(" (default)|Ready"))
                    || listed.contains(qEnvironmentVariable("PRINTVANE_CUPS_PRINTER") + QStringLiteral(" (default)|Printing")))
            << listed.join(u',').toStdString();
    else
        EXPECT_TRUE(listed.contains(TPrinter::FileDeviceName() + QLatin1Char('|'))) << listed.join(u',').toStdString();
    Printer->RemoveListener(&listener);
}

TEST_F(Launch, ThePreviewFollowsAPageSetupConfirmedFromItsToolbar)
{
    TNQXStringsPrintTask task(nullptr);
    QStringList lines;
    // 300 lines give more than two pages, which the test asserts, so there is a second page to
    // move to.
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("Line %1 of the task's text").arg(i);
    const TStringList source(lines);
    task.SetLines(&source);
    task.SetPrinter(Printer.get());
    task.PreparePages();
    const int before = task.GetPagesCount();
    ASSERT_GT(before, 2);
    int after = 0;
    int total = 0;
    int current = -1;
    QString pageText;
    QString orientation;
    bool buttonsEnabled = false;
    // A zero timer runs once the preview's modal loop is running; ExecPrintPreviewDlg below blocks
    // until the form is closed.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TNQXPrintPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        TNQXPrintToolBar* bar = form->ToolBar();
        buttonsEnabled = bar->GetButton(tbPrint)->isEnabled() && bar->GetButton(tbPrintSetup)->isEnabled()
                         && bar->GetButton(tbPageSettings)->isEnabled();
        // Moves to the second page, whose index 1 must survive the page setup.
        Click(bar->GetButton(tbPageNext));
        // Queued before the click because tbPageSettings opens the page setup window modally and
        // the click does not return until OK closes it.
        WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
            // 80 mm top and bottom margins in landscape leave fewer lines per page, so the page
            // count must grow.
            Retype(w->findChild<QLineEdit*>(QStringLiteral("MarginTop")), QStringLiteral("80"));
            Retype(w->findChild<QLineEdit*>(QStringLiteral("MarginBottom")), QStringLiteral("80"));
            Click(Child<QRadioButton>(w, "Landscape"));
            Click(Child<QPushButton>(w, "OK"));
        });
        Click(bar->GetButton(tbPageSettings));
        // Queued after the page setup click returns, with form as context, so the panel and status
        // bar are read once the page setup window has closed.
        QTimer::singleShot(0, form, [&, form] {
            total = form->PrintPanel()->TotalPages();
            current = form->PrintPanel()->CurrentPage();
            pageText = form->StatusBar()->GetPanel(pspPage)->Text();
            orientation = form->StatusBar()->GetPanel(pspOrientation)->Text();
            after = task.GetPagesCount();
            form->close();
        });
    });
    task.ExecPrintPreviewDlg();
    EXPECT_TRUE(buttonsEnabled);
    EXPECT_GT(after, before);
    EXPECT_EQ(total, after);
    EXPECT_EQ(current, 1) << "the page being read stays";
    EXPECT_EQ(pageText, QStringLiteral("Page 2 of %1").arg(after));
    EXPECT_EQ(orientation, QStringLiteral("Landscape"));
    EXPECT_DOUBLE_EQ(Printer->Margins().Top(), 80);
    task.FinalizePages();
}
