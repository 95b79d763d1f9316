/*
 * Supplies the preview's toolbar and mode icons, either as glyphs of an application font drawn by
 * two font image lists or as PNG resources picked by size. The constructor sets up both lists
 * once: sixteen toolbar glyphs with a 1-pixel margin, and one mode glyph with none. The static
 * getters either load bitmaps when the colour is invalid, or resize and recolour the shared
 * instance's lists and read images back from them. Those lists keep the last size and colour they
 * were given, so each call sets both before reading.
 */
#include "preview/NQXPrintResModule.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>

namespace printvane {

namespace {

// Glyphs of the icon font, in toolbar image order: print, printer settings,
// page settings, save, 100 %, text width, one page, two pages, four pages,
// zoom out, zoom in, first, previous, next, last, close.
constexpr char16_t kToolbarSymbols[16] = {0xE8AD, 0xE8B8, 0xE873, 0xE161, 0xE400, 0xE8D4, 0xE3C5, 0xE0E0,
                                          0xE9B0, 0xE900, 0xE8FF, 0xE5DC, 0xE5CB, 0xE5CC, 0xE5DD, 0xE5CD};
// One page, for the mode pop-up's cells.
constexpr char16_t kModeSymbol = 0xE3C5;

// Created by the first Instance call and deleted by FreeInstance when the application object is
// torn down.
TNQXPrintResDataModule* GInstance = nullptr;

void FreeInstance()
{
    delete GInstance;
    // Nulled so Instance can see the module is gone.
    GInstance = nullptr;
}

} // namespace

// Same order as kToolbarSymbols, so index i names the same button in the bitmap set and in the
// glyph set.
const char* const TNQXPrintResDataModule::kBitmapNames[16] = {
    "NQX_PRINT_PRINT",   "NQX_PRINT_SETTINGS", "NQX_PRINT_PAGESETTINGS", "NQX_PRINT_SAVE",
    "NQX_PRINT_ZOOM100", "NQX_PRINT_ZOOMWIDTH", "NQX_PRINT_ONEPAGE",     "NQX_PRINT_TWOPAGES",
    "NQX_PRINT_FOURPAGES", "NQX_PRINT_MINUS",  "NQX_PRINT_PLUS",         "NQX_PRINT_FIRST",
    "NQX_PRINT_PREV",    "NQX_PRINT_NEXT",     "NQX_PRINT_LAST",         "NQX_PRINT_CLOSE",
};

TNQXPrintResDataModule::TNQXPrintResDataModule()
{
    const QString family = IconFontFamily();
    for (TNQXFontImageList* list : {&FToolbarFontImages, &FModeFontImage})
        list->BeginUpdate();
    FToolbarFontImages.SetFontName(family);
    FToolbarFontImages.SetMargin(1);
    FToolbarFontImages.SetSize(16, 16);
    for (char16_t symbol : kToolbarSymbols)
        FToolbarFontImages.AddSymbol(symbol);
    FModeFontImage.SetFontName(family);
    FModeFontImage.SetMargin(0);
    FModeFontImage.SetSize(16, 16);
    FModeFontImage.AddSymbol(kModeSymbol);
    for (TNQXFontImageList* list : {&FToolbarFontImages, &FModeFontImage})
        list->EndUpdate();
}

TNQXPrintResDataModule& TNQXPrintResDataModule::Instance()
{
    if (!GInstance) {
        // The private constructor makes this the only way to get an instance.
        GInstance = new TNQXPrintResDataModule;
        // Fonts and images must go while the application object still exists.
        qAddPostRoutine(FreeInstance);
    }
    return *GInstance;
}

QString TNQXPrintResDataModule::IconFontFamily()
{
    // A function-local static, so the font file is registered once per process; if registration
    // fails, the id is -1, the family list comes back empty and the literal family name is used
    // instead.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/printvane/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

QString TNQXPrintResDataModule::BitmapResourceName(const QString& ABaseName, int ASize)
{
    // Maps a size to one of three stored sizes: 16 gives "_18", 30 gives "_27", 40 gives "_36"; 27
    // to 35 all read the 27-pixel file.
    const char* suffix = ASize >= 36 ? "_36" : ASize < 27 ? "_18" : "_27";
    return QStringLiteral(":/printvane/icons/%1%2.png").arg(ABaseName, QLatin1String(suffix));
}

QImage TNQXPrintResDataModule::LoadBitmapIcon(const QString& ABaseName, int ASize)
{
    QImage image(BitmapResourceName(ABaseName, ASize));
    // A missing resource yields a transparent square of the requested size rather than a null
    // image, so callers never get a null image.
    if (image.isNull()) {
        QImage empty(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    // Only the width is checked; a 16-pixel request reads the 18-pixel file and is scaled to 16 by
    // 16 without keeping the aspect ratio.
    if (image.width() != ASize)
        image = image.scaled(ASize, ASize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TNQXPrintResDataModule::GetToolbarImages(int ASize, const QColor& AFontImages, QList<QImage>& AResult)
{
    AResult.clear();
    if (!AFontImages.isValid()) {
        for (const char* name : kBitmapNames)
            AResult.append(LoadBitmapIcon(QLatin1String(name), ASize));
        return;
    }
    // Calling Instance here creates the shared module on first use; its list keeps the new size
    // and colour afterwards.
    TNQXFontImageList& list = Instance().FToolbarFontImages;
    list.BeginUpdate();
    list.SetSize(ASize, ASize);
    list.SetColor(AFontImages);
    list.EndUpdate();
    AResult = list.Images();
}

QImage TNQXPrintResDataModule::GetModeBitmap(int ASize, const QColor& AFontImages)
{
    // The bitmap fallback reuses the 100 % icon for the mode symbol.
    if (!AFontImages.isValid())
        return LoadBitmapIcon(QStringLiteral("NQX_PRINT_ZOOM100"), ASize);
    TNQXFontImageList& list = Instance().FModeFontImage;
    list.BeginUpdate();
    list.SetSize(ASize, ASize);
    list.SetColor(AFontImages);
    list.EndUpdate();
    // Non-premultiplied ARGB32, the straight alpha the header promises; the list's single glyph is
    // drawn at the top-left corner.
    QImage result(ASize, ASize, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    list.Draw(painter, 0, 0, 0, true);
    painter.end();
    return result;
}

} // namespace printvane
