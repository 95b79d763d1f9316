// The printer setup window: the installed printers (name, state, location,
// the default marked) and, for the chosen one, paper size, source,
// orientation, two-sided printing and colour where it offers them. Works on
// a device name and a device-mode block; the caller applies the result.
#pragma once

#include "platform/printer/DeviceMode.h"

#include <QDialog>
#include <QList>
#include <QPageSize>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QTreeWidget;

namespace printvane {

// The paper sizes a printer offers; a fixed list of common sizes for a
// device the toolkit knows nothing of (the file device).
QList<QPageSize> SupportedPaperSizes(const QString& APrinterName);
// Fills a paper size list and selects the size of AMode (added when the
// printer does not list it).
void FillPaperSizes(QComboBox& ACombo, const QString& APrinterName, const TDeviceMode& AMode);
// Fills a paper source list with the printer's input slots, or the one entry
// "Automatically select", and selects AMode's source.
void FillPaperSources(QComboBox& ACombo, const QString& APrinterName, const TDeviceMode& AMode);
// The paper of list entry AIndex written into AMode.
void ApplyPaperChoice(const QComboBox& ACombo, TDeviceMode& AMode);
void ApplySourceChoice(const QComboBox& ACombo, TDeviceMode& AMode);

class TNQXPrinterSetupForm : public QDialog {
public:
    // APrinters: the printers the platform printer can select.
    TNQXPrinterSetupForm(const QStringList& APrinters, const QString& ADevice, const TDeviceMode& AMode,
                         QWidget* AParent = nullptr);

    QString Device() const { return FDevice; }
    TDeviceMode Mode() const { return FMode; }

private:
    void PrinterChosen();
    void LoadSettings();
    void StoreSettings();

    QTreeWidget* FList = nullptr;
    QComboBox* FPaper = nullptr;
    QComboBox* FSource = nullptr;
    QRadioButton* FPortrait = nullptr;
    QRadioButton* FLandscape = nullptr;
    QComboBox* FDuplex = nullptr;
    QComboBox* FColor = nullptr;
    QString FDevice;
    TDeviceMode FMode;
    bool FModeForDevice = true; // FMode belongs to FDevice; false after another printer was chosen
};

} // namespace printvane
