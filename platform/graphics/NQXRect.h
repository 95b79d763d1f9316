// TNQXRect: a rectangle by its four edges, Right and Bottom being the first
// unit outside (so Right - Left is the width). The one edge rectangle of the
// suite, whatever its unit: the rich-text control's format ranges in twips,
// the document model's part rectangles and picture slices in device pixels;
// the unit goes in the name of the variable that holds it. QRect's inclusive
// right and bottom edges would make every width off by one.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QRect>

namespace printvane {

struct PRINTVANE_EXPORT TNQXRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(QPoint(Left, Top), QSize(Right - Left, Bottom - Top)); }

    friend bool operator==(const TNQXRect&, const TNQXRect&) = default;
};

} // namespace printvane
