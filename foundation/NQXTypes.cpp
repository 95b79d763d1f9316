/*
 * Converts lengths between millimetres, inches, device pixels and twips, resolving unAuto to the
 * system's units before comparing or converting. Every pixel or twip result is rounded through
 * RoundTiesEven. Unit-to-unit conversion is the hub: the twip conversions pass through inches, and
 * the rectangle versions apply the single-value functions edge by edge.
 */
#include "foundation/NQXTypes.h"

#include "foundation/NQXPrintConst.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace printvane {

int RoundTiesEven(double AValue)
{
    // nearbyint honours the current rounding mode; the suite never changes it
    // from round-to-nearest-even, but a host might.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    // Ties go to even, so 2.5 gives 2, 3.5 gives 4 and -0.5 gives -0.
    const double r = std::nearbyint(AValue);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    // Values beyond int clamp to its limits; NaN fails both tests and, not being positive, returns
    // the minimum.
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        return r > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

namespace detail {

void CheckUnits(TNQXUnits AUnits)
{
    // Any other value, such as an integer cast into the type, raises BadUnits.
    if (AUnits != unInches && AUnits != unMillimeters && AUnits != unAuto)
        RaiseNQXError(TNQXText::BadUnits);
}

TNQXUnits Resolve(TNQXUnits AUnits, TNQXMeasureUnits ASystemUnits)
{
    CheckUnits(AUnits);
    // Both ends of UnitsToUnits pass through here, so unAuto is never compared directly.
    return AUnits == unAuto ? ASystemUnits : AUnits;
}

double UnitsToUnits(TNQXUnits AFrom, TNQXUnits ATo, double AValue, TNQXMeasureUnits ASystemUnits)
{
    const TNQXUnits from = Resolve(AFrom, ASystemUnits);
    const TNQXUnits to = Resolve(ATo, ASystemUnits);
    if (from == to)
        return AValue;
    // A source in millimetres is divided by kMillimetersPerInch; any other resolved source is
    // multiplied by it.
    return from == unMillimeters ? AValue / kMillimetersPerInch : AValue * kMillimetersPerInch;
}

int UnitsToPixels(double AValueUnits, double APixPerUnit)
{
    // 0.5 pixel rounds to 0 and 1.5 pixels to 2.
    return RoundTiesEven(APixPerUnit * AValueUnits);
}

double PixelsToUnits(int APixels, double APixPerUnit)
{
    // No rounding is done, and APixPerUnit must be non-zero.
    return APixels / APixPerUnit;
}

double PixPerUnit(int ADpi, TNQXUnits ARealUnits)
{
    // Every unit other than millimetres uses the DPI unchanged, as pixels per inch.
    return ARealUnits == unMillimeters ? ADpi / kMillimetersPerInch : static_cast<double>(ADpi);
}

double DeviceLengthToUnits(int APixels, double APixPerUnit)
{
    // Rounds to hundredths: 100 pixels at 96 per unit is 1.0416..., which times 100 rounds to 104
    // and gives 1.04.
    return RoundTiesEven(APixels * 100.0 / APixPerUnit) / 100.0;
}

QRect UnitsRectToPixels(const TNQXDoubleRect& AUnits, double APixPerUnitX, double APixPerUnitY)
{
    QRect r;
    r.setLeft(UnitsToPixels(AUnits.Left, APixPerUnitX));
    r.setTop(UnitsToPixels(AUnits.Top, APixPerUnitY));
    r.setRight(UnitsToPixels(AUnits.Right, APixPerUnitX));
    // Each edge rounds on its own, so the pixel width can differ by one from the rounded unit
    // width.
    r.setBottom(UnitsToPixels(AUnits.Bottom, APixPerUnitY));
    return r;
}

TNQXDoubleRect PixelsRectToUnits(const QRect& APixels, double APixPerUnitX, double APixPerUnitY)
{
    return {PixelsToUnits(APixels.left(), APixPerUnitX), PixelsToUnits(APixels.top(), APixPerUnitY),
            PixelsToUnits(APixels.right(), APixPerUnitX), PixelsToUnits(APixels.bottom(), APixPerUnitY)};
}

TNQXDoubleRect UnitsRectToUnits(TNQXUnits AFrom, TNQXUnits ATo, const TNQXDoubleRect& AValue,
                                TNQXMeasureUnits ASystemUnits)
{
    return {UnitsToUnits(AFrom, ATo, AValue.Left, ASystemUnits), UnitsToUnits(AFrom, ATo, AValue.Top, ASystemUnits),
            UnitsToUnits(AFrom, ATo, AValue.Right, ASystemUnits),
            UnitsToUnits(AFrom, ATo, AValue.Bottom, ASystemUnits)};
}

double ConvertForUnitsChange(double AValue, TNQXUnits AFrom, TNQXUnits ATo, const TDefaults& ADefaults,
                             TNQXMeasureUnits ASystemUnits)
{
    const bool toInches = ATo == unInches;
    // The default compared against belongs to the unit being left and is chosen from ATo; any ATo
    // other than unInches, unAuto included, takes the millimetre branch.
    const double oldDefault = toInches ? ADefaults.Millimeters : ADefaults.Inches;
    // Exact equality: a value equal to the old unit's default is swapped for the new unit's
    // default instead of being converted, so a stored default stays a round value.
    if (AValue == oldDefault)
        return toInches ? ADefaults.Inches : ADefaults.Millimeters;
    // Inches keep two decimals and millimetres one, rounded ties-to-even.
    const double step = toInches ? 100 : 10;
    return RoundTiesEven(UnitsToUnits(AFrom, ATo, AValue, ASystemUnits) * step) / step;
}

int PixelsToTwips(int APixels, double APixPerUnit, TNQXUnits ARealUnits)
{
    // Pixels go to units, then to inches, then to twips, with rounding only at the end.
    const double inches = UnitsToUnits(ARealUnits, unInches, PixelsToUnits(APixels, APixPerUnit), ARealUnits);
    return RoundTiesEven(inches * kTwipsPerInch);
}

int TwipsToPixels(int ATwips, double APixPerUnitY, TNQXUnits ARealUnits)
{
    const double units = UnitsToUnits(unInches, ARealUnits, ATwips / double(kTwipsPerInch), ARealUnits);
    return UnitsToPixels(units, APixPerUnitY);
}

} // namespace detail

} // namespace printvane
