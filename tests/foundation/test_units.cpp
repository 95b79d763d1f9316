/*
 * Checks unit conversion. Millimetres and inches convert by the factor 25.4, and an unAuto side
 * takes the unit given as the fourth argument. Pixels come from dots per inch, and rounding goes
 * to the nearest integer, ties to even, whatever the floating-point rounding mode. Device lengths
 * are kept to hundredths, rectangles convert field by field on their axis, twips are 1440 per
 * inch, and any other units value is refused.
 */
#include "foundation/NQXPrintConst.h"
#include "foundation/NQXTypes.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

using namespace printvane;

using namespace printvane::detail;

namespace {
// Compares the stored bytes, so a test can demand the very same value, not just one that compares
// equal.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(Units, MillimetresAndInchesConvertExactly)
{
    // The fourth argument is what unAuto stands for; with both sides named it plays no part.
    EXPECT_EQ(UnitsToUnits(unMillimeters, unInches, 25.4, unMillimeters), 1.0);
    EXPECT_EQ(UnitsToUnits(unInches, unMillimeters, 1.0, unMillimeters), 25.4);
    // Round trip through inches comes back to the same millimetres.
    EXPECT_EQ(UnitsToUnits(unInches, unMillimeters, UnitsToUnits(unMillimeters, unInches, 25.4, unInches), unInches),
              25.4);
}

TEST(Units, SidesThatResolveAlikeReturnTheValueBitForBit)
{
    const double v = 0.1 + 0.2; // not a round number
    // When both sides resolve to the same unit the value must come back untouched, not multiplied
    // and divided by 25.4, which could change its last bits.
    EXPECT_TRUE(SameBits(UnitsToUnits(unAuto, unMillimeters, v, unMillimeters), v));
    EXPECT_TRUE(SameBits(UnitsToUnits(unInches, unAuto, v, unInches), v));
    EXPECT_TRUE(SameBits(UnitsToUnits(unAuto, unAuto, v, unInches), v));
    EXPECT_EQ(UnitsToUnits(unAuto, unInches, 25.4, unMillimeters), 1.0);
}

TEST(Units, PixelsAt600DpiInMillimetres)
{
    const double ppu = PixPerUnit(600, unMillimeters);
    // 600 dpi over 25.4 mm per inch is about 23.622 pixels per millimetre.
    EXPECT_EQ(ppu, 600 / 25.4);
    // 10 mm is 236.22 pixels, rounded to 236.
    EXPECT_EQ(UnitsToPixels(10.0, ppu), 236);
    // 236 pixels back is 236 × 25.4 / 600 = 9.99067 mm: a round trip through whole pixels loses
    // the fraction.
    EXPECT_NEAR(PixelsToUnits(236, ppu), 9.9907, 0.00005);
    EXPECT_NE(PixelsToUnits(236, ppu), 10.0);
    EXPECT_EQ(PixPerUnit(600, unInches), 600.0);
}

TEST(Units, RoundingTiesGoToTheEvenNeighbour)
{
    struct Case {
        double In;
        int Out;
    };
    for (const Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4},
                         Case{2.4999, 2}, Case{2.5001, 3}}) {
        EXPECT_EQ(RoundTiesEven(c.In), c.Out) << c.In;
    }
    // A pixel value landing on .5: 2.5 units at 1 px/unit, 5 units at 0.7 px/unit (3.5).
    EXPECT_EQ(UnitsToPixels(2.5, 1.0), 2);
    EXPECT_EQ(UnitsToPixels(5.0, 0.7), 4);
    // A host that changed the rounding mode does not change ours.
    std::fesetround(FE_UPWARD);
    // Under FE_UPWARD, 2.1 must still give 2, so RoundTiesEven does not depend on the current
    // rounding mode.
    EXPECT_EQ(RoundTiesEven(2.1), 2);
    // Restores the default mode for later tests in the process.
    std::fesetround(FE_TONEAREST);
}

TEST(Units, DeviceLengthsAreKeptToTheHundredth)
{
    // A4 width at 600 dpi: 4961 px -> 210.02 mm.
    EXPECT_DOUBLE_EQ(DeviceLengthToUnits(4961, PixPerUnit(600, unMillimeters)), 210.02);
    // 100 pixels at 23.622 per millimetre is 4.2333 mm, kept as 4.23.
    EXPECT_DOUBLE_EQ(DeviceLengthToUnits(100, PixPerUnit(600, unMillimeters)), 4.23);
}

TEST(Units, RectanglesConvertFieldByFieldOnTheirAxis)
{
    const TNQXDoubleRect r{1.0, 2.0, 3.0, 4.0};
    // Horizontal fields scale by the first factor and vertical ones by the second: left 1 and
    // right 3 times 10, top 2 and bottom 4 times 100.
    const QRect px = UnitsRectToPixels(r, 10.0, 100.0);
    EXPECT_EQ(px.left(), 10);
    EXPECT_EQ(px.top(), 200);
    EXPECT_EQ(px.right(), 30);
    EXPECT_EQ(px.bottom(), 400);
    // Each product is a whole pixel, so converting back gives the exact rectangle.
    EXPECT_EQ(PixelsRectToUnits(px, 10.0, 100.0), r);
    const TNQXDoubleRect inches = UnitsRectToUnits(unMillimeters, unInches, {25.4, 50.8, 0, 254}, unMillimeters);
    // 254 mm is 10 inches, and a zero field stays zero.
    EXPECT_EQ(inches, (TNQXDoubleRect{1, 2, 0, 10}));
}

TEST(Units, TwipsGoThroughInches)
{
    const double ppuMm = PixPerUnit(600, unMillimeters);
    // 600 pixels at 600 dpi is one inch, or 1440 twips, whether pixels per unit is given per
    // millimetre or per inch.
    EXPECT_EQ(PixelsToTwips(600, ppuMm, unMillimeters), 1440);
    EXPECT_EQ(PixelsToTwips(600, 600.0, unInches), 1440);
    EXPECT_EQ(TwipsToPixels(1440, ppuMm, unMillimeters), 600);
    // 720 twips is half an inch, which is 150 pixels at 300 per inch.
    EXPECT_EQ(TwipsToPixels(720, 300.0, unInches), 150);
}

TEST(Units, PointsAndOutOfRangeValuesAreRefused)
{
    // Values outside the accepted set, 0 and 255 among them, must throw with the message that
    // names the three accepted values.
    for (int bad : {0, 4, 200, 255}) {
        const auto units = static_cast<TNQXUnits>(bad);
        try {
            UnitsToUnits(units, unInches, 1.0, unMillimeters);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ENQXPrintvaneError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Bad units value: only unAuto, unMillimeters, unInches alowed"));
        }
        // Resolve refuses them too, and so does UnitsToUnits when the bad value is the target.
        EXPECT_THROW(Resolve(units, unInches), ENQXPrintvaneError);
        EXPECT_THROW(UnitsToUnits(unInches, units, 1.0, unMillimeters), ENQXPrintvaneError);
    }
}
