/*
 * Replays and measures recorded page pictures. A TMetafileRecording is a list of records, each
 * holding an item (text, lines, rectangles, polygon, path, points or image) and a pointer to a
 * shared drawing state. BoundingRect unions each item's extent through its state's transform and
 * clip. MfPlay changes the painter's transform, pen, brush, opacity and clip only when the state
 * pointer differs from the previous record's. TMetafile holds the recording through a shared
 * pointer to const, along with its frame size and resolution, and Play maps that frame onto a
 * target rectangle before calling MfPlay.
 */
#include "platform/graphics/Metafile.h"

#include "platform/object/Exception.h"
#include "platform/graphics/MetafileRecord_p.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>

#include <cmath>

namespace printvane {

namespace {

// Extent of one item in recording coordinates, grown by half the pen width unless the pen is
// NoPen.
QRectF ItemBounds(const TMfItem& AItem, const TMfState& AState)
{
    const QRectF r = std::visit(
        TOverloaded{
            [](const TMfText& t) {
                // Text has no measured box here: it spans from PixelSize above the baseline to a
                // depth of 1.3 times PixelSize, as wide as the recorded advance. PixelSize 10 at
                // baseline y 50 covers y 40 to 53.
                return QRectF(t.Baseline.x(), t.Baseline.y() - t.PixelSize, t.Width, t.PixelSize * 1.3);
            },
            [](const TMfLines& l) {
                QRectF b;
                for (const QLineF& line : l.Lines)
                    b |= QRectF(line.p1(), line.p2()).normalized().adjusted(0, 0, 1, 1);
                return b;
            },
            [](const TMfRects& l) {
                QRectF b;
                for (const QRectF& rect : l.Rects)
                    b |= rect.normalized();
                return b;
            },
            [](const TMfPolygon& p) { return p.Points.boundingRect(); },
            [](const TMfPath& p) { return p.Path.boundingRect(); },
            [](const TMfPoints& p) { return QPolygonF(p.Points).boundingRect().adjusted(0, 0, 1, 1); },
            [](const TMfImage& i) { return i.Target.normalized(); },
        },
        AItem);
    const double half = AState.Pen.style() == Qt::NoPen ? 0.0 : AState.Pen.widthF() / 2;
    return r.adjusted(-half, -half, half, half);
}

// The pen as drawn through ACombined: thinner than one device pixel becomes a
// one-pixel cosmetic pen, so lines never vanish when a page is shrunk.
QPen ReplayPen(const QPen& APen, const QTransform& ACombined)
{
    if (APen.style() == Qt::NoPen || APen.isCosmetic())
        return APen;
    // Linear scale is the square root of the area factor: a page shrunk to half in both axes has
    // determinant 0.25, so the scale is 0.5.
    const double scale = std::sqrt(std::fabs(ACombined.determinant()));
    // A zero width counts as one pixel, as Qt draws it.
    const double width = APen.widthF() <= 0 ? 1.0 : APen.widthF();
    // A 1.5-pixel pen at scale 0.5 comes out at 0.75 pixels, so it is replaced; at scale 1 it is
    // kept.
    if (width * scale >= 1.0)
        return APen;
    QPen pen = APen;
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    return pen;
}

} // namespace

QRectF TMetafileRecording::BoundingRect() const
{
    QRectF r;
    for (const TMfRecord& rec : Records) {
        // The clip path is in recording coordinates, because MfPlay applies it under the outer
        // transform alone, so it is intersected here without the state's transform.
        QRectF b = rec.State->Transform.mapRect(ItemBounds(rec.Item, *rec.State));
        if (rec.State->ClipEnabled)
            b &= rec.State->ClipPath.boundingRect();
        r |= b;
    }
    return r;
}

QFont MfTextFont(const TMfText& AText, int ADeviceDpiY)
{
    // Decorations are cleared so the text draw adds none, and spacing is reapplied only where it
    // was recorded.
    QFont f = AText.Font;
    f.setUnderline(false);
    f.setStrikeOut(false);
    f.setOverline(false);
    // Points at the device's resolution: QPainter rescales pixel-sized fonts
    // on printer-like devices.
    f.setPointSizeF(std::max(0.01, AText.PixelSize) * 72.0 / (ADeviceDpiY > 0 ? ADeviceDpiY : 96));
    if (AText.LetterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, AText.LetterSpacing);
    if (AText.WordSpacing != 0)
        f.setWordSpacing(AText.WordSpacing);
    return f;
}

void MfPlay(const TMetafileRecording& ARecording, QPainter& APainter, const QTransform& AMap)
{
    if (ARecording.Records.empty())
        return;
    const QPaintDevice* device = APainter.device();
    const int dpiY = device ? device->logicalDpiY() : 96;
    // AMap (frame to target) applies first and then the painter's current transform, so records
    // land in the caller's coordinates.
    const QTransform base = APainter.worldTransform();
    const QTransform outer = AMap * base;
    const QPainter::RenderHints targetHints = APainter.renderHints();

    // The outer save restores the caller's state at the end. The inner one is the checkpoint that
    // each clip change restores to, dropping the previous record's clip.
    APainter.save();
    APainter.save();
    const TMfState* current = nullptr;
    for (const TMfRecord& rec : ARecording.Records) {
        const TMfState& s = *rec.State;
        // States are compared by address, so separate but equal states are still set up again.
        if (&s != current) {
            // The first record always counts as a clip change.
            const bool clipChanged = !current || current->ClipEnabled != s.ClipEnabled ||
                                     (s.ClipEnabled && current->ClipPath != s.ClipPath);
            if (clipChanged) {
                // Back to the target's own clip, then this record's on top.
                APainter.restore();
                APainter.save();
                if (s.ClipEnabled) {
                    APainter.setWorldTransform(outer);
                    APainter.setClipPath(s.ClipPath, Qt::IntersectClip);
                }
            }
            const QTransform combined = s.Transform * outer;
            APainter.setWorldTransform(combined);
            // Uses the combined transform, so thinning by the target mapping is taken into
            // account.
            APainter.setPen(ReplayPen(s.Pen, combined));
            APainter.setBrush(s.Brush);
            APainter.setBrushOrigin(s.BrushOrigin);
            APainter.setOpacity(s.Opacity);
            // The target's hints are kept and the record's hints are added to them.
            APainter.setRenderHints(targetHints | s.Hints);
            current = &s;
        }
        std::visit(TOverloaded{
                       [&](const TMfText& t) {
                           APainter.setFont(MfTextFont(t, dpiY));
                           const QPen pen = APainter.pen();
                           // Text uses its own colour as a solid pen; the state's pen is put back
                           // for the records that follow.
                           APainter.setPen(QPen(t.Color));
                           APainter.drawText(t.Baseline, t.Text);
                           APainter.setPen(pen);
                       },
                       [&](const TMfLines& l) { APainter.drawLines(l.Lines); },
                       [&](const TMfRects& r) { APainter.drawRects(r.Rects); },
                       [&](const TMfPolygon& p) {
                           if (p.Mode == QPaintEngine::PolylineMode)
                               APainter.drawPolyline(p.Points);
                           else
                               APainter.drawPolygon(p.Points, p.Mode == QPaintEngine::WindingMode
                                                                 ? Qt::WindingFill
                                                                 : Qt::OddEvenFill);
                       },
                       [&](const TMfPath& p) { APainter.drawPath(p.Path); },
                       [&](const TMfPoints& p) { APainter.drawPoints(QPolygonF(p.Points)); },
                       [&](const TMfImage& i) { APainter.drawImage(i.Target, i.Image, i.Source); },
                   },
                   rec.Item);
    }
    // These match the two saves at the start.
    APainter.restore();
    APainter.restore();
}

TMetafile::TMetafile() = default;
// Copies share the same recording; because it points to const, neither copy can change the other's
// records.
TMetafile::TMetafile(const TMetafile&) = default;
TMetafile& TMetafile::operator=(const TMetafile&) = default;
TMetafile::~TMetafile() = default;

void TMetafile::SetWidth(int AValue)
{
    // Negative sizes clamp to 0, which Play treats as nothing to draw.
    FWidth = std::max(0, AValue);
}

void TMetafile::SetHeight(int AValue)
{
    FHeight = std::max(0, AValue);
}

void TMetafile::SetPixelsPerInch(int ADpiX, int ADpiY)
{
    // Validated before either field is written, so a failed call leaves both unchanged.
    if (ADpiX <= 0 || ADpiY <= 0)
        throw EAssertionFailed(
            QStringLiteral("Assertion failure (Metafile, PixelsPerInch %1 x %2)").arg(ADpiX).arg(ADpiY));
    FDpiX = ADpiX;
    FDpiY = ADpiY;
}

bool TMetafile::Empty() const
{
    // A null recording and a recording with no records both count as empty.
    return !FRecording || FRecording->Records.empty();
}

void TMetafile::Clear()
{
    // Releases only this object's reference; copies keep the records.
    FRecording.reset();
}

void TMetafile::SetRecording(std::shared_ptr<const TMetafileRecording> ARecording)
{
    FRecording = std::move(ARecording);
}

void TMetafile::Play(QPainter& APainter, const QRect& ATargetPixels) const
{
    // The zero-frame test also keeps the scale below from dividing by zero.
    if (Empty() || FWidth <= 0 || FHeight <= 0 || ATargetPixels.width() <= 0 || ATargetPixels.height() <= 0)
        return;
    QTransform map;
    map.translate(ATargetPixels.x(), ATargetPixels.y());
    // Points are scaled first and then offset by the target's top-left. A 4800 x 6600 frame drawn
    // into a 480 x 660 target scales by 0.1 on each axis.
    map.scale(double(ATargetPixels.width()) / FWidth, double(ATargetPixels.height()) / FHeight);
    MfPlay(*FRecording, APainter, map);
}

} // namespace printvane
