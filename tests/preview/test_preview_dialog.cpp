// The preview window run through the printer's and the tasks' launch
// operations; screenshots of a three-page document. The runs need the CUPS
// PDF printer (pages are prepared on a usable system printer).
#include "../support/PrinterOnCups.h"
#include "../support/TestSupport.h"
#include "PreviewTestSupport.h"

#include "foundation/NQXPrintConst.h"
#include "platform/object/Strings.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "preview/NQXPrintPreviewFind.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintStatusBar.h"
#include "preview/NQXPrintToolBar.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace printvane;
using testsupport::ErrorText;

namespace {

// Three pages, each a title and a block of lines in the content area.
class TThreePages : public TNQXPrintRendererBase {
public:
    void PreparePages(int, int, TCanvas&) override {}
    void FinalizePages() override {}
    int GetPagesCount(TNQXPrintOperationRange) const override { return 3; }
    // The renderer keeps no state, so each page is drawn from its index alone: the title "Page N"
    // (index 2 gives "Page 3") and then 38 lines numbered 2 to 39, each shifted down by i line
    // heights.
    void DrawPage(TNQXPrintOperationRange, int ANum, const QPoint& APoint, TCanvas& ACanvas) override
    {
        ACanvas.Font().SetName(QStringLiteral("Liberation Sans"));
        ACanvas.Font().SetSize(12);
        const int h = ACanvas.TextHeight(QStringLiteral("Ag"));
        ACanvas.TextOut(APoint.x(), APoint.y(), QStringLiteral("Page %1").arg(ANum + 1));
        for (int i = 2; i < 40; ++i)
            ACanvas.TextOut(APoint.x(), APoint.y() + i * h, QStringLiteral("Line %1 of page %2").arg(i).arg(ANum + 1));
    }
};

// Runs AStep on the modal preview window once it is up.
void WhenShown(std::function<void(TNQXPrintPreviewForm&)> AStep)
{
    // A zero-delay single shot runs only once an event loop turns, which is inside the modal run
    // of ExecPreviewDlg, so the active modal widget is the preview form; AStep is captured by
    // value because WhenShown returns long before the lambda runs.
    QTimer::singleShot(0, [AStep] {
        auto* form = dynamic_cast<TNQXPrintPreviewForm*>(QApplication::activeModalWidget());
        // A failed assertion here returns from the lambda only, so neither the step nor the close
        // below runs.
        ASSERT_NE(form, nullptr);
        AStep(*form);
        // The step may already have closed, accepted or escaped the form; otherwise closing it
        // ends the run as a cancel, so ExecPreviewDlg returns false.
        if (form->isVisible())
            form->close();
    });
}

TEST(PreviewDialog, WithoutPrinterTheFormGoesAndTheErrorIsRaised)
{
    TNQXPrintPreviewDialog dialog(nullptr);
    int shown = 0;
    int closed = 0;
    dialog.SetOnShow([&](TObject*) { ++shown; });
    dialog.SetOnClose([&](TObject*) { ++closed; });
    // Execute with no printer fails after OnShow has fired once and before OnClose ever fires, and
    // it keeps no form.
    EXPECT_EQ(ErrorText([&] { dialog.Execute(nullptr); }), "Printer property should be assigned for this operation");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(dialog.GetDialogForm(), nullptr);

    // The printer is on the heap so it can be freed while the dialog still points at it.
    auto printer = std::make_unique<TNQXPrinter>(nullptr);
    dialog.SetPrinter(printer.get());
    EXPECT_EQ(dialog.Printer(), printer.get());
    printer.reset(); // free notification clears the link
    EXPECT_EQ(dialog.Printer(), nullptr);
}

TEST(PreviewDialog, LaunchGuards)
{
    TNQXPrinter printer(nullptr);
    // Index -1 leaves no system printer chosen, which the printer's own preview refuses before
    // anything else.
    printer.GetSysPrinter().SetPrinterIndex(-1);
    EXPECT_EQ(ErrorText([&] { printer.ExecPreviewDlg(); }), "Invalid (or not set) default system printer");
    TNQXStringsPrintTask task(nullptr);
    EXPECT_EQ(ErrorText([&] { task.ExecPrintPreviewDlg(); }),
              "Printer property must be assigned before a call to this method");
    // Once the task has a printer, the next guard is pages not yet prepared.
    task.SetPrinter(&printer);
    EXPECT_EQ(ErrorText([&] { task.ExecPrintPreviewDlg(); }), "You must PreparePages before this method");
}

// The window has no find box unless asked; with one, Ctrl+F on the pages
// goes to it, and Enter and Escape in it neither close the window.
TEST(PreviewDialog, FindBoxOnlyWhenAskedAndItKeepsTheWindowOpen)
{
    TNQXPrinter printer(nullptr);
    // The file device at 300 dpi stands in for a system printer, and the printer info is updated
    // before PreparePages so the pages are laid out on its area.
    printer.GetSysPrinter().SelectFileDevice(300);
    printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    TThreePages renderer;
    printer.PreparePages(&renderer);

    // Starts true so the check fails if the step never ran.
    bool hadFindBox = true;
    WhenShown([&](TNQXPrintPreviewForm& AForm) { hadFindBox = AForm.ToolBar()->FindBox() != nullptr; });
    printer.ExecPreviewDlg();
    EXPECT_FALSE(hadFindBox);

    // The step writes these by reference; they are read only after the modal run has returned.
    QString count;
    int page = -1;
    bool openAfterKeys = false;
    WhenShown([&](TNQXPrintPreviewForm& AForm) {
        TNQXPrintFindBox* box = AForm.ToolBar()->FindBox();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible()); // not pushed off the bar's end
        // Key clicks reach focused widgets only in the active window, so the form is activated and
        // awaited first.
        AForm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
        AForm.PrintPanel()->PaintSurface()->setFocus();
        QTest::keyClick(AForm.PrintPanel()->PaintSurface(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(box->Edit()->hasFocus());
        QTest::keyClicks(box->Edit(), "line 12 of page");
        QTest::keyClick(box->Edit(), Qt::Key_Return);
        QTest::keyClick(box->Edit(), Qt::Key_Return);
        QTest::keyClick(box->Edit(), Qt::Key_Escape);
        count = box->CountLabel()->text();
        page = AForm.PrintPanel()->CurrentPage();
        openAfterKeys = AForm.isVisible();
    });
    // The configure callback runs before the window shows and sets the tbFind bit in the toolbar
    // items; the static_cast relies on ExecPreviewDlg handing over a preview dialog.
    const bool result = printer.ExecPreviewDlg([](TNQXPrintBaseDialog* ADialog) {
        auto* dialog = static_cast<TNQXPrintPreviewDialog*>(ADialog);
        dialog->SetToolBarItems(dialog->ToolBarItems() | 1u << tbFind);
    });
    EXPECT_FALSE(result); // closed by the test, not by a key
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(count, "3 of 3");
    EXPECT_EQ(page, 2);
    // Pairs with PreparePages at the start of the test.
    printer.FinalizePages();
}

struct PreviewOnCups : testsupport::PrinterOnCups {
    // Copies the device mode, changes paper and orientation, writes it back, then updates the
    // printer info so the printable area and settings follow the new sheet.
    void SetPaper(QPageSize::PageSizeId ASize, bool ALandscape)
    {
        TDeviceMode mode = Printer->GetSysPrinter().DeviceMode();
        mode.PaperSize = ASize;
        mode.Landscape = ALandscape;
        Printer->GetSysPrinter().SetDeviceMode(mode);
        Printer->UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    }
    TThreePages Renderer;
};

TEST_F(PreviewOnCups, EscapeAndTheCloseBoxReturnFalse)
{
    Printer->PreparePages(&Renderer);
    // A fresh printer with no prepared pages gives this message, which differs from the task's
    // "You must PreparePages" wording.
    EXPECT_EQ(ErrorText([&] { TNQXPrinter(nullptr).ExecPreviewDlg(); }),
              "You should call PreparePages before this method");

    // Counts the configure callback, which is expected to run exactly once per run.
    int configured = 0;
    bool helperDuringRun = false;
    QString caption;
    QString pageText;
    WhenShown([&](TNQXPrintPreviewForm& AForm) {
        // During the run the panel draws through the printer's own helper, not a copy.
        helperDuringRun = AForm.PrintPanel()->PrinterHelper() == &Printer->PrinterHelper();
        caption = AForm.windowTitle();
        // End jumps to the last page, so the status reads "Page 3 of 3".
        QTest::keyClick(AForm.PrintPanel()->PaintSurface(), Qt::Key_End);
        pageText = AForm.StatusBar()->GetPanel(pspPage)->Text();
        QTest::keyClick(AForm.PrintPanel()->PaintSurface(), Qt::Key_Escape);
    });
    const bool result = Printer->ExecPreviewDlg([&](TNQXPrintBaseDialog* ADialog) {
        ++configured;
        EXPECT_EQ(ADialog->Printer(), Printer.get());
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(configured, 1);
    EXPECT_TRUE(helperDuringRun);
    EXPECT_EQ(caption, "Print Preview");
    EXPECT_EQ(pageText, "Page 3 of 3");

    // The close box ends the run as a cancel, while accept is the only way shown here to get true.
    WhenShown([](TNQXPrintPreviewForm& AForm) { AForm.close(); });
    EXPECT_FALSE(Printer->ExecPreviewDlg());
    WhenShown([](TNQXPrintPreviewForm& AForm) { AForm.accept(); });
    EXPECT_TRUE(Printer->ExecPreviewDlg());

    // The panel's listener left with the run: a change now tells no one
    // (a listener left behind would be a freed object).
    Printer->SetTitle(QStringLiteral("after the preview"));
    // The pages stay prepared after the runs, and the title change leaves their count at three.
    EXPECT_EQ(Printer->GetPagesCount(orAll), 3);
}

TEST_F(PreviewOnCups, StatusShowsTheSheet)
{
    Printer->PreparePages(&Renderer);
    struct Case {
        QPageSize::PageSizeId Size;
        bool Landscape;
        TNQXMeasureUnits Units;
        const char* SizeText;
        const char* Orientation;
    } cases[] = {{QPageSize::A5, false, unMillimeters, "148 mm x 210 mm", "Portrait"},
                 {QPageSize::A5, true, unMillimeters, "148 mm x 210 mm", "Landscape"},
                 {QPageSize::Letter, false, unInches, "8.50 x 11.00", "Portrait"}};
    // Each case sets paper, then units, then runs a preview whose status panels are read before
    // the step's close.
    for (const Case& c : cases) {
        SetPaper(c.Size, c.Landscape);
        Printer->SetUnits(c.Units);
        QString sizeText;
        QString orientation;
        WhenShown([&](TNQXPrintPreviewForm& AForm) {
            sizeText = AForm.StatusBar()->GetPanel(pspPageSize)->Text();
            orientation = AForm.StatusBar()->GetPanel(pspOrientation)->Text();
        });
        Printer->ExecPreviewDlg();
        EXPECT_EQ(sizeText, c.SizeText);
        EXPECT_EQ(orientation, c.Orientation);
    }
}

TEST_F(PreviewOnCups, TaskPreviewShowsItsPages)
{
    TNQXStringsPrintTask task(nullptr);
    QStringList lines;
    // 400 lines are enough to spill over one page, which the ASSERT_GT below guards.
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Line %1 of the task's text").arg(i);
    const TStringList source(lines);
    task.SetLines(&source);
    task.SetPrinter(Printer.get());
    task.PreparePages();
    const int pages = task.GetPagesCount();
    ASSERT_GT(pages, 1);
    QString pageText;
    WhenShown([&](TNQXPrintPreviewForm& AForm) {
        QTest::keyClick(AForm.PrintPanel()->PaintSurface(), Qt::Key_End);
        pageText = AForm.StatusBar()->GetPanel(pspPage)->Text();
    });
    task.ExecPrintPreviewDlg();
    // The count from the task and the status bar's total must agree.
    EXPECT_EQ(pageText, QStringLiteral("Page %1 of %1").arg(pages));
    task.FinalizePages();
    // After FinalizePages the task refuses again, as before preparing.
    EXPECT_EQ(ErrorText([&] { task.ExecPrintPreviewDlg(); }), "You must PreparePages before this method");
}

// Screenshots of the window on three pages; every page slot is white paper.
TEST_F(PreviewOnCups, ScreenshotsShowWhitePagesWhereThePanelPlacedThem)
{
    Printer->PreparePages(&Renderer);
    QDir().mkpath(QStringLiteral(PRINTVANE_SCREENSHOTS));
    struct Shot {
        const char* Name;
        std::function<void(TNQXPrintPreviewPanel&)> Setup;
        // Slots is the expected number of page panels; the 3x2 grid is expected to show three, the
        // document's page count.
        int Slots;
    } shots[] = {{"preview-whole-page", [](TNQXPrintPreviewPanel& APanel) { APanel.SetMode(pmWholePage); }, 1},
                 {"preview-two-pages", [](TNQXPrintPreviewPanel& APanel) { APanel.SetMode(pmTwoPages); }, 2},
                 {"preview-3x2", [](TNQXPrintPreviewPanel& APanel) { APanel.SetMultiPages(3, 2, true); }, 3}};
    for (const Shot& shot : shots) {
        // shot is captured by reference; this is sound because the step runs inside ExecPreviewDlg
        // during the same loop iteration.
        WhenShown([&](TNQXPrintPreviewForm& AForm) {
            TNQXPrintPreviewPanel& panel = *AForm.PrintPanel();
            shot.Setup(panel);
            // The picture is taken and saved before any check, so it exists even when a check
            // fails.
            const QImage image = AForm.grab().toImage();
            const QString file = QDir(QStringLiteral(PRINTVANE_SCREENSHOTS)).filePath(QString::fromLatin1(shot.Name) + ".png");
            EXPECT_TRUE(image.save(file)) << file.toStdString();
            ASSERT_EQ(panel.PagePanels(), shot.Slots) << shot.Name;
            // PageRect is in paint-surface coordinates while the image covers the whole form, so
            // each rectangle is shifted by the surface's offset in the form.
            const QPoint origin = panel.PaintSurface()->mapTo(&AForm, QPoint(0, 0));
            for (int i = 0; i < shot.Slots; ++i) {
                const QRect page = panel.PageRect(i).translated(origin);
                // White paper at the page's top margin, left of the header
                // and content, and the background just outside the sheet.
                const QPoint paper(page.left() + page.width() / 20 + 1, page.top() + page.height() / 40 + 1);
                EXPECT_EQ(QColor(image.pixel(paper)), QColor(Qt::white)) << shot.Name << " slot " << i;
                // Two pixels above the bottom edge stays inside the sheet's bottom margin.
                EXPECT_EQ(QColor(image.pixel(page.center().x(), page.bottom() - 2)), QColor(Qt::white))
                    << shot.Name << " slot " << i;
                // Three pixels left of the sheet is the panel's own background colour, compared as
                // raw RGB.
                EXPECT_EQ(image.pixel(page.left() - 3, page.center().y()), panel.Color().rgb()) << shot.Name;
                // Something was drawn on the sheet: not every pixel is white.
                const QImage sheet = image.copy(page);
                bool ink = false;
                // The scan stops at the first pixel with lightness under 160; one such pixel is
                // taken as drawn text.
                for (int y = 0; y < sheet.height() && !ink; ++y)
                    for (int x = 0; x < sheet.width() && !ink; ++x)
                        ink = QColor(sheet.pixel(x, y)).lightness() < 160;
                EXPECT_TRUE(ink) << shot.Name << " slot " << i;
            }
        });
        Printer->ExecPreviewDlg();
    }
}

} // namespace
