/*
 * Turns a recorded page into integer GDI drawing calls on a TGdiSink. TFlattener walks the records
 * in order and, for each one, recomputes its map and clip rectangle from the record's state with
 * the x stretch applied. It then dispatches on the item kind to a method that converts pens,
 * brushes and fonts, clips geometry and rounds coordinates before calling the sink. Helper
 * functions pack colours and map Qt pen and brush styles to GDI codes. GdiDib separately turns an
 * image into a bottom-up 24-bit bitmap with its header.
 */
#include "platform/export/GdiExport_p.h"

#include "platform/graphics/MetafileRecord_p.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace printvane {

namespace {

// Packs red into the low byte and blue into the third, so red 0x12, green 0x34, blue 0x56 gives
// 0x00563412; alpha is dropped.
std::uint32_t ColorRef(const QColor& AColor)
{
    const QRgb rgb = AColor.rgb();
    return std::uint32_t(qRed(rgb)) | (std::uint32_t(qGreen(rgb)) << 8) | (std::uint32_t(qBlue(rgb)) << 16);
}

int Round(double AValue)
{
    return static_cast<int>(std::lround(AValue));
}

// The square root of the absolute determinant is the geometric mean of the axis scales: x by 2 and
// y by 8 gives determinant 16 and scale 4.
double Scale(const QTransform& AMap)
{
    return std::sqrt(std::fabs(AMap.determinant()));
}

// A custom dash picks its style by entry count: six or more give 4, four or five give 3, and two
// or three give 1 when the first dash exceeds 1.5 times the gap, else 2. So {4, 2} gives 1. Fewer
// than two entries keep the default 0. A width of 0.4 at scale 2 rounds 0.8 up to the minimum of
// 1.
TGdiPen GdiPen(const QPen& APen, const QTransform& AMap)
{
    TGdiPen p;
    p.Color = ColorRef(APen.color());
    switch (APen.style()) {
    case Qt::NoPen: p.Style = 5; break;
    case Qt::DashLine: p.Style = 1; break;
    case Qt::DotLine: p.Style = 2; break;
    case Qt::DashDotLine: p.Style = 3; break;
    case Qt::DashDotDotLine: p.Style = 4; break;
    case Qt::CustomDashLine: {
        const QList<qreal> d = APen.dashPattern();
        if (d.size() >= 6)
            p.Style = 4;
        else if (d.size() >= 4)
            p.Style = 3;
        else if (d.size() >= 2)
            p.Style = d[0] > d[1] * 1.5 ? 1 : 2;
        break;
    }
    default: p.Style = 0; break;
    }
    p.Width = APen.isCosmetic() || APen.widthF() <= 0 ? 1 : std::max(1, Round(APen.widthF() * Scale(AMap)));
    return p;
}

// Hatched Qt patterns map to style 2 with their hatch index and NoBrush to 1. Every other style,
// gradients and textures included, becomes a solid fill; a gradient takes the colour of its first
// stop.
TGdiBrush GdiBrush(const QBrush& ABrush)
{
    TGdiBrush b;
    b.Color = ColorRef(ABrush.color());
    switch (ABrush.style()) {
    case Qt::NoBrush: b.Style = 1; break;
    case Qt::HorPattern: b.Style = 2; b.Hatch = 0; break;
    case Qt::VerPattern: b.Style = 2; b.Hatch = 1; break;
    case Qt::FDiagPattern: b.Style = 2; b.Hatch = 2; break;
    case Qt::BDiagPattern: b.Style = 2; b.Hatch = 3; break;
    case Qt::CrossPattern: b.Style = 2; b.Hatch = 4; break;
    case Qt::DiagCrossPattern: b.Style = 2; b.Hatch = 5; break;
    default:
        b.Style = 0;
        if (ABrush.gradient() && !ABrush.gradient()->stops().isEmpty())
            b.Color = ColorRef(ABrush.gradient()->stops().first().second);
        break;
    }
    return b;
}

// Liang-Barsky: clips the segment to AClip; false when nothing is left.
bool ClipLine(QLineF& ALine, const QRectF& AClip)
{
    double t0 = 0, t1 = 1;
    const double dx = ALine.dx(), dy = ALine.dy();
    // The four pairs test the left, right, top and bottom edges. A zero p means the segment runs
    // parallel to that edge, and a negative q then puts it wholly outside. Example: (-10,0) to
    // (10,0) against x in [0,100] gives t = -10 / -20 = 0.5, so the result runs from (0,0) to
    // (10,0).
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ALine.x1() - AClip.left(), AClip.right() - ALine.x1(), ALine.y1() - AClip.top(),
                         AClip.bottom() - ALine.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF a = ALine.pointAt(t0), b = ALine.pointAt(t1);
    ALine = QLineF(a, b);
    return true;
}

// Advances of each UTF-16 unit, scaled so they add up to the run's width.
QList<double> TextAdvances(const TMfText& AText)
{
    // Measures at 1000 pixels for finer metrics, then scales by PixelSize / 1000. A surrogate pair
    // is measured whole on its high unit, and its low unit gets 0. If the measured advances sum to
    // 90 and Width is 100, each one is stretched by 100/90. A zero sum or width leaves them
    // unstretched.
    QFont f = AText.Font;
    f.setPixelSize(1000);
    const QFontMetricsF fm(f);
    const double k = AText.PixelSize / 1000.0;
    QList<double> adv(AText.Text.size(), 0.0);
    double sum = 0;
    for (qsizetype i = 0; i < AText.Text.size(); ++i) {
        const QChar c = AText.Text.at(i);
        double a;
        if (c.isHighSurrogate() && i + 1 < AText.Text.size()) {
            a = fm.horizontalAdvance(AText.Text.mid(i, 2)) * k;
        } else if (c.isLowSurrogate() && i > 0 && AText.Text.at(i - 1).isHighSurrogate()) {
            a = 0;
        } else {
            a = fm.horizontalAdvance(c) * k;
        }
        adv[i] = a;
        sum += a;
    }
    if (sum > 0 && AText.Width > 0) {
        const double stretch = AText.Width / sum;
        for (double& a : adv)
            a *= stretch;
    }
    return adv;
}

// FState, FMap and FClip belong to the record being drawn and are reset at the top of each Run
// iteration before dispatch.
class TFlattener {
public:
    TFlattener(TGdiSink& ASink, double AScaleX) : FSink(ASink), FScaleX(AScaleX) {}

    void Run(const TMetafileRecording& ARecording)
    {
        for (const TMfRecord& rec : ARecording.Records) {
            FState = rec.State.get();
            FMap = FState->Transform * QTransform::fromScale(FScaleX, 1.0);
            // The clip is only the bounding rectangle of the clip path, and it is mapped by the x
            // stretch alone, not by the record's transform.
            FClip = FState->ClipEnabled
                        ? std::optional<QRectF>(
                              QTransform::fromScale(FScaleX, 1.0).mapRect(FState->ClipPath.boundingRect()))
                        : std::nullopt;
            std::visit(TOverloaded{
                           [&](const TMfText& t) { Text(t); },
                           [&](const TMfLines& l) { Lines(l); },
                           [&](const TMfRects& r) { Rects(r); },
                           [&](const TMfPolygon& p) { Polygon(p); },
                           [&](const TMfPath& p) { Path(p); },
                           [&](const TMfPoints& p) { Points(p); },
                           [&](const TMfImage& i) { Image(i); },
                       },
                       rec.Item);
        }
    }

private:
    void Text(const TMfText& AText)
    {
        const QPointF origin = FMap.map(AText.Baseline);
        // These are the lengths of the transformed unit axes. sy sizes the font, so PixelSize 12
        // at sy 2 gives Height -24, and sx scales the advances.
        const double sx = std::hypot(FMap.m11(), FMap.m12());
        const double sy = std::hypot(FMap.m21(), FMap.m22());
        TGdiFont font;
        font.Face = AText.Font.family();
        font.Height = -std::max(1, Round(AText.PixelSize * sy));
        font.Weight = std::clamp(static_cast<int>(AText.Font.weight()), 100, 900);
        font.Italic = AText.Font.italic();
        font.Underline = AText.Font.underline();
        font.StrikeOut = AText.Font.strikeOut();
        font.Charset = AText.Charset;
        font.PitchAndFamily = AText.Font.fixedPitch() ? 0x31 : 0;
        // Cumulative rounding keeps the run's total advance exact.
        const QList<double> adv = TextAdvances(AText);
        QList<int> dx;
        dx.reserve(adv.size());
        double pos = 0;
        int placed = 0;
        // Advances of 2.4, 2.4 and 2.4 reach positions 2.4, 4.8 and 7.2, which round to 2, 5 and
        // 7, giving dx 2, 3 and 2 that sum to the rounded total of 7.
        for (double a : adv) {
            pos += a * sx;
            const int next = Round(pos);
            dx.append(next - placed);
            placed = next;
        }
        std::optional<QRect> clip;
        if (FClip)
            clip = FClip->toAlignedRect();
        FSink.Text(QPoint(Round(origin.x()), Round(origin.y())), font, ColorRef(AText.Color), AText.Text, dx, clip);
    }

    void Lines(const TMfLines& ALines)
    {
        // The font's underline and strike-out flags draw these.
        if (FState->Pen.style() == Qt::NoPen || ALines.Decoration)
            return;
        // One pen selection covers every line in the record; each line is mapped, clipped, then
        // rounded by toPoint.
        FSink.SelectPen(GdiPen(FState->Pen, FMap));
        for (const QLineF& line : ALines.Lines) {
            QLineF l = FMap.map(line);
            if (FClip && !ClipLine(l, *FClip))
                continue;
            FSink.Line(l.p1().toPoint(), l.p2().toPoint());
        }
    }

    void Rects(const TMfRects& ARects)
    {
        const bool pen = FState->Pen.style() != Qt::NoPen;
        const bool brush = FState->Brush.style() != Qt::NoBrush;
        if (!pen && !brush)
            return;
        FSink.SelectPen(GdiPen(FState->Pen, FMap));
        FSink.SelectBrush(GdiBrush(FState->Brush));
        for (const QRectF& rect : ARects.Rects) {
            // mapRect yields an axis-aligned bounding box, so a rotated rectangle grows.
            // Normalizing first handles negative widths and heights.
            QRectF r = FMap.mapRect(rect.normalized());
            if (FClip)
                r &= *FClip;
            // An empty rectangle is still drawn when a pen would outline it, because zero width or
            // height leaves a visible line; otherwise it is skipped.
            if (r.isEmpty() && !(pen && (r.width() == 0 || r.height() == 0)))
                continue;
            // A pen outlines the rectangle's edges inclusively, a fill covers
            // [left, right); GDI's box adds one pixel in both cases.
            FSink.Rectangle(Round(r.left()), Round(r.top()), Round(r.right()) + 1, Round(r.bottom()) + 1);
        }
    }

    void Polygon(const TMfPolygon& APolygon)
    {
        const QPolygon points = FMap.map(APolygon.Points).toPolygon();
        // Polyline mode draws only with the pen. Filled modes use GDI fill mode 2 for winding and
        // 1 for everything else.
        if (APolygon.Mode == QPaintEngine::PolylineMode) {
            if (FState->Pen.style() == Qt::NoPen)
                return;
            FSink.SelectPen(GdiPen(FState->Pen, FMap));
            FSink.Polyline(points);
            return;
        }
        FSink.SelectPen(GdiPen(FState->Pen, FMap));
        FSink.SelectBrush(GdiBrush(FState->Brush));
        FSink.SetPolyFillMode(APolygon.Mode == QPaintEngine::WindingMode ? 2 : 1);
        FSink.Polygons({points});
    }

    void Path(const TMfPath& APath)
    {
        // Subpaths come out already mapped through FMap. Without a brush, each one is stroked
        // separately as a polyline.
        const QList<QPolygonF> polys = APath.Path.toSubpathPolygons(FMap);
        if (polys.isEmpty())
            return;
        FSink.SelectPen(GdiPen(FState->Pen, FMap));
        if (FState->Brush.style() == Qt::NoBrush) {
            for (const QPolygonF& p : polys)
                FSink.Polyline(p.toPolygon());
            return;
        }
        FSink.SelectBrush(GdiBrush(FState->Brush));
        FSink.SetPolyFillMode(APath.Path.fillRule() == Qt::WindingFill ? 2 : 1);
        QList<QPolygon> out;
        for (const QPolygonF& p : polys)
            out.append(p.toPolygon());
        FSink.Polygons(out);
    }

    void Points(const TMfPoints& APoints)
    {
        // Each point becomes one pixel in the pen's colour, whatever the pen width, and is dropped
        // when its mapped position falls outside the clip.
        const std::uint32_t color = ColorRef(FState->Pen.color());
        for (const QPointF& p : APoints.Points) {
            const QPointF d = FMap.map(p);
            if (FClip && !FClip->contains(d))
                continue;
            FSink.Pixel(d.toPoint(), color);
        }
    }

    void Image(const TMfImage& AImage)
    {
        // A null source means the whole image.
        QRectF source = AImage.Source.isNull() ? QRectF(AImage.Image.rect()) : AImage.Source;
        QRectF target = FMap.mapRect(AImage.Target);
        if (FClip) {
            const QRectF visible = target & *FClip;
            if (visible.isEmpty())
                return;
            // Crop the source in proportion to what the clip keeps.
            const double kx = source.width() / target.width(), ky = source.height() / target.height();
            source = QRectF(source.x() + (visible.x() - target.x()) * kx, source.y() + (visible.y() - target.y()) * ky,
                            visible.width() * kx, visible.height() * ky);
            target = visible;
        }
        // toAlignedRect widens the source to whole pixels, and the intersection keeps it inside
        // the image. A crop covering the whole image passes the original without copying it.
        const QRect src = source.toAlignedRect() & AImage.Image.rect();
        if (src.isEmpty())
            return;
        const QImage pixels = src == AImage.Image.rect() ? AImage.Image : AImage.Image.copy(src);
        FSink.Image(target.toAlignedRect(), pixels);
    }

    TGdiSink& FSink;
    double FScaleX;
    const TMfState* FState = nullptr;
    QTransform FMap;
    std::optional<QRectF> FClip;
};

} // namespace

void FlattenForGdi(const TMetafileRecording& ARecording, TGdiSink& ASink, double AScaleX)
{
    TFlattener(ASink, AScaleX).Run(ARecording);
}

void GdiDib(const QImage& AImage, QByteArray& AHeader, QByteArray& ABits)
{
    // Painting over a white RGB888 image composes transparency onto white. The painter's scope
    // ends before the pixels are read.
    QImage rgb(AImage.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, AImage);
    }
    const int w = rgb.width(), h = rgb.height();
    // Rows are padded to four bytes: a width of 5 needs 15 bytes and gets a stride of 16.
    const int stride = (w * 3 + 3) & ~3;
    ABits = QByteArray(qsizetype(stride) * h, '\0');
    for (int y = 0; y < h; ++y) {
        // Output row 0 takes the bottom scanline, giving a bottom-up layout, and each pixel's
        // bytes are reversed from RGB to BGR.
        const uchar* src = rgb.constScanLine(h - 1 - y);
        char* dst = ABits.data() + qsizetype(stride) * y;
        for (int x = 0; x < w; ++x) {
            dst[x * 3] = static_cast<char>(src[x * 3 + 2]);
            dst[x * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
            dst[x * 3 + 2] = static_cast<char>(src[x * 3]);
        }
    }
    TLeBuffer b;
    // The 40-byte header holds the width, a positive height (bottom-up), one plane, 24 bits, no
    // compression, the bits' size and pixels per metre. The two colour counts are zero because no
    // palette follows.
    b.U32(40);
    b.I32(w);
    b.I32(h);
    b.U16(1);
    b.U16(24);
    b.U32(0); // BI_RGB
    b.U32(static_cast<std::uint32_t>(ABits.size()));
    b.I32(static_cast<int>(std::lround(AImage.dotsPerMeterX())));
    b.I32(static_cast<int>(std::lround(AImage.dotsPerMeterY())));
    b.U32(0);
    b.U32(0);
    AHeader = b.Data;
}

} // namespace printvane
