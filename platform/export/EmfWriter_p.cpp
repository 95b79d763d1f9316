// Enhanced metafile writer.
//
// The header describes a reference device exactly the page's size at the
// recording resolution: Bounds (0, 0, Width - 1, Height - 1) in pixels, Frame
// the page in hundredths of a millimetre, Device and Millimeters the page in
// pixels and millimetres. Text is stored as UTF-16 (EXTTEXTOUTW) with
// per-character advances; fonts as LOGFONTW with the recorded face, height,
// weight, italic, underline, strike-out and character set.
#include "platform/export/EmfWriter_p.h"

#include "platform/export/GdiExport_p.h"
#include "platform/graphics/MetafileRecord_p.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace printvane {

namespace {

// Record type numbers for every record this sink writes; each one is the first 32-bit field of its
// record.
enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYPOLYGON = 8,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
};

QRect BoundsOf(const QPolygon& APoints)
{
    return APoints.boundingRect();
}

// Takes the GDI-level calls that FlattenForGdi makes and appends each as a record to FBody. It
// tracks the selected pen, brush and font, the fill mode and the text colour, and writes a record
// for these only when the value changes. Finish must be called last: it adds the end record and
// puts the header in front of the body.
class TEmfSink final : public TGdiSink {
public:
    // These two mode records go first in the body, so every later drawing record is played with
    // them already in force.
    TEmfSink()
    {
        TLeBuffer p;
        p.U32(1);
        Record(EMR_SETBKMODE, p); // transparent
        p = {};
        p.U32(24);
        Record(EMR_SETTEXTALIGN, p); // baseline, left
    }

    // The handle is zero until the first pen is made, so the first call always records a pen, even
    // one equal to the default FPen. After that, an equal pen writes nothing.
    void SelectPen(const TGdiPen& APen) override
    {
        if (FPenHandle && APen == FPen)
            return;
        const std::uint32_t h = NewHandle();
        TLeBuffer p;
        p.U32(h);
        p.U32(APen.Style);
        p.I32(APen.Width);
        // The pen width is a point, and only its x is used, so y is written as zero.
        p.I32(0);
        p.U32(APen.Color);
        Record(EMR_CREATEPEN, p);
        Swap(FPenHandle, h);
        FPen = APen;
    }

    void SelectBrush(const TGdiBrush& ABrush) override
    {
        if (FBrushHandle && ABrush == FBrush)
            return;
        const std::uint32_t h = NewHandle();
        TLeBuffer p;
        p.U32(h);
        p.U32(ABrush.Style);
        p.U32(ABrush.Color);
        p.U32(ABrush.Hatch);
        Record(EMR_CREATEBRUSHINDIRECT, p);
        Swap(FBrushHandle, h);
        FBrush = ABrush;
    }

    // FFillMode starts at 1, so a first request for mode 1 writes no record.
    void SetPolyFillMode(int AMode) override
    {
        if (AMode == FFillMode)
            return;
        TLeBuffer p;
        p.U32(static_cast<std::uint32_t>(AMode));
        Record(EMR_SETPOLYFILLMODE, p);
        FFillMode = AMode;
    }

    // The move-to and line-to pair leaves the playback's current position at ATo.
    void Line(QPoint AFrom, QPoint ATo) override
    {
        TLeBuffer p;
        p.I32(AFrom.x());
        p.I32(AFrom.y());
        Record(EMR_MOVETOEX, p);
        p = {};
        p.I32(ATo.x());
        p.I32(ATo.y());
        Record(EMR_LINETO, p);
    }

    void Rectangle(int ALeft, int ATop, int ARight, int ABottom) override
    {
        TLeBuffer p;
        p.I32(ALeft);
        p.I32(ATop);
        p.I32(ARight);
        p.I32(ABottom);
        Record(EMR_RECTANGLE, p);
    }

    // The bounds are the union of every polygon's box. A single polygon uses the shorter POLYGON
    // form. For several, the layout is: polygon count, total points, each polygon's count, then
    // all points in order. For example, two triangles give 2, 6, 3, 3 and then six points.
    void Polygons(const QList<QPolygon>& APolygons) override
    {
        TLeBuffer p;
        QRect bounds;
        qsizetype total = 0;
        for (const QPolygon& poly : APolygons) {
            bounds |= BoundsOf(poly);
            total += poly.size();
        }
        Rect(p, bounds);
        if (APolygons.size() == 1) {
            p.U32(static_cast<std::uint32_t>(total));
            Points(p, APolygons.first());
            Record(EMR_POLYGON, p);
            return;
        }
        p.U32(static_cast<std::uint32_t>(APolygons.size()));
        p.U32(static_cast<std::uint32_t>(total));
        for (const QPolygon& poly : APolygons)
            p.U32(static_cast<std::uint32_t>(poly.size()));
        for (const QPolygon& poly : APolygons)
            Points(p, poly);
        Record(EMR_POLYPOLYGON, p);
    }

    void Polyline(const QPolygon& APoints) override
    {
        TLeBuffer p;
        Rect(p, BoundsOf(APoints));
        p.U32(static_cast<std::uint32_t>(APoints.size()));
        Points(p, APoints);
        Record(EMR_POLYLINE, p);
    }

    // A single pixel set to a colour reference value, with no object selection needed.
    void Pixel(QPoint APoint, std::uint32_t AColor) override
    {
        TLeBuffer p;
        p.I32(APoint.x());
        p.I32(APoint.y());
        p.U32(AColor);
        Record(EMR_SETPIXELV, p);
    }

    // The text colour is written on the first call whatever its value, and after that only when it
    // changes. The font is selected before the text record so the text plays in that font.
    void Text(QPoint ABaseline, const TGdiFont& AFont, std::uint32_t AColor, const QString& AText,
              const QList<int>& AAdvances, const std::optional<QRect>& AClip) override
    {
        if (AColor != FTextColor || !FTextColorSet) {
            TLeBuffer p;
            p.U32(AColor);
            Record(EMR_SETTEXTCOLOR, p);
            FTextColor = AColor;
            FTextColorSet = true;
        }
        SelectFont(AFont);
        int width = 0;
        for (int a : AAdvances)
            width += a;
        // Negating the height gives em. With Height -30, the bounds start 30 above the baseline
        // and are 30 + 10 + 1 = 41 high, which leaves a third of an em below the baseline.
        const int em = -AFont.Height;
        const QRect bounds(ABaseline.x(), ABaseline.y() - em, std::max(1, width), em + em / 3 + 1);

        // offString 76 is the record's fixed part: 8 for type and size, 16 for bounds, 4 for mode,
        // 8 for scales, 8 for the reference point, 12 for count, offset and options, 16 for the
        // rectangle and 4 for offDx. The string's bytes are rounded up to 4, so 3 characters take
        // 8 bytes.
        const std::uint32_t chars = static_cast<std::uint32_t>(AText.size());
        const std::uint32_t offString = 76;
        const std::uint32_t stringBytes = (chars * 2 + 3) & ~3u;
        TLeBuffer p;
        Rect(p, AClip ? bounds & *AClip : bounds);
        p.U32(1);   // GM_COMPATIBLE
        p.F32(0.f); // exScale
        p.F32(0.f); // eyScale
        p.I32(ABaseline.x());
        p.I32(ABaseline.y());
        p.U32(chars);
        p.U32(offString);
        // Without a clip, the options are 0 and the rectangle is a null QRect, which is written as
        // (0, 0, -1, -1).
        p.U32(AClip ? 0x0004 : 0); // ETO_CLIPPED
        if (AClip) {
            Rect(p, *AClip, true);
        } else {
            Rect(p, QRect(), true);
        }
        p.U32(offString + stringBytes); // offDx
        for (QChar c : AText)
            p.U16(c.unicode());
        // The parameters start 8 bytes into the record, so padding here ends the string exactly at
        // offString + stringBytes, where offDx points.
        p.PadTo(4);
        // The player reads one advance per character count, so AAdvances is expected to hold one
        // entry per UTF-16 unit of AText.
        for (int a : AAdvances)
            p.I32(a);
        Record(EMR_EXTTEXTOUTW, p);
    }

    // The whole image is drawn into ATarget. A target size that differs from the image size
    // stretches it. offBmi 80 is the fixed part of the record. The bitmap header follows it
    // directly and the pixel bits follow the header, so offBits is offBmi plus the header's size.
    void Image(const QRect& ATarget, const QImage& AImage) override
    {
        QByteArray header, bits;
        GdiDib(AImage, header, bits);
        TLeBuffer p;
        Rect(p, ATarget);
        p.I32(ATarget.x());
        p.I32(ATarget.y());
        p.I32(0);
        p.I32(0);
        p.I32(AImage.width());
        p.I32(AImage.height());
        const std::uint32_t offBmi = 80;
        p.U32(offBmi);
        p.U32(static_cast<std::uint32_t>(header.size()));
        p.U32(offBmi + static_cast<std::uint32_t>(header.size()));
        p.U32(static_cast<std::uint32_t>(bits.size()));
        p.U32(0);          // DIB_RGB_COLORS
        p.U32(0x00CC0020); // SRCCOPY
        p.I32(ATarget.width());
        p.I32(ATarget.height());
        p.Bytes(header);
        p.Bytes(bits);
        Record(EMR_STRETCHDIBITS, p);
    }

    // The end record holds no palette. Its offset 16 and size 20 follow from 8 bytes of type and
    // size plus these three fields.
    QByteArray Finish(QSize ASize, int ADpiX, int ADpiY)
    {
        TLeBuffer eof;
        eof.U32(0);  // palette entries
        eof.U32(16); // offPalEntries
        eof.U32(20); // size of this record
        Record(EMR_EOF, eof);

        static const QString description = QStringLiteral("NQX Printvane") + QChar(0) + QStringLiteral("Page") +
                                           QChar(0) + QChar(0);
        const std::uint32_t headerSize = 108;
        const std::uint32_t descBytes = (static_cast<std::uint32_t>(description.size()) * 2 + 3) & ~3u;
        const std::uint32_t headerRecord = headerSize + descBytes;
        // Sizes below 1 are raised to 1. For a 2480-pixel width at 300 dpi, mmW is 209.97, which
        // gives Frame right 20996, Millimeters 210 and Micrometers 209973.
        const int w = std::max(1, ASize.width()), h = std::max(1, ASize.height());
        const double mmW = w * 25.4 / ADpiX, mmH = h * 25.4 / ADpiY;

        TLeBuffer f;
        f.U32(EMR_HEADER);
        f.U32(headerRecord);
        // Inclusive bounds make the right and bottom edges w - 1 and h - 1.
        Rect(f, QRect(0, 0, w, h), true); // inclusive bounds
        f.I32(0);
        f.I32(0);
        f.I32(static_cast<int>(std::lround(mmW * 100)) - 1);
        f.I32(static_cast<int>(std::lround(mmH * 100)) - 1);
        f.U32(0x464D4520); // " EMF"
        f.U32(0x00010000);
        f.U32(headerRecord + static_cast<std::uint32_t>(FBody.Size()));
        // FRecords already counts every body record including the end record; the 1 added is for
        // the header.
        f.U32(FRecords + 1);
        // NewHandle reuses freed slots, so the table's size is the most objects ever alive at
        // once; the 1 added is for the reserved handle 0.
        f.U16(static_cast<std::uint16_t>(FHandles.size() + 1));
        f.U16(0);
        f.U32(static_cast<std::uint32_t>(description.size()));
        f.U32(headerSize);
        f.U32(0); // palette entries
        f.I32(w);
        f.I32(h);
        f.I32(static_cast<int>(std::lround(mmW)));
        f.I32(static_cast<int>(std::lround(mmH)));
        f.U32(0); // cbPixelFormat
        f.U32(0); // offPixelFormat
        f.U32(0); // bOpenGL
        f.I32(static_cast<int>(std::lround(mmW * 1000)));
        f.I32(static_cast<int>(std::lround(mmH * 1000)));
        for (QChar c : description)
            f.U16(c.unicode());
        f.PadTo(4);
        f.Bytes(FBody.Data);
        return f.Data;
    }

private:
    // RECTL; AInclusive writes right/bottom as the last pixel inside.
    static void Rect(TLeBuffer& AOut, const QRect& ARect, bool AInclusive = true)
    {
        AOut.I32(ARect.left());
        AOut.I32(ARect.top());
        // For QRect(0, 0, 10, 5), inclusive form writes (0, 0, 9, 4) and the other form writes (0,
        // 0, 10, 5).
        AOut.I32(AInclusive ? ARect.right() : ARect.left() + ARect.width());
        AOut.I32(AInclusive ? ARect.bottom() : ARect.top() + ARect.height());
    }

    static void Points(TLeBuffer& AOut, const QPolygon& APoints)
    {
        for (const QPoint& pt : APoints) {
            AOut.I32(pt.x());
            AOut.I32(pt.y());
        }
    }

    // Parameters are padded to 4 bytes before the size is taken. For example, a move-to's 8
    // parameter bytes give a record of 16.
    void Record(std::uint32_t AType, TLeBuffer AParams)
    {
        AParams.PadTo(4);
        FBody.U32(AType);
        FBody.U32(static_cast<std::uint32_t>(8 + AParams.Size()));
        FBody.Bytes(AParams.Data);
        ++FRecords;
    }

    // Handles are slot index + 1, so 0 can mean that nothing is selected. With slots [in use,
    // free], the call returns 2 and marks that slot in use.
    std::uint32_t NewHandle()
    {
        const auto free = std::find(FHandles.begin(), FHandles.end(), false);
        if (free == FHandles.end()) {
            FHandles.push_back(true);
            return static_cast<std::uint32_t>(FHandles.size());
        }
        *free = true;
        return static_cast<std::uint32_t>(free - FHandles.begin()) + 1;
    }

    // Selects the new object and deletes the one it replaces.
    void Swap(std::uint32_t& AHandle, std::uint32_t ANew)
    {
        TLeBuffer p;
        p.U32(ANew);
        Record(EMR_SELECTOBJECT, p);
        // The new object is selected before the old one is deleted, so a selected object is never
        // deleted. The freed slot then becomes available to NewHandle again.
        if (AHandle) {
            p = {};
            p.U32(AHandle);
            Record(EMR_DELETEOBJECT, p);
            FHandles[AHandle - 1] = false;
        }
        AHandle = ANew;
    }

    void SelectFont(const TGdiFont& AFont)
    {
        if (FFontHandle && AFont == FFont)
            return;
        const std::uint32_t h = NewHandle();
        TLeBuffer p;
        p.U32(h);
        // LOGFONTW
        p.I32(AFont.Height);
        p.I32(0);
        p.I32(0);
        p.I32(0);
        p.I32(AFont.Weight);
        p.U8(AFont.Italic);
        p.U8(AFont.Underline);
        p.U8(AFont.StrikeOut);
        p.U8(AFont.Charset);
        p.U8(0);
        p.U8(0);
        p.U8(0);
        p.U8(AFont.PitchAndFamily);
        // Keeping at most 31 characters leaves the 32nd face unit as the terminating zero.
        const QString face = AFont.Face.left(31);
        for (int i = 0; i < 32; ++i)
            p.U16(i < face.size() ? face.at(i).unicode() : 0);
        // The rest of the 320-byte LOGFONTPANOSE form: full name, style,
        // version, style size, match, reserved, vendor, culture, panose.
        for (int i = 0; i < 64 + 32; ++i)
            p.U16(0);
        for (int i = 0; i < 6; ++i)
            p.U32(0);
        for (int i = 0; i < 12; ++i)
            p.U8(0);
        Record(EMR_EXTCREATEFONTINDIRECTW, p);
        Swap(FFontHandle, h);
        FFont = AFont;
    }

    // FBody holds only the records after the header, because the header needs the final size and
    // counts and is built in Finish.
    TLeBuffer FBody;
    std::uint32_t FRecords = 0;
    // Slot i is true while handle i + 1 is alive.
    std::vector<bool> FHandles;
    std::uint32_t FPenHandle = 0, FBrushHandle = 0, FFontHandle = 0;
    TGdiPen FPen;
    TGdiBrush FBrush;
    TGdiFont FFont;
    int FFillMode = 1;
    std::uint32_t FTextColor = 0;
    bool FTextColorSet = false;
};

} // namespace

// Replays the recording into the sink at scale 1.0. The function returns an empty string on
// success, or the device's error text when fewer bytes were written than produced.
QString WriteEmf(const TMetafileRecording& ARecording, QSize ASizePixels, int ADpiX, int ADpiY, QIODevice& AOut)
{
    TEmfSink sink;
    FlattenForGdi(ARecording, sink, 1.0);
    const QByteArray data = sink.Finish(ASizePixels, ADpiX, ADpiY);
    if (AOut.write(data) != data.size())
        return AOut.errorString();
    return QString();
}

} // namespace printvane
