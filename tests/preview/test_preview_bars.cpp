// The toolbar, status bar, mode picker and icons around a preview panel,
// driven by clicks and keys.
#include "../support/TestSupport.h"
#include "PreviewTestSupport.h"

#include "foundation/NQXPrintConst.h"
#include "preview/NQXPrintPreviewFind.h"
#include "preview/NQXPrintPreviewModeDlg.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintResModule.h"
#include "preview/NQXPrintStatusBar.h"
#include "preview/NQXPrintToolBar.h"
#include "preview/NQXShSpinEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace printvane;

namespace {

// A window with a toolbar, a panel and a status bar, as the preview lays them out.
struct PreviewBars : ::testing::Test {
    // A fixed English (UK) locale makes the number and message texts checked below the same on
    // every machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override
    {
        // The window goes first, which destroys its panel while Helper still exists, so the panel
        // can leave the helper's listener list; then the hook and the locale are restored.
        Window.reset();
        TNQXPrintToolBar::SetPrinterDialogHook(SavedHook); // the dialogs' own
        QLocale::setDefault(QLocale::c());
    }
    // Taken when the fixture is constructed, before a test body can replace the hook.
    TNQXPrintToolBar::TPrinterDialogHook SavedHook = TNQXPrintToolBar::PrinterDialogHook();
    void Open(int APages)
    {
        Helper = std::make_unique<TFakeHelper>(APages);
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        ToolBar = new TNQXPrintToolBar(Window.get());
        Panel = new TNQXPrintPreviewPanel(Window.get());
        StatusBar = new TNQXPrintStatusBar(Window.get());
        layout->addWidget(ToolBar);
        layout->addWidget(Panel, 1);
        layout->addWidget(StatusBar);
        ToolBar->SetPreviewPanel(Panel);
        StatusBar->SetPreviewPanel(Panel);
        Window->resize(700, 500);
        Window->show();
        // The helper is attached last, after both bars are linked to the panel and the window has
        // been sized and shown.
        Panel->SetPrinterHelper(Helper.get());
    }
    bool Enabled(TNQXPrintToolBarItem AItem) const { return ToolBar->GetButton(AItem)->isEnabled(); }
    void Click(TNQXPrintToolBarItem AItem) { QTest::mouseClick(ToolBar->GetButton(AItem), Qt::LeftButton); }
    QString Status(TNQXPrintStatusPanel APanel) const { return StatusBar->GetPanel(APanel)->Text(); }

    std::unique_ptr<TFakeHelper> Helper;
    std::unique_ptr<QWidget> Window;
    TNQXPrintToolBar* ToolBar = nullptr;
    TNQXPrintPreviewPanel* Panel = nullptr;
    TNQXPrintStatusBar* StatusBar = nullptr;
};

TEST_F(PreviewBars, ItemsInTheirOrderAndGroups)
{
    Open(1);
    // The default mask, compared as a number; BarItems lists the items in their fixed order, with
    // -1 marking a separator between groups.
    EXPECT_EQ(ToolBar->DisplayItems(), 262111u);
    const QList<int> all = {tbPrint,   tbPrintSetup, tbPageSettings, tbSave,     -1,         tbZoom100,
                            tbWholePage, tbTwoPages, tbMultiPages,   -1,         tbZoomOut,  tbScaleCombo,
                            tbZoomIn,  -1,           tbPageFirst,    tbPagePrev, tbPageSpin, tbPageNext,
                            tbPageLast, -1,          tbClose};
    EXPECT_EQ(ToolBar->BarItems(), all);
    ToolBar->SetDisplayItems(0);
    EXPECT_TRUE(ToolBar->BarItems().isEmpty());
    EXPECT_EQ(ToolBar->PageSpin(), nullptr);
    ToolBar->SetDisplayItems(1u << tbClose);
    // A single item still gets the separator that opens its group.
    EXPECT_EQ(ToolBar->BarItems(), (QList<int>{-1, tbClose}));
    EXPECT_EQ(ToolBar->GetButton(tbClose)->toolTip(), "Close");
    ToolBar->SetDisplayItems((1u << tbZoomTextWidth) | (1u << tbPageSpin));
    // tbZoomTextWidth and tbPageSpin belong to different groups, so each one is opened by its own
    // separator.
    EXPECT_EQ(ToolBar->BarItems(), (QList<int>{-1, tbZoomTextWidth, -1, tbPageSpin}));
    EXPECT_EQ(ToolBar->PageSpin()->toolTip(), "Page number");
    // The find box: its own group before Close, and only when asked for.
    EXPECT_EQ(ToolBar->FindBox(), nullptr);
    ToolBar->SetDisplayItems((1u << tbPageLast) | (1u << tbFind) | (1u << tbClose));
    EXPECT_EQ(ToolBar->BarItems(), (QList<int>{-1, tbPageLast, -1, tbFind, -1, tbClose}));
    ASSERT_NE(ToolBar->FindBox(), nullptr);
    EXPECT_EQ(ToolBar->FindBox()->PreviewPanel(), Panel);
}

TEST_F(PreviewBars, EnabledStatesFollowThePage)
{
    Open(5);
    struct Case {
        int Page;
        bool First, Prev, Next, Last;
    } cases[] = {{0, false, false, true, true}, {2, true, true, true, true}, {4, true, true, false, false}};
    for (const Case& c : cases) {
        Panel->SetCurrentPage(c.Page);
        EXPECT_EQ(Enabled(tbPageFirst), c.First) << c.Page;
        EXPECT_EQ(Enabled(tbPagePrev), c.Prev) << c.Page;
        EXPECT_EQ(Enabled(tbPageNext), c.Next) << c.Page;
        EXPECT_EQ(Enabled(tbPageLast), c.Last) << c.Page;
        EXPECT_EQ(ToolBar->PageSpin()->Text(), QString::number(c.Page + 1));
    }
    EXPECT_TRUE(Enabled(tbZoomIn) && Enabled(tbZoomOut) && Enabled(tbSave));
    // The printer dialogs give their hook on the toolbar's first use.
    EXPECT_TRUE(bool(TNQXPrintToolBar::PrinterDialogHook()));
    EXPECT_TRUE(Enabled(tbPrint) && Enabled(tbPrintSetup) && Enabled(tbPageSettings));
    Click(tbTwoPages);
    EXPECT_EQ(Panel->Mode(), pmTwoPages);
    // Zooming is off in two-page mode, where the panel chooses the scale.
    EXPECT_FALSE(Enabled(tbZoomIn));
    EXPECT_FALSE(Enabled(tbZoomOut));
    Click(tbZoom100);
    Panel->SetScale(500);
    // 500 is the top of the range, so zooming in is off; 10 is the bottom, so zooming out is off.
    EXPECT_FALSE(Enabled(tbZoomIn));
    EXPECT_TRUE(Enabled(tbZoomOut));
    Panel->SetScale(10);
    EXPECT_FALSE(Enabled(tbZoomOut));

    Click(tbPageFirst);
    EXPECT_EQ(Panel->CurrentPage(), 0);
    Click(tbPageNext);
    Click(tbPageNext);
    EXPECT_EQ(Panel->CurrentPage(), 2);
    Click(tbPagePrev);
    EXPECT_EQ(Panel->CurrentPage(), 1);
    Click(tbPageLast);
    EXPECT_EQ(Panel->CurrentPage(), 4);

    // Clearing the helper notifies nothing, so UpdateBar is called by hand; every item that needs
    // pages turns off, while Close stays on.
    Panel->SetPrinterHelper(nullptr); // tells no one: the bar is asked
    ToolBar->UpdateBar();
    for (TNQXPrintToolBarItem item : {tbSave, tbZoom100, tbZoomIn, tbPageNext, tbPageFirst})
        EXPECT_FALSE(Enabled(item)) << int(item);
    EXPECT_FALSE(ToolBar->PageSpin()->isEnabled());
    EXPECT_TRUE(Enabled(tbClose));
}

TEST_F(PreviewBars, DialogButtonsCallTheHook)
{
    std::vector<TNQXPrintToolBarItem> calls;
    // The hook is set before Open, so the toolbar's buttons call it in place of the real printer
    // dialogs.
    TNQXPrintToolBar::SetPrinterDialogHook(
        [&](TNQXPrintToolBarItem AItem, TNQXPrinterHelper&) { calls.push_back(AItem); });
    Open(2);
    ASSERT_TRUE(Enabled(tbPrint));
    Click(tbPrint);
    Click(tbPrintSetup);
    Click(tbPageSettings);
    EXPECT_EQ(calls, (std::vector<TNQXPrintToolBarItem>{tbPrint, tbPrintSetup, tbPageSettings}));
    // Errors of a dialog reach the handler, not the event loop.
    TNQXPrintToolBar::SetPrinterDialogHook(
        [](TNQXPrintToolBarItem, TNQXPrinterHelper&) { throw ENQXPrintvaneError(TNQXText::CallEndDoc); });
    TErrorRecorder errors;
    Click(tbPrint);
    // The exception thrown from the hook is turned into the reporter's message, which the recorder
    // captures.
    EXPECT_EQ(errors.Messages, QStringList{"You should call EndDoc before this method"});
}

TEST_F(PreviewBars, ZoomButtonsStartFromTheShownScale)
{
    Open(2);
    Click(tbWholePage);
    const int shown = Panel->RealScale();
    // The next zoom step is the smallest entry of kZoomValues above the shown scale, and 500 when
    // there is none; for example, a shown scale of 60 with 75 and 100 above it gives 75.
    int expected = 500;
    for (int z : TNQXPrintPreviewPanel::kZoomValues)
        if (z > shown)
            expected = std::min(expected, z);
    Click(tbZoomIn);
    // Zooming from whole-page mode switches to an exact scale that starts from the real scale
    // shown, not from the last exact one.
    EXPECT_EQ(Panel->Mode(), pmExactScale);
    EXPECT_EQ(Panel->Scale(), expected);
    Click(tbZoomOut);
    EXPECT_LT(Panel->Scale(), expected);
}

TEST_F(PreviewBars, ScaleBoxChoicesAndTypedScales)
{
    Open(3);
    QComboBox* box = ToolBar->ScaleCombo();
    ASSERT_NE(box, nullptr);
    // Entries 0 to 7 are percentages from 500 down to 10, followed by Text width, Whole page
    // (index 9) and Two pages (index 10); the initial 100 % is index 3.
    ASSERT_EQ(box->count(), 11);
    EXPECT_EQ(box->itemText(0), "500%");
    EXPECT_EQ(box->itemText(7), "10%");
    EXPECT_EQ(box->itemText(8), "Text width");
    EXPECT_EQ(box->itemText(10), "Two pages");
    EXPECT_EQ(box->currentIndex(), 3);

    box->setCurrentIndex(10);
    EXPECT_EQ(Panel->Mode(), pmTwoPages);
    ToolBar->UpdateBar();
    EXPECT_EQ(box->currentText(), "Two pages");
    box->setCurrentIndex(1);
    EXPECT_EQ(Panel->Mode(), pmExactScale);
    EXPECT_EQ(Panel->Scale(), 200);
    box->setCurrentIndex(9);
    EXPECT_EQ(Panel->Mode(), pmWholePage);
    Panel->SetMultiPages(3, 2, true);
    // A multi-page grid has no entry in the list, so nothing is selected.
    EXPECT_EQ(box->currentIndex(), -1);

    // Typing a number and Enter sets that exact scale.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, "120");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Panel->Mode(), pmExactScale);
    EXPECT_EQ(Panel->Scale(), 120);
    // A typed scale that is not in the list is shown as text with a % appended, and no entry is
    // selected.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->currentText(), "120%");
    // Text that is no number is replaced by the panel's scale.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, "big");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Panel->Scale(), 120);
    EXPECT_EQ(box->currentText(), "120%");
    Panel->SetScale(75);
    EXPECT_EQ(box->currentText(), "75%");
    // Setting the scale from the panel selects the matching entry, 75 % at index 4.
    EXPECT_EQ(box->currentIndex(), 4);
}

// Every text the scale box shows fits its edit whole, in the default font and
// in larger ones given to it afterwards.
TEST_F(PreviewBars, ScaleBoxIsWideEnoughForItsLongestText)
{
    Open(3);
    QComboBox* box = ToolBar->ScaleCombo();
    ASSERT_NE(box, nullptr);
    // "Multiple pages" is not a list entry but is shown in the edit in grid mode, so it must fit
    // as well.
    QStringList texts{"Multiple pages"};
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    const int basePointSize = QApplication::font().pointSize();
    for (const int pointSize : {basePointSize, basePointSize + 4, basePointSize * 2}) {
        SCOPED_TRACE(pointSize);
        QFont font = QApplication::font();
        font.setPointSize(pointSize);
        font.setBold(pointSize > basePointSize);
        box->setFont(font);
        QApplication::processEvents();
        ASSERT_EQ(box->font().pointSize(), pointSize);
        const QFontMetrics metrics(box->font());
        // QLineEdit keeps 2 px a side inside its contents.
        const int room = box->lineEdit()->contentsRect().width() - 2 * 2;
        int longest = 0;
        for (const QString& t : texts) {
            EXPECT_LE(metrics.horizontalAdvance(t), room) << t.toStdString();
            longest = std::max(longest, metrics.horizontalAdvance(t));
        }
        // Wide enough, not wasteful.
        EXPECT_LE(box->width(), longest + 4 * metrics.height() + 16);
    }
    // The grid mode's own text, shown in the box, is whole.
    Panel->SetMultiPages(3, 2, true);
    EXPECT_EQ(box->currentText(), "Multiple pages");
}

TEST_F(PreviewBars, PageBoxMovesThePanelAndReportsBadNumbers)
{
    Open(7);
    TNQXShSpinEdit* box = ToolBar->PageSpin();
    box->Edit()->selectAll();
    // Typing a digit moves the panel without Enter: "3" goes to page index 2.
    QTest::keyClicks(box->Edit(), "3");
    EXPECT_EQ(Panel->CurrentPage(), 2);
    QTest::mouseClick(box->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Panel->CurrentPage(), 3);
    EXPECT_EQ(Status(pspPage), "Page 4 of 7");

    TErrorRecorder errors;
    box->Edit()->selectAll();
    QTest::keyClicks(box->Edit(), "9");
    // Typing 9 asks for page index 8, outside 0 to 6; the error goes to the reporter and the panel
    // stays on index 3.
    EXPECT_EQ(errors.Messages,
              QStringList{"Current page should be in bounds: [0..6]. Printer does'nt have such page: 8"});
    EXPECT_EQ(Panel->CurrentPage(), 3);

    // Programmatic updates of the box leave the panel where it is.
    Helper->Pages = 2;
    Helper->RefreshListeners();
    // With only 2 pages, index 3 no longer exists and the panel is back on index 0; the box
    // follows it with text "1" and maximum 2.
    EXPECT_EQ(Panel->CurrentPage(), 0);
    EXPECT_EQ(box->MaxValue(), 2);
    EXPECT_EQ(box->Text(), "1");
    Helper->Pages = 1;
    Helper->RefreshListeners();
    // A single page leaves nothing to choose, so the box is turned off.
    EXPECT_FALSE(box->isEnabled());
}

TEST_F(PreviewBars, SavingAsksBeforeOverwriting)
{
    Open(3);
    QTemporaryDir dir;
    const QString file = dir.filePath("page.wmf");
    QString filterSeen;
    ToolBar->SetSaveFileChooser([&](const QString& AFilter, const QString& AExt) {
        filterSeen = AFilter + "|" + AExt;
        return file;
    });
    QStringList questions;
    bool answer = false;
    ToolBar->SetConfirmation([&](const QString& AText) {
        questions << AText;
        return answer;
    });
    Panel->SetCurrentPage(1);
    Click(tbSave);
    // The chooser gets the filter text and the bare extension, joined here with | so both can be
    // checked at once.
    EXPECT_EQ(filterSeen, "Wmf files (*.wmf)|wmf");
    ASSERT_EQ(Helper->Saved.size(), 1u);
    EXPECT_EQ(Helper->Saved[0].Range, orAll);
    // The current page is saved, with range orAll.
    EXPECT_EQ(Helper->Saved[0].Page, 1);
    // No question is asked while the file does not exist.
    EXPECT_TRUE(questions.isEmpty());

    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    Click(tbSave);
    EXPECT_EQ(questions, QStringList{QStringLiteral("File %1 already exists. Overwrite?").arg(file)});
    // A declined overwrite saves nothing.
    EXPECT_EQ(Helper->Saved.size(), 1u);
    answer = true;
    Click(tbSave);
    EXPECT_EQ(Helper->Saved.size(), 2u);
    ToolBar->SetSaveFileChooser([](const QString&, const QString&) { return QString(); }); // cancelled
    Click(tbSave);
    // An empty path from the chooser means cancel, and nothing is saved.
    EXPECT_EQ(Helper->Saved.size(), 2u);
}

TEST_F(PreviewBars, StatusTextsFollowThePanel)
{
    Open(7);
    EXPECT_EQ(StatusBar->PanelCount(), 4);
    Panel->SetCurrentPage(2);
    EXPECT_EQ(Status(pspPage), "Page 3 of 7");
    EXPECT_EQ(Status(pspScale), "Scale: 100");
    // The offline printer's A4 page, shown in millimetres by default.
    EXPECT_EQ(Status(pspPageSize), "210 mm x 297 mm");
    EXPECT_EQ(Status(pspOrientation), "Portrait");
    Panel->SetMode(pmWholePage);
    EXPECT_EQ(Status(pspScale), QStringLiteral("Scale: %1").arg(Panel->RealScale()));
    Helper->Printer.SetUnits(unInches);
    StatusBar->UpdateBar();
    // After switching to inches and calling UpdateBar, 210 x 297 mm is shown as 8.27 x 11.69 with
    // no unit name.
    EXPECT_EQ(Status(pspPageSize), "8.27 x 11.69");

    // Panels of fixed size from the left; the last one takes the rest.
    EXPECT_EQ(StatusBar->PanelRect(1).left(), StatusBar->PanelRect(0).right() + 1);
    EXPECT_EQ(StatusBar->PanelRect(0).width(), 100);
    StatusBar->SetInfoPanels(1u << pspScale);
    ASSERT_EQ(StatusBar->PanelCount(), 1);
    // Left alone, the one panel takes the rest of the 700-px-wide window.
    EXPECT_GT(StatusBar->PanelRect(0).width(), 300);
    // A hidden panel has no object, so GetPanel returns null for it.
    EXPECT_EQ(StatusBar->GetPanel(pspPage), nullptr);

    StatusBar->SetInfoPanels(1u << pspOrientation);
    Panel->SetPrinterHelper(nullptr);
    StatusBar->GetPanel(pspOrientation)->SetText("x");
    StatusBar->UpdateBar();
    // Without a helper there is no orientation to show, so UpdateBar clears the text that was set
    // by hand.
    EXPECT_EQ(Status(pspOrientation), "");
}

TEST_F(PreviewBars, EmptyPreviewReadsPageOneOfZero)
{
    Open(0);
    // With no pages the page index is still 0, and it is shown 1-based.
    EXPECT_EQ(Status(pspPage), "Page 1 of 0");
}

TEST_F(PreviewBars, ModePickerSelectsByPointerPosition)
{
    TNQXPrintPreviewModeDialog picker;
    picker.SetPixelsPerInch(96);
    picker.show();
    // At 96 pixels per inch the picker is 70 by 48.
    EXPECT_EQ(picker.size(), QSize(70, 48));
    // The gap between the second and third column of the top row.
    QTest::mouseMove(picker.Panel(), QPoint(4 * 2 + 18 * 2 + 2, 6));
    EXPECT_EQ(picker.ColCount(), 2);
    EXPECT_EQ(picker.RowCount(), 1);
    // Onto the bottom row's first cell, then a click there.
    QLabel* cell = picker.CellImage(0, 1);
    QTest::mouseMove(cell, QPoint(5, 5));
    EXPECT_EQ(picker.ColCount(), 1);
    EXPECT_EQ(picker.RowCount(), 2);
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(picker.result(), QDialog::Accepted);

    TNQXPrintPreviewModeDialog large;
    large.SetPixelsPerInch(144);
    large.show();
    // At 144 ppi every measure is 1.5 times the 96 ppi one: image 18 becomes 27, margin 4 becomes
    // 6, and 70 x 48 becomes 105 x 72.
    EXPECT_EQ(large.ImageSize(), 27);
    EXPECT_EQ(large.CellMargin(), 6);
    EXPECT_EQ(large.size(), QSize(105, 72));
    QTest::keyClick(&large, Qt::Key_Escape);
    EXPECT_EQ(large.result(), QDialog::Rejected);
    // Escape rejects the picker and leaves no grid chosen.
    EXPECT_EQ(large.ColCount(), 0);
}

TEST_F(PreviewBars, MultiPageButtonAppliesThePickedGrid)
{
    Open(6);
    // The click on tbMultiPages blocks in the picker's modal loop, so the pick is queued to run
    // once that loop starts; cell (2,1) is the third column of the second row.
    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<TNQXPrintPreviewModeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        QLabel* cell = picker->CellImage(2, 1);
        QTest::mouseMove(cell, QPoint(3, 3));
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    });
    Click(tbMultiPages);
    EXPECT_EQ(Panel->Mode(), pmExactMultiPages);
    EXPECT_EQ(Panel->HorzPages(), 3);
    EXPECT_EQ(Panel->VertPages(), 2);
    // A 3-by-2 grid shows six page panels.
    EXPECT_EQ(Panel->PagePanels(), 6);

    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    Panel->SetMode(pmWholePage);
    Click(tbMultiPages);
    // Escaping the picker leaves the mode as it was.
    EXPECT_EQ(Panel->Mode(), pmWholePage);
}

// Share of pixels in AImage that are opaque and close to AColour.
double Coverage(const QImage& AImage, const QColor& AColour)
{
    // Converted to ARGB32 so that every source format is read the same way.
    const QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts if it is nearly opaque (alpha above 200) and each channel is within
            // 40 of the colour.
            if (c.alpha() > 200 && std::abs(c.red() - AColour.red()) < 40 && std::abs(c.green() - AColour.green()) < 40 &&
                std::abs(c.blue() - AColour.blue()) < 40)
                ++hits;
        }
    return double(hits) / (image.width() * image.height());
}

TEST_F(PreviewBars, IconsFromTheFontAndFromTheBitmaps)
{
    QList<QImage> images;
    TNQXPrintResDataModule::GetToolbarImages(18, Qt::red, images);
    // 16 toolbar images, each a square of the requested size.
    ASSERT_EQ(images.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(images[i].size(), QSize(18, 18)) << i;
        // Each glyph drew something in the colour, on a transparent square.
        EXPECT_GT(Coverage(images[i], Qt::red), 0.015) << i;
        // The top-left pixel is fully transparent, so the glyph sits on a clear background.
        EXPECT_EQ(qAlpha(images[i].pixel(0, 0)), 0) << i;
    }
    EXPECT_NE(images[11], images[14]); // first and last page differ
    const int redraws = TNQXPrintResDataModule::Instance().ToolbarFontImages().RedrawCount();
    TNQXPrintResDataModule::GetToolbarImages(27, Qt::blue, images);
    // A new size or colour costs exactly one redraw of the font images.
    EXPECT_EQ(TNQXPrintResDataModule::Instance().ToolbarFontImages().RedrawCount(), redraws + 1);
    EXPECT_GT(Coverage(images[0], Qt::blue), 0.05);

    TNQXPrintResDataModule::GetToolbarImages(18, QColor(), images);
    ASSERT_EQ(images.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(images[i].size(), QSize(18, 18)) << i;
        // With an invalid colour the images are still 16 squares of 18 px, so only a transparent
        // corner and some opaque pixel near the centre are checked.
        EXPECT_EQ(qAlpha(images[i].pixel(0, 0)), 0) << i;                 // transparent corner
        EXPECT_EQ(qAlpha(images[i].pixel(9, 9)) > 0 || qAlpha(images[i].pixel(9, 4)) > 0 ||
                      qAlpha(images[i].pixel(4, 9)) > 0, true) << i;    // a motif near the middle
    }
    struct Case {
        int Size;
        const char* Suffix;
    } cases[] = {{18, "_18"}, {20, "_18"}, {27, "_27"}, {30, "_27"}, {35, "_27"}, {36, "_36"}, {40, "_36"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(TNQXPrintResDataModule::BitmapResourceName("NQX_PRINT_SAVE", c.Size).endsWith(
            QStringLiteral("%1.png").arg(c.Suffix)))
            << c.Size;
        const QImage icon = TNQXPrintResDataModule::LoadBitmapIcon("NQX_PRINT_SAVE", c.Size);
        EXPECT_EQ(icon.size(), QSize(c.Size, c.Size));
        EXPECT_GT(Coverage(icon, QColor(0x1E, 0x88, 0xE5)), 0.1) << c.Size; // the blue of the save motif
    }
    // 36 is the stored image itself, unscaled.
    EXPECT_EQ(TNQXPrintResDataModule::LoadBitmapIcon("NQX_PRINT_CLOSE", 36),
              QImage(":/printvane/icons/NQX_PRINT_CLOSE_36.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // An unknown name still yields a square of the requested size, transparent at its centre.
    const QImage missing = TNQXPrintResDataModule::LoadBitmapIcon("NQX_PRINT_NOSUCH", 18);
    EXPECT_EQ(missing.size(), QSize(18, 18));
    EXPECT_EQ(qAlpha(missing.pixel(9, 9)), 0);

    const QImage mode = TNQXPrintResDataModule::GetModeBitmap(24, Qt::darkGreen);
    EXPECT_EQ(mode.size(), QSize(24, 24));
    EXPECT_GT(Coverage(mode, Qt::darkGreen), 0.05);
}

TEST_F(PreviewBars, ToolbarIconsFollowTheirSettingsAndTheDensity)
{
    Open(1);
    EXPECT_EQ(ToolBar->ImageSize(), 18);
    EXPECT_EQ(ToolBar->InnerBar()->iconSize(), QSize(18, 18));
    ToolBar->SetFontIconsColor(Qt::magenta);
    EXPECT_GT(Coverage(ToolBar->Images()[0], Qt::magenta), 0.05);
    // Disabled glyphs: 30 % text colour over 70 % face colour.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    const QColor face = ToolBar->palette().color(QPalette::Button);
    const QColor mixed(qRound(text.red() * 0.3 + face.red() * 0.7), qRound(text.green() * 0.3 + face.green() * 0.7),
                       qRound(text.blue() * 0.3 + face.blue() * 0.7));
    EXPECT_GT(Coverage(ToolBar->DisabledImages()[0], mixed), 0.05);
    ToolBar->SetUseFontIcons(false);
    // With font icons off, image 3 is the save bitmap at the current size.
    EXPECT_EQ(ToolBar->Images()[3], TNQXPrintResDataModule::LoadBitmapIcon("NQX_PRINT_SAVE", 18));

    const int comboWidth = ToolBar->ScaleCombo()->width();
    ToolBar->InnerBar()->ChangeScale(144, 96);
    // ChangeScale(144, 96) is a factor of 1.5: images go from 18 to 27 and the scale box widens by
    // the same factor.
    EXPECT_EQ(ToolBar->ImageSize(), 27);
    EXPECT_EQ(ToolBar->Images()[3].size(), QSize(27, 27));
    EXPECT_EQ(ToolBar->ScaleCombo()->width(), qRound(comboWidth * 1.5));
    EXPECT_EQ(ToolBar->PageSpin()->width(), 75);
    ToolBar->InnerBar()->ChangeScale(192, 144);
    // 144 to 192 is a factor of 4/3, taking the images from 27 to 36.
    EXPECT_EQ(ToolBar->ImageSize(), 36);
}

TEST_F(PreviewBars, CloseButtonClosesTheWindowOnlyWithAPanel)
{
    Open(1);
    Window->show();
    ToolBar->SetPreviewPanel(nullptr);
    Click(tbClose);
    // Without a panel, Close leaves the window open.
    EXPECT_TRUE(Window->isVisible());
    ToolBar->SetPreviewPanel(Panel);
    Click(tbClose);
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(PreviewBars, DestroyedPanelIsForgotten)
{
    Open(2);
    delete Panel;
    Panel = nullptr;
    // Deleting the panel clears both bars' references and removes it from the helper's listeners.
    EXPECT_EQ(ToolBar->PreviewPanel(), nullptr);
    EXPECT_EQ(StatusBar->PreviewPanel(), nullptr);
    EXPECT_TRUE(Helper->Listeners.empty());
    Click(tbClose); // without a panel: nothing
    EXPECT_TRUE(Window->isVisible());
}

} // namespace
