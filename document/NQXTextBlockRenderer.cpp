#include "document/NQXTextBlockRenderer.h"

#include "document/NQXDocModel.h"
#include "document/NQXPlainTextSplitter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Canvas.h"

#include <QPainter>

#include <utility>

void TNQXTextBlockRenderer::LayOut()
{
    auto* block = dynamic_cast<TNQXTextBlock*>(DocElement());
    if (!block)
        RaiseNQXError(TNQXText::RendererUnsupportedElement);
    TCanvas* canvas = PageCanvas();
    NQX_ASSERT(canvas, "NQXDocElementRenderer");

    const TNQXTextAreaSettings& format = std::as_const(*block).TextFormat();
    SetTabSize(format.TabSize());
    canvas->SetFont(format.Font());
    const TNQXMargins& margins = ContentMargins();
    const int firstHeight = PageHeight() - block->Top() - margins.Top() - margins.Bottom();
    const int nextHeight = PageHeight() - margins.Top() - margins.Bottom();

    std::vector<QStringList> parts;
    TNQXRtfChunksArray chunks;
    int lineHeight = 0;
    if (block->IsRTF()) {
        chunks = MeasureRichText(*block, block->Width(), firstHeight, nextHeight);
        if (chunks.empty())
            chunks.push_back({});
    } else {
        TNQXLineBreakSettings settings;
        settings.WidthPixels = block->Width();
        lineHeight = LineHeight(*canvas);
        settings.LineHeightPixels = lineHeight;
        settings.ReflowText = format.ReflowText();
        settings.Align = format.Align();
        settings.TabSize = TabSize();
        settings.SpacesFirst = FSpacesFirst;
        // The lines are read in place; the list below shares the block's storage.
        const QStringList lines = block->Strings().ToStringList();
        TNQXPlainTextSplitter splitter(lines, settings, [this, canvas](QChar c) { return CharWidth(*canvas, c); });
        parts = splitter.Split(firstHeight, nextHeight);
        if (parts.empty())
            parts.emplace_back();
    }

    FreePageAreas();
    const size_t count = block->IsRTF() ? chunks.size() : parts.size();
    FPageAreas.resize(count);
    for (size_t j = 0; j < count; ++j) {
        auto part = std::make_unique<TNQXTextBlock>();
        part->SetIsRTF(block->IsRTF());
        if (block->IsRTF()) {
            part->SetRTFDraw(block->RTFDraw());
            part->SetStrings(&block->Strings());
            part->SetStartPos(chunks[j].Start);
            part->SetEndPos(chunks[j].Start + chunks[j].Count);
            part->SetHeight(chunks[j].Height);
        } else {
            // The font is the same for every part: GetTextBlockHeight's line
            // height is the one measured above.
            part->SetLines(parts[j]);
            parts[j] = QStringList();
            part->SetHeight(lineHeight * part->Strings().Count());
        }
        // Every part points at the block's settings; an edit of one part's
        // settings copies them first.
        part->ShareTextFormat(block->SharedTextFormat());
        part->SetTop(j == 0 ? block->Top() + margins.Top() : margins.Top());
        part->SetLeft(block->Left());
        part->SetWidth(block->Width());
        part->SetPageNum(block->PageNum() + static_cast<int>(j));

        auto area = std::make_unique<TNQXPageArea>();
        area->SetHorizPartIndex(0);
        area->SetVertPartIndex(static_cast<int>(j));
        area->SetArea({part->Left(), part->Top(), part->Left() + part->Width(), part->Top() + part->Height()});
        area->AddDocElement(std::move(part));
        FPageAreas[j].push_back(std::move(area));
    }
}

int TNQXTextBlockRenderer::CharWidth(TCanvas& ACanvas, QChar AChar)
{
    const int dpi = ACanvas.Font().PixelsPerInch();
    const QPaintDevice* device = ACanvas.Painter().device();
    if (!FWidths)
        FWidths = std::make_unique<TWidthCache>();
    TWidthCache& cache = *FWidths;
    if (cache.Canvas != &ACanvas || cache.Device != device || cache.Dpi != dpi || !(cache.Font == ACanvas.Font())) {
        cache.Font = ACanvas.Font();
        cache.Canvas = &ACanvas;
        cache.Device = device;
        cache.Dpi = dpi;
        cache.Latin.fill(-1);
        cache.Others.clear();
    }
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
    if (AHorizIndex != 0 || AVertIndex < 0 || AVertIndex >= static_cast<int>(FPageAreas.size()))
        return;
    const auto& row = FPageAreas[AVertIndex];
    if (row.empty() || row[0]->DocElementsCount() == 0 || !PageCanvas())
        return;
    SetDocElement(row[0]->GetDocElement(0));
    DrawTextBlock(APoint, *PageCanvas());
}
