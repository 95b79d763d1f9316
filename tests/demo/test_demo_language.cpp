// The demo in German once the German translation is installed, as its
// program does from the environment: the main window, its editors and the
// alignment choices, which keep their order.
#include "DemoTestSupport.h"

#include "demo/CellFormatEditor.h"
#include "demo/PenEditor.h"
#include "foundation/NQXTranslations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Checks that, with the German translation installed, the demo's main window and its cell format
// and pen editors show German texts, and that the memo alignment box keeps its item order, so its
// current first item reads Links and the fourth Blocksatz. The fixture extends DemoTest and, after
// the base teardown, installs an empty translation list so the following tests see the
// untranslated texts.
struct DemoLanguage : DemoTest {
    void TearDown() override
    {
        DemoTest::TearDown();
        NQXInstallTranslations(*qApp, QStringList());
    }
};

} // namespace

TEST_F(DemoLanguage, WindowsAreGerman)
{
    ASSERT_TRUE(NQXInstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    TForm1& form = MakeForm();
    // Both editors are built after the translation is installed, so their texts are read in
    // German.
    TCellFormatEditor cellFormat;
    TNQXPenEditor pen;
    struct TCase {
        const char* What;
        QString Shown;
        const char* German;
    };
    const TCase cases[] = {
        {"title", form.windowTitle(), "NQX Printvane - Demo der allgemeinen Druckaufgaben"},
        {"first tab", form.PageControl1->tabText(0), "Text/Eingabe/Memo"},
        {"third tab", form.PageControl1->tabText(2), "Raster/Tabelle"},
        {"preview button", form.btPrintPreview->text(), "Druckvorschau"},
        {"line breaks", form.chbMemoEnforceLineBreaks->text(), "Vorhandene Zeilenumbrüche beibehalten"},
        {"alignment", form.cbMemoTextAlignment->currentText(), "Links"},
        {"last alignment", form.cbMemoTextAlignment->itemText(3), "Blocksatz"},
        {"cell format title", cellFormat.windowTitle(), "Zellformat bearbeiten"},
        {"cell format OK", cellFormat.btOK->text(), "OK"},
        {"cell format cancel", cellFormat.btCancel->text(), "Abbrechen"},
        {"pen title", pen.windowTitle(), "Linienattribute"},
        {"pen colour", pen.btColor->text(), "Linienfarbe..."},
    };
    // Each mismatch is labelled with its case name, so one failing text does not hide the others.
    for (const TCase& c : cases)
        EXPECT_EQ(c.Shown, QString::fromUtf8(c.German)) << c.What;
}
