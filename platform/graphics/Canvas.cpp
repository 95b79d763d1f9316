#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileRecord_p.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace printvane {

namespace {

// Whole pixels that contain a fractional extent (tolerating rounding noise).
int CeilPixels(double AValue)
{
    return static_cast<int>(std::ceil(AValue - 1e-6));
}

// Text as one line with every character as itself: control characters (TAB,
// CR, LF...) would make Qt expand tabs or break lines, so each stands as one
// blank of a space's width, both when measuring and when drawing.
QString OneLine(const QString& AText)
{
    QString result = AText;
    for (QChar& c : result)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return result;
}

} // namespace

TCanvas::TCanvas(QPainter& APainter) : FPainter(APainter)
{
    FFont.SetPixelsPerInch(PixelsPerInchY());
}

TCanvas::~TCanvas() = default;

void TCanvas::ResetState()
{
    FFont = TFont();
    FFont.SetPixelsPerInch(PixelsPerInchY());
    FPen = TPen();
    FBrush = TBrush();
    FPenPos = QPoint();
    // The painter has its own state again.
    FPainterFont.reset();
    FPainterPen.reset();
}

void TCanvas::SetFont(const TFont& AFont)
{
    FFont.Assign(AFont);
}

void TCanvas::ApplyFont()
{
    const int dpi = PixelsPerInchY();
    if (FAppliedDpi != dpi || !(FAppliedFont == FFont)) {
        FAppliedFont = FFont;
        FAppliedDpi = dpi;
        FAppliedQFont = FFont.ToQFont(dpi);
        FMetrics.reset();
        FPainterFont.reset();
    }
    // Handing the painter its font costs far more than comparing: text drawn
    // line by line, or measured character by character, asks again and
    // again for the font the painter already has. The comparison also sees
    // a font set on the painter directly, or a painter begun anew.
    if (!FPainter.isActive()) {
        FPainter.setFont(FAppliedQFont);
        FPainterFont.reset();
    } else if (!FPainterFont || !(FPainter.font() == *FPainterFont)) {
        FPainter.setFont(FAppliedQFont);
        FPainterFont = FPainter.font();
    }
}

const QFontMetricsF& TCanvas::Metrics()
{
    ApplyFont();
    if (!FMetrics || FMetricsDevice != FPainter.device()) {
        FMetrics = std::make_unique<QFontMetricsF>(FAppliedQFont, FPainter.device());
        FMetricsDevice = FPainter.device();
        FLatinAdvances.fill(-1);
        FTextMetric.reset();
    }
    return *FMetrics;
}

bool TCanvas::RecordSimpleText(TCanvasTextRecorder& ARecorder, const QFontMetricsF& AMetrics, const QPointF& ABaseline,
                               const QString& AText)
{
    const QFont& font = FPainter.font();
    if (font.underline() || font.strikeOut() || font.overline())
        return false;
    const QFontMetricsF& fm = AMetrics;
    double width = 0;
    bool oneScript = true; // nothing past Latin: one record
    for (QChar c : AText) {
        if (!MfIsSimpleChar(c))
            return false;
        oneScript = oneScript && c.unicode() < 0x0370;
        width += MfCachedAdvance(FLatinAdvances, fm, c);
    }
    if (oneScript) {
        ARecorder.RecordSimpleText(FPainter, ABaseline, AText, width);
        return true;
    }
    // One record per script, as a shaped layout itemizes the text: spaces,
    // digits and punctuation stay with the run they are in.
    const auto scriptOf = [](QChar c) {
        if (!c.isLetter())
            return 0;
        const ushort u = c.unicode();
        return u < 0x0370 ? 1 : u < 0x0400 ? 2 : u < 0x0530 ? 3 : 1;
    };
    QPointF at = ABaseline;
    qsizetype start = 0;
    int script = 0;
    width = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const int s = scriptOf(AText[i]);
        if (s != 0 && script != 0 && s != script) {
            ARecorder.RecordSimpleText(FPainter, at, AText.mid(start, i - start), width);
            at.rx() += width;
            start = i;
            width = 0;
        }
        if (s != 0)
            script = s;
        width += MfCachedAdvance(FLatinAdvances, fm, AText[i]);
    }
    ARecorder.RecordSimpleText(FPainter, at, start == 0 ? AText : AText.mid(start), width);
    return true;
}

void TCanvas::ApplyPen()
{
    // As for the font: a table's borders set the same pen line after line.
    if (!FPainter.isActive()) {
        FPainter.setPen(FPen.ToQPen());
        FPainterPen.reset();
    } else if (!FPainterPen || !(FAppliedPen == FPen) || !(FPainter.pen() == *FPainterPen)) {
        FPainter.setPen(FPen.ToQPen());
        FAppliedPen = FPen;
        FPainterPen = FPainter.pen();
    }
}

void TCanvas::ApplyBrush()
{
    FPainter.setBrush(FBrush.ToQBrush());
}

int TCanvas::TextWidth(const QString& AText)
{
    const QFontMetricsF& fm = Metrics();
    // One printable character, the layout's common case, needs no shaping.
    if (AText.size() == 1 && AText[0].unicode() >= 0x20 && !AText[0].isSurrogate())
        return static_cast<int>(std::lround(fm.horizontalAdvance(AText[0])));
    // A recording keeps such text unshaped (see TextOut): measured the same way.
    if (TextRecorder() &&
        std::all_of(AText.cbegin(), AText.cend(), MfIsSimpleChar))
        return static_cast<int>(std::lround(MfCachedWidth(FLatinAdvances, fm, AText)));
    return static_cast<int>(std::lround(fm.horizontalAdvance(OneLine(AText))));
}

int TCanvas::TextHeight(const QString&)
{
    return TextMetrics().HeightPixels;
}

TTextMetric TCanvas::TextMetrics()
{
    const QFontMetricsF& fm = Metrics();
    if (FTextMetric)
        return *FTextMetric;
    TTextMetric tm;
    tm.AscentPixels = CeilPixels(fm.ascent());
    tm.DescentPixels = CeilPixels(fm.descent());
    tm.HeightPixels = tm.AscentPixels + tm.DescentPixels;
    const int em = static_cast<int>(std::lround(FFont.EmHeightPixels()));
    tm.InternalLeadingPixels = std::max(0, tm.HeightPixels - em);
    tm.ExternalLeadingPixels = std::max(0, static_cast<int>(std::lround(fm.leading())));
    tm.AveCharWidthPixels = static_cast<int>(std::lround(fm.horizontalAdvance(QLatin1Char('x'))));
    tm.MaxCharWidthPixels = static_cast<int>(std::lround(fm.maxWidth()));
    FTextMetric = tm;
    return tm;
}

void TCanvas::TextOut(int AX, int AY, const QString& AText)
{
    if (AText.isEmpty())
        return;
    if (FTextPen.color() != FFont.Color())
        FTextPen = QPen(FFont.Color());
    FPainter.setPen(FTextPen);
    const QFontMetricsF& fm = Metrics();
    // The ascent as TextMetrics keeps it: asked for once per line.
    const QPointF baseline(AX, AY + (FTextMetric ? FTextMetric->AscentPixels : TextMetrics().AscentPixels));
    // A recording keeps the font's character set with the text.
    TCanvasTextRecorder* recording = TextRecorder();
    if (recording)
        recording->SetTextCharset(FFont.Charset());
    if (!recording || !RecordSimpleText(*recording, fm, baseline, AText))
        FPainter.drawText(baseline, OneLine(AText));
    if (recording)
        recording->SetTextCharset(DEFAULT_CHARSET);
}

void TCanvas::MoveTo(int AX, int AY)
{
    FPenPos = QPoint(AX, AY);
}

void TCanvas::LineTo(int AX, int AY)
{
    const QPoint to(AX, AY);
    if (FPen.Style() != psClear) {
        ApplyPen();
        FPainter.drawLine(FPenPos, to);
    }
    FPenPos = to;
}

void TCanvas::FillRect(const QRect& ARect)
{
    if (FBrush.Style() == bsClear || ARect.isEmpty())
        return;
    FPainter.fillRect(ARect, FBrush.ToQBrush());
}

void TCanvas::Rectangle(const QRect& ARect)
{
    if (ARect.isEmpty())
        return;
    FillRect(ARect);
    if (FPen.Style() == psClear)
        return;
    const int w = std::max(1, FPen.Width());
    QRect outline = ARect.adjusted(0, 0, -1, -1);
    if (FPen.Style() == psInsideFrame && w > 1)
        outline = ARect.adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2));
    ApplyPen();
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawRect(outline);
}

void TCanvas::Draw(int AX, int AY, const TBitmap& ABitmap)
{
    if (ABitmap.Image().isNull())
        return;
    FPainter.drawImage(QPoint(AX, AY), ABitmap.Image());
}

void TCanvas::Draw(int AX, int AY, const TMetafile& AMetafile)
{
    AMetafile.Play(FPainter, QRect(QPoint(AX, AY), AMetafile.SizePixels()));
}

void TCanvas::StretchDraw(const QRect& ARect, const TBitmap& ABitmap)
{
    if (ABitmap.Image().isNull() || ARect.isEmpty())
        return;
    FPainter.drawImage(ARect, ABitmap.Image());
}

void TCanvas::StretchDraw(const QRect& ARect, const TMetafile& AMetafile)
{
    AMetafile.Play(FPainter, ARect);
}

int TCanvas::PixelsPerInchX() const
{
    const QPaintDevice* device = FPainter.device();
    return device ? device->logicalDpiX() : 96;
}

int TCanvas::PixelsPerInchY() const
{
    const QPaintDevice* device = FPainter.device();
    return device ? device->logicalDpiY() : 96;
}

QSize TCanvas::SizePixels() const
{
    const QPaintDevice* device = FPainter.device();
    return device ? QSize(device->width(), device->height()) : QSize();
}

} // namespace printvane
