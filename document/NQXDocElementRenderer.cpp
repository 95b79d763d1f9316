/*
 * Draws a text block at an offset, either as rich text or as plain lines aligned left, right,
 * centred or justified. It also converts between pixels and twips at the page canvas's resolution.
 * Line height comes from the canvas font metrics, so DrawTextBlock sets the block's font before
 * any line is measured.
 */
#include "document/NQXDocElementRenderer.h"

#include "document/NQXDocModel.h"
#include "foundation/NQXPrintConst.h"
#include "platform/graphics/Canvas.h"

#include <QPainter>

#include <cstdint>
#include <utility>

namespace printvane {

namespace {

const char* const kUnit = "NQXDocElementRenderer";

// The product wraps as a 32-bit integer would; the quotient truncates toward zero.
int MulDiv32(int AValue, int AMultiplier, int ADivisor)
{
    const auto product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::int64_t>(AValue) * AMultiplier));
    // A zero divisor returns 0 instead of dividing.
    return ADivisor == 0 ? 0 : product / ADivisor;
}

// TAB to spaces up to the next multiple of ATabSize columns, at least one.
QString ExpandTabs(const QString& ALine, int ATabSize)
{
    if (!ALine.contains(QLatin1Char('\t')))
        return ALine;
    QString result;
    result.reserve(ALine.size() + ATabSize);
    for (QChar c : ALine) {
        if (c == QLatin1Char('\t')) {
            // Pads to the next multiple of ATabSize in output columns: "ab\tc" with size 4 gives
            // "ab" plus two spaces, then "c"; a tab already at column 4 adds four spaces.
            do
                result.append(QLatin1Char(' '));
            while (result.size() % ATabSize != 0);
        } else {
            result.append(c);
        }
    }
    return result;
}

QString StripControl(QStringView AWord)
{
    qsizetype from = 0;
    qsizetype to = AWord.size();
    // Trims code units below 33 (space and control characters) from both ends; a word made only of
    // these becomes empty.
    while (from < to && AWord[from].unicode() < 33)
        ++from;
    while (to > from && AWord[to - 1].unicode() < 33)
        --to;
    return AWord.mid(from, to - from).toString();
}

} // namespace

TNQXCustomDocElementRenderer::TNQXCustomDocElementRenderer() : FMargins(std::make_unique<TNQXMargins>())
{
}

TNQXCustomDocElementRenderer::~TNQXCustomDocElementRenderer()
{
    // The qualified call runs this class's version.
    TNQXCustomDocElementRenderer::FreePageAreas();
}

void TNQXCustomDocElementRenderer::FreePageAreas()
{
    // Each area is released before the rows are dropped.
    for (auto& row : FPageAreas)
        for (auto& area : row)
            area.reset();
    FPageAreas.clear();
}

int TNQXBaseTextRenderer::LineHeight(TCanvas& ACanvas)
{
    const TTextMetric tm = ACanvas.TextMetrics();
    // A font with height 14 and external leading 2 gives 16 pixels per line.
    return tm.HeightPixels + tm.ExternalLeadingPixels;
}

int TNQXBaseTextRenderer::GetTextBlockHeight(TCanvas& ACanvas, const TNQXTextBlock& ATextBlock) const
{
    // Every line counts once: three lines of 16 pixels give 48.
    return LineHeight(ACanvas) * ATextBlock.Strings().Count();
}

void TNQXBaseTextRenderer::DrawTextBlock(QPoint APoint, TCanvas& ACanvas)
{
    auto* block = dynamic_cast<TNQXTextBlock*>(DocElement());
    NQX_ASSERT(block, kUnit);
    ACanvas.SetFont(std::as_const(*block).TextFormat().Font()); // settings shared among parts stay shared
    // The block's own position is offset by APoint to give the drawing rectangle.
    TNQXRect rect;
    rect.Left = block->Left() + APoint.x();
    rect.Top = block->Top() + APoint.y();
    rect.Right = rect.Left + block->Width();
    rect.Bottom = rect.Top + block->Height();
    if (block->IsRTF())
        DrawRichText(*block, rect, ACanvas);
    else
        DrawPlainLines(*block, rect, ACanvas);
}

void TNQXBaseTextRenderer::DrawPlainLines(const TNQXTextBlock& ABlock, const TNQXRect& ARect,
                                          TCanvas& ACanvas) const
{
    const int lineHeight = LineHeight(ACanvas);
    const TStringList& lines = ABlock.Strings();
    const TNQXTextAlignment align = ABlock.TextFormat().Align();
    // Tab size is at least 1, so the modulo in ExpandTabs never divides by zero.
    const int tabSize = std::max(1, FTabSize);
    for (int k = 0; k < lines.Count(); ++k) {
        const QString line = lines.Get(k);
        const int y = ARect.Top + k * lineHeight;
        switch (align) {
        case laLeft:
            ACanvas.TextOut(ARect.Left, y, ExpandTabs(line, tabSize));
            break;
        case laRight:
            // The line's right edge is aligned with the rectangle's right edge.
            ACanvas.TextOut(ARect.Right - ACanvas.TextWidth(line), y, line);
            break;
        case laCenter:
            // Width 200 and text width 80 put the text at Left + 60.
            ACanvas.TextOut(ARect.Left + (ARect.Right - ARect.Left - ACanvas.TextWidth(line)) / 2, y, line);
            break;
        case laWidth: {
            // Each space ends a word: two spaces make an empty word, a
            // trailing one adds none.
            QList<QStringView> words;
            qsizetype from = 0;
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] == QLatin1Char(' ')) {
                    words.append(QStringView(line).mid(from, i - from));
                    from = i + 1;
                }
            if (from < line.size())
                words.append(QStringView(line).mid(from));
            // A single word still divides by one gap and starts at Left.
            const int gaps = words.size() < 2 ? 1 : static_cast<int>(words.size()) - 1;
            QString joined;
            for (QStringView word : words)
                joined += StripControl(word);
            // "a b c" in a width of 100, with "abc" 30 wide, gives two gaps of 35.
            const int gap = (ARect.Right - ARect.Left - ACanvas.TextWidth(joined)) / gaps;
            int x = ARect.Left;
            for (QStringView word : words) {
                const QString text = word.toString();
                ACanvas.TextOut(x, y, text);
                x += ACanvas.TextWidth(text) + gap;
            }
            break;
        }
        }
    }
}

int TNQXBaseTextRenderer::PixelsToTwipsX(int AValue) const
{
    NQX_ASSERT(PageCanvas() && PageCanvas()->Painter().device(), kUnit);
    // 96 pixels at 96 dpi give 96 * 1440 / 96 = 1440 twips.
    return MulDiv32(AValue, 1440, PageCanvas()->PixelsPerInchX());
}

int TNQXBaseTextRenderer::PixelsToTwipsY(int AValue) const
{
    NQX_ASSERT(PageCanvas() && PageCanvas()->Painter().device(), kUnit);
    return MulDiv32(AValue, 1440, PageCanvas()->PixelsPerInchY());
}

int TNQXBaseTextRenderer::TwipsToPixelsY(int AValue) const
{
    NQX_ASSERT(PageCanvas() && PageCanvas()->Painter().device(), kUnit);
    // 1440 twips at 300 dpi give 300 pixels.
    return MulDiv32(AValue, PageCanvas()->PixelsPerInchY(), 1440);
}

} // namespace printvane
