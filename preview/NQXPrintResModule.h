// TNQXPrintResDataModule: the one source of the preview's icons, either
// glyphs of the shipped icon font in a chosen colour or the bitmap icons
// stored as resources in 18, 27 and 36 pixels. One shared instance is made on
// the first request and lives until the application object goes.
#pragma once

#include "platform/object/LibraryExport.h"
#include "preview/NQXFontImageList.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace printvane {

class PRINTVANE_EXPORT TNQXPrintResDataModule {
public:
    // Bitmap resource base names, in toolbar image order.
    static const char* const kBitmapNames[16];

    // Empties AResult, then fills it with the 16 toolbar icons of ASize
    // pixels: font glyphs in AFontImages, or the bitmaps when it is invalid
    // (the "no colour" value).
    static void GetToolbarImages(int ASize, const QColor& AFontImages, QList<QImage>& AResult);
    // The mode pop-up's page symbol, ASize square with straight alpha.
    static QImage GetModeBitmap(int ASize, const QColor& AFontImages);
    // One bitmap icon at ASize pixels (premultiplied alpha); an icon that
    // cannot be loaded comes back empty and transparent.
    static QImage LoadBitmapIcon(const QString& ABaseName, int ASize);
    // The resource name LoadBitmapIcon reads for ASize.
    static QString BitmapResourceName(const QString& ABaseName, int ASize);
    // The icon font's family, loaded from the resources on first use.
    static QString IconFontFamily();

    static TNQXPrintResDataModule& Instance();

    TNQXFontImageList& ToolbarFontImages() { return FToolbarFontImages; }
    TNQXFontImageList& ModeFontImage() { return FModeFontImage; }

private:
    TNQXPrintResDataModule();

    TNQXFontImageList FToolbarFontImages;
    TNQXFontImageList FModeFontImage;
};

} // namespace printvane
