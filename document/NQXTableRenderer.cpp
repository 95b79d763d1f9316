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

} // namespace

TNQXTableRenderer::TNQXTableRenderer()
    : FTextRenderer(std::make_unique<TNQXTextBlockRenderer>())
    , FDrawnBlock(std::make_unique<TNQXTextBlock>())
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
    FParts = {};
    FCellFirstPart = {};
    FPageStart = {};
    FPageOrder = {};
    FRepeatShift = 0;
    FLines = {};
    FTexts = {};
    FSettings = {};
    FRichParts.clear();
    FRowPartHeights = {};
    FColCount = 0;
    FEndY.reset();
    TNQXBaseTextRenderer::FreePageAreas();
}

std::span<const TNQXCellPart> TNQXTableRenderer::CellParts(int ARow, int ACol) const
{
    const size_t cell = size_t(ARow) * size_t(FColCount) + size_t(ACol);
    if (ARow < 0 || ACol < 0 || ACol >= FColCount || cell >= FCellFirstPart.size())
        return {};
    const size_t begin = size_t(FCellFirstPart[cell]);
    size_t end = begin;
    while (end < FParts.size() && FParts[end].Row == ARow && FParts[end].Col == ACol && FParts[end].Part == int(end - begin))
        ++end;
    return std::span<const TNQXCellPart>(FParts.data() + begin, end - begin);
}

int TNQXTableRenderer::PagePartCount(int AVertIndex) const
{
    if (AVertIndex < 0 || size_t(AVertIndex) + 1 >= FPageStart.size())
        return 0;
    return FPageStart[size_t(AVertIndex) + 1] - FPageStart[size_t(AVertIndex)];
}

TNQXCellPart TNQXTableRenderer::PagePart(int AVertIndex, int AIndex) const
{
    const int index = FPageOrder[size_t(FPageStart[size_t(AVertIndex)] + AIndex)];
    if (index >= 0)
        return FParts[size_t(index)];
    TNQXCellPart copy = FParts[size_t(-index - 1)];
    copy.Top -= FRepeatShift;
    copy.PageNum = AVertIndex;
    return copy;
}

QStringList TNQXTableRenderer::PartLines(const TNQXCellPart& APart) const
{
    QStringList lines;
    if (APart.IsRTF)
        return lines;
    lines.reserve(APart.LineCount);
    for (int i = APart.FirstLine; i < APart.FirstLine + APart.LineCount; ++i) {
        const TLine& line = FLines[size_t(i)];
        lines.append(line.Text < 0 ? QString() : FTexts[size_t(line.Text)].mid(line.Start, line.Length));
    }
    return lines;
}

const TNQXTextAreaSettings& TNQXTableRenderer::PartTextFormat(const TNQXCellPart& APart) const
{
    return *FSettings[size_t(APart.Settings)];
}

const TNQXTextBlock& TNQXTableRenderer::RichPart(const TNQXCellPart& APart) const
{
    NQX_ASSERT(APart.IsRTF, "NQXDocElementRenderer");
    return *FRichParts[size_t(APart.FirstLine)];
}

int TNQXTableRenderer::KeepLines(const TStringList& ALines)
{
    const int first = int(FLines.size());
    // Spans are kept only over a shared UTF-16 text (the list checked them
    // against it when it took them); a list held any other way gives its
    // lines one by one.
    const QString& shared = ALines.SharedText();
    if (ALines.HoldsSpans() && !ALines.HoldsLatin1()) {
        if (FTexts.empty() || !FTexts.back().isSharedWith(shared))
            FTexts.push_back(shared);
        const int text = int(FTexts.size()) - 1;
        for (const TStringList::TSpan& span : ALines.Spans())
            FLines.push_back({text, span.Start, span.Length});
        return first;
    }
    for (int i = 0; i < ALines.Count(); ++i) {
        QString line = ALines.Get(i);
        if (line.isEmpty()) {
            FLines.push_back({-1, 0, 0});
            continue;
        }
        const auto length = qint32(line.size());
        FTexts.push_back(std::move(line));
        FLines.push_back({int(FTexts.size()) - 1, 0, length});
    }
    return first;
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

    FColCount = colCount;
    FCellFirstPart.assign(size_t(rowCount) * size_t(colCount), 0);
    // A part and a line a cell at least: the lists grow past that only for
    // cells of several lines, instead of doubling from nothing.
    FParts.reserve(FCellFirstPart.size());
    FLines.reserve(FCellFirstPart.size());
    FRowPartHeights.assign(rowCount, {});
    TNQXTextBlockRenderer scratchRenderer;
    TNQXTextBlock scratchBlock;
    scratchRenderer.SetPageCanvas(PageCanvas());
    // A cell's number or word stays whole where its text has a space to break at.
    scratchRenderer.SetSpacesFirst(true);

    // The text settings of each format in force, copied once: a cell's parts
    // point at its format's copy, which later edits of the format leave as
    // this layout measured it.
    std::unordered_map<const TNQXTableCellFormat*, int> settingsOf;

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
            repeatedParts = FParts.size();
        }
        const size_t partsBefore = FParts.size();
        const size_t linesBefore = FLines.size();
        const size_t richBefore = FRichParts.size();
        int* const rowFirstParts = FCellFirstPart.data() + size_t(r) * size_t(colCount);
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
                cell->LinesInto(scratchBlock.Strings());
                const auto [found, added] = settingsOf.try_emplace(&format, int(FSettings.size()));
                if (added) {
                    auto settings = std::make_shared<TNQXTextAreaSettings>();
                    settings->Assign(&format.TextFormat());
                    settings->SetIsRTF(format.TextFormat().IsRTF());
                    FSettings.push_back(std::move(settings));
                }
                const int settingsIndex = found->second;
                scratchBlock.ShareTextFormat(FSettings[size_t(settingsIndex)]);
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
                const size_t cellBegin = FParts.size();
                rowFirstParts[k] = int(cellBegin);
                const auto newPart = [&](const TNQXTextBlock& ABlock, int ATop, int AHeight) {
                    TNQXCellPart part;
                    part.Row = r;
                    part.Col = k;
                    part.Part = int(FParts.size() - cellBegin);
                    part.PageNum = a + part.Part;
                    part.Left = ABlock.Left();
                    part.Top = ATop;
                    part.Width = ABlock.Width();
                    part.Height = AHeight;
                    part.Settings = settingsIndex;
                    return part;
                };
                if (format.IsRTF()) {
                    scratchRenderer.LayOut();
                    for (const auto& row : scratchRenderer.PageAreas())
                        for (const auto& area : row)
                            for (auto& element : area->DetachElements()) {
                                std::unique_ptr<TNQXTextBlock> block(static_cast<TNQXTextBlock*>(element.release()));
                                TNQXCellPart part = newPart(*block, block->Top(), block->Height());
                                part.IsRTF = true;
                                part.LineCount = block->Strings().Count();
                                part.FirstLine = int(FRichParts.size());
                                block->SetPageNum(part.PageNum);
                                block->SetTag(cell);
                                FRichParts.push_back(std::move(block));
                                FParts.push_back(part);
                            }
                } else {
                    // Where the text renderer puts a block's parts: the first
                    // below its top margin, the others at the page's.
                    const int firstTop = scratchBlock.Top() + clampedTop + repeatPixels;
                    const int nextTop = clampedTop + repeatPixels;
                    scratchRenderer.SplitPlainText([&](TStringList& ALines, int AHeightPixels) {
                        TNQXCellPart part = newPart(scratchBlock, FParts.size() == cellBegin ? firstTop : nextTop,
                                                    AHeightPixels);
                        part.LineCount = ALines.Count();
                        part.FirstLine = KeepLines(ALines);
                        FParts.push_back(part);
                    });
                }
                const size_t cellParts = FParts.size() - cellBegin;

                if (!table.CellsEndWithLineBreak() && !format.IsRTF() && cellParts > 0) {
                    // The empty line the splitter adds for the text's final
                    // line break goes; a part left with nothing goes too.
                    TNQXCellPart& last = FParts.back();
                    const int lines = last.LineCount;
                    if (lines > 0 && FLines[size_t(last.FirstLine + lines - 1)].Length == 0 &&
                        cell->HasLines()) {
                        const int lineHeight = last.Height / lines;
                        --last.LineCount;
                        last.Height -= lineHeight;
                        if (size_t(last.FirstLine + last.LineCount) + 1 == FLines.size())
                            FLines.pop_back();
                        if (last.LineCount == 0 && cellParts > 1)
                            FParts.pop_back();
                    }
                }

                const size_t n = FParts.size() - cellBegin;
                if (partHeights.size() < n)
                    partHeights.resize(n, 0);
                for (size_t p = 0; p < n; ++p)
                    partHeights[p] = std::max(partHeights[p], FParts[cellBegin + p].Height);

                if (int(n) >= c) {
                    const int f = n > 0 ? FParts.back().Height : 0;
                    if (int(n) > c || f > b)
                        b = f;
                    c = int(n);
                }
            }
            // A row of which not one line fits in what is left of the page would
            // leave only empty bordered bands there: it starts on the next page.
            if (c >= 2 && !movedOn && y > repeatPixels) {
                bool anyLine = false;
                for (int k = 0; k < colCount && !anyLine; ++k) {
                    const size_t first = size_t(rowFirstParts[k]);
                    const size_t end = k + 1 < colCount ? size_t(rowFirstParts[k + 1]) : FParts.size();
                    anyLine = first < end && FParts[first].LineCount > 0;
                }
                if (!anyLine) {
                    FParts.resize(partsBefore);
                    FLines.resize(linesBefore);
                    FRichParts.resize(richBefore);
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

    // Slack left by lists that grew is given back: they live as long as the pages.
    const auto trim = [](auto& AList) {
        if (AList.capacity() - AList.size() > AList.size() / 8)
            AList.shrink_to_fit();
    };
    trim(FParts);
    trim(FLines);
    FTexts.shrink_to_fit();

    // Page by page in drawing order; on every later page the repeated rows'
    // parts come again at its top, as copies made when they are asked for.
    const int gridRows = std::max(0, a + 1);
    if (repeatPixels == 0)
        repeatedParts = 0;
    FRepeatShift = table.Top();
    FPageStart.assign(size_t(gridRows) + 1, 0);
    for (const TNQXCellPart& part : FParts) {
        NQX_ASSERT(part.PageNum >= 0 && part.PageNum < gridRows, "NQXDocElementRenderer");
        ++FPageStart[size_t(part.PageNum) + 1];
    }
    for (size_t page = 0; page < size_t(gridRows); ++page)
        FPageStart[page + 1] += FPageStart[page] + (page >= 1 ? int(repeatedParts) : 0);
    FPageOrder.resize(size_t(FPageStart.back()));
    std::vector<int> next(FPageStart.begin(), FPageStart.end() - 1);
    for (size_t i = 0; i < FParts.size(); ++i)
        FPageOrder[size_t(next[size_t(FParts[i].PageNum)]++)] = int(i);
    for (size_t page = 1; page < size_t(gridRows); ++page)
        for (size_t i = 0; i < repeatedParts; ++i)
            FPageOrder[size_t(next[page]++)] = -int(i) - 1;

    FPageAreas.resize(size_t(gridRows));
    for (int page = 0; page < gridRows; ++page) {
        auto placeholder = std::make_unique<TNQXDocElement>();
        placeholder->SetTag(&table);
        placeholder->SetPageNum(page);
        placeholder->SetLeft(table.Left());
        placeholder->SetWidth(table.Width());
        placeholder->SetTop(page == 0 ? table.Top() : 0);
        auto area = std::make_unique<TNQXPageArea>();
        area->SetHorizPartIndex(0);
        area->SetVertPartIndex(page);
        area->AddDocElement(std::move(placeholder));
        FPageAreas[size_t(page)].push_back(std::move(area));
    }
}

void TNQXTableRenderer::DrawArea(QPoint APoint, int AVertIndex, int AHorizIndex)
{
    if (AHorizIndex != 0 || AVertIndex < 0 || AVertIndex >= static_cast<int>(FPageAreas.size()) || !PageCanvas())
        return;
    // The texts first, then the borders: text and lines take different pens,
    // and a pen changed for every cell is a new drawing state for every cell.
    const int count = PagePartCount(AVertIndex);
    for (int i = 0; i < count; ++i)
        DrawCellText(PagePart(AVertIndex, i), APoint);
    for (int i = 0; i < count; ++i)
        DrawCellBorders(PagePart(AVertIndex, i), APoint);
}

const TNQXTableCellFormat* TNQXTableRenderer::FormatOf(const TNQXCellPart& APart) const
{
    const TNQXDocTable& table = Table();
    // Rows or columns taken away since the layout have nothing left to draw.
    if (APart.Row >= table.RowCount() || APart.Col >= table.ColCount())
        return nullptr;
    return &table.CellFormatInForce(*table.GetCell(APart.Row, APart.Col));
}

void TNQXTableRenderer::DrawCellText(const TNQXCellPart& APart, QPoint APoint)
{
    const TNQXTableCellFormat* format = FormatOf(APart);
    if (!format || APart.LineCount <= 0)
        return;
    TCanvas& canvas = *PageCanvas();
    TNQXTextBlock* block;
    if (APart.IsRTF) {
        block = FRichParts[size_t(APart.FirstLine)].get();
    } else {
        block = FDrawnBlock.get();
        // Lines of one text (a table read from a file: all of them) are
        // handed over as its stretches, without a string for each.
        const TLine* lines = FLines.data() + APart.FirstLine;
        const int text = lines[0].Text;
        bool oneText = text >= 0;
        for (int i = 1; i < APart.LineCount && oneText; ++i)
            oneText = lines[i].Text == text;
        if (oneText) {
            QList<TStringList::TSpan> spans;
            spans.reserve(APart.LineCount);
            for (int i = 0; i < APart.LineCount; ++i)
                spans.append({lines[i].Start, lines[i].Length});
            block->Strings().SetSpans(FTexts[size_t(text)], std::move(spans));
        } else {
            block->SetLines(PartLines(APart));
        }
        block->ShareTextFormat(FSettings[size_t(APart.Settings)]);
    }
    block->SetLeft(APart.Left);
    block->SetTop(APart.Top);
    block->SetWidth(APart.Width);
    block->SetHeight(APart.Height);
    FTextRenderer->SetDocElement(block);
    FTextRenderer->SetTabSize(format->TextFormat().TabSize());
    FTextRenderer->SetContentMargins(ContentMargins());
    FTextRenderer->SetPageCanvas(&canvas);
    FTextRenderer->DrawTextBlock(APoint, canvas);
}

void TNQXTableRenderer::DrawCellBorders(const TNQXCellPart& APart, QPoint APoint)
{
    const TNQXTableCellFormat* format = FormatOf(APart);
    if (!format)
        return;
    TCanvas& canvas = *PageCanvas();

    // The tallest part with the same index among the row's cells. A piece of
    // a split row with no height would only thicken the line above it; a
    // row that is empty throughout keeps its bordered band.
    const std::vector<int>& partHeights = FRowPartHeights[size_t(APart.Row)];
    const int h = partHeights[size_t(APart.Part)];
    if (h <= 0 && partHeights.size() > 1)
        return;

    const TNQXMargins& margins = format->Margins();
    const int x1 = APart.Left + APoint.x() - margins.Left();
    const int y1 = APart.Top + APoint.y() - margins.Top();
    const int x2 = x1 + APart.Width + margins.Left() + margins.Right();
    const int y2 = APart.Top + APoint.y() + h + margins.Bottom();
    canvas.MoveTo(x1, y1);
    canvas.Pen().Assign(format->TopBorderPen());
    canvas.LineTo(x2, y1);
    canvas.Pen().Assign(format->RightBorderPen());
    canvas.LineTo(x2, y2);
    canvas.Pen().Assign(format->BottomBorderPen());
    canvas.LineTo(x1, y2);
    canvas.Pen().Assign(format->LeftBorderPen());
    canvas.LineTo(x1, y1);
}

} // namespace printvane
