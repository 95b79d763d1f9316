/*
 * Turns a recorded page picture into PDF content-stream operators and keeps the resources that
 * pages name. PageContent walks the records and opens a q…Q group through TStateWriter whenever a
 * record's state object changes. Begin sets the clip, transform, pen, alpha and brush once for the
 * group; Item then writes each record's geometry and painting operator, and Text switches the fill
 * colour and alpha for itself and puts them back. Images, alpha states and hatch patterns are
 * named through TPdfResources. It writes each image's objects the first time that image is used,
 * and writes the shared resource dictionary, holding the alpha and pattern entries, only when
 * WriteShared is called after the last page.
 */
#include "platform/export/pdf/PdfContent_p.h"

#include "platform/graphics/MetafileRecord_p.h"
#include "platform/export/pdf/PdfFonts_p.h"

#include <QGradient>

#include <cmath>
#include <variant>

namespace printvane {

namespace detail {

void AppendColour(QByteArray& AOut, const QColor& AColor)
{
    // Converting to RGB first gives RGB components for colours held in other specs. Alpha is
    // dropped here; transparency goes through an ExtGState instead. Each component ends in a space
    // so the caller can append the operator directly.
    const QColor rgb = AColor.toRgb();
    for (double v : {rgb.redF(), rgb.greenF(), rgb.blueF()}) {
        AppendNumber(AOut, v);
        AOut.append(' ');
    }
}

void AppendPath(QByteArray& AOut, const QPainterPath& APath)
{
    // A MoveTo element becomes m and a LineTo element becomes l. A cubic takes three elements: the
    // CurveToElement holds the first control point and the two CurveToDataElements after it hold
    // the second control point and the end point.
    for (int i = 0; i < APath.elementCount(); ++i) {
        const QPainterPath::Element e = APath.elementAt(i);
        const char* op = nullptr;
        if (e.type == QPainterPath::MoveToElement) {
            op = "m\n";
        } else if (e.type == QPainterPath::LineToElement) {
            op = "l\n";
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < APath.elementCount()) {
            for (int k = 0; k < 2; ++k) {
                const QPainterPath::Element c = APath.elementAt(i + k);
                AppendNumber(AOut, c.x), AOut.append(' '), AppendNumber(AOut, c.y), AOut.append(' ');
            }
            // After this step, element i is the curve's end point, which the shared code below
            // writes before the c.
            i += 2;
            op = "c\n";
        } else {
            continue;
        }
        const QPainterPath::Element end = APath.elementAt(i);
        AppendNumber(AOut, end.x), AOut.append(' '), AppendNumber(AOut, end.y), AOut.append(' ');
        AOut.append(op);
    }
}

namespace {

// A hatch repeats every 6 points with lines of 0.75 point whatever the
// resolution: on a 96-dpi screen that is the familiar 8-pixel hatch of
// 1-pixel lines, and it still reads as a hatch on paper.
constexpr double kHatchStepPoints = 6;
constexpr double kHatchLinePoints = 0.75;

// Every operand ends in a space, so further operands or an operator can follow directly.
void Num(QByteArray& AOut, double AValue, int ADecimals = 3)
{
    AppendNumber(AOut, AValue, ADecimals);
    AOut.append(' ');
}

void Point(QByteArray& AOut, const QPointF& APoint)
{
    Num(AOut, APoint.x());
    Num(AOut, APoint.y());
}

// QTransform maps x' = m11·x + m21·y + dx and y' = m12·x + m22·y + dy, which is the same
// convention as PDF's [a b c d e f], so the six values are written in this order for cm.
void Matrix(QByteArray& AOut, const QTransform& AMatrix, int ADecimals = 3)
{
    for (double v : {AMatrix.m11(), AMatrix.m12(), AMatrix.m21(), AMatrix.m22(), AMatrix.dx(), AMatrix.dy()})
        Num(AOut, v, ADecimals);
}

void Colour(QByteArray& AOut, const QColor& AColor, const char* AOperator)
{
    AppendColour(AOut, AColor);
    AOut.append(AOperator).append('\n');
}

QColor BrushColour(const QBrush& ABrush)
{
    // A gradient with no stops falls through to the brush's plain colour.
    if (const QGradient* gradient = ABrush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().first().second; // gradients are drawn in their first colour
    return ABrush.color();
}

bool IsHatch(Qt::BrushStyle AStyle)
{
    // These are the six hatch styles, which lie next to each other in Qt::BrushStyle. The dense
    // patterns below this range are filled in their plain colour through BrushColour.
    return AStyle >= Qt::HorPattern && AStyle <= Qt::DiagCrossPattern;
}

// One group of records sharing a state: the graphics state is set once.
class TStateWriter {
public:
    TStateWriter(QByteArray& AOut, TPdfResources& AResources, TPdfFonts& AFonts)
        : FOut(AOut), FResources(AResources), FFonts(AFonts)
    {
    }

    // The clip is set before cm, so the clip path is read in the coordinates outside the state's
    // own transform. The cached fill colour and alpha are reset because the previous group's Q has
    // undone them.
    void Begin(const TMfState& AState)
    {
        FState = &AState;
        FOut.append("q\n");
        if (AState.ClipEnabled) {
            // An enabled but empty clip must hide everything, and W needs a current path, so a
            // zero-sized rectangle is given.
            if (AState.ClipPath.isEmpty())
                FOut.append("0 0 0 0 re\n"); // clipped to nothing: still a path to clip with
            AppendPath(FOut, AState.ClipPath);
            FOut.append(AState.ClipPath.fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n");
        }
        if (!AState.Transform.isIdentity()) {
            Matrix(FOut, AState.Transform);
            FOut.append("cm\n");
        }
        // Stroking needs both a visible pen style and a pen brush that paints.
        FStroke = AState.Pen.style() != Qt::NoPen && AState.Pen.brush().style() != Qt::NoBrush;
        FFill = AState.Brush.style() != Qt::NoBrush;
        FFillColour = QColor();
        FAlpha = {-1, -1};
        if (FStroke)
            SetPen(AState.Pen, AState.Transform);
        // The fill alpha comes from the brush colour only when filling, and the stroke alpha from
        // the pen colour only when stroking; a side that is unused counts as opaque, which often
        // lets SetAlpha write no gs at all.
        SetAlpha(FFill ? BrushColour(AState.Brush).alphaF() : 1.0, FStroke ? AState.Pen.color().alphaF() : 1.0);
        if (FFill)
            SetBrush(AState.Brush);
    }

    void End() { FOut.append("Q\n"); }

    // Each kind of record returns without output when it would paint nothing, such as lines with
    // no pen, or shapes with neither pen nor brush.
    void Item(const TMfItem& AItem)
    {
        std::visit(TOverloaded{
                       [&](const TMfText& t) { Text(t); },
                       [&](const TMfLines& l) {
                           if (!FStroke || l.Lines.isEmpty())
                               return;
                           // All the segments go into one path, so a single S strokes the whole
                           // batch.
                           for (const QLineF& line : l.Lines) {
                               Point(FOut, line.p1());
                               FOut.append("m ");
                               Point(FOut, line.p2());
                               FOut.append("l\n");
                           }
                           FOut.append("S\n");
                       },
                       [&](const TMfRects& r) {
                           if (r.Rects.isEmpty() || (!FFill && !FStroke))
                               return;
                           for (const QRectF& rect : r.Rects) {
                               Point(FOut, rect.topLeft());
                               Num(FOut, rect.width());
                               Num(FOut, rect.height());
                               FOut.append("re\n");
                           }
                           Paint(false);
                       },
                       [&](const TMfPolygon& p) {
                           if (p.Points.size() < 2)
                               return;
                           // A polyline is only ever stroked and left open. The other polygon
                           // modes are closed with h and may be filled as well.
                           const bool polyline = p.Mode == QPaintEngine::PolylineMode;
                           if (polyline ? !FStroke : (!FFill && !FStroke))
                               return;
                           Point(FOut, p.Points.first());
                           FOut.append("m\n");
                           for (qsizetype i = 1; i < p.Points.size(); ++i) {
                               Point(FOut, p.Points[i]);
                               FOut.append("l\n");
                           }
                           if (polyline) {
                               FOut.append("S\n");
                               return;
                           }
                           FOut.append("h\n");
                           // Only OddEvenMode uses the even-odd rule; the winding and convex modes
                           // fill with nonzero.
                           Paint(p.Mode == QPaintEngine::OddEvenMode);
                       },
                       [&](const TMfPath& p) {
                           if (p.Path.isEmpty() || (!FFill && !FStroke))
                               return;
                           AppendPath(FOut, p.Path);
                           Paint(p.Path.fillRule() == Qt::OddEvenFill);
                       },
                       [&](const TMfPoints& p) {
                           if (!FStroke || p.Points.isEmpty())
                               return;
                           // A point is drawn as a filled square one pen width wide, centred on
                           // the point. For example, width 2 at (10,10) gives the rectangle 9 9 2
                           // 2.
                           const double w = FPenWidth;
                           // The q…Q keeps the pen colour, set here as the fill colour, from
                           // replacing the group's brush fill.
                           FOut.append("q\n");
                           Colour(FOut, FState->Pen.color(), "rg");
                           for (const QPointF& point : p.Points) {
                               Point(FOut, point - QPointF(w / 2, w / 2));
                               Num(FOut, w);
                               Num(FOut, w);
                               FOut.append("re\n");
                           }
                           FOut.append("f\nQ\n");
                       },
                       [&](const TMfImage& i) {
                           if (i.Image.isNull() || i.Target.isEmpty())
                               return;
                           const QByteArray name = FResources.Image(
                               i.Image, i.Source, FState->Hints.testFlag(QPainter::SmoothPixmapTransform));
                           // An empty name means the source rectangle does not overlap the image.
                           if (name.isEmpty())
                               return;
                           // An image is painted into the unit square with its first row at y = 1.
                           // Here the height is negative, so in the picture's y-down space that
                           // row lands at the target's top. For example, a target of (10,20) sized
                           // 100×50 gives cm 100 0 0 -50 10 70, which maps (0,1) to (10,20).
                           FOut.append("q ");
                           Num(FOut, i.Target.width());
                           FOut.append("0 0 ");
                           Num(FOut, -i.Target.height());
                           Num(FOut, i.Target.left());
                           Num(FOut, i.Target.bottom());
                           FOut.append("cm /").append(name).append(" Do Q\n");
                       },
                   },
                   AItem);
    }

private:
    void SetPen(const QPen& APen, const QTransform& ATransform)
    {
        double width = APen.widthF();
        // A zero width is treated as a 1-pixel cosmetic pen.
        if (APen.isCosmetic() || width <= 0) {
            // A cosmetic pen is measured in device pixels: the picture's.
            const double scale = std::sqrt(std::fabs(ATransform.determinant()));
            // The width is divided by the state transform's linear scale so that it comes out in
            // picture pixels after cm. For example, a transform that doubles both axes has
            // determinant 4 and scale 2, so a 1-pixel pen is written as 0.5.
            width = (width <= 0 ? 1.0 : width) / (scale > 0 ? scale : 1.0);
        }
        FPenWidth = width;
        Num(FOut, width);
        FOut.append("w ");
        // Qt's flat, round and square caps map to PDF caps 0, 1 and 2. Any join other than round
        // or bevel, including the miter joins, maps to 0.
        AppendInt(FOut, APen.capStyle() == Qt::RoundCap ? 1 : APen.capStyle() == Qt::SquareCap ? 2 : 0);
        FOut.append(" J ");
        AppendInt(FOut, APen.joinStyle() == Qt::RoundJoin ? 1 : APen.joinStyle() == Qt::BevelJoin ? 2 : 0);
        FOut.append(" j\n");
        // Qt measures dashes and the dash offset in pen widths, and PDF measures them in user
        // units. For example, dashes 4 and 2 with width 2.5 become [10 5].
        if (APen.style() != Qt::SolidLine) {
            FOut.append('[');
            for (qreal dash : APen.dashPattern())
                Num(FOut, dash * width);
            FOut.append("] ");
            Num(FOut, APen.dashOffset() * width);
            FOut.append("d\n");
        }
        Colour(FOut, APen.color(), "RG");
    }

    void SetBrush(const QBrush& ABrush)
    {
        // The CsP colour space, defined in WriteShared, is an uncoloured pattern space over
        // DeviceRGB. scn takes the colour components first and then the name of the pattern that
        // is drawn in that colour.
        if (IsHatch(ABrush.style())) {
            FOut.append("/CsP cs ");
            AppendColour(FOut, ABrush.color());
            FOut.append('/').append(FResources.HatchPattern(ABrush.style())).append(" scn\n");
            FFillColour = QColor(); // a pattern is set, not a colour
            FPatternFill = true;
            return;
        }
        FPatternFill = false;
        SetFillColour(BrushColour(ABrush));
    }

    // The fill is always set opaque, because alpha is applied through gs. The operator is skipped
    // only when this exact colour is already current and no pattern has replaced it.
    void SetFillColour(const QColor& AColor)
    {
        const QColor rgb = AColor.toRgb();
        QColor opaque = rgb;
        opaque.setAlpha(255);
        if (opaque == FFillColour && !FPatternFill)
            return;
        Colour(FOut, opaque, "rg");
        FFillColour = opaque;
        FPatternFill = false;
    }

    void SetAlpha(double AFill, double AStroke)
    {
        const double opacity = FState ? FState->Opacity : 1.0;
        // Alpha is stored in thousandths and scaled by the state's opacity. For example, brush
        // alpha 0.5, pen alpha 1 and opacity 0.8 give the key (400, 800).
        const std::pair<int, int> key{int(std::lround(AFill * opacity * 1000)), int(std::lround(AStroke * opacity * 1000))};
        if (key == FAlpha)
            return;
        // At the start of a group the state restored by Q is opaque, so a fully opaque key needs
        // no gs there.
        if (!(FAlpha.first < 0 && key.first == 1000 && key.second == 1000))
            FOut.append('/').append(FResources.AlphaState(key)).append(" gs\n");
        FAlpha = key;
    }

    void Paint(bool AEvenOdd)
    {
        // The callers make sure fill or stroke is on, so the final branch only ever applies to
        // stroke-only drawing.
        if (FFill && FStroke)
            FOut.append(AEvenOdd ? "B*\n" : "B\n");
        else if (FFill)
            FOut.append(AEvenOdd ? "f*\n" : "f\n");
        else
            FOut.append("S\n");
    }

    void Text(const TMfText& AText)
    {
        // Decided before anything changes: the brush must be set again afterwards when it is a
        // pattern, or when its colour differs from the text colour.
        const bool restoreFill = FFill && (FPatternFill || AText.Color.toRgb() != BrushColour(FState->Brush).toRgb());
        const std::pair<int, int> alpha = FAlpha;
        // Text is filled in its own colour and alpha. The stroke side keeps the pen's alpha so
        // that later strokes still match the group.
        SetAlpha(AText.Color.alphaF(), FStroke ? FState->Pen.color().alphaF() : 1.0);
        SetFillColour(AText.Color);
        FFonts.AppendText(FOut, AText);
        // Without a brush fill, no later record in the group depends on the fill state, so nothing
        // needs restoring.
        if (FFill) {
            if (alpha != FAlpha)
                SetAlpha(BrushColour(FState->Brush).alphaF(), FStroke ? FState->Pen.color().alphaF() : 1.0);
            if (restoreFill)
                SetBrush(FState->Brush);
        }
    }

    QByteArray& FOut;
    TPdfResources& FResources;
    TPdfFonts& FFonts;
    // This points at the state of the current group; Begin must run before Item.
    const TMfState* FState = nullptr;
    bool FStroke = false;
    bool FFill = false;
    bool FPatternFill = false;
    double FPenWidth = 1;
    // An invalid colour means the current fill colour is unknown or is a pattern, so the next
    // SetFillColour always writes it.
    QColor FFillColour;
    // (-1, -1) means no gs has been applied in this group.
    std::pair<int, int> FAlpha{-1, -1};
};

} // namespace

bool TPdfResources::TImageKey::operator<(const TImageKey& AOther) const
{
    // Gives the map a strict order: cache key first, then the smoothing flag, then the source
    // rectangle's x, y, width and height.
    if (CacheKey != AOther.CacheKey)
        return CacheKey < AOther.CacheKey;
    if (Smooth != AOther.Smooth)
        return Smooth < AOther.Smooth;
    const auto tie = [](const QRectF& r) { return std::tuple(r.x(), r.y(), r.width(), r.height()); };
    return tie(Source) < tie(AOther.Source);
}

TPdfResources::TPdfResources(TPdfFile& AFile)
    : FFile(AFile)
{
}

QByteArray TPdfResources::Image(const QImage& AImage, const QRectF& ASource, bool ASmooth)
{
    // The same image, source rectangle and smoothing flag share a single XObject across all pages.
    const TImageKey key{AImage.cacheKey(), ASource, ASmooth};
    if (auto it = FImages.find(key); it != FImages.end())
        return it->second;

    QImage image = AImage;
    // toAlignedRect rounds outward to whole pixels, and the result is then clipped to the image. A
    // source that misses the image returns an empty name and is not cached.
    const QRect source = ASource.toAlignedRect() & AImage.rect();
    if (source.isEmpty())
        return QByteArray();
    if (source != AImage.rect())
        image = AImage.copy(source);
    const bool alpha = image.hasAlphaChannel();
    // Format_RGBA8888 keeps R, G, B and A bytes in that order and without premultiplying, so
    // colours and mask can be split byte by byte.
    const QImage rgb = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    QByteArray colours;
    QByteArray mask;
    colours.reserve(qsizetype(w) * h * 3);
    if (alpha)
        mask.reserve(qsizetype(w) * h);
    // Rows are copied one at a time because QImage pads each scanline to four bytes, so a
    // 3-byte-per-pixel image is not one contiguous run of w·h·3 bytes.
    for (int y = 0; y < h; ++y) {
        const uchar* line = rgb.constScanLine(y);
        if (!alpha) {
            colours.append(reinterpret_cast<const char*>(line), qsizetype(w) * 3);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            colours.append(reinterpret_cast<const char*>(line + x * 4), 3);
            mask.append(char(line[x * 4 + 3]));
        }
    }
    // These dictionary entries are shared by the colour stream and its soft mask; only the colour
    // space differs.
    QByteArray dims("/Type/XObject/Subtype/Image/Width ");
    AppendInt(dims, w);
    dims.append("/Height ");
    AppendInt(dims, h);
    dims.append("/BitsPerComponent 8");
    if (ASmooth)
        dims.append("/Interpolate true");
    const int id = FFile.Reserve();
    QByteArray entries = dims + "/ColorSpace/DeviceRGB";
    if (alpha) {
        const int maskId = FFile.Reserve();
        FFile.WriteStream(maskId, dims + "/ColorSpace/DeviceGray", mask);
        entries.append("/SMask ");
        AppendInt(entries, maskId);
        entries.append(" 0 R");
    }
    FFile.WriteStream(id, entries, colours);

    // Names run Im1, Im2 and so on in order of first use. The XObject entries are collected for
    // WriteShared.
    QByteArray name("Im");
    AppendInt(name, static_cast<long long>(FImages.size()) + 1);
    FImageEntries.append('/').append(name).append(' ');
    AppendInt(FImageEntries, id);
    FImageEntries.append(" 0 R");
    FImages.emplace(key, name);
    return name;
}

// Only names are handed out here, as G1, G2 and so on; the ExtGState dictionaries are written
// inline by WriteShared.
QByteArray TPdfResources::AlphaState(std::pair<int, int> AThousandths)
{
    const std::pair<int, int>& key = AThousandths;
    if (auto it = FStates.find(key); it != FStates.end())
        return it->second;
    QByteArray name("G");
    AppendInt(name, static_cast<long long>(FStates.size()) + 1);
    FStates.emplace(key, name);
    return name;
}

QByteArray TPdfResources::HatchPattern(Qt::BrushStyle AStyle)
{
    // There is one pattern for each hatch style, named P1, P2 and so on in order of first use.
    if (auto it = FPatterns.find(int(AStyle)); it != FPatterns.end())
        return it->second;
    QByteArray name("P");
    AppendInt(name, static_cast<long long>(FPatterns.size()) + 1);
    FPatterns.emplace(int(AStyle), name);
    return name;
}

// Builds the dictionary from what the maps hold at this moment, so it must be called after the
// last PageContent. Any name handed out later would be missing from the dictionary.
void TPdfResources::WriteShared(int AResourcesId, const QByteArray& AFontEntries)
{
    QByteArray dict("<</ProcSet[/PDF/Text/ImageB/ImageC]");
    if (!AFontEntries.isEmpty())
        dict.append("/Font<<").append(AFontEntries).append(">>");
    if (!FImageEntries.isEmpty())
        dict.append("/XObject<<").append(FImageEntries).append(">>");
    if (!FStates.empty()) {
        dict.append("/ExtGState<<");
        for (const auto& [alpha, name] : FStates) {
            dict.append('/').append(name).append("<</Type/ExtGState/ca ");
            // ca is the fill alpha and CA the stroke alpha, turned back from thousandths; for
            // example, 400 becomes 0.4.
            AppendNumber(dict, alpha.first / 1000.0);
            dict.append("/CA ");
            AppendNumber(dict, alpha.second / 1000.0);
            dict.append(">>");
        }
        dict.append(">>");
    }
    if (!FPatterns.empty()) {
        // Pattern space is the page's default space, so the cm operators of pages and groups do
        // not scale the hatch.
        dict.append("/ColorSpace<</CsP[/Pattern/DeviceRGB]>>/Pattern<<");
        const double s = kHatchStepPoints;
        for (const auto& [style, name] : FPatterns) {
            QByteArray cell;
            Num(cell, kHatchLinePoints);
            cell.append("w\n");
            // Each line runs one point past the cell on both ends. Clipping to BBox then leaves it
            // covering the whole cell, so tiles join without gaps at the line ends.
            const auto line = [&cell](double x1, double y1, double x2, double y2) {
                Num(cell, x1), Num(cell, y1), cell.append("m "), Num(cell, x2), Num(cell, y2), cell.append("l S\n");
            };
            const auto st = Qt::BrushStyle(style);
            if (st == Qt::HorPattern || st == Qt::CrossPattern)
                line(-1, s / 2, s + 1, s / 2);
            if (st == Qt::VerPattern || st == Qt::CrossPattern)
                line(s / 2, -1, s / 2, s + 1);
            // Page space has y up: rising lines are the backward ones.
            if (st == Qt::BDiagPattern || st == Qt::DiagCrossPattern)
                line(-1, -1, s + 1, s + 1);
            if (st == Qt::FDiagPattern || st == Qt::DiagCrossPattern)
                line(-1, s + 1, s + 1, -1);
            const int id = FFile.Reserve();
            // PaintType 2 makes the pattern uncoloured: its stream sets no colour, and the colour
            // given with scn paints its lines.
            QByteArray entries("/Type/Pattern/PatternType 1/PaintType 2/TilingType 1/BBox[0 0 ");
            Num(entries, s);
            Num(entries, s);
            entries.append("]/XStep ");
            Num(entries, s);
            entries.append("/YStep ");
            Num(entries, s);
            entries.append("/Resources<<>>");
            FFile.WriteStream(id, entries, cell, false);
            dict.append('/').append(name).append(' ');
            AppendInt(dict, id);
            dict.append(" 0 R");
        }
        dict.append(">>");
    }
    dict.append(">>");
    FFile.WriteObject(AResourcesId, dict);
}

// The whole page sits inside an outer q…Q after the page matrix, so each group's transform and
// clip combine with that matrix.
QByteArray PageContent(const TMetafileRecording& ARecording, const QTransform& APageMatrix, TPdfResources& AResources,
                       TPdfFonts& AFonts)
{
    QByteArray out;
    out.reserve(64 * 1024);
    out.append("q\n");
    // Six decimals: the scale spans the whole sheet (72 / 203 dpi is 0.354680).
    Matrix(out, APageMatrix, 6);
    out.append("cm\n");
    TStateWriter writer(out, AResources, AFonts);
    const TMfState* current = nullptr;
    // Groups are split when the state pointer changes, not when its value changes. Records that
    // share a state but are not next to each other each get their own group.
    for (const TMfRecord& record : ARecording.Records) {
        if (record.State.get() != current) {
            if (current)
                writer.End();
            current = record.State.get();
            writer.Begin(*current);
        }
        writer.Item(record.Item);
    }
    if (current)
        writer.End();
    out.append("Q\n");
    return out;
}

} // namespace detail

} // namespace printvane
