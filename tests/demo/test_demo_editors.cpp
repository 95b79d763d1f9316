// The cell format editor and the line attributes editor, opened from the
// demo's buttons and driven through their widgets.
#include "DemoTestSupport.h"

#include "demo/CellFormatEditor.h"
#include "demo/PenEditor.h"
#include "document/NQXTextAreaSettings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PenBrush.h"
#include "tasks/NQXControlPrintTasks.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace printvane;

namespace {

// The four margin bars as one value, so one EXPECT_EQ checks all of them; the defaulted ==
// compares them field by field.
struct TMargins {
    int Top, Right, Bottom, Left;
    bool operator==(const TMargins&) const = default;
};

// Reads the bars' integer positions in the same Top, Right, Bottom, Left order as TMargins, so a
// braced TMargins literal in a test lines up with them.
TMargins Shown(const TCellFormatEditor& AEditor)
{
    return {AEditor.tbTopMargin->value(), AEditor.tbRightMargin->value(), AEditor.tbBottomMargin->value(),
            AEditor.tbLeftMargin->value()};
}

void ShowTab(TForm1& AForm, int AIndex)
{
    // Clicks the centre of the tab's rectangle, so the page changes through the tab bar's own
    // mouse handling, as a user's click would.
    QTabBar* bar = AForm.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(AIndex).center());
}

// Opens the editor from AButton and runs AStep in it.
void EditFrom(QPushButton* AButton, std::function<void(TCellFormatEditor&)> AStep)
{
    // The step is queued before the click because the click opens the editor modally and does not
    // return until it closes. The step must therefore close the editor itself, or WhenModal's 10 s
    // limit closes it and fails the test.
    WhenModal<TCellFormatEditor>(std::move(AStep));
    QTest::mouseClick(AButton, Qt::LeftButton);
}

// Declared in the same namespace as TMargins so gtest finds it by argument-dependent lookup and
// prints the four values when a comparison fails.
std::ostream& operator<<(std::ostream& AOut, const TMargins& A)
{
    return AOut << A.Top << " " << A.Right << " " << A.Bottom << " " << A.Left;
}

} // namespace

// Ties round to even: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. The 7 stops at 5, which is the
// bar's top, as pressing End in a later test also gives 5.
TEST_F(DemoTest, EditorRoundsMarginsHalfToEvenAndClampsAndOkWritesTheIntegers)
{
    TForm1& form = MakeForm();
    // Tab 2 is the grid tab, which holds btCellFormat and the string grid task.
    ShowTab(form, 2);
    TNQXControlCellFormat& format = form.NQXStringGridPrintTask1->CellFormat();
    format.SetMarginTop(2.5);
    format.SetMarginRight(3.5);
    format.SetMarginBottom(7);
    format.SetMarginLeft(0.5);
    TMargins shown{};
    // The step runs inside the editor's modal loop, so it has written shown before EditFrom
    // returns and the checks below read it.
    EditFrom(form.btCellFormat, [&](TCellFormatEditor& AEditor) {
        shown = Shown(AEditor);
        QTest::mouseClick(AEditor.btOK, Qt::LeftButton);
    });
    EXPECT_EQ(shown, (TMargins{2, 4, 5, 0}));
    // After OK the format holds the bars' whole numbers, so the fractional margins set above are
    // gone.
    EXPECT_EQ(format.MarginTop(), 2.0);
    EXPECT_EQ(format.MarginRight(), 4.0);
    EXPECT_EQ(format.MarginBottom(), 5.0);
    EXPECT_EQ(format.MarginLeft(), 0.0);
}

TEST_F(DemoTest, EditorShowsEachTasksMargins)
{
    TForm1& form = MakeForm();
    const struct {
        int Tab;
        QPushButton* Button;
        TMargins Expected;
    } cases[] = {{2, form.btCellFormat, {3, 3, 0, 3}},
                 {2, form.btFixedCellFormat, {3, 3, 0, 3}},
                 {3, form.btListCellFormat, {3, 3, 3, 3}},
                 {3, form.btListFixedCellFormat, {3, 3, 3, 3}}};
    // Each case opens a fresh editor on its tab. The grid task's formats show a bottom margin of 0
    // and the list task's show 3.
    for (const auto& c : cases) {
        ShowTab(form, c.Tab);
        TMargins shown{};
        EditFrom(c.Button, [&](TCellFormatEditor& AEditor) {
            shown = Shown(AEditor);
            // Escape leaves the editor as Cancel does, so nothing shown here is written back.
            QTest::keyClick(&AEditor, Qt::Key_Escape);
        });
        EXPECT_EQ(shown, c.Expected) << c.Button->text().toStdString() << " on tab " << c.Tab;
    }
    // Cancel changed nothing.
    EXPECT_EQ(form.NQXStringGridPrintTask1->CellFormat().MarginBottom(), 0.0);
}

TEST_F(DemoTest, EditorWritesAlignmentTabSizeAndMovedMargins)
{
    TForm1& form = MakeForm();
    ShowTab(form, 3);
    TNQXControlCellFormat& format = form.NQXListViewPrintTask1->FixedCellFormat();
    EditFrom(form.btListFixedCellFormat, [&](TCellFormatEditor& AEditor) {
        // End puts the left bar at its maximum of 5, and Left lowers the top bar from 3 to 2. End
        // picks the last alignment, laWidth, and Home picks the first tab size, 2. The right
        // margin is not touched and stays at 3.
        QTest::keyClick(AEditor.tbLeftMargin, Qt::Key_End);
        QTest::keyClick(AEditor.tbTopMargin, Qt::Key_Left);
        QTest::keyClick(AEditor.cbTextAlign, Qt::Key_End);
        QTest::keyClick(AEditor.cbTabSize, Qt::Key_Home);
        QTest::mouseClick(AEditor.btOK, Qt::LeftButton);
    });
    EXPECT_EQ(format.MarginLeft(), 5.0);
    EXPECT_EQ(format.MarginTop(), 2.0);
    EXPECT_EQ(format.MarginRight(), 3.0);
    EXPECT_EQ(format.TextFormat().Align(), laWidth);
    EXPECT_EQ(format.TextFormat().TabSize(), 2);
    // The list's other format is untouched.
    EXPECT_EQ(form.NQXListViewPrintTask1->CellFormat().MarginLeft(), 3.0);
}

TEST_F(DemoTest, PenEditorCancelKeepsTheWorkingPen)
{
    TForm1& form = MakeForm();
    ShowTab(form, 2);
    TPen before;
    TPen after;
    EditFrom(form.btCellFormat, [&](TCellFormatEditor& AEditor) {
        before = AEditor.TopBorderPen();
        // The pen editor opens as a second modal level from inside the cell editor's step, so its
        // step is armed here before btTopBorder is clicked. End drives the width bar to its top of
        // 10, and the clicked row index equals the style's enum value.
        WhenModal<TNQXPenEditor>([](TNQXPenEditor& APen) {
            QTest::keyClick(APen.TrackBar1, Qt::Key_End);
            APen.ListView1->setFocus();
            QTest::mouseClick(APen.ListView1->viewport(), Qt::LeftButton, {},
                              APen.ListView1->visualItemRect(APen.ListView1->item(psDot)).center());
            EXPECT_EQ(APen.LineStyle(), psDot);
            EXPECT_EQ(APen.LineWidth(), 10);
            QTest::mouseClick(APen.btCancel, Qt::LeftButton);
        });
        QTest::mouseClick(AEditor.btTopBorder, Qt::LeftButton);
        // Read after the pen editor was cancelled; the cell editor's working pen must still be the
        // default solid pen of width 1.
        after = AEditor.TopBorderPen();
        QTest::mouseClick(AEditor.btCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(after == before);
    EXPECT_EQ(after.Width(), 1);
    EXPECT_EQ(after.Style(), psSolid);
}

TEST_F(DemoTest, CellEditorCancelDiscardsAcceptedPenEditsAndOkKeepsThem)
{
    TForm1& form = MakeForm();
    ShowTab(form, 2);
    TNQXControlCellFormat& format = form.NQXStringGridPrintTask1->CellFormat();
    const TPen original = format.LeftBorderPen();
    // Cancel runs first. Because it must leave the format untouched, the OK pass starts again from
    // the original pen, and both passes expect exactly two steps above its width.
    for (bool confirm : {false, true}) {
        int workingWidth = 0;
        EditFrom(form.btCellFormat, [&](TCellFormatEditor& AEditor) {
            WhenModal<TNQXPenEditor>([](TNQXPenEditor& APen) {
                QTest::keyClick(APen.TrackBar1, Qt::Key_Right);
                QTest::keyClick(APen.TrackBar1, Qt::Key_Right);
                QTest::mouseClick(APen.btOK, Qt::LeftButton);
            });
            // Two Right presses on the width bar followed by OK in the pen editor give the cell
            // editor a working width of original + 2, whichever button closes the cell editor
            // afterwards.
            QTest::mouseClick(AEditor.btLeftBorder, Qt::LeftButton);
            workingWidth = AEditor.LeftBorderPen().Width();
            QTest::mouseClick(confirm ? AEditor.btOK : AEditor.btCancel, Qt::LeftButton);
        });
        EXPECT_EQ(workingWidth, original.Width() + 2);
        if (confirm) {
            EXPECT_EQ(format.LeftBorderPen().Width(), original.Width() + 2);
            // Only the left border was edited, so the right pen must still equal the original.
            EXPECT_TRUE(format.RightBorderPen() == original);
        } else {
            EXPECT_TRUE(format.LeftBorderPen() == original);
        }
    }
}

TEST_F(DemoTest, FontChosenTwiceGivesTheSecond)
{
    TForm1& form = MakeForm();
    ShowTab(form, 2);
    // WhenModal clears its poll after one run, so each font dialog needs its own choose call, made
    // before the click that opens it.
    auto choose = [](const QString& AFamily, int APoints) {
        WhenModal<QFontDialog>([AFamily, APoints](QFontDialog& ADialog) {
            QFont font(AFamily);
            font.setPointSize(APoints);
            ADialog.setCurrentFont(font);
            ADialog.accept();
        });
    };
    EditFrom(form.btFixedCellFormat, [&](TCellFormatEditor& AEditor) {
        choose(QStringLiteral("Liberation Serif"), 14);
        QTest::mouseClick(AEditor.btFont, Qt::LeftButton);
        EXPECT_EQ(AEditor.WorkingFont().Name(), "Liberation Serif");
        choose(QStringLiteral("DejaVu Sans Mono"), 10);
        QTest::mouseClick(AEditor.btFont, Qt::LeftButton);
        QTest::mouseClick(AEditor.btOK, Qt::LeftButton);
    });
    const TFont& font = form.NQXStringGridPrintTask1->FixedCellFormat().TextFormat().Font();
    EXPECT_EQ(font.Name(), "DejaVu Sans Mono");
    EXPECT_EQ(font.Size(), 10);
    // Only the fixed-cell format was edited; the normal cell format keeps its stored font.
    EXPECT_EQ(form.NQXStringGridPrintTask1->CellFormat().TextFormat().Font().Name(), "Segoe UI");
}

TEST_F(DemoTest, LineSampleRunsTwentyPixelsInFromEachSideAtHalfHeight)
{
    TNQXPenEditor editor;
    // The sample is sized 210 x 41 and rendered into an image filled with magenta first, so any
    // pixel the widget leaves unpainted shows up and fails the ASSERT.
    editor.pbLineSample->setFixedSize(210, 41);
    QImage image(210, 41, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    editor.pbLineSample->render(&image);
    const QRgb background = editor.gbLineSample->palette().color(editor.gbLineSample->backgroundRole()).rgb();
    int first = -1;
    int last = -1;
    int otherRows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_NE(p, QColor(Qt::magenta).rgb()) << "unfilled at " << x << "," << y;
            if (p == background)
                continue;
            // Every pixel that differs from the group box background must lie in row 20, the
            // middle row of 41 (41 / 2 = 20 in integer division).
            if (y != 20) {
                ++otherRows;
                continue;
            }
            if (first < 0)
                first = x;
            last = x;
        }
    // A 20 px inset on a 210 px width gives a line from x = 20 to x = 190.
    EXPECT_EQ(first, 20);
    // The end point itself is not drawn, as with any line drawn to a point.
    EXPECT_GE(last, 189);
    EXPECT_LE(last, 190);
    EXPECT_EQ(otherRows, 0);
}

TEST_F(DemoTest, PenEditorShowsThePenAndOkWritesWhatItShows)
{
    TNQXPenEditor editor;
    TPen pen;
    pen.SetColor(Qt::red);
    pen.SetStyle(psDashDot);
    pen.SetWidth(15);
    int shownWidth = -1;
    int shownRow = -1;
    // Armed before Edit, because Edit runs the editor modally and returns only after OK.
    WhenModal<TNQXPenEditor>([&](TNQXPenEditor& AEditor) {
        shownWidth = AEditor.TrackBar1->value();
        shownRow = AEditor.ListView1->currentRow();
        QTest::mouseClick(AEditor.btOK, Qt::LeftButton);
    });
    EXPECT_TRUE(editor.Edit(pen));
    // A pen of width 15 is shown at 10, the bar's top, and OK writes 10 back. Row 4 of the list
    // holds psDashDot because rows follow the style enum.
    EXPECT_EQ(shownWidth, 10);
    EXPECT_EQ(shownRow, static_cast<int>(psDashDot));
    // The width shown is the width written, whatever the bar showed before.
    EXPECT_EQ(pen.Width(), 10);
    EXPECT_EQ(pen.Style(), psDashDot);
    EXPECT_EQ(pen.Color(), QColor(Qt::red));
}
