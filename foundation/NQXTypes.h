// Measurement units and the rules that convert between units, device pixels
// and twips; the double rectangle that carries margins in units; the record
// describing the printer's page. The printer component applies these rules
// with its current printer information; nothing else converts on its own.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/printer/Printer.h"

#include <QRect>

#include <cstdint>

namespace printvane {

enum TNQXUnits : std::uint8_t {
    unPoints = 0, // exists only to be refused
    unInches = 1,
    unMillimeters = 2,
    unAuto = 3,
};
// The type of every units property: unInches..unAuto.
using TNQXMeasureUnits = TNQXUnits;

constexpr double kMillimetersPerInch = 25.4;
constexpr int kTwipsPerInch = 1440;

// Nearest integer, ties to the even neighbour (2.5 -> 2, 3.5 -> 4). The one
// rounding of the suite.
PRINTVANE_EXPORT int RoundTiesEven(double AValue);

struct PRINTVANE_EXPORT TNQXDoubleRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    friend bool operator==(const TNQXDoubleRect&, const TNQXDoubleRect&) = default;
};

struct PRINTVANE_EXPORT TNQXPrinterInfo {
    TPrinterOrientation Orientation = poPortrait;
    double PageWidthFullUnits = 0;
    double PageHeightFullUnits = 0;
    TNQXDoubleRect MinMarginsUnits;
    int PageWidthFullPixels = 0;
    int PageHeightFullPixels = 0;
    QRect MinMarginsPixels; // each field a distance from its edge, not a coordinate
    double PixPerUnitX = 0;
    double PixPerUnitY = 0;
    TNQXMeasureUnits SystemUnits = unMillimeters;
};

namespace detail {

// Raises "Bad units value: ..." unless AUnits is unInches, unMillimeters or unAuto.
void CheckUnits(TNQXUnits AUnits);

// unAuto becomes ASystemUnits; the others stay (validated first).
TNQXUnits Resolve(TNQXUnits AUnits, TNQXMeasureUnits ASystemUnits);

// Unchanged, bit for bit, when both sides resolve alike; otherwise by 25.4.
double UnitsToUnits(TNQXUnits AFrom, TNQXUnits ATo, double AValue, TNQXMeasureUnits ASystemUnits);

int UnitsToPixels(double AValueUnits, double APixPerUnit);
double PixelsToUnits(int APixels, double APixPerUnit);

// Device pixels per unit: dpi, divided by 25.4 for millimetres.
double PixPerUnit(int ADpi, TNQXUnits ARealUnits);

// A device length stored in units, to the hundredth: round(px * 100 / ppu) / 100.
double DeviceLengthToUnits(int APixels, double APixPerUnit);

QRect UnitsRectToPixels(const TNQXDoubleRect& AUnits, double APixPerUnitX, double APixPerUnitY);
TNQXDoubleRect PixelsRectToUnits(const QRect& APixels, double APixPerUnitX, double APixPerUnitY);
TNQXDoubleRect UnitsRectToUnits(TNQXUnits AFrom, TNQXUnits ATo, const TNQXDoubleRect& AValue,
                                TNQXMeasureUnits ASystemUnits);

// Pixels of one axis to twips through inches; twips back to pixels of the
// vertical axis. ARealUnits are the units APixPerUnit is measured in.
// A kind of length's default in each real unit (page margins: 0.79 in, 20 mm).
struct TDefaults {
    double Inches;
    double Millimeters;
};

// AValue, in AFrom, after the real units changed to ATo (inches or
// millimetres): the old unit's default becomes the new one's exactly; any
// other value is converted and kept to hundredths of an inch or tenths of a
// millimetre, ties to even.
double ConvertForUnitsChange(double AValue, TNQXUnits AFrom, TNQXUnits ATo, const TDefaults& ADefaults,
                             TNQXMeasureUnits ASystemUnits);

int PixelsToTwips(int APixels, double APixPerUnit, TNQXUnits ARealUnits);
int TwipsToPixels(int ATwips, double APixPerUnitY, TNQXUnits ARealUnits);

} // namespace detail

} // namespace printvane
