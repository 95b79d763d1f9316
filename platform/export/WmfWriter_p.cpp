// Placeable Windows metafile writer.
//
// Layout: the 22-byte placeable header (key, bounding box 0,0,Width,Height in
// reference pixels, units per inch = the reference device's vertical
// resolution, XOR checksum of its first ten words), the 18-byte metafile
// header, the records, and the end record. Coordinates are 16-bit; a page
// larger than 32767 pixels is clamped.
//
// Text encoding: WMF stores text as 8-bit strings in the code page of the
// font's character set, so each text run is written in the first Windows code
// page that holds all of it -- the run's own character set first, then
// Western (1252), Central European (1250), Cyrillic (1251), Greek (1253),
// Turkish (1254), Baltic (1257), Hebrew (1255), Arabic (1256), Thai (874),
// Japanese (932), Simplified Chinese (936), Korean (949), Traditional Chinese
// (950) -- with the font's character set set to match. A run no single code
// page holds is split into consecutive pieces, each with its own font and
// position; a character that no code page holds is written as '?'. Every run
// carries its per-byte advances, so positions survive a reader's font
// substitution.
#include "platform/export/WmfWriter_p.h"

#include "platform/export/GdiExport_p.h"
#include "platform/graphics/MetafileRecord_p.h"

#include <QIODevice>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <map>

namespace printvane {

namespace {

struct TCodePage {
    const char* Name;
    std::uint8_t Charset;
};

constexpr std::array<TCodePage, 14> KCodePages = {{
    {"CP1252", 0},
    {"CP1250", 238},
    {"CP1251", 204},
    {"CP1253", 161},
    {"CP1254", 162},
    {"CP1257", 186},
    {"CP1255", 177},
    {"CP1256", 178},
    {"CP874", 222},
    {"CP932", 128},
    {"CP936", 134},
    {"CP949", 129},
    {"CP950", 136},
    {"CP1258", 163},
}};

// Converts UTF-16 text to Windows code pages; one converter per code page,
// opened on first use and closed with the encoder.
class TEncoder {
public:
    TEncoder() = default;
    TEncoder(const TEncoder&) = delete;
    TEncoder& operator=(const TEncoder&) = delete;
    ~TEncoder()
    {
        for (const auto& [name, cd] : FHandles)
            if (cd != Invalid())
                iconv_close(cd);
    }

    // False when a character has no byte form in the code page.
    bool Encode(const char* ACodePage, const QString& AText, QByteArray& AOut)
    {
        auto it = FHandles.find(ACodePage);
        if (it == FHandles.end())
            it = FHandles.emplace(ACodePage, iconv_open(ACodePage, "UTF-16LE")).first;
        iconv_t cd = it->second;
        if (cd == Invalid())
            return false;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray in(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
        AOut = QByteArray(AText.size() * 4 + 16, '\0');
        char* src = in.data();
        size_t srcLeft = static_cast<size_t>(in.size());
        char* dst = AOut.data();
        size_t dstLeft = static_cast<size_t>(AOut.size());
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        AOut.truncate(AOut.size() - static_cast<qsizetype>(dstLeft));
        return true;
    }

private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    std::map<std::string, iconv_t> FHandles;
};

const char* CodePageOf(std::uint8_t ACharset)
{
    for (const TCodePage& cp : KCodePages)
        if (cp.Charset == ACharset)
            return cp.Name;
    return nullptr;
}

// A piece of a run in one code page: its UTF-16 range and bytes.
struct TPiece {
    qsizetype Start = 0;
    qsizetype Length = 0;
    std::uint8_t Charset = 0;
    QByteArray Bytes;
    QList<int> ByteAdvances;
};

// Code pages to try for a run, its own character set first.
QList<TCodePage> Preference(std::uint8_t ACharset)
{
    QList<TCodePage> order;
    if (const char* own = CodePageOf(ACharset))
        order.append(TCodePage{own, ACharset});
    for (const TCodePage& cp : KCodePages)
        if (cp.Charset != ACharset)
            order.append(cp);
    return order;
}

QList<TPiece> SplitRun(TEncoder& AEncoder, const QString& AText, const QList<int>& AAdvances,
                      std::uint8_t ACharset)
{
    const QList<TCodePage> order = Preference(ACharset);
    QList<TPiece> pieces;
    auto addBytes = [](TPiece& APiece, const QByteArray& ABytes, int AAdvance) {
        APiece.Bytes += ABytes;
        for (qsizetype i = 0; i < ABytes.size(); ++i)
            APiece.ByteAdvances.append(i == 0 ? AAdvance : 0);
    };

    // The common case: one code page holds the whole run.
    for (const TCodePage& cp : order) {
        QByteArray bytes;
        if (!AEncoder.Encode(cp.Name, AText, bytes))
            continue;
        if (bytes.size() == AText.size()) {
            TPiece p{0, AText.size(), cp.Charset, {}, {}};
            for (qsizetype i = 0; i < AText.size(); ++i)
                addBytes(p, bytes.mid(i, 1), AAdvances.value(i));
            return {p};
        }
        break; // multi-byte: fall through to the per-character path for the advances
    }

    qsizetype i = 0;
    while (i < AText.size()) {
        const qsizetype len = AText.at(i).isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
        const QString ch = AText.mid(i, len);
        int advance = 0;
        for (qsizetype k = i; k < i + len; ++k)
            advance += AAdvances.value(k);
        QByteArray bytes;
        // Stay in the current piece's code page while it holds the character.
        if (!pieces.isEmpty()) {
            const char* current = CodePageOf(pieces.last().Charset);
            if (current && AEncoder.Encode(current, ch, bytes)) {
                addBytes(pieces.last(), bytes, advance);
                pieces.last().Length += len;
                i += len;
                continue;
            }
        }
        const auto chosen = std::find_if(order.begin(), order.end(), [&](const TCodePage& cp) {
            return AEncoder.Encode(cp.Name, ch, bytes);
        });
        if (chosen != order.end()) {
            pieces.append(TPiece{i, 0, chosen->Charset, {}, {}});
        } else {
            bytes = QByteArray("?");
            if (pieces.isEmpty())
                pieces.append(TPiece{i, 0, order.first().Charset, {}, {}});
        }
        addBytes(pieces.last(), bytes, advance);
        pieces.last().Length += len;
        i += len;
    }
    return pieces;
}

class TWmfSink final : public TGdiSink {
public:
    explicit TWmfSink(QSize ASize)
    {
        TLeBuffer p;
        p.I16(0);
        p.I16(0);
        Record(0x020B, p); // SETWINDOWORG (y, x)
        p = {};
        p.I16(ASize.height());
        p.I16(ASize.width());
        Record(0x020C, p); // SETWINDOWEXT (cy, cx)
        p = {};
        p.U16(1);
        Record(0x0102, p); // SETBKMODE transparent
        p = {};
        p.U16(24);
        Record(0x012E, p); // SETTEXTALIGN baseline, left
    }

    void SelectPen(const TGdiPen& APen) override
    {
        if (FPenSlot >= 0 && APen == FPen)
            return;
        TLeBuffer p;
        p.U16(APen.Style);
        p.I16(std::min(APen.Width, 32767));
        p.I16(0);
        p.U32(APen.Color);
        Replace(FPenSlot, 0x02FA, p);
        FPen = APen;
    }

    void SelectBrush(const TGdiBrush& ABrush) override
    {
        if (FBrushSlot >= 0 && ABrush == FBrush)
            return;
        TLeBuffer p;
        p.U16(ABrush.Style);
        p.U32(ABrush.Color);
        p.U16(ABrush.Hatch);
        Replace(FBrushSlot, 0x02FC, p);
        FBrush = ABrush;
    }

    void SetPolyFillMode(int AMode) override
    {
        if (AMode == FFillMode)
            return;
        TLeBuffer p;
        p.U16(static_cast<std::uint16_t>(AMode));
        Record(0x0106, p);
        FFillMode = AMode;
    }

    void Line(QPoint AFrom, QPoint ATo) override
    {
        TLeBuffer p;
        p.I16(Clamp(AFrom.y()));
        p.I16(Clamp(AFrom.x()));
        Record(0x0214, p); // MOVETO
        p = {};
        p.I16(Clamp(ATo.y()));
        p.I16(Clamp(ATo.x()));
        Record(0x0213, p); // LINETO
    }

    void Rectangle(int ALeft, int ATop, int ARight, int ABottom) override
    {
        TLeBuffer p;
        p.I16(Clamp(ABottom));
        p.I16(Clamp(ARight));
        p.I16(Clamp(ATop));
        p.I16(Clamp(ALeft));
        Record(0x041B, p);
    }

    void Polygons(const QList<QPolygon>& APolygons) override
    {
        TLeBuffer p;
        if (APolygons.size() == 1) {
            p.I16(static_cast<int>(APolygons.first().size()));
            Points(p, APolygons.first());
            Record(0x0324, p); // POLYGON
            return;
        }
        p.U16(static_cast<std::uint16_t>(APolygons.size()));
        for (const QPolygon& poly : APolygons)
            p.U16(static_cast<std::uint16_t>(poly.size()));
        for (const QPolygon& poly : APolygons)
            Points(p, poly);
        Record(0x0538, p); // POLYPOLYGON
    }

    void Polyline(const QPolygon& APoints) override
    {
        TLeBuffer p;
        p.I16(static_cast<int>(APoints.size()));
        Points(p, APoints);
        Record(0x0325, p);
    }

    void Pixel(QPoint APoint, std::uint32_t AColor) override
    {
        TLeBuffer p;
        p.U32(AColor);
        p.I16(Clamp(APoint.y()));
        p.I16(Clamp(APoint.x()));
        Record(0x041F, p);
    }

    void Text(QPoint ABaseline, const TGdiFont& AFont, std::uint32_t AColor, const QString& AText,
              const QList<int>& AAdvances, const std::optional<QRect>& AClip) override
    {
        if (AColor != FTextColor || !FTextColorSet) {
            TLeBuffer p;
            p.U32(AColor);
            Record(0x0209, p);
            FTextColor = AColor;
            FTextColorSet = true;
        }
        int x = ABaseline.x();
        for (const TPiece& piece : SplitRun(FEncoder, AText, AAdvances, AFont.Charset)) {
            TGdiFont font = AFont;
            font.Charset = piece.Charset;
            SelectFont(font);
            TLeBuffer p;
            p.I16(Clamp(ABaseline.y()));
            p.I16(Clamp(x));
            p.I16(static_cast<int>(piece.Bytes.size()));
            p.U16(AClip ? 0x0004 : 0); // ETO_CLIPPED
            if (AClip) {
                p.I16(Clamp(AClip->left()));
                p.I16(Clamp(AClip->top()));
                p.I16(Clamp(AClip->left() + AClip->width()));
                p.I16(Clamp(AClip->top() + AClip->height()));
            }
            p.Bytes(piece.Bytes);
            p.PadTo(2);
            for (int a : piece.ByteAdvances) {
                p.I16(a);
                x += a;
            }
            Record(0x0A32, p);
        }
    }

    void Image(const QRect& ATarget, const QImage& AImage) override
    {
        QByteArray header, bits;
        GdiDib(AImage, header, bits);
        TLeBuffer p;
        p.U32(0x00CC0020); // SRCCOPY
        p.U16(0);          // DIB_RGB_COLORS
        p.I16(AImage.height());
        p.I16(AImage.width());
        p.I16(0);
        p.I16(0);
        p.I16(Clamp(ATarget.height()));
        p.I16(Clamp(ATarget.width()));
        p.I16(Clamp(ATarget.y()));
        p.I16(Clamp(ATarget.x()));
        p.Bytes(header);
        p.Bytes(bits);
        Record(0x0F43, p); // STRETCHDIB
    }

    // The whole file: placeable header, metafile header, records, end record.
    QByteArray Finish(QSize ASize, int AInch)
    {
        Record(0x0000, TLeBuffer()); // EOF

        TLeBuffer f;
        f.U32(0x9AC6CDD7);
        f.U16(0); // handle
        f.I16(0);
        f.I16(0);
        f.I16(Clamp(ASize.width()));
        f.I16(Clamp(ASize.height()));
        f.U16(static_cast<std::uint16_t>(AInch));
        f.U32(0);
        std::uint16_t sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= std::uint16_t(std::uint8_t(f.Data[i])) | std::uint16_t(std::uint8_t(f.Data[i + 1]) << 8);
        f.U16(sum);

        const std::uint32_t totalWords = static_cast<std::uint32_t>(9 + FBody.Size() / 2);
        f.U16(1);      // memory metafile
        f.U16(9);      // header words
        f.U16(0x0300); // version
        f.U32(totalWords);
        f.U16(static_cast<std::uint16_t>(std::max<std::size_t>(FSlots.size(), 1)));
        f.U32(FMaxRecordWords);
        f.U16(0);
        f.Bytes(FBody.Data);
        return f.Data;
    }

private:
    static int Clamp(int AValue) { return std::clamp(AValue, -32768, 32767); }

    static void Points(TLeBuffer& AOut, const QPolygon& APoints)
    {
        for (const QPoint& pt : APoints) {
            AOut.I16(Clamp(pt.x()));
            AOut.I16(Clamp(pt.y()));
        }
    }

    void Record(std::uint16_t AFunction, TLeBuffer AParams)
    {
        AParams.PadTo(2);
        const std::uint32_t words = static_cast<std::uint32_t>(3 + AParams.Size() / 2);
        FBody.U32(words);
        FBody.U16(AFunction);
        FBody.Bytes(AParams.Data);
        FMaxRecordWords = std::max(FMaxRecordWords, words);
    }

    // Creates an object in the lowest free slot, selects it and deletes the
    // one it replaces.
    void Replace(int& ASlot, std::uint16_t ACreate, const TLeBuffer& AParams)
    {
        Record(ACreate, AParams);
        const auto free = std::find(FSlots.begin(), FSlots.end(), false);
        const int slot = static_cast<int>(free - FSlots.begin());
        if (free == FSlots.end())
            FSlots.push_back(true);
        else
            *free = true;
        TLeBuffer p;
        p.U16(static_cast<std::uint16_t>(slot));
        Record(0x012D, p); // SELECTOBJECT
        if (ASlot >= 0) {
            p = {};
            p.U16(static_cast<std::uint16_t>(ASlot));
            Record(0x01F0, p); // DELETEOBJECT
            FSlots[static_cast<std::size_t>(ASlot)] = false;
        }
        ASlot = slot;
    }

    void SelectFont(const TGdiFont& AFont)
    {
        if (FFontSlot >= 0 && AFont == FFont)
            return;
        TLeBuffer p;
        p.I16(Clamp(AFont.Height));
        p.I16(0); // width
        p.I16(0); // escapement
        p.I16(0); // orientation
        p.I16(AFont.Weight);
        p.U8(AFont.Italic);
        p.U8(AFont.Underline);
        p.U8(AFont.StrikeOut);
        p.U8(AFont.Charset);
        p.U8(0); // out precision
        p.U8(0); // clip precision
        p.U8(0); // quality
        p.U8(AFont.PitchAndFamily);
        QByteArray face;
        if (!FEncoder.Encode("CP1252", AFont.Face, face))
            face = AFont.Face.toLatin1();
        face.truncate(31);
        face.append('\0');
        p.Bytes(face);
        Replace(FFontSlot, 0x02FB, p);
        FFont = AFont;
    }

    TEncoder FEncoder;
    TLeBuffer FBody;
    std::uint32_t FMaxRecordWords = 3;
    std::vector<bool> FSlots;
    int FPenSlot = -1, FBrushSlot = -1, FFontSlot = -1;
    TGdiPen FPen;
    TGdiBrush FBrush;
    TGdiFont FFont;
    int FFillMode = 1;
    std::uint32_t FTextColor = 0;
    bool FTextColorSet = false;
};

} // namespace

QString WriteWmf(const TMetafileRecording& ARecording, QSize ASizePixels, int ADpiX, int ADpiY, QIODevice& AOut)
{
    // One unit per vertical reference pixel; x is stretched when the
    // resolutions differ.
    const double scaleX = double(ADpiY) / ADpiX;
    const QSize size(static_cast<int>(std::lround(ASizePixels.width() * scaleX)), ASizePixels.height());
    TWmfSink sink(size);
    FlattenForGdi(ARecording, sink, scaleX);
    const QByteArray data = sink.Finish(size, ADpiY);
    if (AOut.write(data) != data.size())
        return AOut.errorString();
    return QString();
}

} // namespace printvane
