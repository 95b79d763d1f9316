// Reads what a PDF font descriptor needs from a TrueType font and cuts the
// font program down to the glyphs a document uses; see TrueTypeSubset_p.cpp.
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <vector>

namespace printvane {

struct TTrueTypeFacts {
    int UnitsPerEm = 1000;
    int XMinUnits = 0, YMinUnits = 0, XMaxUnits = 0, YMaxUnits = 0;
    int AscentUnits = 0, DescentUnits = 0; // descent negative
    int CapHeightUnits = 0;
    double ItalicAngleDegrees = 0;
    bool FixedPitch = false;
    bool Serif = false;
    bool Bold = false, Italic = false;
    QString PostScriptName; // usable as a PDF name; empty when the font has none
};

// False when the font has no TrueType outlines (CFF or bitmap-only): such
// glyphs are drawn as paths instead.
bool ReadTrueTypeFacts(const QRawFont& AFont, TTrueTypeFacts& AFacts);

// Advance widths in font units; glyphs past numberOfHMetrics take the last
// advance, glyph ids outside the font give 0.
std::vector<int> TrueTypeAdvanceUnits(const QRawFont& AFont, const std::vector<quint32>& AGlyphs);

// A complete TrueType file with glyph ids unchanged: AGlyphs, glyph 0 and all
// components of composites keep their outlines, every other glyph is empty.
// Empty when the font has no usable TrueType outlines or its tables are malformed.
QByteArray BuildTrueTypeSubset(const QRawFont& AFont, const std::vector<quint32>& AGlyphs);

} // namespace printvane
