// Turns recorded page records into the simple drawing calls both classic
// metafile formats (WMF, EMF) can store: integer device coordinates, pens,
// brushes and fonts as GDI describes them, text with per-character advances,
// clipping applied geometrically (a text run carries its clip rectangle).
// Rotation and shear are not kept for text and rectangles (their positions
// are), and clips reduce to their bounding rectangle.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>

namespace printvane {

class TMetafileRecording;

struct TGdiPen {
    std::uint16_t Style = 0; // PS_SOLID .. PS_NULL
    int Width = 1;
    std::uint32_t Color = 0; // COLORREF 0x00BBGGRR
    bool operator==(const TGdiPen&) const = default;
};

struct TGdiBrush {
    std::uint16_t Style = 0; // BS_SOLID, BS_NULL, BS_HATCHED
    std::uint32_t Color = 0;
    std::uint16_t Hatch = 0;
    bool operator==(const TGdiBrush&) const = default;
};

struct TGdiFont {
    QString Face;
    int Height = 0; // negative: em height in device units
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t Charset = 1;
    std::uint8_t PitchAndFamily = 0;
    bool operator==(const TGdiFont&) const = default;
};

class TGdiSink {
public:
    virtual ~TGdiSink() = default;
    virtual void SelectPen(const TGdiPen& APen) = 0;
    virtual void SelectBrush(const TGdiBrush& ABrush) = 0;
    virtual void SetPolyFillMode(int AMode) = 0; // 1 alternate, 2 winding
    virtual void Line(QPoint AFrom, QPoint ATo) = 0;
    // GDI edges: left, top, right, bottom with right and bottom outside.
    virtual void Rectangle(int ALeft, int ATop, int ARight, int ABottom) = 0;
    virtual void Polygons(const QList<QPolygon>& APolygons) = 0; // closed, filled
    virtual void Polyline(const QPolygon& APoints) = 0;
    virtual void Pixel(QPoint APoint, std::uint32_t AColor) = 0;
    // AAdvances: one per UTF-16 code unit (0 for the second of a pair).
    virtual void Text(QPoint ABaseline, const TGdiFont& AFont, std::uint32_t AColor, const QString& AText,
                      const QList<int>& AAdvances, const std::optional<QRect>& AClip) = 0;
    virtual void Image(const QRect& ATarget, const QImage& AImage) = 0;
};

// AScaleX stretches x so both axes share one unit when the reference device's
// horizontal and vertical resolutions differ.
void FlattenForGdi(const TMetafileRecording& ARecording, TGdiSink& ASink, double AScaleX);

// Little-endian record builder.
class TLeBuffer {
public:
    QByteArray Data;
    void U8(std::uint8_t AValue) { Data.append(static_cast<char>(AValue)); }
    void U16(std::uint16_t AValue)
    {
        U8(AValue & 0xFF);
        U8(AValue >> 8);
    }
    void I16(int AValue) { U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(AValue))); }
    void U32(std::uint32_t AValue)
    {
        U16(AValue & 0xFFFF);
        U16(AValue >> 16);
    }
    void I32(int AValue) { U32(static_cast<std::uint32_t>(AValue)); }
    void F32(float AValue)
    {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof AValue);
        std::memcpy(&bits, &AValue, sizeof bits);
        U32(bits);
    }
    void Bytes(const QByteArray& AValue) { Data.append(AValue); }
    void PadTo(int AMultiple)
    {
        while (Data.size() % AMultiple)
            U8(0);
    }
    qsizetype Size() const { return Data.size(); }
};

// A device-independent bitmap of AImage: BITMAPINFOHEADER followed by 24-bit
// bottom-up rows (transparent pixels composed over white).
void GdiDib(const QImage& AImage, QByteArray& AHeader, QByteArray& ABits);

} // namespace printvane
