// The page setup dialog driven through its window: values in and out, the
// layout's texts and options, refusals, the page sample's stages, paper and
// orientation written back, and the printer's launch operation around it.
#include "DialogTestSupport.h"

#include "dialogs/NQXPrintPageDialog.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"
#include "platform/object/Strings.h"
#include "../support/TestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <string>
#include <vector>

using namespace printvane;

using namespace dialogtest;
using testsupport::ErrorText;

namespace {

// Counts every Refresh call whatever change kinds it carries, so the tests can check that one
// ExecPageSetupDlg call notifies a listener exactly once, whether it is cancelled or confirmed.
struct TCountingListener : TNQXPrinterListener {
    int Refreshes = 0;
    void Refresh(TNQXPrinterChangeKinds) override { ++Refreshes; }
};

// A printer on the file device (A4, no unprintable edges), so these run on
// every machine.
struct PageSetup : ::testing::Test {
    // Expected texts such as "10.01" and "0.751" are written with a dot as decimal separator, so
    // the default locale is pinned to UK English for each test.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Printer.GetSysPrinter().SelectFileDevice(600);
        Printer.SetUnits(unMillimeters);
        // Printable area and settings are refreshed after the device switch; the assertion stops
        // the test early if the file device did not become a valid printer.
        Printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        ASSERT_TRUE(Printer.IsSysPrinterValid());
    }
    // Restores the C locale so tests outside this fixture do not inherit the UK one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QLineEdit* Edit(QWidget* AForm, const char* AName) { return Child<QLineEdit>(AForm, AName); }

    // The text of the message box that comes up next; closed with Enter.
    void ExpectMessage(QString* AText)
    {
        WhenModal(QStringLiteral("QMessageBox"), [AText](QWidget* w) {
            *AText = static_cast<QMessageBox*>(w)->text();
            QTest::keyClick(w, Qt::Key_Return);
        });
    }

    // Each test gets a fresh printer with no owner, so units, margins and templates set by one
    // test do not leak into the next.
    TNQXPrinter Printer{nullptr};
};

// A centred two-line RTF header holding the [Title] and [Page] tokens; the editing tests append
// text to it and compare the stored plain text afterwards.
QStringList DemoHeader()
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"),
            QStringLiteral("\\pard\\qc\\f0\\fs20 [Title] page [Page]\\par}")};
}

} // namespace

TEST(DialogValues, RoundedUpGoingInAndAPlainQuotientComingBack)
{
    struct Case {
        TNQXMeasureUnits Units;
        double In;
        int Value;
        double Back;
    };
    for (const Case& c : {Case{unMillimeters, 10.004, 1001, 10.01}, Case{unInches, 0.5, 500, 0.5},
                          Case{unInches, 0.7501, 751, 0.751}, Case{unMillimeters, 10.01, 1001, 10.01},
                          // 1.1 * 1000 is 1100.0000000000002 in binary: still 1100.
                          Case{unInches, 1.1, 1100, 1.1}, Case{unMillimeters, 0, 0, 0}}) {
        EXPECT_EQ(UnitsToDialogValue(c.In, c.Units), c.Value) << c.In;
        EXPECT_DOUBLE_EQ(DialogValueToUnits(c.Value, c.Units), c.Back) << c.In;
    }
    EXPECT_THROW(UnitsToDialogValue(1, unPoints), EAssertionFailed);
}

// The left margin goes in unrounded, is shown in the edit as its rounded dialog value, and after
// OK the dialog reports the rounded number rather than the one it was given; an untouched margin
// takes the same round trip.
TEST_F(PageSetup, MarginsCrossAsDialogValuesAndComeBackAfterAPlainOk)
{
    struct Case {
        TNQXMeasureUnits Units;
        double Left;
        const char* Shown;
        double Back;
    };
    for (const Case& c : {Case{unMillimeters, 10.004, "10.01", 10.01}, Case{unInches, 0.5, "0.5", 0.5},
                          Case{unInches, 0.7501, "0.751", 0.751}}) {
        // Units are set before the dialog is created, so the dialog and the expected
        // UnitsToDialogValue round trip on the last line use the same units.
        Printer.SetUnits(c.Units);
        TNQXPrintPageSetupDialog dialog(nullptr);
        dialog.SetPrinter(&Printer);
        const TNQXDoubleRect m = Printer.Margins().MarginRect();
        dialog.SetMargins({c.Left, m.Top, m.Right, m.Bottom});
        QString shown;
        // The handler runs once the form is shown modally; it reads the edit first and then clicks
        // OK, so Execute returns true.
        WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
            shown = Edit(w, "MarginLeft")->text();
            Click(Child<QPushButton>(w, "OK"));
        });
        ASSERT_TRUE(dialog.Execute(nullptr)) << c.Shown;
        EXPECT_EQ(shown, QString::fromLatin1(c.Shown));
        EXPECT_DOUBLE_EQ(dialog.Margins().Left, c.Back) << c.Shown;
        // Top was never edited, yet it is still expected to come back as its rounded dialog value
        // rather than as the printer's raw top margin.
        EXPECT_DOUBLE_EQ(dialog.Margins().Top, DialogValueToUnits(UnitsToDialogValue(m.Top, c.Units), c.Units));
    }
}

// Header and footer switched off removes those buttons entirely, while the other disable options
// only grey their controls; Help exists only with psoShowHelp. The no-option case also checks
// every caption and the window geometry.
TEST_F(PageSetup, TextsComeFromTheCatalogueAndOptionsShapeTheWindow)
{
    struct Case {
        const char* Name;
        TNQXPageSetupDialogOptions Options;
        std::vector<const char*> Absent;
        std::vector<const char*> Disabled;
    };
    // Every control whose enabled state is checked in each case, unless the case lists it as
    // absent.
    const std::vector<const char*> all = {"PaperSize", "PaperSource", "Portrait", "Landscape", "MarginLeft",
                                          "MarginTop", "MarginRight", "MarginBottom", "Printer", "Header", "Footer"};
    for (const Case& c :
         {Case{"none", 0, {"Help"}, {}},
          Case{"header and footer off", PageSetupOptions({psoDisableHeaderFooter}), {"Header", "Footer", "Help"}, {}},
          Case{"help", PageSetupOptions({psoShowHelp}), {}, {}},
          Case{"margins off", PageSetupOptions({psoDisableMargins}), {"Help"},
               {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"}},
          Case{"orientation off", PageSetupOptions({psoDisableOrientation}), {"Help"}, {"Portrait", "Landscape"}},
          Case{"paper off", PageSetupOptions({psoDisablePaper}), {"Help"}, {"PaperSize", "PaperSource"}},
          Case{"printer off", PageSetupOptions({psoDisablePrinter}), {"Help"}, {"Printer"}}}) {
        TNQXPrintPageSetupDialog dialog(nullptr);
        dialog.SetPrinter(&Printer);
        dialog.SetMargins(Printer.Margins().MarginRect());
        dialog.SetOptions(c.Options);
        WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Page settings")) << c.Name;
            for (const char* name : c.Absent)
                EXPECT_EQ(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << c.Name << " " << name;
            for (const char* name : all) {
                QWidget* child = w->findChild<QWidget*>(QString::fromLatin1(name));
                // Comparing against std::string matches by content; comparing the raw pointers
                // would depend on how string literals happen to be stored.
                if (std::find(c.Absent.begin(), c.Absent.end(), std::string(name)) != c.Absent.end())
                    continue;
                ASSERT_NE(child, nullptr) << c.Name << " " << name;
                // Same content comparison for the disabled list, so a name counts as off only if
                // the case spells it.
                const bool off = std::find_if(c.Disabled.begin(), c.Disabled.end(), [&](const char* d) {
                                     return std::string(d) == name;
                                 }) != c.Disabled.end();
                EXPECT_EQ(child->isEnabled(), !off) << c.Name << " " << name;
            }
            // Captions and geometry are checked only on the plain layout, where no control is
            // missing or disabled.
            if (c.Options == 0) {
                // Every text of the layout, by control id.
                const std::vector<std::pair<int, QString>> texts = {
                    {5001, "&Header"}, {5002, "Foo&ter"}, {1073, "Paper"}, {1089, "&Size"}, {1090, "&Feed"},
                    {1072, "Orientation"}, {1056, "P&ortrait"}, {1057, "&Landscape"}, {1075, "Margins"},
                    {1102, "L&eft:"}, {1103, "&Right:"}, {1104, "&Top:"}, {1105, "&Bottom:"}, {1, "OK"},
                    {2, "Cancel"}, {1026, "&Printer"}};
                // Every child carrying the controlId property is scanned and the last match sets
                // the text, read as a button caption, a label or a group box title; an id with no
                // matching child leaves the text empty and fails.
                for (const auto& [id, text] : texts) {
                    QString shown;
                    for (QWidget* child : w->findChildren<QWidget*>())
                        if (child->property("controlId").toInt() == id) {
                            if (auto* b = qobject_cast<QAbstractButton*>(child))
                                shown = b->text();
                            else if (auto* l = qobject_cast<QLabel*>(child))
                                shown = l->text();
                            else if (auto* g = qobject_cast<QGroupBox*>(child))
                                shown = g->title();
                        }
                    EXPECT_EQ(shown, text) << id;
                }
                // Dialog units: a quarter of the average character width and
                // an eighth of the character height of the dialog's font.
                const QFontMetrics fm(w->font());
                // The 52 letters span twice the average width once divided by 26, so (letters / 26
                // + 1) / 2 rounds the average half up: 364 px gives 14, then 15 / 2 = 7. With bx 7
                // and a 16 px font height the window must be 241 * 7 / 4 = 421 by 260 * 16 / 8 =
                // 520.
                const int letters =
                    fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
                const int bx = (letters / 26 + 1) / 2;
                const int by = fm.height();
                EXPECT_EQ(w->size(), QSize(241 * bx / 4, 260 * by / 8));
                QWidget* cancel = Child<QPushButton>(w, "Cancel");
                // Buttons are placed in the same dialog units as the window: Cancel at 133,241 and
                // Footer at 184,224, both 48 by 14.
                EXPECT_EQ(cancel->geometry(), QRect(133 * bx / 4, 241 * by / 8, 48 * bx / 4, 14 * by / 8));
                EXPECT_EQ(Child<QPushButton>(w, "Footer")->geometry(),
                          QRect(184 * bx / 4, 224 * by / 8, 48 * bx / 4, 14 * by / 8));
                Screenshot(w, QStringLiteral("page_setup"));
            }
            Click(Child<QPushButton>(w, "Cancel"));
        });
        // Every case ends with Cancel, so Execute must report false.
        EXPECT_FALSE(dialog.Execute(nullptr)) << c.Name;
    }
}

// The baseline 20/20/60/100 leaves 130 mm of A4 width and 177 mm of height. Left 150 with right 60
// uses all 210 mm, and top 200 with bottom 100 is 300 mm, more than 297, so both are refused, as
// is a left margin that is not a number.
TEST_F(PageSetup, RefusedMarginsKeepTheWindowOpenAndWriteNothing)
{
    struct Case {
        const char* Field;
        const char* Text;
        const char* Message;
    };
    TNQXPrintPageSetupDialog dialog(nullptr);
    dialog.SetPrinter(&Printer);
    dialog.SetMargins({20, 20, 20, 20});
    std::vector<QString> messages;
    std::vector<bool> stillOpen;
    const std::vector<Case> cases = {
        {"MarginLeft", "abc", "The left margin is not a number."},
        {"MarginLeft", "150", "The left and right margins leave no printable width."},
        {"MarginTop", "200", "The top and bottom margins leave no printable height."},
    };
    // Each step resets all four edits to the valid baseline, spoils one field, arms the message
    // box handler and clicks OK; the step after the last case cancels instead.
    std::function<void(QWidget*, size_t)> step = [&](QWidget* form, size_t i) {
        if (i == cases.size()) {
            Click(Child<QPushButton>(form, "Cancel"));
            return;
        }
        Retype(Edit(form, "MarginLeft"), QStringLiteral("20"));
        Retype(Edit(form, "MarginTop"), QStringLiteral("20"));
        Retype(Edit(form, "MarginRight"), QStringLiteral("60"));
        Retype(Edit(form, "MarginBottom"), QStringLiteral("100"));
        Retype(Edit(form, cases[i].Field), QString::fromLatin1(cases[i].Text));
        // The handler is armed before OK is clicked because the box is modal and the click would
        // not return until the box closes.
        WhenModal(QStringLiteral("QMessageBox"), [&, form, i](QWidget* box) {
            messages.push_back(static_cast<QMessageBox*>(box)->text());
            QTest::keyClick(box, Qt::Key_Return);
            // Queued on the form, so visibility is checked, and the next case typed, only after
            // the box and the OK handling that raised it have returned.
            QTimer::singleShot(0, form, [&, form, i] {
                stillOpen.push_back(form->isVisible());
                step(form, i + 1);
            });
        });
        Click(Child<QPushButton>(form, "OK"));
    };
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) { step(w, 0); });
    EXPECT_FALSE(dialog.Execute(nullptr));
    ASSERT_EQ(messages.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(messages[i], QString::fromLatin1(cases[i].Message));
        EXPECT_TRUE(stillOpen[i]) << i;
    }
    // Refused OKs followed by Cancel leave the margins the dialog was given, not any of the typed
    // values.
    EXPECT_EQ(dialog.Margins(), (TNQXDoubleRect{20, 20, 20, 20}));
}

// SetMargins needs a printer first. The refused rectangles are a negative left, left and right
// adding up to the full 210 mm, and top and bottom adding up to 300 mm, taller than the page; each
// refusal leaves the previous margins in place. Null templates, and Execute without a printer, are
// refused as well.
TEST_F(PageSetup, TheSettersGuardTheirValues)
{
    TNQXPrintPageSetupDialog dialog(nullptr);
    EXPECT_EQ(ErrorText([&] { dialog.SetMargins({10, 10, 10, 10}); }),
              "Printer property should be assigned for this operation");
    dialog.SetPrinter(&Printer);
    dialog.SetMargins({10, 11, 12, 13});
    for (const TNQXDoubleRect& bad :
         {TNQXDoubleRect{-1, 10, 10, 10}, TNQXDoubleRect{110, 10, 100, 10}, TNQXDoubleRect{10, 150, 10, 150}}) {
        EXPECT_EQ(ErrorText([&] { dialog.SetMargins(bad); }), "Bad margins rectangle given");
        EXPECT_EQ(dialog.Margins(), (TNQXDoubleRect{10, 11, 12, 13}));
    }
    EXPECT_EQ(ErrorText([&] { dialog.SetHeaderTemplate(nullptr); }), "Argument can not be nil");
    EXPECT_EQ(ErrorText([&] { dialog.SetFooterTemplate(nullptr); }), "Argument can not be nil");
    TNQXPrintPageSetupDialog unbound(nullptr);
    EXPECT_EQ(ErrorText([&] { unbound.Execute(nullptr); }), "Printer property should be assigned for this operation");
}

// The sample calls its handlers in the order before, page, min, margin and text. A page handler
// that sets its flag replaces the default white page, and an envelope paper size adds the stamp
// and return-address stages.
TEST_F(PageSetup, TheSampleIsPaintedInStagesThatHandlersMayTakeOver)
{
    TNQXPrintPageSetupDialog dialog(nullptr);
    dialog.SetPrinter(&Printer);
    dialog.SetMargins({20, 20, 20, 20});
    std::vector<std::string> stages;
    std::vector<TNQXPageType> types;
    QRect marginRect;
    QRect pageRect;
    // Receives the dialog and the page type of each paint; the first type recorded should be paper
    // and the last envelope.
    dialog.SetOnBeforePaint([&](TNQXPrintPageSetupDialog* s, std::int16_t, TPrinterOrientation, TNQXPageType t, bool&) {
        EXPECT_EQ(s, &dialog);
        stages.push_back("before");
        types.push_back(t);
    });
    dialog.SetOnDrawFullPage([&](TNQXPrintPageSetupDialog*, TCanvas& c, const QRect& r, bool& done) {
        stages.push_back("page");
        pageRect = r;
        c.Brush().SetColor(Qt::red);
        c.FillRect(r);
        done = true; // no white page over it
    });
    dialog.SetOnDrawMinMargin([&](TNQXPrintPageSetupDialog*, TCanvas&, const QRect&, bool&) { stages.push_back("min"); });
    dialog.SetOnDrawMargin([&](TNQXPrintPageSetupDialog*, TCanvas&, const QRect& r, bool&) {
        stages.push_back("margin");
        marginRect = r;
    });
    dialog.SetOnDrawGreekText([&](TNQXPrintPageSetupDialog*, TCanvas&, const QRect&, bool&) { stages.push_back("text"); });
    dialog.SetOnDrawEnvStamp([&](TNQXPrintPageSetupDialog*, TCanvas&, const QRect&, bool&) { stages.push_back("stamp"); });
    dialog.SetOnDrawRetAddress([&](TNQXPrintPageSetupDialog*, TCanvas&, const QRect&, bool&) {
        stages.push_back("address");
    });
    QRgb centre = 0;
    std::vector<std::string> firstPaint;
    QRect marginBefore;
    QRect marginAfter;
    bool envelopeStages = false;
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        QWidget* sample = Child<QWidget>(w, "PageSample");
        // grab paints the sample synchronously, so the stage list and the rectangles are filled as
        // soon as it returns.
        const QImage shot = sample->grab().toImage();
        firstPaint = stages;
        // The pixel at the centre of the page rectangle shows whether the handler's red page
        // survived, or whether a white page was painted over it.
        centre = shot.pixel(pageRect.center());
        marginBefore = marginRect;
        // The sample follows a margin as it is typed.
        Retype(Edit(w, "MarginLeft"), QStringLiteral("60"));
        // Repainting after the edit shows whether the margin rectangle follows the new 60 mm left
        // margin: its left edge should move right while its right edge stays put.
        sample->grab();
        marginAfter = marginRect;
        // An envelope adds the stamp and the return address.
        auto* paper = Child<QComboBox>(w, "PaperSize");
        int dl = -1;
        for (int i = 0; i < paper->count(); ++i)
            if (paper->itemData(i).value<QPageSize>().id() == QPageSize::DLE)
                dl = i;
        EXPECT_GE(dl, 0);
        paper->setFocus();
        // Arrow keys move one item at a time; the loop stops when a key press leaves the index
        // unchanged, so it cannot spin forever, and it is skipped entirely when DL is missing.
        while (dl >= 0 && paper->currentIndex() != dl) {
            const int before = paper->currentIndex();
            QTest::keyClick(paper, paper->currentIndex() < dl ? Qt::Key_Down : Qt::Key_Up);
            if (paper->currentIndex() == before)
                break;
        }
        // Cleared so only the stages of the envelope paint are inspected.
        stages.clear();
        sample->grab();
        envelopeStages = std::find(stages.begin(), stages.end(), "stamp") != stages.end()
                         && std::find(stages.begin(), stages.end(), "address") != stages.end();
        Screenshot(w, QStringLiteral("page_setup_envelope"));
        Click(Child<QPushButton>(w, "Cancel"));
    });
    EXPECT_FALSE(dialog.Execute(nullptr));
    // Only the first five stages are compared, since the sample may repaint and add more entries
    // after them.
    ASSERT_GE(firstPaint.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(firstPaint.begin(), firstPaint.begin() + 5),
              (std::vector<std::string>{"before", "page", "min", "margin", "text"}));
    EXPECT_EQ(QColor(centre), QColor(Qt::red)) << "the handler's page, not the white one";
    EXPECT_EQ(types.front(), ptPaper);
    EXPECT_EQ(types.back(), ptEnvelope);
    EXPECT_GT(marginAfter.left(), marginBefore.left());
    EXPECT_EQ(marginAfter.right(), marginBefore.right());
    EXPECT_TRUE(envelopeStages);
}

// A5 is 148 by 210 mm; landscape swaps the sides, so the printer must report 210 wide and 148
// high, with 0.2 mm allowed for unit conversion.
TEST_F(PageSetup, PaperAndOrientationReachThePrinterOnOk)
{
    TNQXPrintPageSetupDialog dialog(nullptr);
    dialog.SetPrinter(&Printer);
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        auto* paper = Child<QComboBox>(w, "PaperSize");
        const int a5 = [&] {
            for (int i = 0; i < paper->count(); ++i)
                if (paper->itemData(i).value<QPageSize>().id() == QPageSize::A5)
                    return i;
            return -1;
        }();
        ASSERT_GE(a5, 0);
        paper->setFocus();
        while (paper->currentIndex() != a5)
            QTest::keyClick(paper, paper->currentIndex() < a5 ? Qt::Key_Down : Qt::Key_Up);
        Click(Child<QRadioButton>(w, "Landscape"));
        Click(Child<QPushButton>(w, "OK"));
    });
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(Printer.Orientation(), poLandscape);
    EXPECT_NEAR(Printer.PageWidthFullUnits(), 210, 0.2);
    EXPECT_NEAR(Printer.PageHeightFullUnits(), 148, 0.2);
}

// Everything done inside the window is thrown away by Cancel, even a header edit already confirmed
// in its own editor, yet listeners are still refreshed once.
TEST_F(PageSetup, ACancelledPageSetupKeepsEverythingAndRefreshesOnce)
{
    const TStringList header(DemoHeader());
    Printer.Header().SetTemplate(&header);
    Printer.Margins().SetMarginRect({15, 16, 17, 18});
    const QString headerBefore = Printer.Header().Template().Text();
    const QString footerBefore = Printer.Footer().Template().Text();
    TCountingListener listener;
    Printer.AddListener(&listener);
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        Retype(Edit(w, "MarginLeft"), QStringLiteral("40"));
        // The header edited and confirmed in the editor ...
        WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* editor) {
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit page header"));
            auto* edit = Child<QTextEdit>(editor, "RichEdit");
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(edit, QStringLiteral(" changed"));
            Click(Child<QPushButton>(editor, "btnOk"));
            // ... then the page setup cancelled.
            QTimer::singleShot(0, w, [w] { Click(Child<QPushButton>(w, "Cancel")); });
        });
        Click(Child<QPushButton>(w, "Header"));
    });
    EXPECT_FALSE(Printer.ExecPageSetupDlg());
    EXPECT_EQ(Printer.Margins().MarginRect(), (TNQXDoubleRect{15, 16, 17, 18}));
    EXPECT_EQ(Printer.Header().Template().Text(), headerBefore);
    EXPECT_EQ(Printer.Footer().Template().Text(), footerBefore);
    EXPECT_EQ(listener.Refreshes, 1);
    Printer.RemoveListener(&listener);
}

// With OK the printer takes the typed margin, 40.5 mm being 4050 hundredths and so exact, together
// with the header as edited.
TEST_F(PageSetup, AConfirmedPageSetupStoresMarginsAndTheEditedHeader)
{
    const TStringList header(DemoHeader());
    Printer.Header().SetTemplate(&header);
    TCountingListener listener;
    Printer.AddListener(&listener);
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        Retype(Edit(w, "MarginLeft"), QStringLiteral("40.5"));
        WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* editor) {
            auto* edit = Child<QTextEdit>(editor, "RichEdit");
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(edit, QStringLiteral(" of [PagesCount]"));
            Click(Child<QPushButton>(editor, "btnOk"));
            QTimer::singleShot(0, w, [w] { Click(Child<QPushButton>(w, "OK")); });
        });
        Click(Child<QPushButton>(w, "Header"));
    });
    EXPECT_TRUE(Printer.ExecPageSetupDlg());
    EXPECT_DOUBLE_EQ(Printer.Margins().Left(), 40.5);
    // trimmed drops the line end that the template's plain text carries after its last paragraph.
    EXPECT_EQ(Printer.Header().Template().Text().trimmed(), QStringLiteral("[Title] page [Page] of [PagesCount]"));
    EXPECT_EQ(listener.Refreshes, 1);
    Printer.RemoveListener(&listener);
}

// The callback gets the base dialog type, already filled from the printer's margins and not yet
// shown; options set inside it still shape the window, so the Header button must be absent.
TEST_F(PageSetup, AConfigurationCallbackRunsOnceOnTheFilledDialogBeforeItShows)
{
    Printer.Margins().SetMarginRect({21, 22, 23, 24});
    int calls = 0;
    // Starts true so that a window that never appears cannot pass the final check.
    bool headerButton = true;
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        headerButton = w->findChild<QPushButton*>(QStringLiteral("Header")) != nullptr;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Page settings"));
        Click(Child<QPushButton>(w, "Cancel"));
    });
    Printer.ExecPageSetupDlg([&](TNQXPrintBaseDialog* d) {
        ++calls;
        auto* page = dynamic_cast<TNQXPrintPageSetupDialog*>(d);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Margins(), (TNQXDoubleRect{21, 22, 23, 24}));
        page->SetOptions(PageSetupOptions({psoDisableHeaderFooter}));
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(headerButton);
}

// A printer confirmed through the Printer button, with landscape chosen there, must show up in the
// page setup window itself: landscape checked and a refilled paper list.
TEST_F(PageSetup, APrinterChosenThroughThePrinterButtonRefillsTheWindow)
{
    TNQXPrintPageSetupDialog dialog(nullptr);
    dialog.SetPrinter(&Printer);
    bool landscapeShown = false;
    int paperCount = 0;
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        WhenModal(QStringLiteral("PrinterSetupForm"), [&, w](QWidget* setup) {
            Click(Child<QRadioButton>(setup, "Landscape"));
            Click(Child<QPushButton>(setup, "OK"));
            // Queued so the page setup window is inspected only after the printer setup window has
            // closed and handed control back.
            QTimer::singleShot(0, w, [&, w] {
                landscapeShown = Child<QRadioButton>(w, "Landscape")->isChecked();
                paperCount = Child<QComboBox>(w, "PaperSize")->count();
                Click(Child<QPushButton>(w, "OK"));
            });
        });
        Click(Child<QPushButton>(w, "Printer"));
    });
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_TRUE(landscapeShown);
    EXPECT_GT(paperCount, 1);
    EXPECT_EQ(Printer.Orientation(), poLandscape);
}

TEST_F(PageSetup, CentredOnTheScreenWhenAskedTo)
{
    TNQXPrintPageSetupDialog dialog(nullptr);
    dialog.SetPrinter(&Printer);
    dialog.SetDlgPosition(rdpScreen);
    QRect frame;
    QRect area;
    // A non-null sentinel, so the check that the dialog has no parent fails if the handler never
    // runs.
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        frame = w->geometry();
        area = w->screen()->availableGeometry();
        parent = w->parentWidget();
        Click(Child<QPushButton>(w, "Cancel"));
    });
    QWidget owner;
    owner.show();
    // Even with a shown owner passed in, a screen-placed dialog ends up with no parent and centred
    // on the available area, within 2 px for rounding.
    EXPECT_FALSE(dialog.Execute(&owner));
    EXPECT_EQ(parent, nullptr) << "a screen-placed dialog has no owner window";
    ASSERT_TRUE(area.isValid());
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 2);
}

// A CUPS queue whose A4 sheet has half an inch it cannot print on each side.
TEST(PageSetupOnCups, AMarginBelowThePrintersMinimumIsRefusedInTheWindow)
{
    // The queue is named by the environment; without it the test is skipped rather than failed.
    const QString queue = qEnvironmentVariable("PRINTVANE_CUPS_MARGIN_PRINTER");
    if (queue.isEmpty())
        GTEST_SKIP() << "no CUPS printer with unprintable edges (run as root through ./run test)";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TNQXPrinter printer(nullptr);
    const int index = int(printer.GetSysPrinter().Printers().indexOf(queue));
    ASSERT_GE(index, 0);
    printer.GetSysPrinter().SetPrinterIndex(index);
    printer.SetUnits(unMillimeters);
    printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    const TNQXDoubleRect min = printer.MinMarginsUnits();
    // Half an inch is 12.7 mm, so a minimum above 12 confirms the queue really has the unprintable
    // edges this test needs.
    ASSERT_GT(min.Left, 12.0);
    // The dialog's setter raises each margin to the minimum.
    TNQXPrintPageSetupDialog dialog(nullptr);
    dialog.SetPrinter(&printer);
    // Straight after SetPrinter the dialog's margins already sit at or above the printer's
    // minimum.
    EXPECT_GE(dialog.Margins().Left, min.Left);
    // 20 mm on each side is above the minimum, so the setter accepts it as given.
    dialog.SetMargins({20, 20, 20, 20});
    QString message;
    bool stillOpen = false;
    WhenModal(QStringLiteral("PageSetupForm"), [&](QWidget* w) {
        // 5 mm is below the roughly 12.7 mm the queue can print to, so OK must be refused with a
        // message while the window stays open.
        Retype(w->findChild<QLineEdit*>(QStringLiteral("MarginLeft")), QStringLiteral("5"));
        WhenModal(QStringLiteral("QMessageBox"), [&, w](QWidget* box) {
            message = static_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
            QTimer::singleShot(0, w, [&, w] {
                stillOpen = w->isVisible();
                Click(Child<QPushButton>(w, "Cancel"));
            });
        });
        Click(Child<QPushButton>(w, "OK"));
    });
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_TRUE(message.startsWith(QStringLiteral("The left margin is smaller than the printer allows ("))) << message.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.Margins(), (TNQXDoubleRect{20, 20, 20, 20}));
    // This test has no fixture, so it restores the C locale itself.
    QLocale::setDefault(QLocale::c());
}
