/*
 * Ties a TCanvas to a metafile recorder: the holder base builds the recorder first, the canvas
 * binds to its painter, and text goes straight to the recording engine. Finish closes the painter,
 * takes the records and stores them in the current metafile with the canvas resolution. Restart
 * does the same, then points the same recorder at the next metafile.
 */
#include "platform/graphics/MetafileCanvas.h"

#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafilePaintEngine_p.h"

#include <cmath>

namespace printvane {

TMetafileCanvas::TMetafileCanvas(TMetafile& AMetafile, int AReferenceDpiX, int AReferenceDpiY)
    : TMetafileRecorderHolder{std::make_unique<TMetafileRecorder>(AMetafile.SizePixels(), AReferenceDpiX,
                                                                  AReferenceDpiY)},
      TCanvas(FRecorder->Painter()), FMetafile(&AMetafile)
{
}

TMetafileCanvas::TMetafileCanvas(TMetafile& AMetafile, const TCanvas& AReference)
    : TMetafileCanvas(AMetafile, AReference.PixelsPerInchX(), AReference.PixelsPerInchY())
{
}

TCanvasTextRecorder* TMetafileCanvas::TextRecorder()
{
    return &FRecorder->Engine();
}

bool TMetafileCanvas::CanRestart(const TMetafile& ANext, int AReferenceDpiX, int AReferenceDpiY) const
{
    const QPaintDevice& device = FRecorder->Device();
    // Compares against the recording device, which keeps its size and resolution between
    // recordings, so a true result means Restart records exactly as a new canvas would.
    return ANext.SizePixels() == QSize(device.width(), device.height()) && AReferenceDpiX == device.logicalDpiX() &&
           AReferenceDpiY == device.logicalDpiY();
}

TMetafileCanvas::~TMetafileCanvas()
{
    if (FRecording)
        Finish();
}

void TMetafileCanvas::Finish()
{
    if (!FRecording)
        return;
    const int dpiX = PixelsPerInchX();
    const int dpiY = PixelsPerInchY();
    // Cleared first, so a second Finish or the destructor after Finish does nothing.
    FRecording = false;
    std::shared_ptr<TMetafileRecording> recording = FRecorder->Finish();
    TMetafile& metafile = *FMetafile;
    if (metafile.Width() <= 0 || metafile.Height() <= 0) {
        const QRectF bounds = recording->BoundingRect();
        if (metafile.Width() <= 0)
            metafile.SetWidth(std::max(0, static_cast<int>(std::ceil(bounds.right()))));
        if (metafile.Height() <= 0)
            metafile.SetHeight(std::max(0, static_cast<int>(std::ceil(bounds.bottom()))));
    }
    metafile.SetPixelsPerInch(dpiX, dpiY);
    metafile.SetRecording(std::move(recording));
}

void TMetafileCanvas::Restart(TMetafile& ANext)
{
    Finish();
    FRecorder->Restart();
    FMetafile = &ANext;
    FRecording = true;
    // Returns font, pen, brush and pen position to a new canvas's, as the next metafile is a fresh
    // picture.
    ResetState();
}

} // namespace printvane
