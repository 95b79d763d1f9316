/*
 * Keeps a list of glyph items and a parallel list of images drawn from them. Each setter returns
 * early on an equal value; otherwise it stores the value and calls Changed. Changed either marks a
 * pending redraw while BeginUpdate calls are open or calls Redraw at once, and Redraw rebuilds
 * every image through DrawSymbol. Draw only paints an image that is already stored, so it costs no
 * glyph drawing.
 */
#include "preview/NQXFontImageList.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace printvane {

void TNQXFontImageList::SetFontName(const QString& AValue)
{
    if (AValue == FFontName)
        return;
    FFontName = AValue;
    Changed();
}

void TNQXFontImageList::SetMargin(int AValue)
{
    if (AValue == FMargin)
        return;
    FMargin = AValue;
    Changed();
}

void TNQXFontImageList::SetSize(int AWidth, int AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    // Sizes below 1 become 1, so QImage never gets a zero side; SetSize(0, 20) gives 1 by 20
    // images.
    FWidth = std::max(1, AWidth);
    FHeight = std::max(1, AHeight);
    Changed();
}

void TNQXFontImageList::SetColor(const QColor& AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

void TNQXFontImageList::AddSymbol(char16_t ASymbol, const QColor& AColor)
{
    // Outside an update each added symbol redraws the whole list, so adding n symbols draws images
    // n times; inside BeginUpdate and EndUpdate they are drawn once.
    FItems.append({ASymbol, AColor});
    Changed();
}

void TNQXFontImageList::EndUpdate()
{
    // An EndUpdate with no open update does nothing; only the call that brings the count back to
    // zero redraws, and only when a change came in meanwhile.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FPending)
        Redraw();
}

void TNQXFontImageList::Changed()
{
    if (FUpdateCount > 0)
        FPending = true;
    else
        Redraw();
}

void TNQXFontImageList::Redraw()
{
    FPending = false;
    ++FRedrawCount;
    // Rebuilt from scratch, so image i always belongs to item i.
    FImages.clear();
    for (const TItem& item : FItems)
        FImages.append(DrawSymbol(item));
}

QImage TNQXFontImageList::DrawSymbol(const TItem& AItem) const
{
    QImage image(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The glyph cell is the shorter side less both margins: 16 by 16 with margin 2 gives 12; a
    // margin too large for the image still leaves 1.
    const int cell = std::max(1, std::min(FWidth, FHeight) - 2 * FMargin);
    QFont font(FFontName);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(cell);
    // The cell (ascent + descent) is what must fit, not the em square.
    const int height = QFontMetrics(font).height();
    // A font taller than the cell is shrunk in proportion, with integer division: cell 12 and
    // height 15 give pixel size 12 * 12 / 15 = 9.
    if (height > cell)
        font.setPixelSize(std::max(1, cell * cell / height));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // An invalid item colour falls back to the list's colour, read at drawing time.
    painter.setPen(AItem.Color.isValid() ? AItem.Color : FColor);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(AItem.Symbol)));
    painter.end();
    // Painting happens in premultiplied format; the stored image is converted to straight alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

void TNQXFontImageList::Draw(QPainter& APainter, int AX, int AY, int AIndex, bool AEnabled) const
{
    const qreal opacity = APainter.opacity();
    // The caller's opacity is multiplied, not replaced, and put back afterwards so the painter
    // leaves as it came.
    if (!AEnabled)
        APainter.setOpacity(opacity * 0.4);
    APainter.drawImage(AX, AY, FImages.at(AIndex));
    APainter.setOpacity(opacity);
}

} // namespace printvane
