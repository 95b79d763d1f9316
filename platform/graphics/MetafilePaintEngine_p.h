// The recording side of TMetafile: a paint device reporting the reference
// device's resolution, whose paint engine turns every QPainter call into
// TMetafileRecording records, and the recorder that owns device and painter.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/MetafileRecord_p.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <QFontMetricsF>
#include <QHash>

#include <array>
#include <memory>

namespace printvane {

class TMetafilePaintEngine final : public QPaintEngine, public TCanvasTextRecorder {
public:
    TMetafilePaintEngine();

    bool begin(QPaintDevice* ADevice) override;
    bool end() override;
    void updateState(const QPaintEngineState& AState) override;
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& APos, const QTextItem& AItem) override;
    void drawLines(const QLineF* ALines, int ACount) override;
    void drawRects(const QRectF* ARects, int ACount) override;
    void drawPolygon(const QPointF* APoints, int ACount, PolygonDrawMode AMode) override;
    void drawPath(const QPainterPath& APath) override;
    void drawPoints(const QPointF* APoints, int ACount) override;
    void drawPixmap(const QRectF& ATarget, const QPixmap& APixmap, const QRectF& ASource) override;
    void drawImage(const QRectF& ATarget, const QImage& AImage, const QRectF& ASource,
                   Qt::ImageConversionFlags AFlags) override;

    // Character set stored with the following text runs (the canvas font's).
    void SetTextCharset(TFontCharset ACharset) override { FCharset = ACharset; }
    // Records the run without shaping it. The font has no decorations.
    void RecordSimpleText(QPainter& APainter, const QPointF& ABaseline, const QString& AText, double AWidth) override;

    // Hands the records over and starts an empty recording.
    std::shared_ptr<TMetafileRecording> TakeRecording();

private:
    void Append(TMfItem&& AItem);
    // Metrics of the font replay draws AText with, and its advances.
    struct TNaturalMetrics {
        QFont Font;
        double PixelSize = 0;
        std::unique_ptr<QFontMetricsF> Metrics;
        TMfLatinAdvances Latin{};
        // Shaped runs' advances: a header and footer draw the same runs
        // page after page.
        QHash<QString, double> RunWidths;
    };
    double NaturalRunWidth(const TMfText& AText);
    TNaturalMetrics& NaturalMetrics(const TMfText& AText);
    // AText's advance in the font replay draws it with, character by character.
    double NaturalSimpleWidth(const TMfText& AText);
    // The em height a shaped run was laid out with (see RunPixelSize): the
    // same font comes run after run.
    double CachedRunPixelSize(const QFont& AFont, const QTextItem& AItem);
    TMfState& EditState();

    std::shared_ptr<TMetafileRecording> FRecording = std::make_shared<TMetafileRecording>();
    std::shared_ptr<TMfState> FState = std::make_shared<TMfState>();
    bool FStateShared = false; // FState is referenced by a record: copy before editing
    bool FHasClip = false; // a clip path was set (it may be switched off)
    int FDpiY = 96;
    quint8 FCharset = 1;
    int FPendingDecorations = 0; // lines QPainter still owes the last text run
    bool FSwallowPoints = false;  // a state probe is being drawn
    // The last simple run's painter font and what its records hold.
    QFont FSimpleSourceFont;
    QFont FSimpleFont;
    double FSimplePixelSize = 0;
    bool FSimpleFontValid = false;
    // Replay fonts' metrics, the latest used first: a page's body and its
    // header and footer take turns.
    std::array<TNaturalMetrics, 4> FNatural;
    QFont FRunSizeFont;
    double FRunSizeCell = 0;
    double FRunSize = 0;
    bool FRunSizeValid = false;
};

class TMetafilePaintDevice final : public QPaintDevice {
public:
    TMetafilePaintDevice(QSize ASizePixels, int ADpiX, int ADpiY);
    ~TMetafilePaintDevice() override;

    QPaintEngine* paintEngine() const override { return &FEngine; }
    int devType() const override { return QInternal::UnknownDevice; }
    TMetafilePaintEngine& Engine() { return FEngine; }

protected:
    int metric(PaintDeviceMetric AMetric) const override;

private:
    mutable TMetafilePaintEngine FEngine;
    QSize FSize;
    int FDpiX;
    int FDpiY;
};

// Owns the device and the painter active on it for one recording.
class TMetafileRecorder {
public:
    TMetafileRecorder(QSize ASizePixels, int ADpiX, int ADpiY);
    ~TMetafileRecorder();

    QPainter& Painter() { return FPainter; }
    TMetafilePaintEngine& Engine() { return FDevice.Engine(); }
    // Its size and resolution, also between recordings.
    const QPaintDevice& Device() const { return FDevice; }
    // Ends the painter and returns what was recorded.
    std::shared_ptr<TMetafileRecording> Finish();
    // Begins the painter again after Finish, for a new recording.
    void Restart();

private:
    TMetafilePaintDevice FDevice;
    QPainter FPainter;
};

} // namespace printvane
