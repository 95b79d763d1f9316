#include "document/NQXTableRenderer.h"

#include "document/NQXDocTable.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <unordered_map>

namespace printvane {

namespace {

// AValue within 0 .. AMax; an empty range (AMax < 0) gives 0.
int ClampMargin(int AValue, int AMax)
{
    return std::max(0, std::min(AValue, AMax));
}

// A part drawn again elsewhere: the same text, its own place.
std::unique_ptr<TNQXTextBlock> CopyOfPart(TNQXTextBlock& APart)
{
    auto copy = std::make_unique<TNQXTextBlock>();
    copy->SetIsRTF(APart.IsRTF());
    copy->SetRTFDraw(APart.RTFDraw());
    copy->SetLines(APart.Strings().ToStringList());
    copy->SetStartPos(APart.StartPos());
    copy->SetEndPos(APart.EndPos());
    copy->ShareTextFormat(APart.SharedTextFormat());
    copy->SetHeight(APart.Height());
    copy->SetTop(APart.Top());
    copy->SetLeft(APart.Left());
    copy->SetWidth(APart.Width());
    return copy;
}

} // namespace

TNQXTableRenderer::TNQXTableRenderer() : FTextRenderer(std::make_unique<TNQXTextBlockRenderer>())
{
}

TNQXTableRenderer::~TNQXTableRenderer()
{
    TNQXTableRenderer::FreePageAreas();
}

TNQXDocTable& TNQXTableRenderer::Table() const
{
    auto* table = dynamic_cast<TNQXDocTable*>(DocElement());
    if (!table)
        RaiseNQXError(TNQXText::RendererUnsupportedElement);
    return *table;
}

void TNQXTableRenderer::FreePageAreas()
{
    FPartPlaces.clear();
    FTextBlocks.clear();
    FRowPartHeights.clear();
    FEndY.reset();
    TNQXBaseTextRenderer::FreePageAreas();
}

void TNQXTableRenderer::LayOut()
{
    TNQXDocTable& table = Table();
    FreePageAreas();

    table.SetWidth(PageWidth());
    table.SetHeight(PageHeight());
    table.PrepareForPrinting(PageCanvas(), ContentMargins());
    const int rowCount = table.RowCount();
    const int colCount = table.ColCount();
    if (rowCount == 0 || colCount == 0)
        return;

    FTextBlocks.assign(rowCount, std::vector<std::vector<TNQXTextBlock*>>(colCount));
    FRowPartHeights.assign(rowCount, {});
    TNQXTextBlockRenderer scratchRenderer;
    TNQXTextBlock scratchBlock;
    scratchRenderer.SetPageCanvas(PageCanvas());
    // A cell's number or word stays whole where its text has a space to break at.
    scratchRenderer.SetSpacesFirst(true);

    // Every part in row, column and part order, owned until it goes to its area.
    struct TPendingPart {
        std::unique_ptr<TNQXTextBlock> Part;
        TNQXTableCell* Cell;
        TPartPlace Place;
    };
    std::vector<TPendingPart> pending;
    // The text settings of each format in force, copied once: a cell's parts
    // point at its format's copy, which later edits of the format leave as
    // this layout measured it.
    std::unordered_map<const TNQXTableCellFormat*, std::shared_ptr<TNQXTextAreaSettings>> settingsOf;

    int y = table.Top();
    int a = 0;
    const int repeatedRows = std::min(table.RepeatedRowCount(), rowCount);
    // Height the repeated rows take at the top of later pages; 0 while they
    // are laid out, and when they are not repeated.
    int repeatPixels = 0;
    size_t repeatedParts = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (r == repeatedRows && r > 0 && a == 0 && y - table.Top() <= PageHeight() / 2) {
            repeatPixels = y - table.Top();
            repeatedParts = pending.size();
        }
        const size_t pendingBefore = pending.size();
        for (bool movedOn = false;; movedOn = true) {
            int c = 0;
            int b = 0;
            int clampedTop = 0;
            int clampedBottom = 0;
            // Kept as a running sum: the table's offset query walks every column
            // before the cell, which a row of many columns turns quadratic.
            int cellLeft = table.Left();
            std::vector<int>& partHeights = FRowPartHeights[r];
            for (int k = 0; k < colCount; ++k) {
                TNQXTableCell* cell = table.GetCell(r, k);
                const TNQXTableCellFormat& format = table.CellFormatInForce(*cell);
                scratchBlock.SetStrings(&cell->Strings());
                std::shared_ptr<TNQXTextAreaSettings>& settings = settingsOf[&format];
                if (!settings) {
                    settings = std::make_shared<TNQXTextAreaSettings>();
                    settings->Assign(&format.TextFormat());
                    settings->SetIsRTF(format.TextFormat().IsRTF());
                }
                scratchBlock.ShareTextFormat(settings);
                scratchBlock.SetIsRTF(format.IsRTF());

                const int columnWidth = table.GetColumn(k)->Width();
                scratchRenderer.SetPageWidth(columnWidth);
                scratchRenderer.SetPageHeight(PageHeight());
                scratchRenderer.SetTabSize(format.TextFormat().TabSize());

                const TNQXMargins& margins = format.Margins();
                const int clampedLeft = ClampMargin(margins.Left(), columnWidth / 3 + 1);
                const int clampedRight = ClampMargin(margins.Right(), columnWidth / 3 + 1);
                clampedTop = ClampMargin(margins.Top(), (PageHeight() - y) / 3 + 1);
                clampedBottom = ClampMargin(margins.Bottom(), (PageHeight() - y) / 3 + 1);

                // The block starts the repeated rows' height higher and its
                // margin is that much taller, so its first part lands at y
                // and the parts on later pages below the repeated rows.
                scratchBlock.SetTop(y - repeatPixels);
                scratchBlock.SetLeft(cellLeft + clampedLeft);
                cellLeft += columnWidth;
                scratchBlock.SetWidth(columnWidth - clampedLeft - clampedRight);
                scratchRenderer.SetDocElement(&scratchBlock);
                scratchRenderer.SetContentMargins(TNQXMargins(0, clampedTop + repeatPixels, 0, clampedBottom));
                scratchRenderer.LayOut();

                std::vector<TNQXTextBlock*>& parts = FTextBlocks[r][k];
                for (const auto& row : scratchRenderer.PageAreas())
                    for (const auto& area : row)
                        for (auto& element : area->DetachElements()) {
                            auto* part = static_cast<TNQXTextBlock*>(element.release());
                            const int p = static_cast<int>(parts.size());
                            part->SetPageNum(a + p);
                            parts.push_back(part);
                            pending.push_back({std::unique_ptr<TNQXTextBlock>(part), cell, {r, p}});
                        }

                if (!table.CellsEndWithLineBreak() && !format.IsRTF() && !parts.empty()) {
                    // The empty line the splitter adds for the text's final
                    // line break goes; a part left with nothing goes too.
                    TNQXTextBlock& last = *parts.back();
                    const int lines = last.Strings().Count();
                    if (lines > 0 && last.Strings()[lines - 1].isEmpty() && cell->Strings().Count() > 0) {
                        const int lineHeight = last.Height() / lines;
                        QStringList kept = last.Strings().ToStringList();
                        kept.removeLast();
                        last.SetLines(kept);
                        last.SetHeight(last.Height() - lineHeight);
                        if (kept.isEmpty() && parts.size() > 1) {
                            parts.pop_back();
                            pending.pop_back();
                        }
                    }
                }

                if (partHeights.size() < parts.size())
                    partHeights.resize(parts.size(), 0);
                for (size_t p = 0; p < parts.size(); ++p)
                    partHeights[p] = std::max(partHeights[p], parts[p]->Height());

                const int n = static_cast<int>(parts.size());
                if (n >= c) {
                    const int f = n > 0 ? parts.back()->Height() : 0;
                    if (n > c || f > b)
                        b = f;
                    c = n;
                }
            }
            // A row of which not one line fits in what is left of the page would
            // leave only empty bordered bands there: it starts on the next page.
            if (c >= 2 && !movedOn && y > repeatPixels) {
                bool anyLine = false;
                for (const std::vector<TNQXTextBlock*>& parts : FTextBlocks[r])
                    anyLine = anyLine || (!parts.empty() && parts.front()->Strings().Count() > 0);
                if (!anyLine) {
                    pending.erase(pending.begin() + std::ptrdiff_t(pendingBefore), pending.end());
                    for (std::vector<TNQXTextBlock*>& parts : FTextBlocks[r])
                        parts.clear();
                    partHeights.clear();
                    y = repeatPixels;
                    ++a;
                    continue;
                }
            }
            y = c < 2 ? y + b + clampedBottom + clampedTop : repeatPixels + b + clampedBottom + clampedTop;
            a += c - 1;
            break;
        }
    }
    FEndY = y;

    // The repeated rows' parts again on every later page, at the top.
    if (repeatPixels > 0) {
        const int shift = table.Top();
        pending.reserve(pending.size() + size_t(a) * repeatedParts);
        for (int page = 1; page <= a; ++page)
            for (size_t i = 0; i < repeatedParts; ++i) {
                const TPendingPart& original = pending[i];
                auto copy = CopyOfPart(*original.Part);
                copy->SetTop(copy->Top() - shift);
                copy->SetPageNum(page);
                pending.push_back({std::move(copy), original.Cell, original.Place});
            }
    }

    const int gridRows = std::max(0, a + 1);
    FPageAreas.resize(gridRows);
    FPartPlaces.resize(gridRows);
    for (auto& row : FPageAreas)
        row.push_back(std::make_unique<TNQXPageArea>());
    for (TPendingPart& item : pending) {
        const int page = item.Part->PageNum();
        item.Part->SetTag(item.Cell);
        NQX_ASSERT(page >= 0 && page < gridRows, "NQXDocElementRenderer");
        FPageAreas[page][0]->AddDocElement(std::move(item.Part));
        FPartPlaces[page].push_back(item.Place);
    }
}

void TNQXTableRenderer::DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex)
{
    if (AHorizIndex != 0 || AVertIndex < 0 || AVertIndex >= static_cast<int>(FPageAreas.size()) || !PageCanvas())
        return;
    const TNQXPageArea& area = *FPageAreas[AVertIndex][0];
    const std::vector<TPartPlace>& places = FPartPlaces[AVertIndex];
    for (int i = 0; i < area.DocElementsCount(); ++i) {
        auto* part = static_cast<TNQXTextBlock*>(area.GetDocElement(i));
        auto* cell = static_cast<TNQXTableCell*>(part->Tag());
        DrawCellPart(*part, *cell, places[i], APoint);
    }
}

void TNQXTableRenderer::DrawCellPart(const TNQXTextBlock& APart, const TNQXTableCell& ACell,
                                     const TPartPlace& APlace, QPoint APoint)
{
    TCanvas& canvas = *PageCanvas();
    const TNQXTableCellFormat& format = Table().CellFormatInForce(ACell);
    if (APart.Strings().Count() > 0) {
        FTextRenderer->SetDocElement(const_cast<TNQXTextBlock*>(&APart));
        FTextRenderer->SetTabSize(format.TextFormat().TabSize());
        FTextRenderer->SetContentMargins(ContentMargins());
        FTextRenderer->SetPageCanvas(&canvas);
        FTextRenderer->DrawTextBlock(APoint, canvas);
    }

    // The tallest part with the same index among the row's cells. A piece of
    // a split row with no height would only thicken the line above it; a
    // row that is empty throughout keeps its bordered band.
    const std::vector<int>& partHeights = FRowPartHeights[APlace.Row];
    const int h = partHeights[size_t(APlace.Part)];
    if (h <= 0 && partHeights.size() > 1)
        return;

    const TNQXMargins& margins = format.Margins();
    const int x1 = APart.Left() + APoint.x() - margins.Left();
    const int y1 = APart.Top() + APoint.y() - margins.Top();
    const int x2 = x1 + APart.Width() + margins.Left() + margins.Right();
    const int y2 = APart.Top() + APoint.y() + h + margins.Bottom();
    canvas.MoveTo(x1, y1);
    canvas.Pen().Assign(format.TopBorderPen());
    canvas.LineTo(x2, y1);
    canvas.Pen().Assign(format.RightBorderPen());
    canvas.LineTo(x2, y2);
    canvas.Pen().Assign(format.BottomBorderPen());
    canvas.LineTo(x1, y2);
    canvas.Pen().Assign(format.LeftBorderPen());
    canvas.LineTo(x1, y1);
}

} // namespace printvane
