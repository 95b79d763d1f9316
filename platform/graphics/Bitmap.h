// TBitmap: a raster picture that owns its pixels (a QImage) and a canvas on
// them. The canvas lives as long as the bitmap and keeps its font, pen and
// brush; its painter is suspended whenever the pixels are reallocated
// (SetSize, SetPixelFormat, Assign) and resumes on the next Canvas() call, so
// call Canvas() again after such a change rather than keeping the reference
// across it.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QImage>

#include <memory>

class QPainter;

namespace printvane {

class TCanvas;

// pf1bit, pf4bit and pf8bit are kept as 32-bit pixels while painting (Qt
// cannot paint into indexed images); the value is kept for callers.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class PRINTVANE_EXPORT TBitmap {
public:
    TBitmap(); // 0 x 0, pfDevice, 96 pixels per inch
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    void SetWidth(int AValue) { SetSize(AValue, Height()); }
    void SetHeight(int AValue) { SetSize(Width(), AValue); }
    // Keeps the pixels that still fit; new pixels are white. Negative sizes are 0.
    void SetSize(int AWidth, int AHeight);

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat AValue);

    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int AValue); // > 0

    // A canvas on the pixels; opened on first use. An empty bitmap has a
    // 1 x 1 surface behind its canvas so measuring works before SetSize.
    TCanvas& Canvas();

    const QImage& Image() const { return FImage; }
    // Replaces the pixels (converted to this bitmap's painting format).
    void Assign(const QImage& AImage);

private:
    void EndPainting();
    QImage::Format PaintFormat() const;
    void ApplyDpi(QImage& AImage) const;

    QImage FImage;
    QImage FMeasureImage; // behind the canvas while the bitmap is empty
    TPixelFormat FPixelFormat = pfDevice;
    int FPixelsPerInch = 96;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
};

} // namespace printvane
