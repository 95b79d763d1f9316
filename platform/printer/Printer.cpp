/*
 * Wraps a QPrinter so one installed CUPS queue, or a PDF-only file device, can be selected,
 * configured and printed to. Selecting goes through SelectByName and then either ApplyDefaults or
 * ApplyDeviceMode; each path ends in KeepDeviceMargins, so the page margins always equal the
 * device's minimum ones. BeginDoc creates the painter and canvas, NewPage advances sheets, and
 * EndDoc releases them through EndPainting. Printing() is simply whether a painter exists, and
 * settings refuse to change while it is true. Two module globals hold the process-wide current
 * printer and the one instance CurrentPrinter() creates itself.
 */
#include "platform/printer/Printer.h"

#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace printvane {

namespace {

// Not owned unless it equals GOwnPrinter; a TPrinter's destructor clears it when it points at that
// printer.
TPrinter* GCurrentPrinter = nullptr;
// The printer CurrentPrinter() made itself; owned here.
std::unique_ptr<TPrinter> GOwnPrinter;

// Runs as an application post routine; the current pointer is cleared before the reset so it never
// dangles.
void DropOwnPrinter()
{
    if (GCurrentPrinter == GOwnPrinter.get())
        GCurrentPrinter = nullptr;
    GOwnPrinter.reset();
}

QPrinter::DuplexMode ToQt(TDuplexMode AMode)
{
    switch (AMode) {
    case TDuplexMode::Simplex: return QPrinter::DuplexNone;
    case TDuplexMode::LongEdge: return QPrinter::DuplexLongSide;
    case TDuplexMode::ShortEdge: return QPrinter::DuplexShortSide;
    case TDuplexMode::Auto: return QPrinter::DuplexAuto;
    }
    // Reached only for a value outside the listed enumerators.
    return QPrinter::DuplexNone;
}

TDuplexMode FromQt(QPrinter::DuplexMode AMode)
{
    switch (AMode) {
    case QPrinter::DuplexNone: return TDuplexMode::Simplex;
    case QPrinter::DuplexLongSide: return TDuplexMode::LongEdge;
    case QPrinter::DuplexShortSide: return TDuplexMode::ShortEdge;
    case QPrinter::DuplexAuto: return TDuplexMode::Auto;
    }
    // Reached only for a value outside the listed enumerators.
    return TDuplexMode::Simplex;
}

TPaperSource SourceFromQt(QPrinter::PaperSource ASource)
{
    // The integer is kept as it is, so TPaperSource and QPrinter::PaperSource must share
    // numbering; any value outside OnlyOne..FormSource that is not Custom becomes Auto.
    const int value = static_cast<int>(ASource);
    if ((value >= static_cast<int>(TPaperSource::OnlyOne) && value <= static_cast<int>(TPaperSource::FormSource)) ||
        value == static_cast<int>(TPaperSource::Custom))
        return static_cast<TPaperSource>(value);
    return TPaperSource::Auto;
}

int TenthsMm(qreal AMillimetres)
{
    // Rounds to the nearest tenth: 297.04 mm gives 2970 and 209.96 mm gives 2100.
    return static_cast<int>(std::lround(AMillimetres * 10.0));
}

QPageSize PageSizeOf(const TDeviceMode& AMode)
{
    const int id = AMode.PaperSize;
    // A standard id other than Custom picks the named size; otherwise, for example Custom with
    // 2100 by 2970 tenths, a 210 by 297 mm size named FormName is built.
    if (id >= 0 && id <= QPageSize::LastPageSize && id != QPageSize::Custom)
        return QPageSize(static_cast<QPageSize::PageSizeId>(id));
    return QPageSize(QSizeF(AMode.PaperWidthTenthsMm / 10.0, AMode.PaperLengthTenthsMm / 10.0),
                     QPageSize::Millimeter, AMode.FormName);
}

// The page as the device addresses it: the sheet minus the minimum margins.
QPageLayout DeviceLayout(const QPrinter& APrinter)
{
    QPageLayout layout = APrinter.pageLayout();
    // Works on a copy, so the printer's own margins do not affect the printable rectangle derived
    // from it.
    layout.setMargins(layout.minimumMargins());
    return layout;
}

} // namespace

TPrinter::TPrinter()
    : FQtPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Read before any selection so ApplyDefaults can restore the same resolution for each native
    // printer.
    FDefaultResolutionDpi = FQtPrinter->resolution();
    FPrinters = QPrinterInfo::availablePrinterNames();
    // With nothing installed the object stays unselected, and every query raises EPrinter.
    if (FPrinters.isEmpty())
        return;
    QString name = QPrinterInfo::defaultPrinterName();
    if (!FPrinters.contains(name))
        name = FPrinters.first();
    SelectByName(name);
    ApplyDefaults();
}

TPrinter::~TPrinter()
{
    // Ends the painter so the job is sent rather than lost.
    if (Printing())
        EndPainting();
    if (GCurrentPrinter == this)
        GCurrentPrinter = nullptr;
}

void TPrinter::Refresh()
{
    CheckNotPrinting();
    FPrinters = QPrinterInfo::availablePrinterNames();
    // The file device exists only after SelectFileDevice, and it is listed again because the
    // system list never contains it.
    if (FFileDeviceDpi > 0)
        FPrinters.append(FileDeviceName());
    // A selected file device always survives, since its name is appended just above.
    if (FSelected && !FFileDevice && !FPrinters.contains(FQtPrinter->printerName()))
        FSelected = false;
}

int TPrinter::PrinterIndex() const
{
    if (!FSelected)
        return -1;
    // Yields -1 when the selected queue has left the list, so CheckSelected also fails in that
    // case.
    return static_cast<int>(FPrinters.indexOf(FFileDevice ? FileDeviceName() : FQtPrinter->printerName()));
}

QString TPrinter::FileDeviceName()
{
    // CUPS queue names cannot hold a space, so no queue can take this name.
    return QStringLiteral("File output");
}

void TPrinter::SelectFileDevice(int AResolutionDpi)
{
    CheckNotPrinting();
    // Zero or less is refused before anything changes.
    if (AResolutionDpi <= 0)
        throw EPrinter(QStringLiteral("Bad resolution for the file device: %1 dpi").arg(AResolutionDpi));
    FFileDeviceDpi = AResolutionDpi;
    if (!FPrinters.contains(FileDeviceName()))
        FPrinters.append(FileDeviceName());
    SelectByName(FileDeviceName());
    SelectFileDeviceDefaults();
}

void TPrinter::SelectFileDeviceDefaults()
{
    // Fixed defaults that do not depend on any system queue.
    FQtPrinter->setPageSize(QPageSize(QPageSize::A4));
    FQtPrinter->setPageOrientation(QPageLayout::Portrait);
    FQtPrinter->setCopyCount(1);
    FQtPrinter->setCollateCopies(true);
    FQtPrinter->setDuplex(QPrinter::DuplexNone);
    FQtPrinter->setColorMode(QPrinter::Color);
    FQtPrinter->setResolution(FFileDeviceDpi);
    FQtPrinter->setPaperSource(QPrinter::Auto);
    KeepDeviceMargins();
}

void TPrinter::SetPrinterIndex(int AIndex)
{
    CheckNotPrinting();
    // -1 is valid and means no selection; for example, with three printers the range is -1..2.
    if (AIndex < -1 || AIndex >= FPrinters.size())
        throw EPrinter(QStringLiteral("Printer index out of range: %1").arg(AIndex));
    if (AIndex == -1) {
        FSelected = false;
        return;
    }
    SelectByName(FPrinters.at(AIndex));
    ApplyDefaults();
}

int TPrinter::Copies() const
{
    CheckSelected();
    return FQtPrinter->copyCount();
}

void TPrinter::SetCopies(int ACopies)
{
    CheckSelected();
    CheckNotPrinting();
    if (ACopies < 1)
        throw EPrinter(QStringLiteral("Copies must be at least 1, not %1").arg(ACopies));
    FQtPrinter->setCopyCount(ACopies);
}

TPrinterOrientation TPrinter::Orientation() const
{
    CheckSelected();
    return FQtPrinter->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation AOrientation)
{
    CheckSelected();
    CheckNotPrinting();
    FQtPrinter->setPageOrientation(AOrientation == poLandscape ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait);
    KeepDeviceMargins();
}

int TPrinter::GetDeviceCaps(TDeviceCap ACap) const
{
    // DeviceCaps performs the selection check.
    const TDeviceCaps caps = DeviceCaps();
    switch (ACap) {
    case TDeviceCap::LogPixelsX: return caps.LogPixelsX;
    case TDeviceCap::LogPixelsY: return caps.LogPixelsY;
    case TDeviceCap::HorzRes: return caps.HorzResPixels;
    case TDeviceCap::VertRes: return caps.VertResPixels;
    case TDeviceCap::PhysicalOffsetX: return caps.PhysicalOffsetXPixels;
    case TDeviceCap::PhysicalOffsetY: return caps.PhysicalOffsetYPixels;
    case TDeviceCap::PhysicalWidth: return caps.PhysicalWidthPixels;
    case TDeviceCap::PhysicalHeight: return caps.PhysicalHeightPixels;
    }
    // Reached only for a value outside the listed cases.
    throw EPrinter(QStringLiteral("Unknown device capability %1").arg(static_cast<int>(ACap)));
}

TDeviceCaps TPrinter::DeviceCaps() const
{
    CheckSelected();
    // For example, A4 at 600 dpi gives a full width of about 4961 pixels; the printable width
    // subtracts both minimum side margins.
    const int dpi = FQtPrinter->resolution();
    const QPageLayout layout = DeviceLayout(*FQtPrinter);
    const QRect full = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    TDeviceCaps caps;
    caps.LogPixelsX = dpi;
    caps.LogPixelsY = dpi;
    caps.HorzResPixels = printable.width();
    caps.VertResPixels = printable.height();
    // Because DeviceLayout made the minimum margins the layout's margins, the paint rectangle's
    // top-left corner is the physical offset.
    caps.PhysicalOffsetXPixels = printable.left();
    caps.PhysicalOffsetYPixels = printable.top();
    caps.PhysicalWidthPixels = full.width();
    caps.PhysicalHeightPixels = full.height();
    return caps;
}

void TPrinter::GetPrinter(QString& ADevice, QString& ADriver, QString& APort, QByteArray& ADevMode) const
{
    // DeviceMode raises EPrinter when nothing is selected, so GetPrinter does too.
    const TDeviceMode mode = DeviceMode();
    const QPrinterInfo info = QPrinterInfo::printerInfo(mode.DeviceName);
    const QByteArray block = EncodeDeviceMode(mode);
    ADevice = mode.DeviceName;
    // The file device has no queue to ask for a driver or location.
    if (FFileDevice) {
        ADriver = QStringLiteral("PDF");
        APort.clear();
    } else {
        ADriver = info.makeAndModel().isEmpty() ? QStringLiteral("CUPS") : info.makeAndModel();
        APort = info.location();
    }
    ADevMode = block;
}

void TPrinter::SetPrinter(const QString& ADevice, const QString& ADriver, const QString& APort,
                          const QByteArray& ADevMode)
{
    Q_UNUSED(ADriver);
    Q_UNUSED(APort);
    CheckNotPrinting();
    const bool withMode = !ADevMode.isEmpty();
    // Decoding happens before the selection changes, so a bad block leaves the current state
    // untouched.
    const TDeviceMode mode = withMode ? DecodeDeviceMode(ADevMode) : TDeviceMode{};
    if (!FPrinters.contains(ADevice))
        throw EPrinter(QStringLiteral("Printer \"%1\" is not installed").arg(ADevice));

    const bool wasSelected = FSelected;
    // The previous settings are saved so they can be restored if the new printer refuses the
    // block.
    const TDeviceMode previous = wasSelected ? DeviceMode() : TDeviceMode{};
    try {
        SelectByName(ADevice);
        ApplyDefaults();
        if (withMode)
            ApplyDeviceMode(mode);
    } catch (...) {
        // Cleared first: if restoring also throws, the object is left with no selection rather
        // than a half-applied one.
        FSelected = false;
        if (wasSelected) {
            SelectByName(previous.DeviceName);
            ApplyDeviceMode(previous);
        }
        throw;
    }
}

TDeviceMode TPrinter::DeviceMode() const
{
    CheckSelected();
    const QPageLayout layout = FQtPrinter->pageLayout();
    const QPageSize pageSize = layout.pageSize();
    const QSizeF sizeMm = pageSize.size(QPageSize::Millimeter);
    TDeviceMode mode;
    mode.DeviceName = FFileDevice ? FileDeviceName() : FQtPrinter->printerName();
    // Non-standard sizes report the Custom id, which makes PageSizeOf rebuild them from their
    // width and length.
    mode.PaperSize = static_cast<int>(pageSize.id());
    mode.PaperWidthTenthsMm = TenthsMm(sizeMm.width());
    mode.PaperLengthTenthsMm = TenthsMm(sizeMm.height());
    mode.FormName = pageSize.name();
    mode.Landscape = layout.orientation() == QPageLayout::Landscape;
    mode.Copies = FQtPrinter->copyCount();
    mode.Collate = FQtPrinter->collateCopies();
    mode.Duplex = FromQt(FQtPrinter->duplex());
    mode.ResolutionDpi = FQtPrinter->resolution();
    mode.Source = SourceFromQt(FQtPrinter->paperSource());
    mode.Color = FQtPrinter->colorMode() == QPrinter::Color;
    return mode;
}

void TPrinter::SetDeviceMode(const TDeviceMode& AMode)
{
    CheckSelected();
    CheckNotPrinting();
    // Gives all-or-nothing behaviour: any refused setting rolls back everything already applied.
    const TDeviceMode previous = DeviceMode();
    try {
        ApplyDeviceMode(AMode);
    } catch (...) {
        ApplyDeviceMode(previous);
        throw;
    }
}

void TPrinter::BeginDoc()
{
    CheckNotPrinting();
    CheckSelected();
    // The file device only saves pages as files, so it cannot start a job.
    if (FFileDevice)
        throw EPrinter(QStringLiteral("\"%1\" has no print queue: its pages can only be saved as files")
                           .arg(FileDeviceName()));
    FQtPrinter->setDocName(FTitle);
    KeepDeviceMargins();
    auto painter = std::make_unique<QPainter>();
    // FPainter is assigned only after begin succeeds, so a failed start leaves Printing() false.
    if (!painter->begin(FQtPrinter.get()))
        throw EPrinter(QStringLiteral("Printing could not start on \"%1\"").arg(FQtPrinter->printerName()));
    FPainter = std::move(painter);
    FCanvas = std::make_unique<TCanvas>(*FPainter);
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    if (!Printing())
        throw EPrinter(QStringLiteral("Printer is not printing"));
    // The page number advances only when the toolkit accepted the new sheet.
    if (!FQtPrinter->newPage())
        throw EPrinter(QStringLiteral("A new sheet could not be started on \"%1\"").arg(FQtPrinter->printerName()));
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!Printing())
        throw EPrinter(QStringLiteral("Printer is not printing"));
    EndPainting();
    // Checked after the painter ends, because the job is sent at that point.
    if (FQtPrinter->printerState() == QPrinter::Error)
        throw EPrinter(QStringLiteral("The print job \"%1\" could not be sent to \"%2\"")
                           .arg(FTitle, FQtPrinter->printerName()));
}

TCanvas& TPrinter::Canvas()
{
    if (!FCanvas)
        throw EPrinter(QStringLiteral("Printer is not printing"));
    return *FCanvas;
}

void TPrinter::CheckSelected() const
{
    if (PrinterIndex() < 0)
        throw EPrinter(QStringLiteral("No printer is selected"));
}

void TPrinter::CheckNotPrinting() const
{
    if (Printing())
        throw EPrinter(QStringLiteral("Printing in progress"));
}

void TPrinter::SelectByName(const QString& AName)
{
    // The file device name is recognised only once a file resolution was set; before that it is
    // tried as a queue name.
    if (FFileDeviceDpi > 0 && AName == FileDeviceName()) {
        FQtPrinter->setOutputFormat(QPrinter::PdfFormat);
        FFileDevice = true;
        FSelected = true;
        return;
    }
    FFileDevice = false;
    // Leaving PDF output is needed before a queue name can be set.
    if (FQtPrinter->outputFormat() != QPrinter::NativeFormat)
        FQtPrinter->setOutputFormat(QPrinter::NativeFormat);
    FQtPrinter->setPrinterName(AName);
    // The toolkit may silently keep another name or format, so the result is verified rather than
    // assumed.
    if (FQtPrinter->printerName() != AName || FQtPrinter->outputFormat() != QPrinter::NativeFormat)
        throw EPrinter(QStringLiteral("Printer \"%1\" cannot be selected").arg(AName));
    FSelected = true;
}

void TPrinter::ApplyDefaults()
{
    if (FFileDevice) {
        SelectFileDeviceDefaults();
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(FQtPrinter->printerName());
    const QPageSize pageSize = info.defaultPageSize();
    // An invalid default size keeps whatever size is current.
    if (pageSize.isValid())
        FQtPrinter->setPageSize(pageSize);
    FQtPrinter->setPageOrientation(QPageLayout::Portrait);
    FQtPrinter->setCopyCount(1);
    FQtPrinter->setCollateCopies(true);
    FQtPrinter->setDuplex(info.defaultDuplexMode());
    FQtPrinter->setColorMode(info.defaultColorMode());
    FQtPrinter->setResolution(FDefaultResolutionDpi);
    FQtPrinter->setPaperSource(QPrinter::Auto);
    KeepDeviceMargins();
}

void TPrinter::ApplyDeviceMode(const TDeviceMode& AMode)
{
    const QPageSize pageSize = PageSizeOf(AMode);
    // setPageSize returns false when the printer does not support the size.
    if (!pageSize.isValid() || !FQtPrinter->setPageSize(pageSize))
        throw EPrinter(QStringLiteral("Paper \"%1\" cannot be used on \"%2\"")
                           .arg(AMode.FormName, FQtPrinter->printerName()));
    FQtPrinter->setPageOrientation(AMode.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    FQtPrinter->setCopyCount(AMode.Copies);
    FQtPrinter->setCollateCopies(AMode.Collate);
    FQtPrinter->setDuplex(ToQt(AMode.Duplex));
    // Zero means the block carries no resolution, so the current one stays.
    if (AMode.ResolutionDpi > 0)
        FQtPrinter->setResolution(AMode.ResolutionDpi);
    // Relies on the same shared numbering as SourceFromQt.
    FQtPrinter->setPaperSource(static_cast<QPrinter::PaperSource>(AMode.Source));
    FQtPrinter->setColorMode(AMode.Color ? QPrinter::Color : QPrinter::GrayScale);
    KeepDeviceMargins();
}

// The toolkit starts a page with margins of its own choosing; the device's
// printable area is bounded by its minimum margins only.
void TPrinter::KeepDeviceMargins()
{
    const QPageLayout layout = FQtPrinter->pageLayout();
    // Re-applied after each size, orientation or settings change, because the minimum margins
    // depend on these.
    FQtPrinter->setPageMargins(layout.minimumMargins(), layout.units());
}

void TPrinter::EndPainting()
{
    // The canvas refers to the painter, so it goes first. FPainter is emptied before end, so
    // Printing() is already false, and the local pointer deletes the painter on return.
    FCanvas.reset();
    std::unique_ptr<QPainter> painter = std::move(FPainter);
    FPageNumber = 0;
    painter->end();
}

TPrinter* CurrentPrinter()
{
    // Created lazily, at most once per process unless DropOwnPrinter ran.
    if (!GCurrentPrinter) {
        if (!GOwnPrinter) {
            GOwnPrinter = std::make_unique<TPrinter>();
            // Without an application object no post routine can be registered, so the owned
            // printer lives until static destruction.
            if (QCoreApplication::instance())
                qAddPostRoutine(DropOwnPrinter);
        }
        GCurrentPrinter = GOwnPrinter.get();
    }
    return GCurrentPrinter;
}

TPrinter* SetCurrentPrinter(TPrinter* ANew)
{
    TPrinter* previous = GCurrentPrinter;
    // Passing nullptr makes the next CurrentPrinter() fall back to the owned printer, creating it
    // if needed.
    GCurrentPrinter = ANew;
    return previous;
}

} // namespace printvane
