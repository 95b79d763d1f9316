#include "platform/graphics/MetafileCanvas.h"

#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafilePaintEngine_p.h"

#include <cmath>

namespace printvane {

TMetafileCanvas::TMetafileCanvas(TMetafile& AMetafile, int AReferenceDpiX, int AReferenceDpiY)
    : TMetafileRecorderHolder{std::make_unique<TMetafileRecorder>(AMetafile.SizePixels(), AReferenceDpiX,
                                                                  AReferenceDpiY)},
      TCanvas(FRecorder->Painter()), FMetafile(AMetafile)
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

TMetafileCanvas::~TMetafileCanvas()
{
    const int dpiX = PixelsPerInchX();
    const int dpiY = PixelsPerInchY();
    std::shared_ptr<TMetafileRecording> recording = FRecorder->Finish();
    if (FMetafile.Width() <= 0 || FMetafile.Height() <= 0) {
        const QRectF bounds = recording->BoundingRect();
        if (FMetafile.Width() <= 0)
            FMetafile.SetWidth(std::max(0, static_cast<int>(std::ceil(bounds.right()))));
        if (FMetafile.Height() <= 0)
            FMetafile.SetHeight(std::max(0, static_cast<int>(std::ceil(bounds.bottom()))));
    }
    FMetafile.SetPixelsPerInch(dpiX, dpiY);
    FMetafile.SetRecording(std::move(recording));
}

} // namespace printvane
