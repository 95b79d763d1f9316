// Draws the preview toolbar's bitmap icons (16 motifs x 18, 27 and 36 pixels)
// from the shipped icon font into resources/icons/*.png. Each motif is its
// font glyph filled with a top-to-bottom colour gradient and a thin dark rim,
// so the icons read on light and dark bars alike.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/make_preview_icons.cpp -o /tmp/make_preview_icons \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_preview_icons resources/fonts/MaterialIcons-Regular.ttf resources/icons
#include <QColor>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cstdio>

namespace {

struct TMotif {
    const char* Name;   // resource base name after NQX_PRINT_
    char16_t Glyph;     // code point in the icon font
    QRgb Colour;
};

// Motifs: print, printer settings, page settings, save, 100 %, text width,
// one page, two pages, four pages, minus, plus, first, previous, next, last, close.
constexpr TMotif kMotifs[] = {
    {"PRINT", 0xE8AD, 0xFF455A64},        {"SETTINGS", 0xE8B8, 0xFF546E7A},
    {"PAGESETTINGS", 0xE873, 0xFF3949AB}, {"SAVE", 0xE161, 0xFF1E88E5},
    {"ZOOM100", 0xE400, 0xFF00897B},      {"ZOOMWIDTH", 0xE8D4, 0xFF00897B},
    {"ONEPAGE", 0xE3C5, 0xFF6D4C41},      {"TWOPAGES", 0xE0E0, 0xFF6D4C41},
    {"FOURPAGES", 0xE9B0, 0xFF6D4C41},    {"MINUS", 0xE15C, 0xFF43A047},
    {"PLUS", 0xE147, 0xFF43A047},         {"FIRST", 0xE5DC, 0xFF1976D2},
    {"PREV", 0xE5CB, 0xFF1976D2},         {"NEXT", 0xE5CC, 0xFF1976D2},
    {"LAST", 0xE5DD, 0xFF1976D2},         {"CLOSE", 0xE5CD, 0xFFE53935},
};

QImage DrawMotif(const QRawFont& AFont, const TMotif& AMotif, int ASize)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QRawFont font = AFont;
    font.setPixelSize(ASize);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(AMotif.Glyph)));
    QPainterPath path = font.pathForGlyph(glyphs.value(0));
    // Centre the glyph's outline in the square, keeping a one-pixel border.
    const QRectF box = path.boundingRect();
    const double scale = (ASize - 2.0) / std::max(box.width(), box.height());
    QTransform t;
    t.translate(ASize / 2.0, ASize / 2.0);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    path = t.map(path);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgba(AMotif.Colour);
    QLinearGradient fill(0, 0, 0, ASize);
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(115));
    painter.setPen(QPen(base.darker(170), std::max(0.6, ASize / 36.0)));
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.ttf OUTDIR\n", argv[0]);
        return 2;
    }
    QRawFont font(QString::fromLocal8Bit(argv[1]), 64);
    if (!font.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QDir out(QString::fromLocal8Bit(argv[2]));
    int failures = 0;
    for (const TMotif& m : kMotifs) {
        if (!font.supportsCharacter(QChar(m.Glyph))) {
            std::fprintf(stderr, "the font has no glyph U+%04X for %s\n", unsigned(m.Glyph), m.Name);
            ++failures;
            continue;
        }
        for (int size : {18, 27, 36}) {
            const QString name = QStringLiteral("NQX_PRINT_%1_%2.png").arg(QLatin1String(m.Name)).arg(size);
            if (!DrawMotif(font, m, size).save(out.filePath(name), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                ++failures;
            }
        }
    }
    return failures ? 1 : 0;
}
