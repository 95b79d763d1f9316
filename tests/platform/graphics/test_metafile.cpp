/*
 * Checks TMetafile recording, replay and export. RecordPage draws one A4 page at 600 dpi and
 * keeps, in TPage, the boxes, line rows and rectangles it drew. Tests replay that page into
 * bitmaps and compare ink with the kept geometry, or save it and inspect the files. The
 * little-endian readers U32/I32/U16/I16 walk the headers and records of saved WMF and EMF bytes.
 * External tools such as wmf2svg and pdfinfo are used only when installed; otherwise that part is
 * skipped. Further tests inspect the record list directly: text from QTextDocument, the painter
 * state attached to text, widths stored with a run, and a canvas restarted onto a new metafile.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/graphics/MetafileRecord_p.h"

#include "../../support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace printvane;

namespace {

// The recording resolution; replay scale factors derive from it, for example 96 / 600 = 0.16.
constexpr int KDpi = 600;
constexpr int KPageW = 4960; // A4 at 600 dpi
constexpr int KPageH = 7016;

// Recorded in this order at increasing y. The WMF and EMF checks expect to read them back in the
// same order. The ampersand must survive each format's escaping.
const QStringList KTexts = {"Quarterly report 2024", "Net income & costs", "Total: 1,234.56"};

struct TPage {
    TMetafile Metafile;
    QList<QRect> TextBoxes; // reference pixels: position and measured width x cell height
    QList<int> LineY;       // one line per pen style, in style order
    QRect Fill;
    QRect Picture;
};

// One page: text in three fonts and styles, a line in each pen style, a
// filled rectangle and a bitmap, recorded at 600 dpi.
TPage RecordPage()
{
    // Metafile, measured boxes and rectangles are filled together so each test compares replayed
    // ink with what was actually drawn.
    TPage page;
    page.Metafile.SetWidth(KPageW);
    page.Metafile.SetHeight(KPageH);
    // A solid green 60 × 40 picture that is later stretched 20 times onto the page.
    TBitmap picture;
    picture.SetSize(60, 40);
    picture.Canvas().Brush().SetColor(QColor(0, 160, 0));
    picture.Canvas().FillRect(QRect(0, 0, 60, 40));

    TMetafileCanvas c(page.Metafile, KDpi, KDpi);
    struct Font {
        const char* Name;
        int Points;
        TFontStyles Style;
    };
    const Font fonts[3] = {{"Arial", 24, {fsBold}}, {"Times New Roman", 18, {fsItalic, fsUnderline}},
                           {"Courier New", 14, {}}};
    // Each run is placed one cell height plus 100 pixels below the last, so the runs' boxes never
    // overlap.
    int y = 400;
    for (int i = 0; i < 3; ++i) {
        c.Font().SetName(fonts[i].Name);
        c.Font().SetSize(fonts[i].Points);
        c.Font().SetStyle(fonts[i].Style);
        c.TextOut(500, y, KTexts[i]);
        // The box is measured right after TextOut with the same font, so its width is what the
        // run's replay should cover.
        page.TextBoxes.append(QRect(500, y, c.TextWidth(KTexts[i]), c.TextHeight(KTexts[i])));
        y += c.TextHeight(KTexts[i]) + 100;
    }
    for (int style = psSolid; style <= psInsideFrame; ++style) {
        c.Pen().SetStyle(static_cast<TPenStyle>(style));
        // Only the inside-frame style gets a wide pen (8 pixels); the others draw 1-pixel lines.
        c.Pen().SetWidth(style == psInsideFrame ? 8 : 1);
        const int ly = 2500 + 200 * style;
        c.MoveTo(500, ly);
        c.LineTo(4500, ly);
        page.LineY.append(ly);
    }
    c.Brush().SetColor(QColor(0, 0, 200));
    page.Fill = QRect(500, 4200, 1500, 600);
    c.FillRect(page.Fill);
    page.Picture = QRect(2500, 4200, 1200, 800);
    c.StretchDraw(page.Picture, picture);
    return page;
}

// Scales the two inclusive corners separately, truncating each. For example, the fill's right edge
// 1999 × 0.16 = 319.84 becomes 319, so its 1500-pixel width becomes 240.
QRect Scaled(const QRect& ARect, double AScale)
{
    return QRect(QPoint(int(ARect.left() * AScale), int(ARect.top() * AScale)),
                 QPoint(int(ARect.right() * AScale), int(ARect.bottom() * AScale)));
}

int Ink(const QImage& AImage, const QRect& AArea)
{
    int n = 0;
    const QRect area = AArea & AImage.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += AImage.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

QRect InkBounds(const QImage& AImage, const QRect& AArea)
{
    // r starts null and grows by each ink pixel, so the result stays null when the area holds no
    // ink.
    QRect r;
    const QRect area = AArea & AImage.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (AImage.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Reads four bytes at AOffset as an unsigned little-endian value. Callers keep AOffset + 4 within
// AData.
quint32 U32(const QByteArray& AData, qsizetype AOffset)
{
    const auto* p = reinterpret_cast<const uchar*>(AData.constData() + AOffset);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
qint32 I32(const QByteArray& AData, qsizetype AOffset)
{
    // The same bits as U32, reinterpreted as signed, for coordinates that may be negative.
    return static_cast<qint32>(U32(AData, AOffset));
}
quint16 U16(const QByteArray& AData, qsizetype AOffset)
{
    const auto* p = reinterpret_cast<const uchar*>(AData.constData() + AOffset);
    return quint16(p[0] | p[1] << 8);
}
qint16 I16(const QByteArray& AData, qsizetype AOffset)
{
    return static_cast<qint16>(U16(AData, AOffset));
}

QByteArray ReadAll(const QString& APath)
{
    QFile f(APath);
    // An unreadable file gives an empty array, which the size assertions after each read then
    // catch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Metafile, ReplayStretchedInto96DpiBitmapPutsInkWhereItWasRecorded)
{
    const TPage page = RecordPage();
    // 96 / 600 = 0.16, so the page becomes a 793 × 1122 bitmap, since 4960 × 0.16 and 7016 × 0.16
    // are truncated.
    const double k = 96.0 / KDpi;
    TBitmap bmp;
    bmp.SetSize(int(KPageW * k), int(KPageH * k));
    bmp.Canvas().StretchDraw(QRect(0, 0, bmp.Width(), bmp.Height()), page.Metafile);
    const QImage& img = bmp.Image();

    for (int i = 0; i < 3; ++i) {
        const QRect box = Scaled(page.TextBoxes[i], k);
        // The search area is widened 10 pixels left, top and bottom and 40 pixels right, so
        // overshoot past the measured width would still be found.
        const QRect ink = InkBounds(img, box.adjusted(-10, -10, 40, 10));
        ASSERT_FALSE(ink.isNull()) << qPrintable(KTexts[i]);
        EXPECT_NEAR(ink.left(), box.left(), 2) << qPrintable(KTexts[i]);
        EXPECT_NEAR(ink.right(), box.right(), 3) << "measured width at 600 dpi is what replay covers";
        EXPECT_GE(ink.top(), box.top() - 1);
        EXPECT_LE(ink.bottom(), box.bottom() + 1);
    }
    // Lines: full, broken, absent.
    QList<int> inkPerStyle;
    for (int y : page.LineY)
        inkPerStyle.append(Ink(img, QRect(0, int(y * k) - 1, img.width(), 3)));
    // The 4000-pixel lines scale to 640 pixels.
    const int full = int(4000 * k);
    EXPECT_NEAR(inkPerStyle[psSolid], full, 3);
    for (int style : {psDash, psDot, psDashDot, psDashDotDot}) {
        EXPECT_GT(inkPerStyle[style], full / 5) << style;
        EXPECT_LT(inkPerStyle[style], full * 95 / 100) << style;
    }
    EXPECT_EQ(inkPerStyle[psClear], 0);
    // The 8-pixel inside-frame line is about 1.3 pixels at this scale, so its band holds at least
    // a full line's worth of ink.
    EXPECT_GE(inkPerStyle[psInsideFrame], full);

    const QRect fill = Scaled(page.Fill, k);
    EXPECT_EQ(img.pixel(fill.center()), qRgb(0, 0, 200));
    // At this scale the fill is 80, 672, 240 × 96; replay must ink exactly that.
    EXPECT_EQ(InkBounds(img, fill.adjusted(-5, -5, 5, 5)),
              QRect(int(page.Fill.x() * k), int(page.Fill.y() * k), int(page.Fill.width() * k),
                    int(page.Fill.height() * k)));
    EXPECT_EQ(img.pixel(Scaled(page.Picture, k).center()), qRgb(0, 160, 0));
    // The first drawing, the text, starts at 80, 64 after scaling, so the top-left 70 × 50 must
    // stay blank.
    EXPECT_EQ(Ink(img, QRect(0, 0, 70, 50)), 0) << "nothing outside what was drawn";
}

TEST(Metafile, PlayAtOneToOneAndIntoAnyRectangle)
{
    TMetafile mf;
    mf.SetWidth(200);
    mf.SetHeight(100);
    {
        // Recorded at 300 dpi: a 100 × 100 red square in a 200 × 100 frame.
        TMetafileCanvas c(mf, 300, 300);
        c.Brush().SetColor(Qt::red);
        c.FillRect(QRect(0, 0, 100, 100));
    }
    EXPECT_EQ(mf.PixelsPerInchX(), 300);
    {
        TBitmap reference;
        reference.SetPixelsPerInch(150);
        TMetafile other;
        // This constructor takes its resolution from the reference canvas rather than from
        // explicit values.
        TMetafileCanvas c(other, reference.Canvas());
        EXPECT_EQ(c.PixelsPerInchX(), 150) << "resolution taken from the reference canvas";
    }
    TBitmap bmp;
    bmp.SetSize(400, 400);
    // Draw replays metafile pixels 1:1 at the offset, whatever resolution either side has.
    bmp.Canvas().Draw(10, 20, mf);
    EXPECT_EQ(InkBounds(bmp.Image(), bmp.Image().rect()), QRect(10, 20, 100, 100));

    bmp.Canvas().Brush().SetColor(Qt::white);
    bmp.Canvas().FillRect(QRect(0, 0, 400, 400));
    // The 200 × 100 frame is squeezed into 400 × 50, so the square becomes 200 × 50.
    bmp.Canvas().StretchDraw(QRect(0, 0, 400, 50), mf);
    EXPECT_EQ(InkBounds(bmp.Image(), bmp.Image().rect()), QRect(0, 0, 200, 50));

    // The target's own clip still holds.
    bmp.Canvas().FillRect(QRect(0, 0, 400, 400));
    // The clip is set on the target painter and switched off afterwards, so later drawing on this
    // bitmap is not clipped.
    bmp.Canvas().Painter().setClipRect(QRect(0, 0, 30, 30));
    bmp.Canvas().Draw(0, 0, mf);
    bmp.Canvas().Painter().setClipping(false);
    EXPECT_EQ(InkBounds(bmp.Image(), bmp.Image().rect()), QRect(0, 0, 30, 30));
}

TEST(Metafile, SizeClearAndCopies)
{
    TMetafile sized;
    {
        // No size was set, so the frame is expected to grow to the drawing's extent: 10 + 90 by 10
        // + 40.
        TMetafileCanvas c(sized, 96, 96);
        c.Brush().SetColor(Qt::black);
        c.FillRect(QRect(10, 10, 90, 40));
    }
    EXPECT_EQ(sized.SizePixels(), QSize(100, 50)) << "an unsized picture takes the size of its drawing";

    // The copy is taken before Clear, so clearing the original must not empty it.
    TMetafile copy = sized;
    sized.Clear();
    EXPECT_TRUE(sized.Empty());
    EXPECT_EQ(sized.SizePixels(), QSize(100, 50)) << "Clear keeps the frame";
    EXPECT_FALSE(copy.Empty()) << "copies do not share changes";

    {
        TMetafileCanvas c(sized, 96, 96);
        c.TextOut(0, 0, "again");
    }
    ASSERT_NE(sized.Recording(), nullptr);
    // Only the one TextOut from this recording remains; the earlier fill is gone.
    EXPECT_EQ(sized.Recording()->Records.size(), 1u) << "a new recording replaces the old one";
}

TEST(Metafile, QPainterTextLayoutIsRecordedAsTextWithItsFont)
{
    TMetafile mf;
    mf.SetWidth(3000);
    mf.SetHeight(1000);
    {
        TMetafileCanvas c(mf, KDpi, KDpi);
        QTextDocument doc;
        // Layout measures with the canvas's paint device, so point sizes resolve at 600 dpi.
        doc.documentLayout()->setPaintDevice(c.Painter().device());
        doc.setDefaultFont(QFont("Liberation Serif", 12));
        doc.setHtml("<p>plain <b>bold</b> <i>italic</i> <u>under</u></p>");
        doc.setTextWidth(2800);
        doc.drawContents(&c.Painter());
    }
    QString all;
    bool bold = false, italic = false, underline = false;
    for (const TMfRecord& r : mf.Recording()->Records) {
        if (const auto* t = std::get_if<TMfText>(&r.Item)) {
            all += t->Text;
            EXPECT_EQ(t->Font.family(), "Liberation Serif");
            // 12 points at 600 dpi is 12 × 600 / 72 = 100 pixels.
            EXPECT_NEAR(t->PixelSize, 100.0, 0.5) << "12 points at 600 dpi";
            bold |= t->Text.contains("bold") && t->Font.bold();
            italic |= t->Text.contains("italic") && t->Font.italic();
            underline |= t->Text.contains("under") && t->Font.underline();
        }
    }
    // The text arrives in several runs, one per format span; simplified() collapses the spacing
    // between them.
    EXPECT_EQ(all.simplified(), "plain bold italic under");
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);
    EXPECT_TRUE(underline);
}

// Each test gets a fresh temporary directory, which is removed with the fixture.
class MetafileFiles : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
};

TEST_F(MetafileFiles, PlaceableWmfHasItsHeaderAndReadsBackInWmf2svg)
{
    const TPage page = RecordPage();
    page.Metafile.SaveToFile(Path("page.WMF"));
    const QByteArray wmf = ReadAll(Path("page.WMF"));
    ASSERT_GT(wmf.size(), 40);
    // Placeable header: key, then bounds as signed 16-bit left, top, right and bottom at bytes 6
    // to 13, then units per inch at byte 14.
    EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
    EXPECT_EQ(I16(wmf, 6), 0);
    EXPECT_EQ(I16(wmf, 8), 0);
    EXPECT_EQ(I16(wmf, 10), KPageW);
    EXPECT_EQ(I16(wmf, 12), KPageH);
    EXPECT_EQ(U16(wmf, 14), KDpi) << "units per inch of the reference device";
    // The checksum is the XOR of the ten 16-bit words in bytes 0 to 19.
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= U16(wmf, i);
    EXPECT_EQ(U16(wmf, 20), sum) << "checksum";
    // The standard header starts after the 22-byte placeable header. Its size field at offset 6
    // counts 16-bit words, hence the × 2.
    EXPECT_EQ(U32(wmf, 22 + 6) * 2, quint32(wmf.size() - 22)) << "size in words";
    // The last record is three words long: a size of 3 followed by function 0.
    EXPECT_EQ(U32(wmf, wmf.size() - 6), 3u) << "end record";
    EXPECT_EQ(U16(wmf, wmf.size() - 2), 0u);

    if (!testsupport::HaveTool("wmf2svg"))
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    int code = -1;
    testsupport::RunTool("wmf2svg", {"-o", Path("page.svg"), Path("page.WMF")}, &code);
    ASSERT_EQ(code, 0);
    const QString svg = QString::fromUtf8(ReadAll(Path("page.svg")));
    const QRegularExpression size(R"re(<svg width="(\d+)" height="(\d+)")re");
    const auto sm = size.match(svg);
    ASSERT_TRUE(sm.hasMatch());
    // Only the aspect ratio is compared, within 0.01, because the SVG's units need not be pixels.
    EXPECT_NEAR(sm.captured(1).toDouble() / sm.captured(2).toDouble(), double(KPageW) / KPageH, 0.01);

    // wmf2svg writes one element per character; rebuild lines by baseline.
    std::map<double, std::map<double, QString>> lines;
    const QRegularExpression text(
        R"re(<text[^>]*matrix\([^ ]+ [^ ]+ [^ ]+ [^ ]+ ([-\d.]+) ([-\d.]+)\)"\s*>([^<]*)</text>)re");
    for (auto it = text.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        QString ch = m.captured(3);
        ch.replace("&amp;", "&");
        // The ordered maps sort lines top to bottom and characters left to right. The escaped
        // ampersand is restored so "Net income & costs" compares equal.
        lines[m.captured(2).toDouble()][m.captured(1).toDouble()] += ch;
    }
    QStringList found;
    for (const auto& [y, chars] : lines) {
        QString line;
        for (const auto& [x, ch] : chars)
            line += ch;
        found.append(line);
    }
    EXPECT_EQ(found, KTexts);
}

TEST_F(MetafileFiles, EnhancedMetafileIsStructurallySound)
{
    const TPage page = RecordPage();
    page.Metafile.SaveToFile(Path("page.emf"));
    const QByteArray emf = ReadAll(Path("page.emf"));
    ASSERT_GT(emf.size(), 108);
    // The first record must be type 1, the header.
    EXPECT_EQ(U32(emf, 0), 1u);
    EXPECT_EQ(U32(emf, 40), 0x464D4520u) << "signature";
    // Bounds in pixels, frame in hundredths of a millimetre.
    EXPECT_EQ(I32(emf, 8), 0);
    EXPECT_EQ(I32(emf, 12), 0);
    EXPECT_EQ(I32(emf, 16), KPageW - 1);
    EXPECT_EQ(I32(emf, 20), KPageH - 1);
    EXPECT_NEAR(I32(emf, 32), KPageW * 2540.0 / KDpi, 2);
    EXPECT_NEAR(I32(emf, 36), KPageH * 2540.0 / KDpi, 2);
    EXPECT_EQ(U32(emf, 48), quint32(emf.size())) << "bytes";
    EXPECT_EQ(I32(emf, 72), KPageW) << "reference device in pixels";
    // 4960 pixels at 600 dpi is 209.97 mm, which is stored as 210.
    EXPECT_EQ(I32(emf, 80), 210) << "and in millimetres";

    quint32 count = 0, lastType = 0, lastSize = 0;
    qsizetype offset = 0;
    QStringList texts;
    QStringList faces;
    // Walks records by their size fields; each must be at least 8 bytes, a multiple of 4, and end
    // within the file.
    while (offset < emf.size()) {
        ASSERT_LE(offset + 8, emf.size());
        lastType = U32(emf, offset);
        lastSize = U32(emf, offset + 4);
        ASSERT_GE(lastSize, 8u);
        ASSERT_EQ(lastSize % 4, 0u) << "record " << count;
        ASSERT_LE(offset + lastSize, quint64(emf.size()));
        if (lastType == 84) { // EXTTEXTOUTW
            // The character count and the string offset sit at bytes 44 and 48 of the record; the
            // offset is relative to the record's start.
            const quint32 chars = U32(emf, offset + 44);
            const quint32 off = U32(emf, offset + 48);
            texts.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(emf.constData() + offset + off),
                                            chars));
            const quint32 offDx = U32(emf, offset + 72);
            // The spacing array holds 4 bytes per character and must fit inside the record.
            EXPECT_LE(offDx + 4 * chars, lastSize);
        }
        if (lastType == 82) // EXTCREATEFONTINDIRECTW
            faces.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(emf.constData() + offset + 12 + 28)));
        offset += lastSize;
        ++count;
    }
    EXPECT_EQ(count, U32(emf, 52)) << "record count in the header";
    EXPECT_EQ(lastType, 14u) << "ends with EOF";
    EXPECT_EQ(lastSize, 20u);
    EXPECT_EQ(texts, KTexts);
    // One font record per recorded font, named by the installed face the requested name resolved
    // to.
    EXPECT_EQ(faces, (QStringList{"Liberation Sans", "Liberation Serif", "Liberation Mono"}));
}

TEST_F(MetafileFiles, PdfSvgAndPngExports)
{
    const TPage page = RecordPage();
    page.Metafile.SaveToFile(Path("page.pdf"));
    page.Metafile.SaveToFile(Path("page.svg"));
    page.Metafile.SaveToFile(Path("page.png"));

    const QString svg = QString::fromUtf8(ReadAll(Path("page.svg")));
    EXPECT_TRUE(svg.contains("Quarterly report 2024"));
    // A page at 600 dpi is above the reader's default allocation limit.
    const int limit = QImageReader::allocationLimit();
    // Zero lifts the limit. The old value is restored straight after the read so other image reads
    // keep the default.
    QImageReader::setAllocationLimit(0);
    const QImage png = QImageReader(Path("page.png")).read();
    QImageReader::setAllocationLimit(limit);
    EXPECT_EQ(png.size(), QSize(KPageW, KPageH));
    // The PNG is at full recording resolution, so the fill's centre in page pixels holds its blue.
    EXPECT_EQ(png.pixel(page.Fill.center()), qRgb(0, 0, 200));

    if (!testsupport::HaveTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    int code = -1;
    const QString info = QString::fromUtf8(testsupport::RunTool("pdfinfo", {Path("page.pdf")}, &code));
    ASSERT_EQ(code, 0) << qPrintable(info);
    EXPECT_TRUE(QRegularExpression(R"(Pages:\s+1\n)").match(info).hasMatch()) << qPrintable(info);
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(info);
    // 4960 pixels at 600 dpi is 4960 × 72 / 600 = 595.2 points; 7016 gives 841.92.
    EXPECT_NEAR(m.captured(1).toDouble(), KPageW * 72.0 / KDpi, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), KPageH * 72.0 / KDpi, 1.0);
}

TEST_F(MetafileFiles, FailedSaveRaisesAndLeavesNothing)
{
    const TPage page = RecordPage();
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The three bad targets are a path under a regular file, a path under a missing directory, and
    // an existing directory.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("existing-dir.wmf"));
    // Taken after the blockers exist, so the final comparison shows that no failed save left any
    // file behind.
    const QStringList before = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    for (const QString& bad : {Path("file/page.wmf"), Path("missing/page.emf"), Path("existing-dir.wmf")}) {
        try {
            page.Metafile.SaveToFile(bad);
            ADD_FAILURE() << "no error for " << qPrintable(bad);
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(bad)) << qPrintable(e.Message());
            // The message must say more than the path itself, at least 12 characters of reason.
            EXPECT_GT(e.Message().size(), bad.size() + 12) << "names the reason: " << qPrintable(e.Message());
        }
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // Saving onto a directory must not write anything into it.
    EXPECT_TRUE(QDir(Path("existing-dir.wmf")).isEmpty());
}

// A write cut short by the system (here a file-size limit, as a full disk
// would) must fail the save, not leave a truncated page behind a success.
TEST_F(MetafileFiles, WriteCutShortRaisesAndLeavesNothing)
{
    const TPage page = RecordPage();
    const QStringList formats{"wmf", "emf", "pdf", "svg", "png"};
    for (const QString& f : formats) {
        page.Metafile.SaveToFile(Path("whole." + f));
        // Each complete file must exceed the 1024-byte limit set below, or the cut-short save
        // could succeed honestly.
        ASSERT_GT(QFileInfo(Path("whole." + f)).size(), 1024) << "the page must outgrow the limit: " << qPrintable(f);
    }
    // The file-size limit is applied in a child process, so it never affects the test runner
    // itself.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int faults = 0;
        for (const QString& f : formats) {
            QString fault;
            try {
                page.Metafile.SaveToFile(Path("cut." + f));
                fault = "saved as a success";
            } catch (const EInOutError& e) {
                if (!e.Message().contains(Path("cut." + f)))
                    fault = "an error that does not name the file: " + e.Message();
            }
            if (QFileInfo::exists(Path("cut." + f)))
                fault += " left behind";
            if (!fault.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(f), qPrintable(fault));
                ++faults;
            }
        }
        ::_exit(faults);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "formats whose cut-short save was not an error naming the file";
    // The parent checks again, after the child has exited, that no cut.* file is left.
    EXPECT_EQ(QDir(Dir.path()).entryList({"cut.*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(MetafileFiles, WmfTextOutsideWesternCodePagesKeepsItsCharacters)
{
    TMetafile mf;
    mf.SetWidth(3000);
    mf.SetHeight(300);
    {
        TMetafileCanvas c(mf, KDpi, KDpi);
        c.Font().SetName("DejaVu Sans");
        // Qt lays out the Latin and the Cyrillic part as two runs.
        c.TextOut(10, 10, QString::fromUtf8("Zürich Łódź Москва"));
        // One Latin run that no single code page holds.
        c.TextOut(10, 150, QString::fromUtf8("Größe ő ÿ"));
    }
    mf.SaveToFile(Path("intl.wmf"));
    const QByteArray wmf = ReadAll(Path("intl.wmf"));
    // Font records (0x02FB) carry the character set; text runs (0x0A32) the bytes.
    QList<int> charsets;
    QByteArrayList runs;
    // Records start at byte 40, after the 22-byte placeable header and the 18-byte standard
    // header. Each record begins with its size in 16-bit words and a 16-bit function.
    for (qsizetype off = 40; off + 6 <= wmf.size();) {
        const quint32 words = U32(wmf, off);
        const quint16 fn = U16(wmf, off + 4);
        if (fn == 0x02FB)
            charsets.append(uchar(wmf[off + 6 + 13]));
        if (fn == 0x0A32)
            runs.append(wmf.mid(off + 6 + 8, I16(wmf, off + 6 + 4)));
        // A zero size would never advance, so the walk stops there.
        if (words == 0)
            break;
        off += qsizetype(words) * 2;
    }
    // Five font records for five runs: two from the first TextOut and three from the second, which
    // no single code page holds.
    EXPECT_EQ(charsets, (QList<int>{238, 204, 0, 238, 0}));
    EXPECT_EQ(runs, (QByteArrayList{"Z\xFCrich \xA3\xF3\x64\x9F ", "\xCC\xEE\xF1\xEA\xE2\xE0", "Gr\xF6\xDF" "e ",
                                    "\xF5 ", "\xFF"}));
}

TEST(Metafile, CanvasTextTakesThePaintersPendingState)
{
    TMetafile mf;
    mf.SetWidth(1000);
    mf.SetHeight(1000);
    int fontHeight = 0;
    {
        TMetafileCanvas c(mf, KDpi, KDpi);
        c.Font().SetName("Liberation Sans");
        c.TextOut(10, 10, "plain");
        // Translation, clip and opacity are set directly on the painter after the first run. Only
        // the second run's record state may carry them.
        c.Painter().translate(100, 50);
        c.Painter().setClipRect(QRect(0, 0, 300, 300));
        c.Painter().setOpacity(0.5);
        c.Font().SetColor(QColor(10, 20, 30));
        c.TextOut(20, 30, "moved");
        c.Font().SetStyle({fsUnderline});
        c.TextOut(20, 90, "underlined");
        fontHeight = c.Font().Height();
    }
    ASSERT_TRUE(mf.Recording());
    const auto& records = mf.Recording()->Records;
    std::vector<const TMfRecord*> texts;
    for (const TMfRecord& r : records)
        if (std::holds_alternative<TMfText>(r.Item))
            texts.push_back(&r);
    ASSERT_EQ(texts.size(), 3u);
    const auto& first = std::get<TMfText>(texts[0]->Item);
    const auto& moved = std::get<TMfText>(texts[1]->Item);
    EXPECT_TRUE(texts[0]->State->Transform.isIdentity());
    EXPECT_FALSE(texts[0]->State->ClipEnabled);
    EXPECT_EQ(texts[1]->State->Transform, QTransform::fromTranslate(100, 50));
    EXPECT_TRUE(texts[1]->State->ClipEnabled);
    // The clip is stored in device coordinates, so the 300 × 300 clip is shifted by the 100, 50
    // translation.
    EXPECT_EQ(texts[1]->State->ClipPath.boundingRect(), QRectF(100, 50, 300, 300));
    EXPECT_DOUBLE_EQ(texts[1]->State->Opacity, 0.5);
    EXPECT_EQ(moved.Color, QColor(10, 20, 30));
    EXPECT_EQ(moved.Text, "moved");
    // The run's pixel size is the magnitude of the canvas font's height.
    EXPECT_NEAR(moved.PixelSize, std::abs(fontHeight), 0.01);
    EXPECT_GT(first.Width, 0);
    // Decorations still come as their own lines after the run.
    EXPECT_TRUE(std::holds_alternative<TMfLines>(records.back().Item));
}

TEST(Metafile, CanvasTextIsMeasuredRecordedAndReplayedAtOneWidth)
{
    {
        // A soft hyphen is shaped away mid-line, not measured as a hyphen.
        TMetafile mf;
        TMetafileCanvas canvas(mf, 600, 600);
        canvas.Font().SetName("Liberation Sans");
        // The soft hyphen must contribute no width when it is not at a line break.
        EXPECT_EQ(canvas.TextWidth(QStringLiteral("co\u00ADoperate")), canvas.TextWidth(QStringLiteral("cooperate")));
    }
    // Small sizes on a coarse device are where hinted and unhinted advances part.
    const struct {
        int Dpi;
        const char* Face;
        int Points;
    } cases[] = {{96, "DejaVu Sans", 7}, {96, "Liberation Serif", 9}, {150, "Liberation Sans", 8}, {600, "Liberation Mono", 10}};
    const QString text = QStringLiteral("AVAWAY: Type To Tower, illuminating 1,234.56");
    for (const auto& c : cases) {
        TMetafile mf;
        int measured = 0;
        {
            TMetafileCanvas canvas(mf, c.Dpi, c.Dpi);
            canvas.Font().SetName(c.Face);
            canvas.Font().SetSize(c.Points);
            canvas.TextOut(0, 0, text);
            measured = canvas.TextWidth(text);
        }
        ASSERT_TRUE(mf.Recording() && !mf.Recording()->Records.empty());
        const auto* run = std::get_if<TMfText>(&mf.Recording()->Records.front().Item);
        ASSERT_TRUE(run);
        // A 1 × 1 image supplies the target resolution; 0.0254 m per inch turns 96 dpi into 3780
        // dots per metre.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(qRound(c.Dpi / 0.0254));
        device.setDotsPerMeterY(qRound(c.Dpi / 0.0254));
        // Rebuilds the run's font for the device and measures the text as replay would. It must
        // match the width stored in the record.
        const double replayed = QFontMetricsF(MfTextFont(*run, c.Dpi), &device).horizontalAdvance(run->Text);
        EXPECT_NEAR(replayed, run->Width, 0.05) << c.Face << " " << c.Points << " pt at " << c.Dpi << " dpi";
        // Layout measures what is recorded.
        EXPECT_NEAR(measured, run->Width, 0.5) << c.Face << " " << c.Points << " pt at " << c.Dpi << " dpi";
    }
}

namespace {

QByteArray EmfBytes(const TMetafile& AMetafile)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // WriteTo reports failure as a message, so an empty string means the write succeeded.
    EXPECT_EQ(AMetafile.WriteTo(buffer, QStringLiteral("emf")), QString());
    return buffer.data();
}

// Draws with whatever font, pen, brush and pen position the canvas has.
void DrawWithTheCanvasState(TCanvas& ACanvas)
{
    ACanvas.TextOut(100, 100, QStringLiteral("Page 2 of 9"));
    ACanvas.Rectangle(QRect(100, 300, 400, 200));
    // Continues from whatever pen position the canvas holds, so a leftover MoveTo shows up in the
    // recording.
    ACanvas.LineTo(900, 900);
}

} // namespace

// A printer records its pages with one canvas: restarted, it records as a
// new canvas would, whatever the page before left set, and each page's
// recording ends in its own metafile.
TEST(Metafile, ARestartedCanvasRecordsAsANewOne)
{
    TMetafile first;
    TMetafile second;
    TMetafile fresh;
    for (TMetafile* mf : {&first, &second, &fresh}) {
        mf->SetWidth(1200);
        mf->SetHeight(1200);
    }
    {
        TMetafileCanvas canvas(first, 300, 300);
        canvas.Font().SetName(QStringLiteral("Times New Roman"));
        canvas.Font().SetStyle({fsBold, fsItalic});
        canvas.Font().SetColor(Qt::red);
        canvas.Pen().SetColor(Qt::blue);
        canvas.Pen().SetStyle(psDash);
        canvas.Brush().SetColor(Qt::green);
        // The pen position is set before drawing, so the first page's line starts at 700, 20
        // rather than at the origin.
        canvas.MoveTo(700, 20);
        DrawWithTheCanvasState(canvas);
        // Finish ends the recording into first; the canvas then reports no active recording.
        canvas.Finish();
        EXPECT_FALSE(canvas.Recording());
        ASSERT_FALSE(first.Empty());
        // Snapshot of the first page, used to prove that later use of the canvas leaves it
        // unchanged.
        const QByteArray firstPage = EmfBytes(first);

        // A restart is allowed only at the same resolution; 300 × 600 is refused.
        ASSERT_TRUE(canvas.CanRestart(second, 300, 300));
        EXPECT_FALSE(canvas.CanRestart(second, 300, 600));
        canvas.Restart(second);
        DrawWithTheCanvasState(canvas);
        canvas.Finish();
        EXPECT_EQ(EmfBytes(first), firstPage); // left as it was
    }
    {
        TMetafileCanvas canvas(fresh, 300, 300);
        DrawWithTheCanvasState(canvas);
    }
    // The restarted canvas's page matches a brand-new canvas's byte for byte, so no font, pen,
    // brush or position carried over from the first page.
    EXPECT_EQ(EmfBytes(second), EmfBytes(fresh));
    EXPECT_NE(EmfBytes(second), EmfBytes(first));
}
