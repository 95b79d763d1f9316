// The preview window in the user's language and the desktop's colours:
// German caption, hints and status once the German translation is in, and
// icons drawn in the palette's text colour, light on a dark palette, also
// when the palette changes while the window is open.
#include "../support/TestSupport.h"
#include "PreviewTestSupport.h"

#include "foundation/NQXTranslations.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "preview/NQXPrintPreviewFind.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "preview/NQXPrintStatusBar.h"
#include "preview/NQXPrintToolBar.h"
#include "preview/NQXShSpinEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace printvane;

namespace {

struct PreviewLook : ::testing::Test {
    // A fixed British English locale keeps number and unit text independent of the machine running
    // the tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override
    {
        // The form goes first, then the translations are removed, the palette restored and the
        // default locale set back to C, undoing what the tests change.
        Form.reset();
        NQXInstallTranslations(*qApp, QStringList());
        QApplication::setPalette(SavedPalette);
        QLocale::setDefault(QLocale::c());
    }
    void Open()
    {
        Form.reset();
        // Each Open builds a new form, so it takes the translation and palette in force at that
        // moment; the find box is added to the form's usual items.
        Form = std::make_unique<TNQXPrintPreviewForm>();
        Form->ToolBar()->SetDisplayItems(kPreviewFormToolBarItems | 1u << tbFind);
        Form->PrintPanel()->SetPrinterHelper(&Helper);
        Form->show();
        // Waiting for exposure makes the later grabs show painted pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    QString Hint(TNQXPrintToolBarItem AItem) const { return Form->ToolBar()->GetButton(AItem)->toolTip(); }

    // Pixels of the window's picture over a button: how many are light and
    // how many dark, the glyph's ink being the one of the two that is not
    // the background.
    struct TInk {
        int Light = 0;
        int Dark = 0;
    };
    // Counts, over one button's area in the form picture, pixels lighter than 190 and darker than
    // 70; mid tones count as neither, so a 24x24 button gives at most 576 in the two counts
    // together, and the tests want 15 or more of the glyph's kind.
    TInk InkOf(const QImage& AShot, TNQXPrintToolBarItem AItem) const
    {
        QToolButton* button = Form->ToolBar()->GetButton(AItem);
        // The button's position is mapped into form coordinates because the picture is of the
        // whole form.
        const QRect area(button->mapTo(Form.get(), QPoint(0, 0)), button->size());
        TInk ink;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int lightness = QColor(AShot.pixel(x, y)).lightness();
                ink.Light += lightness > 190;
                ink.Dark += lightness < 70;
            }
        return ink;
    }
    QImage Shot(const QString& AName) const
    {
        const QImage shot = Form->grab().toImage();
        QDir().mkpath(QStringLiteral(PRINTVANE_SCREENSHOTS));
        // The file is written to the screenshot folder under the given name, and the picture is
        // returned for pixel checks.
        EXPECT_TRUE(shot.save(QStringLiteral(PRINTVANE_SCREENSHOTS "/") + AName + QStringLiteral(".png")));
        return shot;
    }

    static QPalette DarkPalette()
    {
        // The WindowText shade EE and the Dark shade 15 are the values later expected for the icon
        // colour and the panel background.
        QPalette dark;
        const std::pair<QPalette::ColorRole, QColor> roles[] = {
            {QPalette::Window, QColor(0x2B, 0x2B, 0x2B)},   {QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE)},
            {QPalette::Base, QColor(0x1E, 0x1E, 0x1E)},     {QPalette::AlternateBase, QColor(0x33, 0x33, 0x33)},
            {QPalette::Text, QColor(0xEE, 0xEE, 0xEE)},     {QPalette::Button, QColor(0x35, 0x35, 0x35)},
            {QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE)}, {QPalette::Light, QColor(0x50, 0x50, 0x50)},
            {QPalette::Midlight, QColor(0x40, 0x40, 0x40)}, {QPalette::Mid, QColor(0x25, 0x25, 0x25)},
            {QPalette::Dark, QColor(0x15, 0x15, 0x15)},     {QPalette::Shadow, QColor(0x00, 0x00, 0x00)},
            {QPalette::Highlight, QColor(0x3D, 0x7A, 0xD6)}, {QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF)},
            {QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35)}, {QPalette::ToolTipText, QColor(0xEE, 0xEE, 0xEE)},
            {QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99)}};
        for (const auto& [role, colour] : roles)
            dark.setColor(role, colour);
        return dark;
    }

    // Pages with a few lines on them, for pictures that show a page.
    struct TLinesHelper : TFakeHelper {
        using TFakeHelper::TFakeHelper;
        void DrawPage(TNQXPrintOperationRange ARange, int APage, TCanvas& ACanvas, const QRect& ARect) override
        {
            TFakeHelper::DrawPage(ARange, APage, ACanvas, ARect);
            // The font height follows the page rectangle, a sixtieth of its height but at least 4,
            // so a 600 pixel page gives 10.
            ACanvas.Font().SetHeight(-std::max(4, ARect.height() / 60));
            for (int line = 0; line < 12; ++line)
                ACanvas.TextOut(ARect.left() + ARect.width() / 10, ARect.top() + ARect.height() * (line + 3) / 40,
                                QStringLiteral("Page %1, line %2 of the sample text").arg(APage + 1).arg(line + 1));
        }
    };

    // Taken when the fixture is built, before any test changes the palette, so TearDown can put it
    // back.
    const QPalette SavedPalette = QApplication::palette();
    // Three pages, which is why the status is expected to read "Seite 1 von 3" and "Page 1 of 3".
    TLinesHelper Helper{3};
    std::unique_ptr<TNQXPrintPreviewForm> Form;
};

} // namespace

TEST_F(PreviewLook, CaptionHintsAndStatusAreGermanAndEnglishAgain)
{
    // ASSERT stops the test if the German translation cannot be installed, since every case below
    // would fail.
    ASSERT_TRUE(NQXInstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    Open();
    TNQXPrintToolBar& bar = *Form->ToolBar();
    struct TCase {
        const char* What;
        QString Shown;
        const char* German;
    };
    // The shown texts are read here, once, right after Open, so they reflect the freshly built
    // form.
    const TCase cases[] = {
        {"caption", Form->windowTitle(), "Druckvorschau"},
        {"print", Hint(tbPrint), "Drucken"},
        {"page settings", Hint(tbPageSettings), "Seiteneinstellungen"},
        {"whole page", Hint(tbWholePage), "Ganze Seite"},
        {"zoom in", Hint(tbZoomIn), "Vergrößern"},
        {"next page", Hint(tbPageNext), "Zur nächsten Seite"},
        {"page box", bar.PageSpin()->toolTip(), "Seitennummer"},
        {"scale box", bar.ScaleCombo()->toolTip(), "Maßstab"},
        {"scale box entry", bar.ScaleCombo()->itemText(bar.ScaleCombo()->count() - 1), "Zwei Seiten"},
        {"find box", bar.FindBox()->Edit()->placeholderText(), "Suchen"},
        {"status page", Form->StatusBar()->GetPanel(pspPage)->Text(), "Seite 1 von 3"},
        {"status orientation", Form->StatusBar()->GetPanel(pspOrientation)->Text(), "Hochformat"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Shown, QString::fromUtf8(c.German)) << c.What;
    Shot(QStringLiteral("preview_german"));

    // Removing the translations alone leaves the open form as it is; a new Open is needed for the
    // English texts.
    NQXInstallTranslations(*qApp, QStringList());
    Open();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_EQ(Hint(tbPageNext), QStringLiteral("To next page"));
    EXPECT_EQ(Form->StatusBar()->GetPanel(pspPage)->Text(), QStringLiteral("Page 1 of 3"));
}

TEST_F(PreviewLook, ADarkPaletteGivesLightIconsEvenWhenItComesLater)
{
    // The default palette: dark glyphs on a light bar.
    Open();
    const QImage light = Shot(QStringLiteral("preview_default_palette"));
    // Under the default palette each chosen button needs at least 15 dark pixels of glyph.
    for (TNQXPrintToolBarItem item : {tbZoom100, tbMultiPages, tbZoomIn}) {
        const TInk ink = InkOf(light, item);
        EXPECT_GE(ink.Dark, 15) << int(item);
    }
    // The desktop turns dark while the window is open.
    QApplication::setPalette(DarkPalette());
    // Processing events lets the palette change reach the already open form before its picture is
    // taken.
    QApplication::processEvents();
    const QImage changed = Shot(QStringLiteral("preview_dark_palette_changed"));
    // A window opened under the dark palette, showing its whole page.
    Open();
    Form->PrintPanel()->SetMode(pmWholePage);
    QApplication::processEvents();
    const QImage dark = Shot(QStringLiteral("preview_dark_palette"));
    // Both the form that saw the change and the one built later must show light glyphs.
    for (const QImage* shot : {&changed, &dark})
        for (TNQXPrintToolBarItem item : {tbZoom100, tbMultiPages, tbZoomIn}) {
            const TInk ink = InkOf(*shot, item);
            EXPECT_GE(ink.Light, 15) << int(item);
        }
    // With no colour set by the program, the icons take the palette's WindowText and the panel its
    // Dark shade.
    EXPECT_EQ(Form->ToolBar()->FontIconsColor(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(Form->PrintPanel()->Color(), QColor(0x15, 0x15, 0x15));
    // Around the page the panel shows the palette's dark shade.
    const QPoint corner = Form->PrintPanel()->PaintSurface()->mapTo(Form.get(), QPoint(2, 2));
    // Two pixels in from the surface corner lies outside the whole page, on the panel background.
    EXPECT_EQ(QColor(dark.pixel(corner)), QColor(0x15, 0x15, 0x15));

    // A colour the program chose stays whatever the palette.
    Form->ToolBar()->SetFontIconsColor(Qt::red);
    // With an explicit colour set, restoring the palette leaves the icons red.
    QApplication::setPalette(SavedPalette);
    QApplication::processEvents();
    EXPECT_EQ(Form->ToolBar()->FontIconsColor(), QColor(Qt::red));
    // An invalid QColor clears the chosen colour, and the icons follow the palette's WindowText
    // again.
    Form->ToolBar()->SetFontIconsColor(QColor());
    EXPECT_EQ(Form->ToolBar()->FontIconsColor(), SavedPalette.color(QPalette::WindowText));
}
