// The dialogs in the user's language and the desktop's colours: German once
// the German translation is installed and English again once it is removed
// (the window's texts are read as it opens); the editor's icon glyphs in the
// palette's button text colour, drawn again when the palette changes.
#include "DialogTestSupport.h"

#include "dialogs/NQXPrintPageDialog.h"
#include "dialogs/NQXPrintTemplateEditDlg.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <map>

using namespace printvane;

using namespace dialogtest;

namespace {

// Checks that the page setup and template editor dialogs take their texts from whichever
// translation is installed when they open, and that the editor's icon glyphs are drawn in the
// palette's ButtonText colour. Every test prints to the file device at 600 dpi in millimetres, and
// teardown installs an empty translation list so the next test starts in English. PageSetupTexts
// opens the page setup window, collects the texts of its buttons, labels and group boxes by their
// controlId property and cancels; InkOf reduces an icon to the colour of its most opaque pixel.
struct DialogLanguage : ::testing::Test {
    void SetUp() override
    {
        Printer.GetSysPrinter().SelectFileDevice(600);
        Printer.SetUnits(unMillimeters);
        Printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    }
    void TearDown() override { NQXInstallTranslations(*qApp, QStringList()); }

    // The page setup window's title and its texts by control id, as it shows.
    std::map<int, QString> PageSetupTexts(QString* ATitle, const QString& AShot)
    {
        std::map<int, QString> texts;
        TNQXPrintPageSetupDialog dialog(nullptr);
        dialog.SetPrinter(&Printer);
        // The script is queued before Execute because Execute blocks in the window's modal loop
        // until the script's Cancel click ends it.
        WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
            *ATitle = w->windowTitle();
            for (QWidget* child : w->findChildren<QWidget*>()) {
                // A widget without a controlId property reads as 0, so all such widgets share key
                // 0 and the last one visited keeps its text there.
                const int id = child->property("controlId").toInt();
                // Buttons are checked before labels and group boxes; any other widget class leaves
                // the map untouched.
                if (auto* b = qobject_cast<QAbstractButton*>(child))
                    texts[id] = b->text();
                else if (auto* l = qobject_cast<QLabel*>(child))
                    texts[id] = l->text();
                else if (auto* g = qobject_cast<QGroupBox*>(child))
                    texts[id] = g->title();
            }
            Screenshot(w, AShot);
            Click(Child<QPushButton>(w, "Cancel"));
        });
        dialog.Execute(nullptr);
        return texts;
    }

    TNQXPrinter Printer{nullptr};
};

} // namespace

TEST_F(DialogLanguage, PageSetupTextsSwitchToGermanAndBack)
{
    struct TCase {
        int ControlId;
        const char* English;
        const char* German;
    };
    const TCase cases[] = {
        {5001, "&Header", "&Kopfzeile"}, {5002, "Foo&ter", "&Fußzeile"},   {1073, "Paper", "Papier"},
        {1089, "&Size", "&Größe"},       {1090, "&Feed", "&Zufuhr"},         {1072, "Orientation", "Ausrichtung"},
        {1056, "P&ortrait", "&Hochformat"}, {1057, "&Landscape", "&Querformat"}, {1075, "Margins", "Ränder"},
        {1102, "L&eft:", "&Links:"},     {1103, "&Right:", "&Rechts:"},      {1104, "&Top:", "&Oben:"},
        {1105, "&Bottom:", "&Unten:"},   {2, "Cancel", "Abbrechen"},          {1026, "&Printer", "&Drucker"},
    };
    QString title;
    ASSERT_TRUE(NQXInstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    const std::map<int, QString> german = PageSetupTexts(&title, QStringLiteral("page_setup_german"));
    EXPECT_EQ(title, QStringLiteral("Seiteneinstellungen"));
    NQXInstallTranslations(*qApp, QStringList());
    // The window is opened again after the translation is removed, so both maps come from fresh
    // windows.
    const std::map<int, QString> english = PageSetupTexts(&title, QStringLiteral("page_setup_english"));
    EXPECT_EQ(title, QStringLiteral("Page settings"));
    for (const TCase& c : cases) {
        // A missing control stops the test here, before at() is called for it.
        ASSERT_TRUE(german.count(c.ControlId) && english.count(c.ControlId)) << c.English;
        EXPECT_EQ(german.at(c.ControlId), QString::fromUtf8(c.German)) << c.English;
        EXPECT_EQ(english.at(c.ControlId), QString::fromUtf8(c.English));
    }
    // Accelerators stay unique in the German window.
    QList<QChar> keys;
    // Only the first ampersand of each text counts, lower-cased, and a trailing ampersand is
    // skipped by the size check; for example &Kopfzeile gives k and &Größe gives g.
    for (const auto& [id, text] : german)
        if (const qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size())
            keys << text.at(at + 1).toLower();
    // A key found on two controls makes the count two and fails, naming the key.
    for (QChar key : keys)
        EXPECT_EQ(keys.count(key), 1) << QString(key).toStdString();
}

TEST_F(DialogLanguage, TemplateEditorActionsAreGerman)
{
    using TD = TNQXTemplateEditDialog;
    ASSERT_TRUE(NQXInstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    // The dialog is built after the German translation is in place, so its actions carry German
    // captions, tooltips and status tips.
    TD dialog;
    struct TCase {
        TD::TActionId Id;
        const char* Caption;
        const char* Tip;
        const char* Status;
    };
    const TCase cases[] = {
        {TD::actUndo, "Rück&gängig", "Rückgängig", "Nimmt die letzte Aktion zurück"},
        {TD::actFileSaveAs, "Speichern &unter", "Speichern unter", "Speichert die aktive Datei unter einem neuen Namen"},
        {TD::actBold, "&Fett", "Fett", "Fett"},
        {TD::actAlignRight, "&Rechtsbündig", "Rechtsbündig", "Richtet den Text am rechten Einzug aus"},
    };
    for (const TCase& c : cases) {
        QAction* a = dialog.Action(c.Id);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(c.Tip));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(c.Status));
    }
    QStringList tokens;
    for (QAction* a : dialog.TemplatesPopup()->actions())
        tokens << a->text();
    EXPECT_EQ(tokens, (QStringList{"Aktuelle Seite", "Seitenanzahl", "Dokumenttitel"}));
}

namespace {

// The colour of an icon's most opaque pixel: the glyph's ink.
QColor InkOf(const QIcon& AIcon)
{
    // Rendered at 16 by 16 and converted to ARGB32 so qAlpha reads a real alpha for every pixel.
    const QImage image = AIcon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > alpha) {
                alpha = qAlpha(image.pixel(x, y));
                ink = QColor(image.pixel(x, y));
            }
    return ink;
}

} // namespace

TEST_F(DialogLanguage, TemplateEditorIconsFollowThePalette)
{
    using TD = TNQXTemplateEditDialog;
    // The application palette is saved and set back at the end so later tests keep the original
    // colours.
    const QPalette saved = QApplication::palette();
    TD dialog;
    const QColor before = InkOf(dialog.Action(TD::actBold)->icon());
    EXPECT_EQ(before, saved.color(QPalette::ButtonText));
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    // processEvents delivers the palette change before the icons are read again.
    QApplication::setPalette(dark);
    QApplication::processEvents();
    for (TD::TActionId id : {TD::actBold, TD::actUndo, TD::actAlignRight})
        EXPECT_EQ(InkOf(dialog.Action(id)->icon()), QColor(0xEE, 0xEE, 0xEE)) << int(id);
    EXPECT_EQ(InkOf(dialog.TemplatesButton()->icon()), QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(saved);
}
