// Finding text in the previewed pages: the toolbar's find box over a real
// printer (the file device, so no system printer is needed), driven by keys.
#include "PreviewTestSupport.h"

#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "platform/widgets/StringGrid.h"
#include "platform/object/Strings.h"
#include "preview/NQXPrintPreviewFind.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintToolBar.h"
#include "tasks/NQXControlPrintTasks.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace printvane;

namespace {

// Pages of numbered lines; extra lines go where asked, and where each was
// drawn (printer pixels, its left end and baseline box) is remembered.
class TLinesRenderer : public TNQXPrintRendererBase {
public:
    explicit TLinesRenderer(int APages)
        : FPages(APages)
    {
    }
    void PreparePages(int, int, TCanvas&) override {}
    void FinalizePages() override {}
    int GetPagesCount(TNQXPrintOperationRange) const override { return FPages; }
    void DrawPage(TNQXPrintOperationRange, int APage, const QPoint& APoint, TCanvas& ACanvas) override
    {
        ACanvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        ACanvas.Font().SetSize(11);
        const int h = ACanvas.TextHeight(QStringLiteral("Ag"));
        for (int i = 0; i < 30; ++i)
            ACanvas.TextOut(APoint.x(), APoint.y() + i * h, QStringLiteral("Line %1 of page %2").arg(i).arg(APage + 1));
        const auto extra = Extra.find(APage);
        if (extra == Extra.end())
            return;
        const QString prefix = QStringLiteral("Note: ");
        const int x = APoint.x() + 200;
        const int y = APoint.y() + 32 * h + 40 * APage % 300;
        ACanvas.TextOut(x, y, prefix + extra->second);
        Drawn[APage] = QRect(x + ACanvas.TextWidth(prefix), y, ACanvas.TextWidth(extra->second), h);
    }

    std::map<int, QString> Extra; // page → text after "Note: "
    std::map<int, QRect> Drawn;   // page → the extra text's box

private:
    int FPages;
};

struct PreviewFind : ::testing::Test {
    void Open(int APages, std::map<int, QString> AExtra)
    {
        UseFileDevice();
        Renderer = std::make_unique<TLinesRenderer>(APages);
        Renderer->Extra = std::move(AExtra);
        Printer->PreparePages(Renderer.get());
        // Draws every page with an extra once, so the boxes are known.
        for (const auto& [page, text] : Renderer->Extra)
            Printer->RecordPage(orAll, page);
        OpenWindow();
    }
    void UseFileDevice()
    {
        Printer = std::make_unique<TNQXPrinter>(nullptr);
        Printer->GetSysPrinter().SelectFileDevice(300);
        Printer->UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    }
    // A window with the find box over the printer's prepared pages.
    void OpenWindow()
    {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        ToolBar = new TNQXPrintToolBar(Window.get());
        ToolBar->SetDisplayItems(kDefaultToolBarItems | 1u << tbFind);
        Panel = new TNQXPrintPreviewPanel(Window.get());
        layout->addWidget(ToolBar);
        layout->addWidget(Panel, 1);
        ToolBar->SetPreviewPanel(Panel);
        Window->resize(900, 700);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Panel->SetPrinterHelper(&Printer->PrinterHelper());
        Panel->PaintSurface()->setFocus();
        Box = ToolBar->FindBox();
        ASSERT_NE(Box, nullptr);
    }
    void TearDown() override
    {
        Window.reset();
        if (Printer && Printer->PagesPrepared())
            Printer->FinalizePages();
    }
    // Key presses that carry the characters, as a keyboard layout of any
    // script delivers them.
    static void Type(QWidget* AWidget, const QString& AText)
    {
        for (const QChar c : AText) {
            QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() ? 0 : int(c.unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(AWidget, &press);
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(AWidget, &release);
        }
    }
    // Ctrl+F from the pages, then the text typed key by key.
    void Find(const QString& AText)
    {
        QTest::keyClick(Panel->PaintSurface(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(Box->Edit()->hasFocus());
        Type(Box->Edit(), AText);
    }
    void Enter(Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QTest::keyClick(Box->Edit(), Qt::Key_Return, AModifiers);
    }
    QString Count() const { return Box->CountLabel()->text(); }
    // The current mark's box on the sheet, in printer pixels.
    QRectF CurrentMarkPixels() const
    {
        for (const TNQXPageMark& m : Panel->Marks())
            if (m.Current) {
                const double w = Printer->PageWidthFullPixels();
                const double h = Printer->PageHeightFullPixels();
                return QRectF(m.SheetFraction.left() * w, m.SheetFraction.top() * h, m.SheetFraction.width() * w,
                              m.SheetFraction.height() * h);
            }
        return {};
    }
    // The current mark as the panel shows it: on a visible page, in view.
    QPoint CurrentMarkOnScreen() const
    {
        for (const TNQXPageMark& m : Panel->Marks())
            if (m.Current)
                for (int i = 0; i < Panel->PagePanels(); ++i)
                    if (Panel->PageRectNumber(i) == m.Page) {
                        const QRect page = Panel->PageRect(i);
                        return QPoint(int(page.left() + m.SheetFraction.center().x() * page.width()),
                                      int(page.top() + m.SheetFraction.center().y() * page.height()));
                    }
        return {-1, -1};
    }

    std::unique_ptr<TNQXPrinter> Printer;
    std::unique_ptr<TLinesRenderer> Renderer;
    std::unique_ptr<QWidget> Window;
    TNQXPrintToolBar* ToolBar = nullptr;
    TNQXPrintPreviewPanel* Panel = nullptr;
    TNQXPrintFindBox* Box = nullptr;
};

TEST_F(PreviewFind, EnterReachesTheHitOnPage37AndShiftEnterComesBack)
{
    Open(50, {{4, QStringLiteral("Zanzibar harbour")}, {36, QStringLiteral("the ZANZIBAR coast")}});
    ASSERT_EQ(Panel->TotalPages(), 50);
    Find(QStringLiteral("zanzibar"));
    EXPECT_EQ(Count(), "1 of 2");
    EXPECT_EQ(Panel->CurrentPage(), 4);

    Enter();
    EXPECT_EQ(Count(), "2 of 2");
    ASSERT_EQ(Panel->CurrentPage(), 36);
    // The mark covers the word as drawn (a few pixels at 300 dpi either way).
    const QRect drawn = Renderer->Drawn.at(36);
    const QRectF mark = CurrentMarkPixels();
    const int wordWidth = drawn.width() * 8 / 18; // "ZANZIBAR" of "the ZANZIBAR coast", near enough
    EXPECT_GT(mark.left(), drawn.left() + 10);
    EXPECT_LT(mark.left(), drawn.left() + drawn.width() / 3);
    EXPECT_NEAR(mark.width(), wordWidth, wordWidth * 0.35);
    EXPECT_LT(mark.top(), drawn.top() + drawn.height() / 2.0);
    EXPECT_GT(mark.bottom(), drawn.top() + drawn.height() / 2.0);
    // In view at 100 %, marked in the current colour over the white sheet.
    const QPoint at = CurrentMarkOnScreen();
    ASSERT_TRUE(Panel->PaintSurface()->rect().contains(at)) << at.x() << "," << at.y();
    const QColor shown = Panel->PaintPages().pixelColor(at);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.blue(), 120);
    // A picture of the find box at work, for the documentation.
    QDir().mkpath(QStringLiteral(PRINTVANE_SCREENSHOTS));
    EXPECT_TRUE(Window->grab().save(QDir(QStringLiteral(PRINTVANE_SCREENSHOTS)).filePath(QStringLiteral("find.png"))));

    Enter(Qt::ShiftModifier);
    EXPECT_EQ(Count(), "1 of 2");
    EXPECT_EQ(Panel->CurrentPage(), 4);
    Enter(Qt::ShiftModifier); // round the start to the last
    EXPECT_EQ(Count(), "2 of 2");
    EXPECT_EQ(Panel->CurrentPage(), 36);
    Enter(); // round the end to the first
    EXPECT_EQ(Count(), "1 of 2");
    EXPECT_EQ(Panel->CurrentPage(), 4);
}

TEST_F(PreviewFind, CountsTextAcrossRunsAndNoMatches)
{
    Open(3, {{1, QStringLiteral("alpha beta")}});
    // Every page's lines: "Line 7 of page N".
    Find(QStringLiteral("line 7 of"));
    EXPECT_EQ(Count(), "1 of 3");
    EXPECT_EQ(Box->Hits().size(), 3u);
    EXPECT_EQ(Panel->Marks().size(), 3u);
    Box->Edit()->selectAll();
    Type(Box->Edit(), QStringLiteral("alpha   beta"));
    EXPECT_EQ(Count(), "1 of 1");
    EXPECT_EQ(Panel->CurrentPage(), 1);
    Type(Box->Edit(), QStringLiteral("x"));
    EXPECT_EQ(Count(), "No matches");
    EXPECT_TRUE(Panel->Marks().empty());
    Box->Edit()->clear();
    EXPECT_EQ(Count(), "");
    // Escape returns to the pages and leaves the window open.
    QTest::keyClick(Box->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(Panel->PaintSurface()->hasFocus());
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(PreviewFind, AnyScriptCaseInsensitively)
{
    const struct {
        const char* Drawn;
        const char* Typed;
    } cases[] = {
        {"Ηλεκτρονικό ΤΑΧΥΔΡΟΜΕΙΟ", "ταχυδρομειο"},
        {"Съешь же ещё этих мягких булок", "МЯГКИХ"},
        {"مرحبا بالعالم", "بالعالم"},
    };
    std::map<int, QString> extra;
    for (int i = 0; i < int(std::size(cases)); ++i)
        extra[i] = QString::fromUtf8(cases[i].Drawn);
    Open(int(std::size(cases)), extra);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Typed);
        Box->Edit()->clear();
        Find(QString::fromUtf8(cases[i].Typed));
        EXPECT_EQ(Count(), "1 of 1");
        EXPECT_EQ(Panel->CurrentPage(), i);
        // The mark lies within the drawn text.
        const QRect drawn = Renderer->Drawn.at(i);
        const QRectF mark = CurrentMarkPixels();
        EXPECT_GE(mark.left(), drawn.left() - 3);
        EXPECT_LE(mark.right(), drawn.right() + 3);
        EXPECT_GT(mark.width(), 5);
    }
}

// A grid printed as a table under a rich-text header: words in cells and a
// phrase that changes weight in the middle are found like plain lines.
TEST_F(PreviewFind, TableCellsAndRichTextHeader)
{
    UseFileDevice();
    const TStringList header(QStringList{
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 Quarterly "
                       "\\b figures\\b0  by country\\par}")});
    Printer->Header().SetTemplate(&header);
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(120);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetCell(0, 0, QStringLiteral("Country"));
    grid.SetCell(1, 0, QStringLiteral("Fare"));
    grid.SetCell(2, 0, QStringLiteral("Code"));
    for (int r = 1; r < 120; ++r) {
        grid.SetCell(0, r, r == 100 ? QStringLiteral("Afghanistan") : QStringLiteral("Row %1").arg(r));
        grid.SetCell(1, r, r == 100 ? QStringLiteral("71.2833") : QStringLiteral("%1.25").arg(r));
        grid.SetCell(2, r, QStringLiteral("C%1").arg(r));
    }
    TNQXStringGridPrintTask task(nullptr);
    task.SetPrinter(Printer.get());
    task.SetGrid(&grid);
    task.PreparePages();
    ASSERT_GE(Printer->GetPagesCount(orAll), 2);
    OpenWindow();

    Find(QStringLiteral("quarterly figures by"));
    EXPECT_EQ(Box->Hits().size(), size_t(Printer->GetPagesCount(orAll))); // the header of every page
    ASSERT_FALSE(Box->Hits().empty());
    // One box per run the phrase covers: plain, bold, plain.
    EXPECT_EQ(Box->Hits()[0].SheetFractions.size(), 3u);

    Box->Edit()->clear();
    Find(QStringLiteral("afghanistan 71.2833 c100"));
    ASSERT_EQ(Count(), "1 of 1");
    const int page = Panel->CurrentPage();
    EXPECT_GT(page, 0);
    EXPECT_EQ(Box->Hits()[0].SheetFractions.size(), 3u); // three cells
    EXPECT_TRUE(Panel->PaintSurface()->rect().contains(CurrentMarkOnScreen()));
    Window.reset();
    task.FinalizePages();
}

TEST_F(PreviewFind, NewPagesAreSearchedAfresh)
{
    Open(3, {{2, QStringLiteral("kumquat")}});
    Find(QStringLiteral("kumquat"));
    EXPECT_EQ(Count(), "1 of 1");
    // A printer change lays the pages out again, now with the word elsewhere.
    Renderer->Extra = {{0, QStringLiteral("kumquat")}, {1, QStringLiteral("kumquat")}};
    Printer->UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
    EXPECT_TRUE(Panel->Marks().empty());
    EXPECT_TRUE(Box->Hits().empty());
    EXPECT_EQ(Count(), ""); // not searched again yet
    Enter();
    EXPECT_EQ(Box->Hits().size(), 2u);
    EXPECT_EQ(Panel->CurrentPage(), 0);
}

} // namespace
