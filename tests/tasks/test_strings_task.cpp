/*
 * Tests the strings print task: its lines and format options are held as copies and survive a
 * write and read of the stored text. LoadFromRtf fills the lines from a text document. On a CUPS
 * printer, the page count follows the amount of text and the font size. The CUPS fixture skips
 * when PRINTVANE_CUPS_PRINTER is empty.
 */
#include "../support/TestSupport.h"

#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/object/Strings.h"
#include "platform/object/StoredData.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QLocale>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace printvane;

TEST(StringsTask, LinesAndOptionsAreCopiesAndStored)
{
    TNQXStringsPrintTask task(nullptr);
    task.SetName(QStringLiteral("NQXStringsPrintTask1"));
    const TStringList lines(QStringList{"alpha", "it's", "Отчёт"});
    task.SetLines(&lines);
    EXPECT_EQ(task.Lines().ToStringList(), lines.ToStringList());
    // A null list throws and leaves the three lines already copied in place.
    EXPECT_THROW(task.SetLines(nullptr), ENQXPrintvaneError);
    EXPECT_EQ(task.Lines().Count(), 3);
    TNQXTextAreaSettings options;
    options.SetAlign(laCenter);
    options.SetTabSize(4);
    options.SetIsRTF(true);
    task.SetFormatOptions(&options);
    EXPECT_EQ(task.FormatOptions().Align(), laCenter);
    EXPECT_FALSE(task.FormatOptions().IsRTF()); // not taken over by the assignment
    task.FormatOptions().SetIsRTF(true);
    task.FormatOptions().Font().SetName(QStringLiteral("Segoe UI"));
    task.FormatOptions().Font().SetHeight(-12);
    task.FormatOptions().Font().SetStyle({fsBold, fsUnderline});
    task.FormatOptions().Font().SetColor(QColor(0x12, 0x34, 0x56));

    const QString text = WriteComponent(task);
    // The font style must be stored as one set line, indented by two spaces, listing both flags.
    EXPECT_TRUE(text.contains(QStringLiteral("  FormatOptions.Font.Style = [fsBold, fsUnderline]\n"))) << text.toStdString();
    TNQXStringsPrintTask back(nullptr);
    ReadComponent(text, back);
    EXPECT_EQ(back.Lines().ToStringList(), lines.ToStringList());
    EXPECT_EQ(back.FormatOptions().Align(), laCenter);
    EXPECT_EQ(back.FormatOptions().TabSize(), 4);
    EXPECT_TRUE(back.FormatOptions().IsRTF());
    // The fonts are compared as a whole, so name, height, style and colour must all read back.
    EXPECT_EQ(back.FormatOptions().Font(), task.FormatOptions().Font());
}

TEST(StringsTask, LoadFromRtfTakesTheEditorsSource)
{
    QTextDocument edit;
    edit.setHtml(QStringLiteral("<p><b>Bold</b> text</p>"));
    TNQXStringsPrintTask task(nullptr);
    task.LoadFromRtf(edit);
    ASSERT_GT(task.Lines().Count(), 0);
    // The lines start with the RTF header and still contain the word. IsRTF stays false, so
    // loading does not switch that option.
    EXPECT_TRUE(task.Lines().Get(0).startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(task.Lines().Text().contains(QStringLiteral("Bold")));
    EXPECT_FALSE(task.FormatOptions().IsRTF());
}

namespace {
struct StringsTaskOnCups : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PRINTVANE_CUPS_PRINTER"))
            GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
        Task.SetPrinter(&Printer);
    }
    void TearDown() override
    {
        // Pages are finalized first because assigning a printer while prepared throws, which would
        // stop TearDown after a failed test.
        if (Task.PagesPrepared())
            Task.FinalizePages();
        Task.SetPrinter(nullptr);
    }
    TNQXPrinter Printer{nullptr};
    TNQXStringsPrintTask Task{nullptr};
};
} // namespace

// Even with no lines the task gives one page, and the selection has none. Finalizing resets the
// page width to -1 and drops the document and layout.
TEST_F(StringsTaskOnCups, EmptyLinesGiveOneEmptyPage)
{
    Task.PreparePages();
    EXPECT_EQ(Task.GetPagesCount(), 1);
    EXPECT_EQ(Printer.GetPagesCount(orSelection), 0);
    Task.FinalizePages();
    EXPECT_EQ(Task.PageWidthPixels(), -1);
    EXPECT_EQ(Task.Document(), nullptr);
    EXPECT_EQ(Task.Layout(), nullptr);
}

TEST_F(StringsTaskOnCups, ManyLinesMakeManyPagesAndOptionsApplyAtTheNextPreparation)
{
    TStringList lines;
    for (int i = 0; i < 400; ++i)
        lines.Add(QStringLiteral("Line %1 of a long text").arg(i));
    Task.SetLines(&lines);
    Task.PreparePages();
    const int pages = Task.GetPagesCount();
    EXPECT_GT(pages, 3);
    Task.FinalizePages();
    // The larger font takes effect only at the next PreparePages, which then yields more pages
    // than before.
    Task.FormatOptions().Font().SetSize(20);
    Task.PreparePages();
    EXPECT_GT(Task.GetPagesCount(), pages);
    TBitmap screen;
    screen.SetSize(200, 283);
    // Page 1 is drawn into a 200 by 283 bitmap, and pixels with grey below 128 are counted. More
    // than 100 of them show that text was actually drawn.
    Printer.DrawPage(orAll, 1, screen.Canvas(), QRect(0, 0, 200, 283));
    int ink = 0;
    for (int y = 0; y < 283; ++y)
        for (int x = 0; x < 200; ++x)
            ink += qGray(screen.Image().pixel(x, y)) < 128;
    EXPECT_GT(ink, 100);
}

// A grid task with no grid assigned still prepares one empty page.
TEST_F(StringsTaskOnCups, NoGridMeansOneEmptyPage)
{
    TNQXStringGridPrintTask grid(nullptr);
    grid.SetPrinter(&Printer);
    grid.PreparePages();
    EXPECT_EQ(grid.GetPagesCount(), 1);
    grid.FinalizePages();
    grid.SetPrinter(nullptr);
}
