// TMetafileCanvas: the recording canvas of a TMetafile.
//
// Everything drawn -- through the canvas calls or directly through Painter(),
// QTextLayout and QTextDocument glyph runs included -- is recorded as vector
// records: text as text with its font, lines with their pens, fills, images.
// The reference device's resolution is what the recording device reports as
// its dpi, so point sizes resolve to the reference device's pixels; the canvas
// font's PixelsPerInch starts at the vertical one.
//
// The recording ends when the canvas is destroyed (or on Finish): the
// metafile's picture is then replaced by what was recorded and its resolution
// set to the reference device's. A metafile of size 0 takes the size of what
// was drawn (its bounding box from the origin). The metafile must outlive its
// recording.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/object/LibraryExport.h"

#include <memory>

namespace printvane {

class TMetafile;
class TMetafileRecorder;

namespace detail {
// Constructed before the TCanvas base so the painter exists when the canvas
// binds to it.
struct TMetafileRecorderHolder {
    std::unique_ptr<TMetafileRecorder> FRecorder;
};
} // namespace detail

class PRINTVANE_EXPORT TMetafileCanvas : private detail::TMetafileRecorderHolder, public TCanvas {
public:
    TMetafileCanvas(TMetafile& AMetafile, int AReferenceDpiX, int AReferenceDpiY);
    // Takes the reference resolution from another canvas (e.g. the printer's).
    TMetafileCanvas(TMetafile& AMetafile, const TCanvas& AReference);
    ~TMetafileCanvas() override;

    // Ends the recording now, as destroying the canvas would.
    void Finish();
    // After Finish, records into ANext, of the first metafile's size, with
    // the font, pen, brush and pen position of a new canvas. What was
    // measured of fonts is kept: a printer records page after page.
    void Restart(TMetafile& ANext);
    bool Recording() const { return FRecording; }
    // Restart(ANext) records as a canvas made with these arguments would.
    bool CanRestart(const TMetafile& ANext, int AReferenceDpiX, int AReferenceDpiY) const;

protected:
    TCanvasTextRecorder* TextRecorder() override;

private:
    TMetafile* FMetafile;
    bool FRecording = true;
};

} // namespace printvane
