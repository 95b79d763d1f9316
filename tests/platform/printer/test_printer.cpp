/*
 * Tests the printer layer in three groups. Two binary blocks are checked byte by byte and
 * round-tripped: a DEVNAMES block of three UTF-16 names reached by word offsets, and a device-mode
 * block with a 48-byte header followed by the device and form names. A TPrinter with no queue
 * selected must refuse every call with EPrinter, and the process-wide current printer must swap
 * and restore. The CupsPrinter fixture then selects a real CUPS queue named by environment
 * variables, checks its capabilities and settings, and prints a PDF that poppler tools inspect.
 * Without those variables, those tests skip.
 */
#include "platform/graphics/Canvas.h"
#include "platform/printer/DevNames.h"
#include "platform/printer/DeviceMode.h"
#include "platform/object/Exception.h"
#include "platform/printer/Printer.h"

#include "../../support/TestSupport.h"

#include <QImage>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace printvane;

using testsupport::HaveTool;
using testsupport::RunTool;
using testsupport::UniqueJobTitle;
using testsupport::WaitForCupsPdf;

namespace {

// Reads an unsigned 16-bit little-endian value at a byte offset; the offset plus two must lie
// within the block.
int Word(const QByteArray& ABlock, int AByteOffset)
{
    return qFromLittleEndian<quint16>(ABlock.constData() + AByteOffset);
}

// ---------------------------------------------------------------- DEVNAMES

struct TNamesCase {
    QString Driver, Device, Port;
};

TEST(DevNames, LayoutAndRoundTrip)
{
    // The cases cover all-empty names, non-ASCII text and a character outside the basic plane.
    // QString stores that character as two UTF-16 units, so size() still counts the block's words.
    const TNamesCase cases[] = {
        {QStringLiteral("drv"), QStringLiteral("Dev"), QStringLiteral("P")},
        {QString(), QString(), QString()},
        {QStringLiteral("Generic CUPS-PDF Printer"), QStringLiteral("Drucker \u00fc\u20ac"), QString()},
        {QString(), QStringLiteral("\U0001F5A8 queue"), QStringLiteral("ipp://host/q")},
    };
    for (const TNamesCase& c : cases) {
        SCOPED_TRACE(c.Device.toStdString());
        const QByteArray block = BuildDevNames(c.Driver, c.Device, c.Port);
        const int drv = c.Driver.size(), dev = c.Device.size(), port = c.Port.size();
        // Four header words, then each name with a zero terminator, all in UTF-16. For drv, Dev
        // and P that is (3+3+1+3)*2+8 = 28 bytes.
        ASSERT_EQ(block.size(), (dev + drv + port + 3) * 2 + 8);
        // Offsets count 16-bit words from the start of the block. The driver starts at 4, and each
        // later name starts one past the previous name's terminator. For drv, Dev and P the device
        // lies at 8 and the port at 12.
        EXPECT_EQ(Word(block, 0), 4);
        EXPECT_EQ(Word(block, 2), 4 + drv + 1);
        EXPECT_EQ(Word(block, 4), 4 + drv + 1 + dev + 1);
        // The fourth word is the default flag, which BuildDevNames leaves at 0.
        EXPECT_EQ(Word(block, 6), 0);
        // Every name ends in its terminator, the block in the port's.
        EXPECT_EQ(Word(block, (4 + drv) * 2), 0);
        EXPECT_EQ(Word(block, (4 + drv + 1 + dev) * 2), 0);
        EXPECT_EQ(Word(block, block.size() - 2), 0);
        if (drv > 0) {
            EXPECT_EQ(Word(block, 8), c.Driver.at(0).unicode());
        }

        const TDevNames names = ReadDevNames(block);
        EXPECT_EQ(names.Driver, c.Driver);
        EXPECT_EQ(names.Device, c.Device);
        EXPECT_EQ(names.Output, c.Port);
        EXPECT_EQ(names.Default, 0);
    }
}

TEST(DevNames, ReadsOffsetsAsGivenByOtherWriters)
{
    // A writer may order the names differently and set the default flag.
    QByteArray block(2 * (4 + 2 + 2 + 2), '\0');
    // The header gives the driver at 9, the device at 4, the port at 7 and a default flag of 1.
    // Words 4 and 5 spell DV and 6 ends it, 7 is P and 8 ends it, and 9 is R, ended by the two
    // appended bytes.
    const quint16 words[] = {9, 4, 7, 1, 'D', 'V', 0, 'P', 0, 'R'};
    for (int i = 0; i < 10; ++i)
        qToLittleEndian<quint16>(words[i], block.data() + 2 * i);
    block.append(2, '\0');
    const TDevNames names = ReadDevNames(block);
    EXPECT_EQ(names.Device, QStringLiteral("DV"));
    EXPECT_EQ(names.Output, QStringLiteral("P"));
    EXPECT_EQ(names.Driver, QStringLiteral("R"));
    EXPECT_EQ(names.Default, 1);
}

TEST(DevNames, MalformedBlocksAreRefused)
{
    // For d, e and p the good block is (1+1+1+3)*2+8 = 20 bytes, or 10 words.
    const QByteArray good = BuildDevNames(QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("p"));
    auto withWord = [&](int AByteOffset, quint16 AValue) {
        QByteArray b = good;
        qToLittleEndian<quint16>(AValue, b.data() + AByteOffset);
        return b;
    };
    // Refused blocks: an empty one, six bytes that cannot hold the header, a device offset of 200
    // words in a 10-word block, a driver offset pointing into the header, and a last name that
    // lacks its terminator.
    const QByteArray bad[] = {
        QByteArray(),
        good.left(6),
        withWord(2, 200),              // device offset past the end
        withWord(0, 2),                // driver offset inside the header
        good.left(good.size() - 2),    // port without its terminator
    };
    for (const QByteArray& b : bad)
        EXPECT_THROW(ReadDevNames(b), EPrinter) << b.toHex().toStdString();
}

// ------------------------------------------------------------- device mode

TDeviceMode SampleMode()
{
    // Sets each field the layout test reads, with a device name that holds characters beyond
    // ASCII.
    TDeviceMode m;
    m.DeviceName = QStringLiteral("Queue \u00e9\u4e2d");
    m.PaperSize = QPageSize::A5;
    m.PaperWidthTenthsMm = 1480;
    m.PaperLengthTenthsMm = 2100;
    m.FormName = QStringLiteral("A5");
    m.Landscape = true;
    m.Copies = 7;
    m.Collate = true;
    m.Duplex = TDuplexMode::ShortEdge;
    m.ResolutionDpi = 600;
    m.Source = TPaperSource::Manual;
    m.Color = false;
    return m;
}

TEST(DeviceMode, LayoutIsTheDocumentedOne)
{
    const TDeviceMode m = SampleMode();
    const QByteArray b = EncodeDeviceMode(m);
    const int n = m.DeviceName.size(), f = m.FormName.size();
    // A 48-byte header, then the device and form names in UTF-16 with no terminators. Here the
    // names are 8 and 2 units long, giving 48 + 20 = 68 bytes.
    ASSERT_EQ(b.size(), 48 + 2 * (n + f));
    // The signature comes first, then version 1 and the header size as 16-bit words, then the
    // total size as a 32-bit value equal to the block's length.
    EXPECT_EQ(b.left(4), QByteArray("PVDM"));
    EXPECT_EQ(Word(b, 4), 1);
    EXPECT_EQ(Word(b, 6), 48);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 8), b.size());
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 12), int(QPageSize::A5));
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 16), 1480);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 20), 2100);
    // The orientation word is 2 for landscape, then copies 7, collate 1 and duplex 3 for
    // ShortEdge. The dpi is 32-bit at offset 32, followed by the source and the colour word, which
    // is 1 for Color false.
    EXPECT_EQ(Word(b, 24), 2);
    EXPECT_EQ(Word(b, 26), 7);
    EXPECT_EQ(Word(b, 28), 1);
    EXPECT_EQ(Word(b, 30), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 32), 600);
    EXPECT_EQ(Word(b, 36), int(TPaperSource::Manual));
    EXPECT_EQ(Word(b, 38), 1);
    // The name lengths count UTF-16 units. Bytes 44 to 47 are not read here, and the form name
    // follows the device name, which starts at byte 48.
    EXPECT_EQ(Word(b, 40), n);
    EXPECT_EQ(Word(b, 42), f);
    EXPECT_EQ(Word(b, 48), m.DeviceName.at(0).unicode());
    EXPECT_EQ(Word(b, 48 + 2 * n), 'A');
}

TEST(DeviceMode, RoundTrips)
{
    TDeviceMode plain;
    plain.DeviceName = QStringLiteral("p");
    // A mode with every field set, one with only a name, and a default-made mode must all decode
    // back equal.
    const TDeviceMode modes[] = {SampleMode(), plain, TDeviceMode{}};
    for (const TDeviceMode& m : modes)
        EXPECT_EQ(DecodeDeviceMode(EncodeDeviceMode(m)), m);
}

TEST(DeviceMode, MalformedBlocksAreRefused)
{
    const QByteArray good = EncodeDeviceMode(SampleMode());
    auto patch16 = [&](int AOffset, quint16 AValue) {
        QByteArray b = good;
        qToLittleEndian<quint16>(AValue, b.data() + AOffset);
        return b;
    };
    // Each case changes one thing in an otherwise good block: its length, the signature, the
    // version or header size, a name length that runs past the end, or a field set to a value the
    // decoder refuses.
    struct TCase {
        const char* Why;
        QByteArray Block;
    } cases[] = {
        {"empty", QByteArray()},
        {"shorter than the header", good.left(40)},
        {"truncated name", good.left(good.size() - 2)},
        {"trailing bytes", good + QByteArray(2, '\0')},
        {"signature", QByteArray("XVDM") + good.mid(4)},
        {"version", patch16(4, 2)},
        {"fixed size", patch16(6, 52)},
        {"name length beyond the block", patch16(40, 200)},
        {"orientation", patch16(24, 3)},
        {"no copies", patch16(26, 0)},
        {"collate", patch16(28, 2)},
        {"duplex", patch16(30, 0)},
        {"source", patch16(36, 13)},
        {"colour", patch16(38, 0)},
    };
    for (const TCase& c : cases)
        EXPECT_THROW(DecodeDeviceMode(c.Block), EPrinter) << c.Why;
    // The encoder also refuses a mode with no copies.
    EXPECT_THROW(EncodeDeviceMode([] { TDeviceMode m; m.Copies = 0; return m; }()), EPrinter);
}

// ------------------------------------------------- printer without a printer

TEST(Printer, NoSelectedPrinterIsNotUsable)
{
    TPrinter printer;
    // With the index at -1 no printer is selected, and every call below must refuse to work.
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), -1);
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Copies", [&] { printer.Copies(); }},
        {"SetCopies", [&] { printer.SetCopies(2); }},
        {"Orientation", [&] { printer.Orientation(); }},
        {"SetOrientation", [&] { printer.SetOrientation(poLandscape); }},
        {"LOGPIXELSX", [&] { printer.GetDeviceCaps(TDeviceCap::LogPixelsX); }},
        {"HORZRES", [&] { printer.GetDeviceCaps(TDeviceCap::HorzRes); }},
        {"PHYSICALHEIGHT", [&] { printer.GetDeviceCaps(TDeviceCap::PhysicalHeight); }},
        {"DeviceCaps", [&] { printer.DeviceCaps(); }},
        {"PageWidth", [&] { printer.PageWidthPixels(); }},
        {"DeviceMode", [&] { printer.DeviceMode(); }},
        {"SetDeviceMode", [&] { printer.SetDeviceMode(TDeviceMode{}); }},
        {"GetPrinter", [&] {
             QString a, b, c;
             QByteArray d;
             printer.GetPrinter(a, b, c, d);
         }},
        {"SetPrinter unknown", [&] {
             printer.SetPrinter(QStringLiteral("no such queue \u00e4"), QString(), QString(), QByteArray());
         }},
        {"BeginDoc", [&] { printer.BeginDoc(); }},
        {"NewPage", [&] { printer.NewPage(); }},
        {"EndDoc", [&] { printer.EndDoc(); }},
        {"Canvas", [&] { printer.Canvas(); }},
        {"index too large", [&] { printer.SetPrinterIndex(int(printer.Printers().size())); }},
        {"index below -1", [&] { printer.SetPrinterIndex(-2); }},
    };
    // Each call must throw EPrinter. The two refused index changes leave -1 in place, and no
    // document starts.
    for (const auto& [name, call] : calls)
        EXPECT_THROW(call(), EPrinter) << name;
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_FALSE(printer.Printing());
}

TEST(Printer, CurrentPrinterSwapsAndRestores)
{
    // The process has a printer of its own, which CurrentPrinter returns by default.
    TPrinter* own = CurrentPrinter();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(CurrentPrinter(), own);
    {
        TPrinter mine;
        // SetCurrentPrinter returns the printer it replaces, so a caller can restore it.
        TPrinter* previous = SetCurrentPrinter(&mine);
        EXPECT_EQ(previous, own);
        EXPECT_EQ(CurrentPrinter(), &mine);
        EXPECT_EQ(SetCurrentPrinter(previous), &mine);
        EXPECT_EQ(CurrentPrinter(), own);
        // Left current while mine is destroyed at the end of the block.
        SetCurrentPrinter(&mine);
    }
    // A destroyed current printer gives way to the process's own one.
    EXPECT_EQ(CurrentPrinter(), own);
    // Passing null still returns the printer that was current, and the process's own printer stays
    // current.
    EXPECT_EQ(SetCurrentPrinter(nullptr), own);
    EXPECT_EQ(CurrentPrinter(), own);
}

// ------------------------------------------------------ with a CUPS printer

class CupsPrinter : public ::testing::Test {
protected:
    // GTEST_SKIP here skips the test body when either variable is missing. The ASSERT fails the
    // test when the named queue is not among the listed printers.
    void SetUp() override
    {
        FQueue = qEnvironmentVariable("PRINTVANE_CUPS_PRINTER");
        FPdfDir = qEnvironmentVariable("PRINTVANE_CUPS_PDF_DIR");
        if (FQueue.isEmpty() || FPdfDir.isEmpty())
            GTEST_SKIP() << "PRINTVANE_CUPS_PRINTER / PRINTVANE_CUPS_PDF_DIR not set: no CUPS PDF printer";
        FIndex = int(FPrinter.Printers().indexOf(FQueue));
        ASSERT_GE(FIndex, 0) << "CUPS printer " << FQueue.toStdString() << " is not listed";
        FPrinter.SetPrinterIndex(FIndex);
    }

    TPrinter FPrinter;
    QString FQueue;
    QString FPdfDir;
    int FIndex = -1;
};

TEST_F(CupsPrinter, SelectedByIndexAndName)
{
    EXPECT_EQ(FPrinter.PrinterIndex(), FIndex);
    EXPECT_EQ(FPrinter.Printers().at(FIndex), FQueue);
    // Selecting by index also loads that queue's device mode, whose name is the queue's name.
    EXPECT_EQ(FPrinter.DeviceMode().DeviceName, FQueue);
    FPrinter.SetPrinterIndex(-1);
    EXPECT_EQ(FPrinter.PrinterIndex(), -1);
    // Selecting by name alone, with empty driver, port and device mode, finds the same index
    // again.
    FPrinter.SetPrinter(FQueue, QString(), QString(), QByteArray());
    EXPECT_EQ(FPrinter.PrinterIndex(), FIndex);
}

TEST_F(CupsPrinter, CapabilitiesDescribeA4)
{
    // The device mode is copied, changed and set back whole, so only the paper size changes.
    FPrinter.SetDeviceMode([&] {
        TDeviceMode m = FPrinter.DeviceMode();
        m.PaperSize = QPageSize::A4;
        return m;
    }());
    for (const TPrinterOrientation orientation : {poPortrait, poLandscape}) {
        SCOPED_TRACE(orientation == poPortrait ? "portrait" : "landscape");
        FPrinter.SetOrientation(orientation);
        ASSERT_EQ(FPrinter.Orientation(), orientation);
        const TDeviceCaps c = FPrinter.DeviceCaps();
        const int dpi = FPrinter.DeviceMode().ResolutionDpi;
        EXPECT_GT(dpi, 0);
        EXPECT_EQ(c.LogPixelsX, dpi);
        EXPECT_EQ(c.LogPixelsY, dpi);
        EXPECT_EQ(FPrinter.GetDeviceCaps(TDeviceCap::HorzRes), c.HorzResPixels);
        EXPECT_EQ(FPrinter.GetDeviceCaps(TDeviceCap::PhysicalOffsetY), c.PhysicalOffsetYPixels);
        EXPECT_EQ(FPrinter.PageHeightPixels(), c.VertResPixels);
        EXPECT_GE(c.PhysicalOffsetXPixels, 0);
        EXPECT_GE(c.PhysicalOffsetYPixels, 0);
        // The printable area lies inside the sheet.
        EXPECT_LE(c.PhysicalOffsetXPixels + c.HorzResPixels, c.PhysicalWidthPixels + 1);
        EXPECT_LE(c.PhysicalOffsetYPixels + c.VertResPixels, c.PhysicalHeightPixels + 1);
        // The PDF printer prints to the edges.
        EXPECT_NEAR(c.PhysicalOffsetXPixels + c.HorzResPixels, c.PhysicalWidthPixels, 2);
        EXPECT_NEAR(c.PhysicalOffsetYPixels + c.VertResPixels, c.PhysicalHeightPixels, 2);
        // Pixels times 25.4 divided by dots per inch gives millimetres. At 600 dpi the 210 mm A4
        // width is about 4961 pixels, and the check allows half a millimetre either way.
        const double widthMm = c.PhysicalWidthPixels * 25.4 / c.LogPixelsX;
        const double heightMm = c.PhysicalHeightPixels * 25.4 / c.LogPixelsY;
        EXPECT_NEAR(widthMm, orientation == poPortrait ? 210.0 : 297.0, 0.5);
        EXPECT_NEAR(heightMm, orientation == poPortrait ? 297.0 : 210.0, 0.5);
    }
    // Halving the resolution halves every length.
    const TDeviceCaps before = FPrinter.DeviceCaps();
    TDeviceMode half = FPrinter.DeviceMode();
    half.ResolutionDpi /= 2;
    FPrinter.SetDeviceMode(half);
    const TDeviceCaps after = FPrinter.DeviceCaps();
    EXPECT_EQ(after.LogPixelsX * 2, before.LogPixelsX);
    // The tolerance of two pixels absorbs the rounding of odd pixel counts.
    EXPECT_NEAR(after.PhysicalWidthPixels * 2, before.PhysicalWidthPixels, 2);
    EXPECT_NEAR(after.VertResPixels * 2, before.VertResPixels, 2);
}

TEST_F(CupsPrinter, DeviceModeRoundTripKeepsPrinterAndSettings)
{
    TDeviceMode wanted = FPrinter.DeviceMode();
    wanted.PaperSize = QPageSize::A5;
    wanted.Landscape = true;
    wanted.Copies = 3;
    wanted.Collate = false;
    FPrinter.SetDeviceMode(wanted);

    QString device, driver, port;
    QByteArray devMode;
    // GetPrinter hands out the names and the encoded device mode. The names then pass through a
    // DEVNAMES block and back.
    FPrinter.GetPrinter(device, driver, port, devMode);
    EXPECT_EQ(device, FQueue);
    EXPECT_FALSE(driver.isEmpty());
    ASSERT_FALSE(devMode.isEmpty());
    const TDevNames names = ReadDevNames(BuildDevNames(driver, device, port));

    // A fresh printer object, parked on no printer, takes the selection back.
    TPrinter other;
    // A second printer, cleared to -1, must find the same queue by name and apply the carried
    // settings.
    other.SetPrinterIndex(-1);
    other.SetPrinter(names.Device, names.Driver, names.Output, devMode);
    EXPECT_EQ(other.PrinterIndex(), FIndex);
    EXPECT_EQ(other.Orientation(), poLandscape);
    EXPECT_EQ(other.Copies(), 3);
    const TDeviceMode got = other.DeviceMode();
    EXPECT_EQ(got.PaperSize, int(QPageSize::A5));
    EXPECT_EQ(got.PaperWidthTenthsMm, 1480);
    EXPECT_EQ(got.PaperLengthTenthsMm, 2100);
    EXPECT_FALSE(got.Collate);
    // The settings read back are exactly what the block decodes to.
    EXPECT_EQ(got, DecodeDeviceMode(devMode));
    // Landscape A5: the sheet is 210 mm wide.
    const TDeviceCaps caps = other.DeviceCaps();
    // The A5 sheet measures 148 by 210 mm, and landscape turns the 210 mm side into the width.
    EXPECT_NEAR(caps.PhysicalWidthPixels * 25.4 / caps.LogPixelsX, 210.0, 0.5);

    // No device mode: the printer's own defaults.
    other.SetPrinter(names.Device, names.Driver, names.Output, QByteArray());
    EXPECT_EQ(other.Orientation(), poPortrait);
    EXPECT_EQ(other.Copies(), 1);
}

TEST_F(CupsPrinter, RefusedSelectionLeavesTheOldOne)
{
    // These settings are not the defaults checked after a selection without a device mode, so a
    // lost setting would show.
    FPrinter.SetCopies(4);
    FPrinter.SetOrientation(poLandscape);
    const TDeviceMode before = FPrinter.DeviceMode();
    QByteArray broken = EncodeDeviceMode(before);
    // A changed signature gives a block the decoder refuses, as the signature case above shows.
    broken[0] = 'X';
    EXPECT_THROW(FPrinter.SetPrinter(FQueue, QString(), QString(), broken), EPrinter);
    EXPECT_THROW(FPrinter.SetPrinter(QStringLiteral("printvane-missing-queue"), QString(), QString(),
                                     EncodeDeviceMode(before)),
                 EPrinter);
    // Both refusals must leave the selection and every setting as they were.
    EXPECT_EQ(FPrinter.PrinterIndex(), FIndex);
    EXPECT_EQ(FPrinter.DeviceMode(), before);
}

TEST_F(CupsPrinter, PrintsTwoPagesToPdf)
{
    if (!HaveTool(QStringLiteral("pdfinfo")) || !HaveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdfinfo/pdftoppm (poppler-utils) not installed";
    FPrinter.SetDeviceMode([&] {
        TDeviceMode m = FPrinter.DeviceMode();
        m.PaperSize = QPageSize::A4;
        m.Landscape = false;
        return m;
    }());
    // A unique title lets WaitForCupsPdf pick out this job's file in the output directory.
    const QString title = UniqueJobTitle("two_pages");
    FPrinter.SetTitle(title);
    // Dots per inch, read before printing, serve as the unit for inch-sized drawing.
    const int dpi = FPrinter.GetDeviceCaps(TDeviceCap::LogPixelsX);

    FPrinter.BeginDoc();
    EXPECT_TRUE(FPrinter.Printing());
    EXPECT_EQ(FPrinter.PageNumber(), 1);
    // While a document is open, starting another one and changing the printer are both refused.
    EXPECT_THROW(FPrinter.BeginDoc(), EPrinter);
    EXPECT_THROW(FPrinter.SetPrinterIndex(-1), EPrinter);
    TCanvas& canvas = FPrinter.Canvas();
    EXPECT_EQ(canvas.PixelsPerInchX(), dpi);
    // One black inch square at the canvas origin, the printable area's corner.
    canvas.Brush().SetColor(Qt::black);
    canvas.FillRect(QRect(0, 0, dpi, dpi));
    canvas.TextOut(dpi * 2, dpi * 2, QStringLiteral("Page 1"));
    FPrinter.NewPage();
    EXPECT_EQ(FPrinter.PageNumber(), 2);
    FPrinter.Canvas().MoveTo(0, 0);
    FPrinter.Canvas().LineTo(dpi * 4, dpi * 4);
    FPrinter.EndDoc();
    EXPECT_FALSE(FPrinter.Printing());
    // After EndDoc, page and canvas calls are refused again.
    EXPECT_THROW(FPrinter.NewPage(), EPrinter);
    EXPECT_THROW(FPrinter.Canvas(), EPrinter);

    const QString pdf = WaitForCupsPdf(FPdfDir, title);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF titled " << title.toStdString() << " in " << FPdfDir.toStdString();
    int rc = -1;
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}, &rc));
    ASSERT_EQ(rc, 0) << info.toStdString();
    // A4 is 595 by 842 points at 72 points per inch; the pattern allows decimals.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();

    // Page 1 at 36 dpi: the square covers the top-left half inch, no more.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // Renders only page 1, in grey at 36 dpi; -singlefile writes prefix.png with no page-number
    // suffix.
    RunTool(QStringLiteral("pdftoppm"), {"-r", "36", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile", pdf, prefix}, &rc);
    ASSERT_EQ(rc, 0);
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // 210 mm at 36 dpi is 210 / 25.4 * 36, about 298 pixels.
    EXPECT_NEAR(page.width(), 298, 2);
    // The square's edge falls between pixels 33 and 39 on each axis, so (2,2) and (33,33) must be
    // dark, while (39,39) and (39,2) must be light.
    EXPECT_LT(qGray(page.pixel(2, 2)), 64);
    EXPECT_LT(qGray(page.pixel(33, 33)), 64);
    EXPECT_GT(qGray(page.pixel(39, 39)), 192);
    EXPECT_GT(qGray(page.pixel(39, 2)), 192);
}

} // namespace
