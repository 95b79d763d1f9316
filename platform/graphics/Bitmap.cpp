/*
 * Keeps the pixels in a QImage whose format follows the pixel format, plus a QPainter and a
 * TCanvas created on the first Canvas() call. Every change that replaces the image first ends the
 * painter, so it never paints into a replaced image; the next Canvas() call begins it again. The
 * resolution is stamped on every image as dots per metre.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace printvane {

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    // The canvas refers to the painter, so it goes before the painter is ended.
    FCanvas.reset();
    EndPainting();
}

void TBitmap::EndPainting()
{
    if (FPainter && FPainter->isActive())
        FPainter->end();
}

QImage::Format TBitmap::PaintFormat() const
{
    // pfDevice and the indexed formats fall to 32-bit pixels.
    switch (FPixelFormat) {
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    case pf24bit: return QImage::Format_RGB888;
    case pf32bit: return QImage::Format_ARGB32_Premultiplied;
    default: return QImage::Format_RGB32;
    }
}

void TBitmap::ApplyDpi(QImage& AImage) const
{
    // Example: 96 pixels per inch gives 96 / 0.0254 = 3779.5, rounded to 3780 dots per metre.
    const int dpm = static_cast<int>(std::lround(FPixelsPerInch / 0.0254));
    AImage.setDotsPerMeterX(dpm);
    AImage.setDotsPerMeterY(dpm);
}

void TBitmap::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    // An unchanged non-empty size returns before EndPainting, so a canvas in use stays open.
    if (AWidth == Width() && AHeight == Height() && !FImage.isNull())
        return;
    EndPainting();
    if (AWidth == 0 || AHeight == 0) {
        FImage = QImage();
        return;
    }
    QImage image(AWidth, AHeight, PaintFormat());
    if (image.isNull())
        throw EInOutError(QStringLiteral("Out of memory for a %1 x %2 bitmap").arg(AWidth).arg(AHeight));
    image.fill(Qt::white);
    if (!FImage.isNull()) {
        QPainter p(&image);
        // Source mode copies the old pixels as they are, alpha included, over the white fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, FImage);
    }
    ApplyDpi(image);
    FImage = std::move(image);
}

void TBitmap::SetPixelFormat(TPixelFormat AValue)
{
    if (AValue == FPixelFormat)
        return;
    EndPainting();
    FPixelFormat = AValue;
    if (!FImage.isNull()) {
        FImage = FImage.convertToFormat(PaintFormat());
        ApplyDpi(FImage);
    }
}

void TBitmap::SetPixelsPerInch(int AValue)
{
    if (AValue <= 0)
        throw EAssertionFailed(QStringLiteral("Assertion failure (Bitmap, PixelsPerInch %1)").arg(AValue));
    if (AValue == FPixelsPerInch)
        return;
    EndPainting();
    FPixelsPerInch = AValue;
    if (!FImage.isNull())
        ApplyDpi(FImage);
    if (FCanvas)
        FCanvas->Font().SetPixelsPerInch(AValue);
}

void TBitmap::Assign(const QImage& AImage)
{
    EndPainting();
    FImage = AImage.isNull() ? QImage() : AImage.convertToFormat(PaintFormat());
    if (!FImage.isNull())
        ApplyDpi(FImage);
}

TCanvas& TBitmap::Canvas()
{
    if (!FPainter)
        FPainter = std::make_unique<QPainter>();
    if (!FPainter->isActive()) {
        // While the bitmap is empty the painter opens on a 1 x 1 white image with the same
        // resolution.
        QImage* target = &FImage;
        if (FImage.isNull()) {
            FMeasureImage = QImage(1, 1, QImage::Format_RGB32);
            FMeasureImage.fill(Qt::white);
            ApplyDpi(FMeasureImage);
            target = &FMeasureImage;
        }
        FPainter->begin(target);
    }
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(*FPainter);
    return *FCanvas;
}

} // namespace printvane
