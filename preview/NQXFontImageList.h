// TNQXFontImageList: an image list whose images are glyphs of an icon font,
// drawn anti-aliased and centred in a chosen colour on transparent squares
// (32-bit, straight alpha). Changing the size or colour redraws every image;
// changes between BeginUpdate and EndUpdate redraw once.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

namespace printvane {

class PRINTVANE_EXPORT TNQXFontImageList {
public:
    struct TItem {
        char16_t Symbol = 0;
        QColor Color; // invalid: the list's colour
    };

    TNQXFontImageList() = default;

    QString FontName() const { return FFontName; }
    void SetFontName(const QString& AValue);
    int Margin() const { return FMargin; }
    void SetMargin(int AValue);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int AWidth, int AHeight);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& AValue);

    void AddSymbol(char16_t ASymbol, const QColor& AColor = QColor());
    int Count() const { return static_cast<int>(FItems.size()); }
    const TItem& Item(int AIndex) const { return FItems.at(AIndex); }
    const QImage& Image(int AIndex) const { return FImages.at(AIndex); }
    const QList<QImage>& Images() const { return FImages; }
    // Draws image AIndex at (AX, AY) with its alpha; disabled images at 40 % opacity.
    void Draw(QPainter& APainter, int AX, int AY, int AIndex, bool AEnabled = true) const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // How many times the images were drawn (one per change outside an update).
    int RedrawCount() const { return FRedrawCount; }

private:
    void Changed();
    void Redraw();
    QImage DrawSymbol(const TItem& AItem) const;

    QString FFontName;
    int FMargin = 0;
    int FWidth = 16;
    int FHeight = 16;
    QColor FColor = Qt::black;
    QList<TItem> FItems;
    QList<QImage> FImages;
    int FUpdateCount = 0;
    bool FPending = false;
    int FRedrawCount = 0;
};

} // namespace printvane
