/*
 * Records QPainter output as vector records: the recorder begins its painter on the device, which
 * hands out this engine; QPainter then sends state changes through updateState and each drawing
 * call into one draw method, each appending one record that shares the current TMfState until it
 * is next edited. Text runs are stored with the em size they were laid out with, plus letter or
 * word spacing that makes the replay font cover the width the layout gave them. Small caches of
 * font metrics, run widths and run sizes live across recordings and are dropped only when begin
 * sees a new vertical resolution.
 */
#include "platform/graphics/MetafilePaintEngine_p.h"

#include "platform/object/Exception.h"

#include <QFontMetricsF>
#include <QPixmap>
#include <QTextItem>

// QtGui's default vertical resolution, the second candidate RunPixelSize tries after the device's.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace printvane {


#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The em height the run was laid out with. A font given in pixels says so
// directly; a point size depends on the resolution the layout used, which
// may be the recording device's or the screen's (a QTextDocument laid out
// without a device): the run's own ascent and descent tell which.
double RunPixelSize(const QFont& AFont, const QTextItem& AItem, int ADeviceDpiY)
{
    if (AFont.pixelSize() > 0)
        return AFont.pixelSize();
    QFont probe = AFont;
    // A large probe size makes the cell-to-em ratio nearly free of rounding.
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe);
    const double cellPerEm = (fm.ascent() + fm.descent()) / 1000.0;
    const double cell = AItem.ascent() + AItem.descent();
    const double estimate = cellPerEm > 0 ? cell / cellPerEm : 0;
    const double points = AFont.pointSizeF();
    if (estimate <= 0 || points <= 0)
        return points > 0 ? points * ADeviceDpiY / 72.0 : estimate;
    double best = estimate;
    double bestError = 0.2; // accept a candidate within 20 %
    // Example, a 10 pt font at 300 dpi with a cell ratio of 1.15 and a run cell of 47.9: the
    // estimate is 41.65, the device candidate 41.67 is within 0.05 % and wins, the screen
    // candidate 13.33 is far off; if neither is within 20 %, the estimate itself is returned.
    for (const int dpi : {ADeviceDpiY, ::qt_defaultDpiY()}) {
        const double candidate = points * dpi / 72.0;
        const double error = std::fabs(candidate - estimate) / estimate;
        if (error < bestError) {
            best = candidate;
            bestError = error;
        }
    }
    return best;
}

// What is missing to the width the layout gave a run, measured against the
// font replay draws it with, goes to the spaces (justification) or, for
// rounding noise, spreads over every character.
void SpreadToWidth(TMfText& AText, double ANaturalWidth)
{
    const double delta = AText.Width - ANaturalWidth;
    // Differences up to a hundredth of a unit are left alone.
    if (std::fabs(delta) <= 0.01)
        return;
    const int spaces = static_cast<int>(AText.Text.count(QLatin1Char(' ')));
    // Example: Width 200, natural 190, PixelSize 40, five spaces gives delta 10 above 2, so
    // WordSpacing 2; a delta of 1, or any negative delta, goes to LetterSpacing. Both callers skip
    // empty text, so the size divided by is never zero.
    if (spaces > 0 && delta > AText.PixelSize * 0.05)
        AText.WordSpacing = delta / spaces;
    else
        AText.LetterSpacing = delta / AText.Text.size();
}

} // namespace

// With every feature claimed, QPainter hands each primitive to this engine instead of emulating
// it.
TMetafilePaintEngine::TMetafilePaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

bool TMetafilePaintEngine::begin(QPaintDevice* ADevice)
{
    const int dpiY = ADevice ? ADevice->logicalDpiY() : 96;
    // Metrics depend on the resolution, so a different dpi invalidates all three caches; a null
    // Metrics makes NaturalMetrics treat that slot as a miss.
    if (dpiY != FDpiY) {
        // Sizes and metrics depend on the resolution; kept otherwise from
        // one recording to the next.
        FDpiY = dpiY;
        FSimpleFontValid = false;
        FRunSizeValid = false;
        for (TNaturalMetrics& natural : FNatural)
            natural.Metrics.reset();
    }
    // Each recording starts from a default state of its own; the previous recording's records keep
    // theirs.
    FState = std::make_shared<TMfState>();
    FStateShared = false;
    FHasClip = false;
    setActive(true);
    return true;
}

bool TMetafilePaintEngine::end()
{
    setActive(false);
    return true;
}

std::shared_ptr<TMetafileRecording> TMetafilePaintEngine::TakeRecording()
{
    // The caller gets the filled recording and the engine a fresh one, so records appended later
    // never reach the handed-over list.
    auto result = std::move(FRecording);
    FRecording = std::make_shared<TMetafileRecording>();
    // The next page likely holds as many records: room made once rather
    // than by doubling (up to a bound: a small page may follow a big one).
    constexpr size_t kMostRecordsReserved = 1024;
    // Example: after 5000 records room for 1024 is made, after 300 room for 300.
    FRecording->Records.reserve(std::min(result->Records.size(), kMostRecordsReserved));
    return result;
}

TMfState& TMetafilePaintEngine::EditState()
{
    // Copy-on-write: records hold the state by pointer, so a state already referenced is copied
    // before editing and earlier records keep what they were drawn with; several dirty flags in
    // one update copy only once.
    if (FStateShared) {
        FState = std::make_shared<TMfState>(*FState);
        FStateShared = false;
    }
    return *FState;
}

void TMetafilePaintEngine::Append(TMfItem&& AItem)
{
    // Any other record ends the decoration lines owed to the last text run, so lines drawn later
    // are not marked as decoration.
    if (!std::holds_alternative<TMfLines>(AItem))
        FPendingDecorations = 0;
    FRecording->Records.push_back(TMfRecord{FState, std::move(AItem)});
    FStateShared = true;
}

void TMetafilePaintEngine::updateState(const QPaintEngineState& AState)
{
    const DirtyFlags flags = AState.state();
    // The transform first: a clip set in the same update is given in the new
    // coordinate system.
    if (flags & DirtyTransform)
        EditState().Transform = AState.transform();
    if (flags & DirtyPen)
        EditState().Pen = AState.pen();
    if (flags & DirtyBrush)
        EditState().Brush = AState.brush();
    if (flags & DirtyBrushOrigin)
        EditState().BrushOrigin = AState.brushOrigin();
    if (flags & DirtyOpacity)
        EditState().Opacity = AState.opacity();
    if (flags & DirtyHints)
        EditState().Hints = AState.renderHints();
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        TMfState& s = EditState();
        QPainterPath clip;
        if (flags & DirtyClipPath) {
            clip = AState.clipPath();
        } else {
            clip.addRegion(AState.clipRegion());
        }
        // Mapped through the state's transform, so every stored clip is in reference-device
        // pixels, as the replay expects.
        clip = s.Transform.map(clip);
        switch (AState.clipOperation()) {
        case Qt::NoClip:
            FHasClip = false;
            s.ClipEnabled = false;
            s.ClipPath = QPainterPath();
            break;
        case Qt::ReplaceClip:
            FHasClip = true;
            s.ClipEnabled = true;
            s.ClipPath = clip;
            break;
        case Qt::IntersectClip:
            // Intersects only with a clip that is on; with the clip off, the new one replaces it.
            s.ClipPath = s.ClipEnabled ? s.ClipPath.intersected(clip) : clip;
            FHasClip = true;
            s.ClipEnabled = true;
            break;
        }
    }
    if (flags & DirtyClipEnabled) {
        TMfState& s = EditState();
        // The path is kept when the clip is switched off, so switching it back on restores it;
        // without any clip set, enabling has no effect.
        s.ClipEnabled = AState.isClipEnabled() && FHasClip;
    }
}

void TMetafilePaintEngine::RecordSimpleText(QPainter& APainter, const QPointF& ABaseline, const QString& AText,
                                            double AWidth)
{
    // Invisible text leaves no record.
    if (AText.isEmpty() || APainter.pen().style() == Qt::NoPen)
        return;
    // A point that is not kept makes the painter hand over its pending
    // state (pen, transform, clip, opacity) exactly as before any drawing.
    const QPointF probe;
    // The flag makes drawPoints drop the probe point, so only the state update it forces reaches
    // the engine.
    FSwallowPoints = true;
    APainter.drawPoints(&probe, 1);
    FSwallowPoints = false;
    // Runs of one font share its record font: no copy made per line, and
    // readers comparing fonts find the same one.
    const QFont& painterFont = APainter.font();
    // One-entry cache: consecutive runs in the same painter font reuse the derived font and size.
    if (!FSimpleFontValid || !(painterFont == FSimpleSourceFont)) {
        QFont f = painterFont;
        // A point size is converted at the engine's resolution, e.g. 12 pt at 300 dpi gives 50
        // pixels.
        FSimplePixelSize = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * FDpiY / 72.0;
        // Stored unhinted and unkerned, as drawTextItem also stores its fonts.
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        FSimpleSourceFont = painterFont;
        FSimpleFont = f;
        FSimpleFontValid = true;
    }
    // Made with its font: a default font is the application's, copied under a lock.
    TMfText t{.Baseline = ABaseline,
              .Text = AText,
              .Font = FSimpleFont,
              .PixelSize = FSimplePixelSize,
              .Width = AWidth,
              .Color = FState->Pen.color(),
              .Charset = FCharset};
    SpreadToWidth(t, NaturalSimpleWidth(t));
    Append(std::move(t));
}

TMetafilePaintEngine::TNaturalMetrics& TMetafilePaintEngine::NaturalMetrics(const TMfText& AText)
{
    const auto same = [&AText](const TNaturalMetrics& AEntry) {
        // A slot matches only when it holds metrics for the same font and pixel size.
        return AEntry.Metrics && AEntry.PixelSize == AText.PixelSize && AEntry.Font == AText.Font;
    };
    auto it = std::find_if(FNatural.begin(), FNatural.end(), same);
    if (it == FNatural.end()) {
        // The last slot is reused because hits move to the front; its per-character advances are
        // reset to -1, meaning not measured, and its run widths dropped.
        it = FNatural.end() - 1; // the least recently used
        it->Font = AText.Font;
        it->PixelSize = AText.PixelSize;
        // Measured on the engine's current device, so the advances follow its resolution.
        it->Metrics = std::make_unique<QFontMetricsF>(MfTextFont(AText, FDpiY), paintDevice());
        it->Latin.fill(-1);
        it->RunWidths.clear();
    }
    // Moves the used slot to the front: with A B C D, a hit on C gives C A B D, and a miss on E
    // gives E A B C.
    std::rotate(FNatural.begin(), it, it + 1);
    return FNatural.front();
}

double TMetafilePaintEngine::NaturalRunWidth(const TMfText& AText)
{
    TNaturalMetrics& natural = NaturalMetrics(AText);
    if (const auto it = natural.RunWidths.constFind(AText.Text); it != natural.RunWidths.cend())
        return *it;
    constexpr qsizetype kRunsKept = 64;
    // The whole table is dropped once it holds 64 runs rather than evicting one entry.
    if (natural.RunWidths.size() >= kRunsKept)
        natural.RunWidths.clear();
    const double width = natural.Metrics->horizontalAdvance(AText.Text);
    natural.RunWidths.insert(AText.Text, width);
    return width;
}

double TMetafilePaintEngine::NaturalSimpleWidth(const TMfText& AText)
{
    TNaturalMetrics& natural = NaturalMetrics(AText);
    return MfCachedWidth(natural.Latin, *natural.Metrics, AText.Text);
}

double TMetafilePaintEngine::CachedRunPixelSize(const QFont& AFont, const QTextItem& AItem)
{
    const double cell = AItem.ascent() + AItem.descent();
    // The cell height is part of the key because the same font can arrive laid out at a different
    // resolution; begin invalidates the entry on a dpi change since RunPixelSize uses FDpiY.
    if (FRunSizeValid && FRunSizeCell == cell && FRunSizeFont == AFont)
        return FRunSize;
    FRunSize = RunPixelSize(AFont, AItem, FDpiY);
    FRunSizeFont = AFont;
    FRunSizeCell = cell;
    FRunSizeValid = true;
    return FRunSize;
}

void TMetafilePaintEngine::drawTextItem(const QPointF& APos, const QTextItem& AItem)
{
    TMfText t;
    t.Baseline = APos;
    t.Text = AItem.text();
    if (t.Text.isEmpty())
        return;
    QFont f = AItem.font();
    // Taken from the item's font before the decoration flags are added, so the cache key is the
    // font the run arrives with.
    t.PixelSize = CachedRunPixelSize(f, AItem);
    const QTextItem::RenderFlags rf = AItem.renderFlags();
    if (rf & QTextItem::Underline)
        f.setUnderline(true);
    if (rf & QTextItem::StrikeOut)
        f.setStrikeOut(true);
    if (rf & QTextItem::Overline)
        f.setOverline(true);
    // QPainter draws these decorations itself right after the run, as lines.
    FPendingDecorations = int(f.underline()) + int(f.strikeOut()) + int(f.overline());
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    t.Font = f;
    t.RightToLeft = rf & QTextItem::RightToLeft;
    t.Width = AItem.width();
    t.Color = FState->Pen.color();
    t.Charset = FCharset;

    SpreadToWidth(t, NaturalRunWidth(t));
    Append(std::move(t));
}

void TMetafilePaintEngine::drawLines(const QLineF* ALines, int ACount)
{
    if (ACount <= 0)
        return;
    const bool decoration = FPendingDecorations > 0;
    // Example: with 2 owed, a call with one line is marked and leaves 1, the next is marked and
    // leaves 0, a third is not; one call with two lines is marked and clears both.
    FPendingDecorations = std::max(0, FPendingDecorations - ACount);
    Append(TMfLines{QList<QLineF>(ALines, ALines + ACount), decoration});
}

void TMetafilePaintEngine::drawRects(const QRectF* ARects, int ACount)
{
    if (ACount <= 0)
        return;
    Append(TMfRects{QList<QRectF>(ARects, ARects + ACount)});
}

void TMetafilePaintEngine::drawPolygon(const QPointF* APoints, int ACount, PolygonDrawMode AMode)
{
    if (ACount <= 0)
        return;
    Append(TMfPolygon{QPolygonF(QList<QPointF>(APoints, APoints + ACount)), AMode});
}

void TMetafilePaintEngine::drawPath(const QPainterPath& APath)
{
    if (APath.isEmpty())
        return;
    Append(TMfPath{APath});
}

void TMetafilePaintEngine::drawPoints(const QPointF* APoints, int ACount)
{
    // Probe points from RecordSimpleText are dropped here.
    if (ACount <= 0 || FSwallowPoints)
        return;
    Append(TMfPoints{QList<QPointF>(APoints, APoints + ACount)});
}

void TMetafilePaintEngine::drawPixmap(const QRectF& ATarget, const QPixmap& APixmap, const QRectF& ASource)
{
    if (APixmap.isNull())
        return;
    // Stored as a QImage, the same form drawImage records.
    Append(TMfImage{ATarget, APixmap.toImage(), ASource});
}

void TMetafilePaintEngine::drawImage(const QRectF& ATarget, const QImage& AImage, const QRectF& ASource,
                                     Qt::ImageConversionFlags)
{
    // The conversion flags are not used; the image is stored as given.
    if (AImage.isNull())
        return;
    Append(TMfImage{ATarget, AImage, ASource});
}

TMetafilePaintDevice::TMetafilePaintDevice(QSize ASizePixels, int ADpiX, int ADpiY)
    : FSize(ASizePixels.expandedTo(QSize(1, 1))), FDpiX(ADpiX), FDpiY(ADpiY)
{
    // A zero or negative resolution is rejected before metric divides by it.
    if (ADpiX <= 0 || ADpiY <= 0)
        throw EAssertionFailed(QStringLiteral("Assertion failure (MetafileCanvas, reference dpi %1 x %2)")
                                   .arg(ADpiX)
                                   .arg(ADpiY));
}

TMetafilePaintDevice::~TMetafilePaintDevice() = default;

int TMetafilePaintDevice::metric(PaintDeviceMetric AMetric) const
{
    switch (AMetric) {
    case PdmWidth: return FSize.width();
    case PdmHeight: return FSize.height();
    // Rounded to the nearest millimetre: 2480 pixels at 300 dpi give 209.97, so 210.
    case PdmWidthMM: return static_cast<int>(std::lround(FSize.width() * 25.4 / FDpiX));
    case PdmHeightMM: return static_cast<int>(std::lround(FSize.height() * 25.4 / FDpiY));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return FDpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return FDpiY;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    // Metrics not listed report 0.
    return 0;
}

TMetafileRecorder::TMetafileRecorder(QSize ASizePixels, int ADpiX, int ADpiY)
    : FDevice(ASizePixels, ADpiX, ADpiY)
{
    // FDevice is declared before FPainter, so the device exists when the painter begins on it.
    if (!FPainter.begin(&FDevice))
        throw Exception(QStringLiteral("Cannot start a metafile recording"));
}

TMetafileRecorder::~TMetafileRecorder()
{
    if (FPainter.isActive())
        FPainter.end();
}

std::shared_ptr<TMetafileRecording> TMetafileRecorder::Finish()
{
    if (FPainter.isActive())
        FPainter.end();
    // Ending the painter only deactivates the engine; the records stay until taken here.
    return FDevice.Engine().TakeRecording();
}

void TMetafileRecorder::Restart()
{
    // Beginning again calls the engine's begin, which gives a fresh state and keeps the caches
    // when the resolution is unchanged.
    if (!FPainter.isActive() && !FPainter.begin(&FDevice))
        throw Exception(QStringLiteral("Cannot start a metafile recording"));
}

} // namespace printvane
