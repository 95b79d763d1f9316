/*
 * Turns a text block into one page part per page and draws those parts. PrepareBlock finds the
 * block, puts its font and tab size on the page canvas, and works out the room on the first page
 * and on later pages. LayOut then cuts rich text by measured chunks, or plain text through
 * SplitPlainText and word wrap. It files each part in its own row of the page-area grid, and
 * DrawArea later draws one row's part. CharWidth feeds the splitter and caches widths per canvas,
 * device, resolution and font.
 */
#include "document/NQXTextBlockRenderer.h"

#include "document/NQXDocModel.h"
#include "document/NQXPlainTextSplitter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Strings.h"

#include <QPainter>

#include <memory>
#include <utility>

namespace printvane {

TNQXTextBlockRenderer::TPreparedBlock TNQXTextBlockRenderer::PrepareBlock()
{
    auto* block = dynamic_cast<TNQXTextBlock*>(DocElement());
    if (!block)
        RaiseNQXError(TNQXText::RendererUnsupportedElement);
    TCanvas* canvas = PageCanvas();
    NQX_ASSERT(canvas, "NQXDocElementRenderer");

    // std::as_const selects the const TextFormat, so the block's settings are only read here.
    const TNQXTextAreaSettings& format = std::as_const(*block).TextFormat();
    SetTabSize(format.TabSize());
    canvas->SetFont(format.Font());
    const TNQXMargins& margins = ContentMargins();
    // The first page has room from the block's top down to the bottom margin, and later pages have
    // the whole height between the margins. With PageHeight 1000, Top 200 and margins of 50 and
    // 40, the first part gets 710 pixels and the others get 910.
    return {*block, *canvas, PageHeight() - block->Top() - margins.Top() - margins.Bottom(),
            PageHeight() - margins.Top() - margins.Bottom()};
}

void TNQXTextBlockRenderer::LayOut()
{
    const TPreparedBlock prepared = PrepareBlock();
    TNQXTextBlock* block = &prepared.Block;
    const TNQXMargins& margins = ContentMargins();

    TNQXRtfChunksArray chunks;
    // Plain text: the parts' lines, as stretches of the block's text where it
    // holds one (TStringList shares it), so the text is held once.
    std::vector<std::unique_ptr<TNQXTextBlock>> parts;
    if (block->IsRTF()) {
        chunks = MeasureRichText(*block, block->Width(), prepared.FirstHeightPixels, prepared.NextHeightPixels);
        // An empty measurement still yields one empty chunk, so a rich-text block always gets at
        // least one part and one page area.
        if (chunks.empty())
            chunks.push_back({});
        for (const TNQXRtfChunk& chunk : chunks) {
            auto part = std::make_unique<TNQXTextBlock>();
            part->SetIsRTF(true);
            part->SetRTFDraw(block->RTFDraw());
            part->SetStrings(&block->Strings());
            // Rich-text parts share the block's strings and keep only their character range, from
            // Start to Start+Count.
            part->SetStartPos(chunk.Start);
            part->SetEndPos(chunk.Start + chunk.Count);
            part->SetHeight(chunk.Height);
            parts.push_back(std::move(part));
        }
    } else {
        SplitPlainText([&](TStringList& ALines, int AHeightPixels) {
            auto part = std::make_unique<TNQXTextBlock>();
            part->Strings().Assign(&ALines);
            part->SetHeight(AHeightPixels);
            parts.push_back(std::move(part));
        });
    }

    // Page areas from an earlier layout are freed before the grid is sized to one row per part.
    FreePageAreas();
    FPageAreas.resize(parts.size());
    for (size_t j = 0; j < parts.size(); ++j) {
        std::unique_ptr<TNQXTextBlock> part = std::move(parts[j]);
        // Every part points at the block's settings; an edit of one part's
        // settings copies them first.
        part->ShareTextFormat(block->SharedTextFormat());
        // Only the first part starts below the block's own top; each later part starts at the top
        // margin of its page.
        part->SetTop(j == 0 ? block->Top() + margins.Top() : margins.Top());
        part->SetLeft(block->Left());
        part->SetWidth(block->Width());
        // Parts go on consecutive pages, starting at the block's page.
        part->SetPageNum(block->PageNum() + static_cast<int>(j));

        auto area = std::make_unique<TNQXPageArea>();
        area->SetHorizPartIndex(0);
        area->SetVertPartIndex(static_cast<int>(j));
        area->SetArea({part->Left(), part->Top(), part->Left() + part->Width(), part->Top() + part->Height()});
        area->AddDocElement(std::move(part));
        FPageAreas[j].push_back(std::move(area));
    }
}

void TNQXTextBlockRenderer::SplitPlainText(const std::function<void(TStringList&, int)>& AOnPart)
{
    const TPreparedBlock prepared = PrepareBlock();
    TNQXTextBlock* block = &prepared.Block;
    TCanvas* canvas = &prepared.Canvas;
    const TNQXTextAreaSettings& format = std::as_const(*block).TextFormat();
    const int firstHeight = prepared.FirstHeightPixels;
    const int nextHeight = prepared.NextHeightPixels;

    TNQXLineBreakSettings settings;
    settings.WidthPixels = block->Width();
    // The font is the same for every part: GetTextBlockHeight's line height
    // is this one.
    const int lineHeight = LineHeight(*canvas);
    settings.LineHeightPixels = lineHeight;
    settings.ReflowText = format.ReflowText();
    settings.Align = format.Align();
    settings.TabSize = TabSize();
    settings.SpacesFirst = FSpacesFirst;
    TNQXPlainTextSplitter splitter(block->Strings(), settings,
                                   [this, canvas](QChar c) { return CharWidth(*canvas, c); });
    TStringList lines;
    // The body runs at least once, so text with nothing to split still hands AOnPart one empty
    // part of height 0.
    for (bool first = true; !splitter.AtEnd() || first; first = false) {
        if (splitter.AtEnd())
            lines.Clear();
        else
            splitter.BreakPartInto(first ? firstHeight : nextHeight, !first, lines);
        // A part's height is its line count times the single line height: three lines at 20 pixels
        // give 60.
        AOnPart(lines, lineHeight * lines.Count());
    }
}

int TNQXTextBlockRenderer::CharWidth(TCanvas& ACanvas, QChar AChar)
{
    const int dpi = ACanvas.Font().PixelsPerInch();
    const QPaintDevice* device = ACanvas.Painter().device();
    if (!FWidths)
        FWidths = std::make_unique<TWidthCache>();
    TWidthCache& cache = *FWidths;
    // Cached widths hold only for the same canvas, paint device, resolution and font. Any change
    // drops them all and resets the Latin entries to -1, which marks a width not yet measured.
    if (cache.Canvas != &ACanvas || cache.Device != device || cache.Dpi != dpi || !(cache.Font == ACanvas.Font())) {
        cache.Font = ACanvas.Font();
        cache.Canvas = &ACanvas;
        cache.Device = device;
        cache.Dpi = dpi;
        cache.Latin.fill(-1);
        cache.Others.clear();
    }
    // Codes below 256 use the array and are measured on first use; every other character goes into
    // the hash.
    if (AChar.unicode() < cache.Latin.size()) {
        int& width = cache.Latin[AChar.unicode()];
        if (width < 0)
            width = ACanvas.TextWidth(QString(AChar));
        return width;
    }
    auto it = cache.Others.find(AChar);
    if (it == cache.Others.end())
        it = cache.Others.insert(AChar, ACanvas.TextWidth(QString(AChar)));
    return *it;
}

void TNQXTextBlockRenderer::DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex)
{
    // Parts lie in one column, so only horizontal index 0 with a row inside the grid draws
    // anything.
    if (AHorizIndex != 0 || AVertIndex < 0 || AVertIndex >= static_cast<int>(FPageAreas.size()))
        return;
    const auto& row = FPageAreas[AVertIndex];
    if (row.empty() || row[0]->DocElementsCount() == 0 || !PageCanvas())
        return;
    // The renderer's DocElement is replaced by the row's part, so DrawTextBlock draws that part's
    // lines at APoint.
    SetDocElement(row[0]->GetDocElement(0));
    DrawTextBlock(APoint, *PageCanvas());
}

} // namespace printvane
