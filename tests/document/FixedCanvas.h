// A canvas with fixed text metrics for exact layout arithmetic: every
// character is CharWidth pixels wide unless given its own width, a line is
// CellHeight + Leading high, and TextOut is recorded instead of drawn. Lines
// and pictures still go to a real white image, so borders can be read back.
#pragma once

#include "platform/graphics/Canvas.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <memory>
#include <ostream>
#include <vector>

using namespace printvane;

struct TTextOutCall {
    int X;
    int Y;
    QString Text;
    bool operator==(const TTextOutCall&) const = default;
};

inline void PrintTo(const TTextOutCall& ACall, std::ostream* AOut)
{
    *AOut << "(" << ACall.X << ", " << ACall.Y << ", \"" << ACall.Text.toStdString() << "\")";
}

namespace fixedcanvas_detail {
struct TSurface {
    explicit TSurface(QSize ASize, int ADpi)
        : SurfaceImage(ASize, QImage::Format_RGB32)
    {
        SurfaceImage.fill(Qt::white);
        const int dotsPerMeter = static_cast<int>(ADpi / 0.0254 + 0.5);
        SurfaceImage.setDotsPerMeterX(dotsPerMeter);
        SurfaceImage.setDotsPerMeterY(dotsPerMeter);
        SurfacePainter = std::make_unique<QPainter>(&SurfaceImage);
    }
    QImage SurfaceImage;
    std::unique_ptr<QPainter> SurfacePainter;
};
} // namespace fixedcanvas_detail

class TFixedCanvas : private fixedcanvas_detail::TSurface, public TCanvas {
public:
    explicit TFixedCanvas(QSize ASize = QSize(1000, 1000), int ADpi = 96)
        : TSurface(ASize, ADpi)
        , TCanvas(*SurfacePainter)
    {
    }
    ~TFixedCanvas() override { SurfacePainter->end(); }

    int CharWidth = 10;
    int CellHeight = 16;
    int Leading = 4;
    QHash<QChar, int> Widths; // characters with a width of their own
    std::vector<TTextOutCall> Calls;
    int WidthRequests = 0;

    int LineHeight() const { return CellHeight + Leading; }

    int TextWidth(const QString& AText) override
    {
        ++WidthRequests;
        int width = 0;
        for (QChar c : AText)
            width += Widths.value(c, CharWidth);
        return width;
    }
    int TextHeight(const QString&) override { return CellHeight; }
    TTextMetric TextMetrics() override
    {
        TTextMetric tm;
        tm.HeightPixels = CellHeight;
        tm.AscentPixels = CellHeight;
        tm.ExternalLeadingPixels = Leading;
        tm.AveCharWidthPixels = CharWidth;
        tm.MaxCharWidthPixels = CharWidth;
        return tm;
    }
    void TextOut(int AX, int AY, const QString& AText) override { Calls.push_back({AX, AY, AText}); }

    const QImage& Surface() const { return SurfaceImage; }
    bool IsInk(int AX, int AY) const { return SurfaceImage.pixel(AX, AY) != qRgb(255, 255, 255); }
};
