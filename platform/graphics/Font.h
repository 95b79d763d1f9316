// TFont: a logical font described the way the suite thinks about fonts --
// a face name, a height in device pixels, a style set, a colour, a character
// set and a pitch -- and mapped onto a QFont when something is drawn or measured.
//
// Height is in pixels of the device the font is drawn on. A negative height is
// the character (em) height, a positive one the cell height (ascent + descent).
// Size is in points and is derived from Height through PixelsPerInch:
// Size = -Height * 72 / PixelsPerInch. PixelsPerInch only governs that
// conversion; drawing never rescales Height.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QPaintDevice;

namespace printvane {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of TFontStyle values.
class PRINTVANE_EXPORT TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> AStyles)
    {
        for (TFontStyle s : AStyles)
            FBits |= Bit(s);
    }

    constexpr bool Contains(TFontStyle AStyle) const { return (FBits & Bit(AStyle)) != 0; }
    constexpr TFontStyles& Include(TFontStyle AStyle) { FBits |= Bit(AStyle); return *this; }
    constexpr TFontStyles& Exclude(TFontStyle AStyle) { FBits &= ~Bit(AStyle); return *this; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr std::uint8_t Bits() const { return FBits; }
    static constexpr TFontStyles FromBits(std::uint8_t ABits)
    {
        TFontStyles r;
        r.FBits = ABits & 0x0F;
        return r;
    }

    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;
    friend constexpr TFontStyles operator+(TFontStyles A, TFontStyles B) { return FromBits(A.FBits | B.FBits); }
    friend constexpr TFontStyles operator-(TFontStyles A, TFontStyles B) { return FromBits(A.FBits & ~B.FBits); }
    friend constexpr TFontStyles operator*(TFontStyles A, TFontStyles B) { return FromBits(A.FBits & B.FBits); }

private:
    static constexpr std::uint8_t Bit(TFontStyle AStyle) { return std::uint8_t(1u << unsigned(AStyle)); }
    std::uint8_t FBits = 0;
};

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Character set numbers as the metafile formats store them.
using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset OEM_CHARSET = 255;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;

// Stored as Charset, Color (0xRRGGBB), Height, Name, Pitch and Style.
class PRINTVANE_EXPORT TFont : public TPersistent {
public:
    using TNotifyEvent = std::function<void(TFont& ASender)>;

    // "Tahoma", 8 points at 96 pixels per inch (Height -11), black.
    TFont();
    TFont(const TFont& ASource);
    TFont& operator=(const TFont& ASource); // copies everything, PixelsPerInch included; no event
    ~TFont();

    const QString& Name() const { return FName; }
    void SetName(const QString& AValue);

    int Height() const { return FHeight; }
    void SetHeight(int AValue);

    // Points, rounded to the nearest (halves away from zero).
    int Size() const;
    void SetSize(int AValue);

    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AValue);

    const QColor& Color() const { return FColor; }
    void SetColor(const QColor& AValue);

    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset AValue);

    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch AValue);

    int PixelsPerInch() const { return FPixelsPerInch; }
    // Keeps Height; Size follows. Raises EAssertionFailed for a value <= 0.
    void SetPixelsPerInch(int AValue);

    // Copies every attribute except PixelsPerInch. When both fonts have the same
    // PixelsPerInch the height is copied, otherwise the point size, so a font
    // designed for the screen keeps its point size on a 600-dpi printer.
    void Assign(const TFont& ASource);
    // The same from another TFont; other sources are refused.
    void Assign(const TPersistent* ASource) override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

    // Called after every effective change (not for unchanged values).
    void SetOnChange(TNotifyEvent AHandler) { FOnChange = std::move(AHandler); }

    // The QFont to draw with on ADevice: face resolved through fontconfig, the
    // em height as a point size at the device's resolution, hinting and
    // kerning off so measured widths scale linearly and match what is drawn.
    QFont ToQFont(const QPaintDevice* ADevice) const;
    // Same for a device of the given vertical resolution.
    QFont ToQFont(int ADeviceDpiY) const;
    // Em height in device pixels (a positive Height converted from cell height).
    double EmHeightPixels() const;

    // Attributes equal (PixelsPerInch included).
    bool operator==(const TFont& AOther) const;

    // Face that fontconfig substitutes for AName ("Arial" -> "Liberation Sans").
    static QString ResolveFamily(const QString& AName);

private:
    void Changed();
    QFont FaceQFont() const; // face and style, no size

    QString FName;
    int FHeight;
    TFontStyles FStyle;
    QColor FColor;
    TFontCharset FCharset;
    TFontPitch FPitch;
    int FPixelsPerInch;
    TNotifyEvent FOnChange;
};

} // namespace printvane
