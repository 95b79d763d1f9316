// TCanvas: the suite's drawing surface over a QPainter that someone else owns
// (a bitmap's, a widget's paint event, the printer's, a metafile recording).
//
// Coordinates and lengths are device pixels of the painter's device. The
// canvas applies its Font, Pen and Brush to the painter before each of its own
// draws and leaves the painter's transform and clip alone, so code that draws
// through Painter() directly mixes freely with the canvas calls.
//
// Rectangles are QRects with Qt's meaning: QRect(x, y, w, h) covers w x h
// pixels starting at (x, y). Code holding (Left, Top, Right, Bottom) edges
// with the right and bottom edge excluded builds QRect(QPoint(Left, Top),
// QSize(Right - Left, Bottom - Top)).
#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/PenBrush.h"
#include "platform/object/LibraryExport.h"

#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QFontMetricsF;
class QPointF;
class QPaintDevice;
class QPainter;

namespace printvane {

class TBitmap;
class TMetafile;

// Metrics of the selected font on the canvas's device, in device pixels.
struct PRINTVANE_EXPORT TTextMetric {
    int HeightPixels = 0;           // cell height: ascent + descent
    int AscentPixels = 0;
    int DescentPixels = 0;
    int InternalLeadingPixels = 0;  // cell height minus the em height
    int ExternalLeadingPixels = 0;  // extra space the font suggests between lines
    int AveCharWidthPixels = 0;     // advance of 'x'
    int MaxCharWidthPixels = 0;
};

// What a recording canvas does with text besides drawing it: runs that need
// no shaping are kept as they are, and every run keeps the font's character
// set.
class PRINTVANE_EXPORT TCanvasTextRecorder {
public:
    virtual void SetTextCharset(TFontCharset ACharset) = 0;
    // A run of simple text (see MfIsSimpleChar) in APainter's font and pen
    // colour; AWidth is its advance, measured character by character.
    virtual void RecordSimpleText(QPainter& APainter, const QPointF& ABaseline, const QString& AText,
                                  double AWidth) = 0;

protected:
    ~TCanvasTextRecorder() = default;
};

class PRINTVANE_EXPORT TCanvas {
public:
    // The font starts as TFont's default with PixelsPerInch set to the
    // device's vertical resolution; pen black solid 1; brush white solid;
    // pen position (0, 0).
    explicit TCanvas(QPainter& APainter);
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    // Font().Assign(AFont): keeps the canvas font's PixelsPerInch, so point
    // sizes map onto this device.
    void SetFont(const TFont& AFont);
    TPen& Pen() { return FPen; }
    const TPen& Pen() const { return FPen; }
    TBrush& Brush() { return FBrush; }
    const TBrush& Brush() const { return FBrush; }

    // Advance width of AText on one line, every character as itself (no
    // mnemonics, no tab expansion; a control character such as TAB takes a
    // space's width); what TextOut covers horizontally.
    virtual int TextWidth(const QString& AText);
    // Cell height of the font (ascent + descent); the same for every text.
    virtual int TextHeight(const QString& AText);
    virtual TTextMetric TextMetrics();

    // Draws AText on one line with the cell's top-left corner at (AX, AY):
    // the baseline lies at AY + ascent. No clipping, no mnemonics, no tab
    // expansion, no background box. Moves nothing.
    virtual void TextOut(int AX, int AY, const QString& AText);

    void MoveTo(int AX, int AY);
    // A line from the pen position to (AX, AY), the end point itself not
    // drawn; the pen position becomes (AX, AY).
    void LineTo(int AX, int AY);
    QPoint PenPos() const { return FPenPos; }
    void SetPenPos(const QPoint& APos) { FPenPos = APos; }

    // Fills ARect with the brush; no outline.
    void FillRect(const QRect& ARect);
    // Fills with the brush and outlines with the pen (psInsideFrame keeps the
    // outline inside ARect).
    void Rectangle(const QRect& ARect);

    void Draw(int AX, int AY, const TBitmap& ABitmap);
    void Draw(int AX, int AY, const TMetafile& AMetafile); // at 1:1 in device pixels
    void StretchDraw(const QRect& ARect, const TBitmap& ABitmap);
    void StretchDraw(const QRect& ARect, const TMetafile& AMetafile);

    int PixelsPerInchX() const;
    int PixelsPerInchY() const;
    QSize SizePixels() const;

    QPainter& Painter() { return FPainter; }

protected:
    // The recording a canvas draws into, if any.
    virtual TCanvasTextRecorder* TextRecorder() { return nullptr; }
    // Font, pen, brush and pen position as at construction, for a painter
    // begun again; what was measured of fonts is kept.
    void ResetState();

private:
    void ApplyFont();
    // ApplyFont, then the metrics of the font on the painter's device.
    const QFontMetricsF& Metrics();
    // A recording takes text that needs no shaping as it is, measured
    // character by character; false when the text must be shaped.
    // AMetrics: Metrics(), just asked for.
    bool RecordSimpleText(TCanvasTextRecorder& ARecorder, const QFontMetricsF& AMetrics, const QPointF& ABaseline,
                          const QString& AText);
    void ApplyPen();
    void ApplyBrush();

    QPainter& FPainter;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
    QPoint FPenPos;
    // The last font handed to the painter, to skip rebuilding an equal QFont.
    TFont FAppliedFont;
    QFont FAppliedQFont;
    int FAppliedDpi = 0;
    // Metrics of the applied font on the painter's device: building them
    // costs far more than a measurement, and layout measures per character.
    std::unique_ptr<QFontMetricsF> FMetrics;
    // Advances of the first 256 characters in the applied font, filled as
    // they are asked for (negative: not yet); reset with FMetrics. The
    // recording's TMfLatinAdvances.
    std::array<double, 256> FLatinAdvances{};
    const QPaintDevice* FMetricsDevice = nullptr;
    // TextMetrics of the font the metrics are for; reset with FMetrics (a
    // table's cells ask for it once per cell).
    std::optional<TTextMetric> FTextMetric;
    // The painter's font and pen as they were just after this canvas last
    // set them: equal still, they need not be set again.
    std::optional<QFont> FPainterFont;
    TPen FAppliedPen;
    std::optional<QPen> FPainterPen;
    // The pen text is drawn with, kept while its colour stays: a pen made
    // per line costs an allocation, and the painter skips an equal one.
    QPen FTextPen;
};

} // namespace printvane
