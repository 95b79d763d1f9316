/*
 * Tests TNQXPrinterBase with no system printer selected, where it falls back to A4 at 300 dpi with
 * 20 mm and 10 mm device minimum margins. The tests cover its geometry and conversions, the error
 * text of operations that need a printer, changes of units sent to listeners once per
 * BeginUpdate/EndUpdate batch, and listener registration together with the order of listeners and
 * OnChange. The fixture sets a UK English locale so that unAuto resolves to millimetres, and
 * restores the C locale afterwards. One test reads a real CUPS printer and is skipped unless
 * PRINTVANE_CUPS_PRINTER is set.
 */
#include "../support/TestSupport.h"

#include "engine/NQXPrinterBase.h"
#include "foundation/NQXPrintConst.h"
#include "platform/printer/Printer.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace printvane;

namespace {

class TRecordingListener : public TNQXPrinterListener {
public:
    std::vector<TNQXPrinterChangeKinds> Calls;
    // Keeps each change set it receives, so a test can check both how many notifications came and
    // what each one carried.
    void Refresh(TNQXPrinterChangeKinds AChanges) override { Calls.push_back(AChanges); }
};

// A printer base that has lost its system printer: it works on the defaults.
struct NoPrinter : ::testing::Test {
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Index -1 selects no system printer, and the update that follows reloads the printer
        // information from the defaults.
        Printer.GetSysPrinter().SetPrinterIndex(-1);
        Printer.UpdatePrinterInfo(0);
    }
    // Restores the C locale so that later tests do not inherit the metric UK one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    TNQXPrinterBase Printer{nullptr};
};

} // namespace

TEST_F(NoPrinter, DefaultsAreA4At300Dpi)
{
    EXPECT_FALSE(Printer.IsSysPrinterValid());
    EXPECT_EQ(Printer.RealUnits(), unMillimeters);
    EXPECT_EQ(Printer.PageWidthFullUnits(), 210.0);
    EXPECT_EQ(Printer.PageHeightFullUnits(), 297.0);
    // 210 mm at 300 dpi is 2480.3 pixels and 297 mm is 3507.9, so the full page comes to 2480 ×
    // 3508.
    EXPECT_EQ(Printer.PageWidthFullPixels(), 2480);
    EXPECT_EQ(Printer.PageHeightFullPixels(), 3508);
    EXPECT_EQ(Printer.PixPerUnitX(), 300 / 25.4);
    EXPECT_EQ(Printer.MinMarginsUnits(), (TNQXDoubleRect{20, 10, 20, 10}));
    QRect px;
    // setCoords stores the four margin amounts as the rectangle's coordinates: 20 mm is 236.2
    // pixels and 10 mm is 118.1, both rounded down here.
    px.setCoords(236, 118, 236, 118);
    EXPECT_EQ(Printer.MinMarginsPixels(), px);
    EXPECT_EQ(Printer.Orientation(), poPortrait);
    // Printable area of the base: the full page minus the device minimum.
    Printer.UpdatePrinterInfo(0);
    // 210 − 20 − 20 = 170 mm across, and in height 297 − 10 − 10 = 277 mm.
    EXPECT_EQ(Printer.PageWidthPrintableUnits(), 170.0);
    EXPECT_EQ(Printer.PageHeightPrintablePixels(), Printer.UnitsToPixelsY(277.0));
}

TEST_F(NoPrinter, PrinterOperationsRaiseTheInvalidPrinterText)
{
    const QString text = QStringLiteral("Invalid (or not set) default system printer");
    QByteArray mode, names;
    // Each operation must throw ENQXPrintvaneError with the invalid-printer text; reaching
    // ADD_FAILURE means the call returned normally.
    for (auto op : std::initializer_list<std::function<void()>>{
             [&] { Printer.GetPrinterInfo(unMillimeters); }, [&] { Printer.GetPrinter(mode, names); },
             [&] { Printer.SetPrinter(mode, names); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const ENQXPrintvaneError& e) {
            EXPECT_EQ(e.Message(), text);
        }
    }
}

TEST_F(NoPrinter, UnitsChangeConvertsAndNotifiesOncePerBatch)
{
    TRecordingListener listener;
    Printer.AddListener(&listener);
    const double ppmm = Printer.PixPerUnitX();
    Printer.BeginUpdate();
    Printer.SetUnits(unInches);
    // Inside a batch the change is held back from listeners until EndUpdate(true) sends it once.
    EXPECT_TRUE(listener.Calls.empty());
    Printer.EndUpdate(true);
    ASSERT_EQ(listener.Calls.size(), 1u);
    EXPECT_TRUE(listener.Calls[0] & ChangeKinds({pcUnits}));
    // A unit is now an inch, 25.4 mm, so there are 25.4 times as many pixels per unit.
    EXPECT_DOUBLE_EQ(Printer.PixPerUnitX(), ppmm * 25.4);
    EXPECT_DOUBLE_EQ(Printer.PageWidthFullUnits(), 210 / 25.4);
    EXPECT_EQ(Printer.PendingChanges(), 0);

    // unAuto picks its units from the locale, which SetUp made metric.
    Printer.SetUnits(unAuto); // metric locale: back to millimetres
    EXPECT_EQ(Printer.RealUnits(), unMillimeters);
    EXPECT_EQ(listener.Calls.size(), 2u);
    Printer.SetUnits(unAuto); // unchanged: nobody told
    EXPECT_EQ(listener.Calls.size(), 2u);
    Printer.RemoveListener(&listener);
}

TEST_F(NoPrinter, BadUnitsAreRefusedBeforeAnyChange)
{
    Printer.SetUnits(unInches);
    // Values 0, 4 and 255 are outside the units the code accepts; each refusal must leave the
    // earlier units unchanged.
    for (int bad : {0, 4, 255}) {
        EXPECT_THROW(Printer.SetUnits(static_cast<TNQXUnits>(bad)), ENQXPrintvaneError);
        EXPECT_EQ(Printer.Units(), unInches);
        EXPECT_THROW(Printer.UnitsToUnits(static_cast<TNQXUnits>(bad), unInches, 1.0), ENQXPrintvaneError);
        EXPECT_THROW(TNQXPrinterBase::GetDefaultPrinterInfo(static_cast<TNQXUnits>(bad)), ENQXPrintvaneError);
    }
}

TEST_F(NoPrinter, ListenersAreKeptOnceAndRemovedOnlyWhenPresent)
{
    TRecordingListener a, b;
    Printer.AddListener(&a);
    // Adding the same listener twice throws, and the first registration stays, so a later change
    // reaches a only once.
    Printer.AddListener(&b);
    try {
        Printer.AddListener(&a);
        FAIL();
    } catch (const ENQXPrintvaneError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Given listener already exists in listeners collection"));
    }
    Printer.SetTitle(QStringLiteral("T"));
    EXPECT_EQ(a.Calls.size(), 1u); // one entry: told once
    EXPECT_EQ(b.Calls.size(), 1u);
    EXPECT_EQ(a.Calls[0], ChangeKinds({pcPrintableArea}));
    // Setting the title it already has sends no notification.
    Printer.SetTitle(QStringLiteral("T"));
    EXPECT_EQ(a.Calls.size(), 1u);
    Printer.RemoveListener(&a);
    try {
        // Removing a listener that is no longer registered throws rather than doing nothing.
        Printer.RemoveListener(&a);
        FAIL();
    } catch (const ENQXPrintvaneError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Given listener not found"));
    }
    Printer.RemoveListener(&b);
}

TEST_F(NoPrinter, OnChangeFollowsTheListeners)
{
    std::vector<std::string> order;
    struct L : TNQXPrinterListener {
        std::vector<std::string>* Order;
        void Refresh(TNQXPrinterChangeKinds) override { Order->push_back("listener"); }
    } listener;
    listener.Order = &order;
    Printer.AddListener(&listener);
    Printer.SetOnChange([&](TObject*) { order.push_back("OnChange"); });
    Printer.SetTitle(QStringLiteral("x"));
    // Listeners are told first and OnChange runs after them.
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "OnChange"}));
    Printer.RemoveListener(&listener);
}

TEST(PrinterBaseConversions, FollowTheRulesWithTheCurrentInformation)
{
    TNQXPrinterBase printer(nullptr);
    printer.GetSysPrinter().SetPrinterIndex(-1);
    printer.UpdatePrinterInfo(0);
    // 10 mm × 11.811 pixels per mm is 118.11, which gives 118 pixels.
    EXPECT_EQ(printer.UnitsToPixelsX(10.0), 118); // 118.11 px
    // Going back, 118 / 11.811 is about 9.991 mm.
    EXPECT_NEAR(printer.PixelsToUnitsY(118), 9.99, 0.01);
    const QRect r = printer.UnitsToPixelsRect({20, 10, 20, 10});
    EXPECT_EQ(r.left(), 236);
    EXPECT_EQ(r.top(), 118);
    EXPECT_EQ(printer.PixelsToUnitsRect(r).Left, 236 / (300 / 25.4));
    // 25.4 mm and 50.8 mm convert to exactly 1 and 2 inches.
    EXPECT_EQ(printer.UnitsToUnitsRect(unMillimeters, unInches, {25.4, 0, 0, 50.8}), (TNQXDoubleRect{1, 0, 0, 2}));
    EXPECT_DOUBLE_EQ(printer.GetDefaultMargins().Left, 20.0);
}

// With the CUPS PDF printer the geometry comes from the device.
TEST(PrinterBaseOnCups, ReadsA4FromTheDevice)
{
    if (qEnvironmentVariableIsEmpty("PRINTVANE_CUPS_PRINTER"))
        GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TNQXPrinterBase printer(nullptr);
    ASSERT_TRUE(printer.IsSysPrinterValid());
    const TNQXPrinterInfo info = printer.PrinterInfo();
    EXPECT_EQ(info.SystemUnits, unMillimeters);
    // The device's full page plus its minimum margins on each side must come to A4 within 0.2 mm.
    const double widthMm = info.PageWidthFullUnits + info.MinMarginsUnits.Left + info.MinMarginsUnits.Right;
    const double heightMm = info.PageHeightFullUnits + info.MinMarginsUnits.Top + info.MinMarginsUnits.Bottom;
    EXPECT_NEAR(widthMm, 210.0, 0.2);
    EXPECT_NEAR(heightMm, 297.0, 0.2);
    // Whole hundredths of a millimetre.
    EXPECT_DOUBLE_EQ(info.PageWidthFullUnits * 100, std::nearbyint(info.PageWidthFullUnits * 100));
    QByteArray mode, names;
    printer.GetPrinter(mode, names);
    ASSERT_FALSE(mode.isEmpty());
    ASSERT_FALSE(names.isEmpty());
    // Passing back the mode and names that GetPrinter returned must leave the page size in pixels
    // unchanged.
    printer.SetPrinter(mode, names);
    EXPECT_EQ(printer.PrinterInfo().PageWidthFullPixels, info.PageWidthFullPixels);
    QLocale::setDefault(QLocale::c());
}
