/*
 * Tests the printer's file device: selecting it with a resolution gives an A4 sheet with no
 * unprintable edges, and it refuses a zero resolution and refuses to start a document. Orientation
 * and copies change as they would on a real printer and go back to their defaults when the device
 * is selected again by index. The mode block from GetPrinter selects the device by name in another
 * printer through SetPrinter, and a CUPS queue named in the environment can replace it. Each test
 * builds its own TPrinter.
 */
#include "../../support/TestSupport.h"

#include "platform/object/Exception.h"
#include "platform/printer/Printer.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {
// A4 at the given resolution; the toolkit keeps page sizes in whole points
// (595 x 842).
int A4WidthPixels(int ADpi) { return int(595.0 / 72.0 * ADpi); }
// int() truncates: at 300 dpi the width is 595 / 72 * 300 = 2479.17, so 2479, and the height is
// 842 / 72 * 300 = 3508.33, so 3508. The tests allow one pixel either way for the device's own
// rounding.
int A4HeightPixels(int ADpi) { return int(842.0 / 72.0 * ADpi); }
} // namespace

TEST(PrinterFileDevice, IsAnA4SheetWithoutEdgesAtTheChosenResolution)
{
    // Two resolutions show that the capabilities scale with the chosen dpi rather than being
    // fixed.
    for (int dpi : {300, 600}) {
        TPrinter printer;
        printer.SelectFileDevice(dpi);
        // ASSERT rather than EXPECT, because at() below would throw on a negative index.
        ASSERT_GE(printer.PrinterIndex(), 0);
        EXPECT_EQ(printer.Printers().at(printer.PrinterIndex()), TPrinter::FileDeviceName());
        EXPECT_TRUE(printer.IsFileDevice());
        const TDeviceCaps caps = printer.DeviceCaps();
        EXPECT_EQ(caps.LogPixelsX, dpi);
        EXPECT_EQ(caps.LogPixelsY, dpi);
        EXPECT_NEAR(caps.PhysicalWidthPixels, A4WidthPixels(dpi), 1);
        EXPECT_NEAR(caps.PhysicalHeightPixels, A4HeightPixels(dpi), 1);
        // A printable area equal to the sheet, with zero offsets, is what "without edges" means
        // here.
        EXPECT_EQ(caps.HorzResPixels, caps.PhysicalWidthPixels);
        EXPECT_EQ(caps.VertResPixels, caps.PhysicalHeightPixels);
        EXPECT_EQ(caps.PhysicalOffsetXPixels, 0);
        EXPECT_EQ(caps.PhysicalOffsetYPixels, 0);
        EXPECT_EQ(printer.DeviceMode().DeviceName, TPrinter::FileDeviceName());
    }
}

TEST(PrinterFileDevice, RefusesDocumentsAndBadResolutions)
{
    TPrinter printer;
    // After the throw, the same printer still accepts a valid resolution.
    EXPECT_THROW(printer.SelectFileDevice(0), EPrinter);
    printer.SelectFileDevice(300);
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_FALSE(printer.Printing());
}

TEST(PrinterFileDevice, SettingsChangeLikeAPrintersAndDefaultsComeBackOnReselection)
{
    TPrinter printer;
    printer.SelectFileDevice(600);
    const TDeviceCaps portrait = printer.DeviceCaps();
    printer.SetOrientation(poLandscape);
    printer.SetCopies(3);
    // Landscape swaps the sheet's sides, so the new width is the portrait height.
    EXPECT_EQ(printer.DeviceCaps().PhysicalWidthPixels, portrait.PhysicalHeightPixels);
    EXPECT_EQ(printer.Copies(), 3);

    printer.Refresh(); // the device stays listed and selected
    const int index = printer.PrinterIndex();
    ASSERT_GE(index, 0);
    // Index -1 leaves no device selected, and DeviceCaps then throws.
    printer.SetPrinterIndex(-1);
    EXPECT_FALSE(printer.IsFileDevice());
    EXPECT_THROW(printer.DeviceCaps(), EPrinter);
    printer.SetPrinterIndex(index);
    // Orientation and copies reset on reselection, while the 600 dpi chosen earlier is kept.
    EXPECT_EQ(printer.Orientation(), poPortrait);
    EXPECT_EQ(printer.Copies(), 1);
    EXPECT_EQ(printer.DeviceCaps().LogPixelsX, 600);
}

TEST(PrinterFileDevice, DeviceModeBlocksSelectItByName)
{
    TPrinter source;
    source.SelectFileDevice(600);
    source.SetOrientation(poLandscape);
    QString device, driver, port;
    QByteArray mode;
    source.GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, TPrinter::FileDeviceName());

    TPrinter target;
    target.SelectFileDevice(600);
    // The target is set to portrait first, so landscape afterwards can only come from the source's
    // mode block.
    target.SetOrientation(poPortrait);
    target.SetPrinter(device, driver, port, mode);
    EXPECT_TRUE(target.IsFileDevice());
    EXPECT_EQ(target.Orientation(), poLandscape);
}

TEST(PrinterFileDevice, AQueueCanBeSelectedAgainAfterIt)
{
    const QString queue = qEnvironmentVariable("PRINTVANE_CUPS_PRINTER");
    if (queue.isEmpty())
        GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
    TPrinter printer;
    printer.SelectFileDevice(300);
    // The driver, port and mode are empty, so the queue is selected by its name alone.
    printer.SetPrinter(queue, QString(), QString(), QByteArray());
    EXPECT_FALSE(printer.IsFileDevice());
    EXPECT_EQ(printer.DeviceMode().DeviceName, queue);
    EXPECT_EQ(printer.Printers().at(printer.PrinterIndex()), queue);
}
