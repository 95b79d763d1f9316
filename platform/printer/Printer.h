// TPrinter: the platform printer object, one system (CUPS) printer seen the
// way the suite needs it: installed printers and the selected one, copies,
// orientation, the device's geometry in device pixels, the selection and its
// settings as exchangeable blocks, and a document with a canvas per sheet.
//
// A printer object owns its QPrinter, and while printing the painter and the
// canvas on it. All geometry is in device pixels at the printer's resolution;
// the printable area is the page minus the device's minimum margins, and the
// canvas's origin is that area's top-left corner.
//
// Every query and setting of the selected printer raises EPrinter when no
// printer is selected (PrinterIndex() == -1): that is the "no usable system
// printer" state, reached when nothing is installed or by SetPrinterIndex(-1).
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/printer/DeviceMode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;

namespace printvane {

class TCanvas;

enum TPrinterOrientation { poPortrait, poLandscape };

// Device capability queries; all values in device pixels except the first two.
enum class TDeviceCap {
    LogPixelsX,      // pixels per inch, horizontally
    LogPixelsY,      // pixels per inch, vertically
    HorzRes,         // printable width
    VertRes,         // printable height
    PhysicalOffsetX, // left edge of the sheet to the printable area
    PhysicalOffsetY, // top edge of the sheet to the printable area
    PhysicalWidth,   // the whole sheet
    PhysicalHeight
};

struct PRINTVANE_EXPORT TDeviceCaps {
    int LogPixelsX = 0;
    int LogPixelsY = 0;
    int HorzResPixels = 0;
    int VertResPixels = 0;
    int PhysicalOffsetXPixels = 0;
    int PhysicalOffsetYPixels = 0;
    int PhysicalWidthPixels = 0;
    int PhysicalHeightPixels = 0;
};

class PRINTVANE_EXPORT TPrinter {
public:
    // Lists the installed printers and selects the system's default one (the
    // first listed when there is no default) with its default settings.
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Installed printers as read at construction or by the last Refresh().
    const QStringList& Printers() const { return FPrinters; }
    // Reads the installed printers again; keeps the selection when its printer
    // is still installed, else selects none.
    void Refresh();

    // Index of the selected printer in Printers(); -1 when none is selected.
    int PrinterIndex() const;

    // A device with no print queue behind it, for pages that are only saved
    // as files: A4 portrait at AResolutionDpi with no unprintable edges. It is
    // added to Printers() under FileDeviceName() (so it counts as installed
    // from now on and survives Refresh) and selected. Its settings can be
    // changed like any printer's, but no document can be started on it.
    void SelectFileDevice(int AResolutionDpi);
    bool IsFileDevice() const { return FSelected && FFileDevice; }
    static QString FileDeviceName();
    // Selects a printer with its default settings; -1 selects none. An index
    // outside -1..Printers().size()-1 raises EPrinter. Refused while printing.
    void SetPrinterIndex(int AIndex);

    int Copies() const;
    void SetCopies(int ACopies);
    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation AOrientation);

    int GetDeviceCaps(TDeviceCap ACap) const;
    TDeviceCaps DeviceCaps() const;
    int PageWidthPixels() const { return GetDeviceCaps(TDeviceCap::HorzRes); }
    int PageHeightPixels() const { return GetDeviceCaps(TDeviceCap::VertRes); }

    // The selection: device (queue) name, driver (make and model, "CUPS" when
    // the printer names none), port (the printer's location) and the settings
    // as a device mode block (see DeviceMode.h).
    void GetPrinter(QString& ADevice, QString& ADriver, QString& APort, QByteArray& ADevMode) const;
    // Selects the installed printer named ADevice and applies ADevMode to it;
    // an empty ADevMode selects it with its defaults. The device name in the
    // block is informational: ADevice decides. Driver and port are not needed
    // to find a CUPS queue and are ignored. An unknown printer, a malformed
    // block or settings the printer refuses raise EPrinter and leave the
    // selection as it was.
    void SetPrinter(const QString& ADevice, const QString& ADriver, const QString& APort,
                    const QByteArray& ADevMode);

    // The selected printer's settings as a record, and applying one to it.
    TDeviceMode DeviceMode() const;
    void SetDeviceMode(const TDeviceMode& AMode);

    // Job title shown by the print system for the next document.
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& ATitle) { FTitle = ATitle; }

    // BeginDoc starts a job on the first sheet; NewPage starts the next sheet;
    // EndDoc sends the job. Each raises EPrinter when called in the wrong
    // state or when the job fails. The print system takes a job only whole,
    // at EndDoc, and cannot withdraw it; a printer destroyed while printing
    // sends what it has.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    bool Printing() const { return FPainter != nullptr; }
    // Number of the current sheet, from 1; 0 when not printing.
    int PageNumber() const { return FPageNumber; }

    // The current sheet's canvas, in device pixels; valid from BeginDoc to
    // EndDoc. Raises EPrinter when not printing.
    TCanvas& Canvas();

    // The toolkit's printer, for the toolkit's print and page dialogs. After a
    // dialog changed it, every query of this object reads the new state.
    QPrinter& QtPrinter() { return *FQtPrinter; }

private:
    void CheckSelected() const;
    void CheckNotPrinting() const;
    void SelectByName(const QString& AName);
    void SelectFileDeviceDefaults();
    void ApplyDefaults();
    void ApplyDeviceMode(const TDeviceMode& AMode);
    void KeepDeviceMargins();
    void EndPainting();

    std::unique_ptr<QPrinter> FQtPrinter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
    QStringList FPrinters;
    bool FSelected = false;
    bool FFileDevice = false; // the selection is the file device
    int FFileDeviceDpi = 0;
    int FPageNumber = 0;
    int FDefaultResolutionDpi = 0;
    QString FTitle;
};

// The process-wide current printer, created with the system's default
// printer on first use when none was set. The one created here is owned
// here and lives until the application object is destroyed; one set with
// SetCurrentPrinter stays owned by its creator, who must keep it alive while
// it is current (a printer being destroyed stops being current by itself).
PRINTVANE_EXPORT TPrinter* CurrentPrinter();
// Makes ANew the current printer (nullptr: the one created here) and returns
// the previous current printer, nullptr when none was in use yet, so that
// SetCurrentPrinter(previous) restores it.
PRINTVANE_EXPORT TPrinter* SetCurrentPrinter(TPrinter* ANew);

} // namespace printvane
