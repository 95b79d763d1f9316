// Lays a text block out into one page part per page: plain text by the
// suite's word wrap, rich text by chunks the rich-text control measures.
#pragma once

#include "document/NQXDocElementRenderer.h"
#include "platform/graphics/Font.h"
#include "platform/object/LibraryExport.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>

#include <vector>

namespace printvane {

class TStringList;

// A range of rich text that fits one page: its first character, how many
// characters, and how high they are in pixels.
struct PRINTVANE_EXPORT TNQXRtfChunk {
    int Start = 0;
    int Count = 0;
    int Height = 0;
    friend bool operator==(const TNQXRtfChunk&, const TNQXRtfChunk&) = default;
};
using TNQXRtfChunksArray = std::vector<TNQXRtfChunk>;

// DocElement must be a TNQXTextBlock. The grid has one row of one area per part.
class PRINTVANE_EXPORT TNQXTextBlockRenderer : public TNQXBaseTextRenderer {
public:
    void LayOut() override;
    void DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex) override;

    // Plain text breaks at a space before any other break character (see
    // TNQXLineBreakSettings::SpacesFirst); off by default.
    void SetSpacesFirst(bool AValue) { FSpacesFirst = AValue; }

    // The plain text of the block DocElement holds, cut into parts as LayOut
    // cuts it, each handed to AOnPart (its lines, its height) instead of
    // being kept: a table lays out many cells with one renderer.
    void SplitPlainText(const std::function<void(TStringList& ALines, int AHeightPixels)>& AOnPart);

    // Rich text of ABlock cut into chunks AWidthPixels wide, the first
    // AFirstHeightPixels high and the others ANextHeightPixels.
    TNQXRtfChunksArray MeasureRichText(const TNQXTextBlock& ABlock, int AWidthPixels, int AFirstHeightPixels,
                                       int ANextHeightPixels) const;

private:
    // The block DocElement holds, its font set on the page canvas, and the
    // heights its parts have on the first page and on the others.
    struct TPreparedBlock {
        TNQXTextBlock& Block;
        TCanvas& Canvas;
        int FirstHeightPixels;
        int NextHeightPixels;
    };
    TPreparedBlock PrepareBlock();

    // A character's width in the font on the canvas, measured once per font:
    // a table's cells are laid out one after the other by one renderer.
    int CharWidth(TCanvas& ACanvas, QChar AChar);

    bool FSpacesFirst = false;
    struct TWidthCache {
        TFont Font;
        const TCanvas* Canvas = nullptr;
        const QPaintDevice* Device = nullptr;
        int Dpi = 0;
        std::array<int, 256> Latin;
        QHash<QChar, int> Others;
    };
    std::unique_ptr<TWidthCache> FWidths;
};

} // namespace printvane
