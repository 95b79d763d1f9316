// The page setup window, laid out as the dialog resource NQXPAGESETUPDLG:
// every position and size in dialog units of its font (a horizontal unit is
// a quarter of the average character width, a vertical unit an eighth of the
// character height). It edits a copy of the selection (device and device
// mode) and four margins as dialog values; the component reads them back.
#pragma once

#include "dialogs/NQXPrintPageDialog.h"
#include "platform/printer/DeviceMode.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace printvane {

// Page size and minimum margins of a selection, as dialog values; the
// minimum margins in the order left, top, right, bottom.
struct TPageSetupGeometry {
    int WidthValue = 0;
    int HeightValue = 0;
    std::array<int, 4> MinValues{};
};

class TPageSampleWidget;

class TNQXPageSetupForm : public QDialog {
public:
    using TProbe = std::function<TPageSetupGeometry(const QString& ADevice, const TDeviceMode& AMode)>;
    using TTemplateEditor = std::function<void(bool AFooter, QWidget* AParent)>;

    // AMargins in dialog values (left, top, right, bottom).
    TNQXPageSetupForm(TNQXPrintPageSetupDialog& AComponent, TNQXMeasureUnits AUnits, const std::array<int, 4>& AMargins,
                      const QString& ADevice, const TDeviceMode& AMode, const TPageSetupGeometry& AGeometry,
                      const QStringList& APrinters, TProbe AProbe, TTemplateEditor AEditor, QWidget* AParent);
    ~TNQXPageSetupForm() override;

    const std::array<int, 4>& MarginValues() const { return FMargins; }
    QString Device() const { return FDevice; }
    const TDeviceMode& Mode() const { return FMode; }
    const TPageSetupGeometry& Geometry() const { return FGeometry; }
    TNQXPrintPageSetupDialog& Component() const { return FComponent; }

    // A rectangle in dialog units as pixels of the dialog's font.
    QRect DialogUnitsToPixels(int AX, int AY, int AWidth, int AHeight) const;
    // The margin text for a dialog value, and back (false when not a number).
    QString ValueText(int AValue) const;
    bool ParseValue(const QString& AText, int& AValue) const;

    void accept() override;

private:
    QWidget* Place(QWidget* AWidget, int AId, const char* AName, int AX, int AY, int AWidth, int AHeight);
    void PaperChosen();
    void SourceChosen();
    void OrientationChosen(bool ALandscape);
    void MarginEdited(int ASide);
    void ChoosePrinter();
    // Reads the geometry of the current selection; false (with a message)
    // when the printer refuses it.
    bool Reprobe();
    void RaiseToMinimum();
    void ShowMargins();

    TNQXPrintPageSetupDialog& FComponent;
    TNQXMeasureUnits FUnits;
    std::array<int, 4> FMargins;
    QString FDevice;
    TDeviceMode FMode;
    TPageSetupGeometry FGeometry;
    QStringList FPrinters;
    TProbe FProbe;
    TTemplateEditor FEditor;
    int FBaseUnitXPixels = 0; // average character width
    int FBaseUnitYPixels = 0; // character height
    TPageSampleWidget* FSample = nullptr;
    QComboBox* FPaper = nullptr;
    QComboBox* FSource = nullptr;
    QRadioButton* FPortrait = nullptr;
    QRadioButton* FLandscape = nullptr;
    std::array<QLineEdit*, 4> FEdits{};
};

} // namespace printvane
