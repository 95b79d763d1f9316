// Rich text is measured and drawn by a rich-text control in twips. No state
// is kept between calls: every measuring run and every drawing of a part
// creates, loads and releases its own control.
#include "document/NQXCustomRTFDraw.h"
#include "document/NQXDocModel.h"
#include "document/NQXTextBlockRenderer.h"
#include "platform/object/Warnings.h"
#include "platform/richtext/NQXRichTextControl.h"

#include <QObject>

namespace printvane {

namespace {

// A control loaded with a block's rich-text source, inside a hidden host
// object that lives as long as the control is used. The control's format
// cache is released when it is obtained and again when it is let go.
class TLoadedControl {
public:
    explicit TLoadedControl(const TNQXTextBlock& ABlock)
    {
        std::shared_ptr<INQXCustomRTFDraw> draw = ABlock.RTFDraw();
        if (!draw)
            draw = std::make_shared<TNQXStandardRTFDraw>();
        FControl = draw->CreateRTFControl(&FHost, &FHost);
        FControl->LoadStrings(ABlock.Strings());
        FHandle = FControl->GetHandle();
        FTextLength = FControl->GetTextLength();
        FHandle->ReleaseFormatCache();
    }
    ~TLoadedControl() { FHandle->ReleaseFormatCache(); }
    TLoadedControl(const TLoadedControl&) = delete;
    TLoadedControl& operator=(const TLoadedControl&) = delete;

    TNQXRichTextControl& Handle() const { return *FHandle; }
    int TextLength() const { return FTextLength; }

private:
    QObject FHost;
    std::shared_ptr<INQXRTFControl> FControl;
    TNQXRichTextControl* FHandle = nullptr;
    int FTextLength = 0;
};

} // namespace

TNQXRtfChunksArray TNQXTextBlockRenderer::MeasureRichText(const TNQXTextBlock& ABlock, int AWidthPixels,
                                                          int AFirstHeightPixels, int ANextHeightPixels) const
{
    const TLoadedControl control(ABlock);
    TFormatRange range;
    range.Canvas = PageCanvas();
    range.TargetDevice = PageCanvas();
    range.RectTwips = {0, 0, PixelsToTwipsX(AWidthPixels), 0};
    range.LastChar = -1;

    TNQXRtfChunksArray chunks;
    int linesCut = 0;
    int position = 0;
    while (position < control.TextLength()) {
        range.RectTwips.Bottom = PixelsToTwipsY(chunks.empty() ? AFirstHeightPixels : ANextHeightPixels);
        range.PageRectTwips = range.RectTwips;
        range.FirstChar = position;
        const int next = control.Handle().FormatRange(range, false);
        if (next <= position)
            break; // no progress: the rest is not placed
        if (range.Clipped && chunks.empty() && AFirstHeightPixels < ANextHeightPixels) {
            // What does not fit the rest of the first page starts on the next, whole.
            chunks.push_back({position, 0, 0});
            continue;
        }
        if (range.Clipped)
            ++linesCut;
        // Rounded up: the part must hold the bottom of its last line, or
        // drawing it into its own rectangle would leave that line out.
        const int heightTwips = range.RectTwips.Bottom - range.RectTwips.Top;
        int heightPixels = TwipsToPixelsY(heightTwips);
        if (PixelsToTwipsY(heightPixels) < heightTwips)
            ++heightPixels;
        chunks.push_back({position, next - position, heightPixels});
        position = next;
    }
    if (linesCut > 0)
        detail::WarnOnce(linesCut == 1 ? QStringLiteral("rich text: 1 line or row taller than a page, cut at the page's bottom")
                                       : QStringLiteral("rich text: %1 lines or rows taller than a page, cut at the page's bottom")
                                             .arg(linesCut),
                         qHash(ABlock.Strings().Text()));
    return chunks;
}

void TNQXBaseTextRenderer::DrawRichText(const TNQXTextBlock& ABlock, const TNQXRect& ARect, TCanvas& ACanvas) const
{
    const TLoadedControl control(ABlock);
    TFormatRange range;
    range.Canvas = &ACanvas;
    range.TargetDevice = &ACanvas;
    range.RectTwips = {PixelsToTwipsX(ARect.Left), PixelsToTwipsY(ARect.Top), PixelsToTwipsX(ARect.Right),
                       PixelsToTwipsY(ARect.Bottom)};
    range.PageRectTwips = {0, 0, PixelsToTwipsX(ARect.Right), PixelsToTwipsY(ARect.Bottom)};
    range.FirstChar = ABlock.StartPos();
    range.LastChar = ABlock.EndPos();
    control.Handle().FormatRange(range, true);
}

} // namespace printvane
