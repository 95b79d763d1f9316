// TNQXPrinterBase: one system printer seen in the suite's units. Owns its
// platform printer object and the current printer information; converts
// between units and device pixels; tells listeners once per batch of changes.
// TNQXPrinter adds margins, header, footer and the page pipeline.
#pragma once

#include "foundation/NQXCustomComponent.h"
#include "foundation/NQXTypes.h"
#include "platform/object/LibraryExport.h"

#include <QByteArray>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace printvane {

class TPrinter;

enum TNQXPrinterChangeKind : std::uint8_t { pcUnits, pcPrintableArea, pcPrinterSettings };
using TNQXPrinterChangeKinds = std::uint8_t; // bit (1 << kind)

constexpr TNQXPrinterChangeKinds ChangeKinds(std::initializer_list<TNQXPrinterChangeKind> AKinds)
{
    TNQXPrinterChangeKinds set = 0;
    for (TNQXPrinterChangeKind k : AKinds)
        set |= static_cast<TNQXPrinterChangeKinds>(1u << k);
    return set;
}

// The default page margin in each real unit.
inline constexpr detail::TDefaults kPageMarginDefaults{0.79, 20};

// Told by the printer after each batch of changes; never owned by it.
class PRINTVANE_EXPORT TNQXPrinterListener {
public:
    virtual ~TNQXPrinterListener();
    virtual void Refresh(TNQXPrinterChangeKinds AChanges) = 0;
};

class PRINTVANE_EXPORT TNQXPrinterBase : public TNQXCustomComponent {
public:
    explicit TNQXPrinterBase(TComponent* AOwner);
    ~TNQXPrinterBase() override;

    TNQXMeasureUnits Units() const { return FUnits; }
    void SetUnits(TNQXMeasureUnits AValue);
    QString Title() const { return FTitle; }
    void SetTitle(const QString& AValue);

    TNQXMeasureUnits RealUnits() const { return FRealUnits; }
    double PageWidthFullUnits() const { return GetPageSizeUnits(0); }
    double PageHeightFullUnits() const { return GetPageSizeUnits(1); }
    double PageWidthPrintableUnits() const { return GetPageSizeUnits(2); }
    double PageHeightPrintableUnits() const { return GetPageSizeUnits(3); }
    TNQXDoubleRect MinMarginsUnits() const { return FPrinterInfo.MinMarginsUnits; }
    int PageWidthFullPixels() const { return GetPageSizePixels(0); }
    int PageHeightFullPixels() const { return GetPageSizePixels(1); }
    int PageWidthPrintablePixels() const { return GetPageSizePixels(2); }
    int PageHeightPrintablePixels() const { return GetPageSizePixels(3); }
    QRect MinMarginsPixels() const { return FPrinterInfo.MinMarginsPixels; }
    double PixPerUnitX() const { return FPrinterInfo.PixPerUnitX; }
    double PixPerUnitY() const { return FPrinterInfo.PixPerUnitY; }
    TPrinterOrientation Orientation() const { return FPrinterInfo.Orientation; }
    const TNQXPrinterInfo& PrinterInfo() const { return FPrinterInfo; }

    // Read from the system printer; requires a usable one.
    TNQXPrinterInfo GetPrinterInfo(TNQXMeasureUnits AUnits) const;
    // A4 at 300 dpi with 20/10 mm minimum margins, for when there is no printer.
    static TNQXPrinterInfo GetDefaultPrinterInfo(TNQXMeasureUnits AUnits);
    TPrinter& GetSysPrinter() const { return *FSysPrinter; }
    // 0.79 in or 20 mm on every side the page is large enough for, else the
    // device minimum; in the real units.
    TNQXDoubleRect GetDefaultMargins() const;

    bool IsSysPrinterValid() const;
    void CheckSysPrinter() const;

    int UnitsToPixelsX(double AUnits) const;
    int UnitsToPixelsY(double AUnits) const;
    double PixelsToUnitsX(int APixels) const;
    double PixelsToUnitsY(int APixels) const;
    QRect UnitsToPixelsRect(const TNQXDoubleRect& ARect) const;
    TNQXDoubleRect PixelsToUnitsRect(const QRect& ARect) const;
    double UnitsToUnits(TNQXMeasureUnits AWhatUnitsFrom, TNQXMeasureUnits AWhatUnitsTo, double AUnits) const;
    TNQXDoubleRect UnitsToUnitsRect(TNQXMeasureUnits AWhatUnitsFrom, TNQXMeasureUnits AWhatUnitsTo,
                                    const TNQXDoubleRect& AUnits) const;

    void AddListener(TNQXPrinterListener* ALst);
    void RemoveListener(TNQXPrinterListener* ALst);

    // The selection as a device-mode block and a printer-names block; both
    // come back empty when the printer object has no device mode.
    void GetPrinter(QByteArray& ADevMode, QByteArray& ADevNames) const;
    void SetPrinter(const QByteArray& ADevMode, const QByteArray& ADevNames);

    void UpdatePrinterInfo(TNQXPrinterChangeKinds AChanges);
    void AddChanges(TNQXPrinterChangeKinds AKinds) { FChanges |= AKinds; }
    TNQXPrinterChangeKinds PendingChanges() const { return FChanges; }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

    // Margins, header, footer or title changed: rebuild and tell.
    virtual void SettingsChanged();

protected:
    virtual void PrinterInfoChanged(TNQXPrinterChangeKinds AChanges);
    virtual TNQXDoubleRect GetMarginsUnits() const;
    void DoChange() override;

    void ReadPrinterInfo();
    void UpdatePrintableArea();
    void NotifyListeners();

private:
    double GetPageSizeUnits(int AIndex) const;
    int GetPageSizePixels(int AIndex) const;

    std::unique_ptr<TPrinter> FSysPrinter;
    TNQXPrinterInfo FPrinterInfo;
    TNQXMeasureUnits FRealUnits = unMillimeters;
    TNQXMeasureUnits FUnits = unMillimeters;
    QString FTitle;
    double FPrintableWidthUnits = -1.0;
    double FPrintableHeightUnits = -1.0;
    int FPrintableWidthPixels = -1;
    int FPrintableHeightPixels = -1;
    std::vector<TNQXPrinterListener*> FListeners; // not owned
    TNQXPrinterChangeKinds FChanges = 0;
};

// Raises "Bad units value: ..." unless unInches, unMillimeters or unAuto.
PRINTVANE_EXPORT void CheckUnits(TNQXUnits AUnits);
PRINTVANE_EXPORT TNQXUnits ResolveUnits(TNQXUnits AUnits, TNQXMeasureUnits ASystemUnits);

} // namespace printvane
