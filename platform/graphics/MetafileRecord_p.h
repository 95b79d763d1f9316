// The records of a recorded page picture, shared by the recording engine, the
// replay and the file writers.
//
// Coordinates are the recording painter's logical coordinates; each record's
// state carries the world transform that maps them to reference-device pixels
// and the clip already mapped to those pixels.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <memory>
#include <variant>
#include <vector>

namespace printvane {

struct TMfState {
    QTransform Transform;
    bool ClipEnabled = false;
    QPainterPath ClipPath; // reference-device pixels
    QPen Pen = QPen(Qt::black);
    QBrush Brush;
    QPointF BrushOrigin;
    qreal Opacity = 1.0;
    QPainter::RenderHints Hints;
};

// One run of text on one baseline, every character as itself.
struct TMfText {
    QPointF Baseline;
    QString Text;
    QFont Font;              // face, weight, italic, underline, strike-out; size below
    double PixelSize = 0;    // em height in logical units
    double Width = 0;        // advance the run covered when recorded
    double LetterSpacing = 0; // extra advance per character to reach Width
    double WordSpacing = 0;   // extra advance per space (justified text)
    QColor Color;
    quint8 Charset = 1;
    bool RightToLeft = false;
};

struct TMfLines {
    QList<QLineF> Lines;
    bool Decoration = false; // a text run's underline, strike-out or overline
};

struct TMfRects {
    QList<QRectF> Rects;
};

struct TMfPolygon {
    QPolygonF Points;
    QPaintEngine::PolygonDrawMode Mode = QPaintEngine::OddEvenMode;
};

struct TMfPath {
    QPainterPath Path;
};

struct TMfPoints {
    QList<QPointF> Points;
};

struct TMfImage {
    QRectF Target;
    QImage Image;
    QRectF Source;
};

using TMfItem = std::variant<TMfText, TMfLines, TMfRects, TMfPolygon, TMfPath, TMfPoints, TMfImage>;

// Visits a TMfItem with one lambda per alternative.
template <class... Ts>
struct TOverloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
TOverloaded(Ts...) -> TOverloaded<Ts...>;

struct TMfRecord {
    std::shared_ptr<const TMfState> State;
    TMfItem Item;
};

class TMetafileRecording {
public:
    std::vector<TMfRecord> Records;

    // Bounds of everything drawn, in reference-device pixels.
    QRectF BoundingRect() const;
};

// Characters every face maps one to one, left to right, that need no
// shaping: a run of them is measured and placed character by character.
// Inline: it runs once per character recorded and written.
inline bool MfIsSimpleChar(QChar AChar)
{
    const ushort u = AChar.unicode();
    if (u < 0x20)
        return false;
    if (u < 0x0300)
        return u < 0x7f || (u >= 0xa0 && u != 0xad); // a soft hyphen shows only where a line breaks
    if (u >= 0x0370 && u < 0x0483)
        return true; // Greek, Cyrillic letters (no combining marks)
    if (u >= 0x048a && u < 0x0530)
        return true;
    if (u >= 0x2010 && u < 0x2028)
        return true; // dashes, quotes, bullets
    if (u >= 0x2030 && u < 0x205f)
        return true;
    return u >= 0x20a0 && u < 0x20c0; // currency
}

// Advances of the first 256 characters in one font, remembered as they are
// asked for (negative: not yet): measuring text character by character is
// the layout's and the recording's common case.
// Inline: it runs once per character laid out or recorded.
using TMfLatinAdvances = std::array<double, 256>;

inline double MfCachedAdvance(TMfLatinAdvances& ACache, const QFontMetricsF& AMetrics, QChar AChar)
{
    const ushort u = AChar.unicode();
    if (u >= ACache.size())
        return AMetrics.horizontalAdvance(AChar);
    double& advance = ACache[u];
    if (advance < 0)
        advance = AMetrics.horizontalAdvance(AChar);
    return advance;
}

inline double MfCachedWidth(TMfLatinAdvances& ACache, const QFontMetricsF& AMetrics, QStringView AText)
{
    double width = 0;
    for (QChar c : AText)
        width += MfCachedAdvance(ACache, AMetrics, c);
    return width;
}

// Font of a text record as it is drawn on a device of the given vertical
// resolution (spacing included, decorations left to their own line records).
QFont MfTextFont(const TMfText& AText, int ADeviceDpiY);

// Replays ARecording onto APainter with AMap mapping reference pixels to the
// painter's current logical coordinates.
void MfPlay(const TMetafileRecording& ARecording, QPainter& APainter, const QTransform& AMap);

} // namespace printvane
