// The PDF writer read back by poppler's tools: pages and sizes, embedded
// searchable fonts, shared resources written once, and a page rendered by
// pdftoppm that puts ink where the picture's own replay does.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/graphics/MetafileRecord_p.h"
#include "platform/export/pdf/PdfFile_p.h"
#include "platform/export/pdf/PdfWriter.h"

#include "../../support/TestSupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printvane;

namespace {

// The resolution every page here is recorded at; Replayed scales to any other resolution against
// it.
constexpr int KDpi = 300;
constexpr int KPageW = 2480; // A4 at 300 dpi
constexpr int KPageH = 3508;

const QString KCyrillic = QStringLiteral("Отчёт за квартал");
const QString KGreek = QStringLiteral("Σύνολο εσόδων");
// Characters beyond 16 bits before plain letters, in one shaped run.
const QString KAstral = QStringLiteral("\U0001D538lgebra \U0001D539ooks");
const QString KCafe = QStringLiteral("Café menu");

// Text through both paths (character by character, and shaped: Arabic,
// CJK, a combining mark), decorations, pens, a hatch, transparency, a clip,
// a rotation and a picture with an alpha channel.
TMetafile MixedPage(const QImage& APicture)
{
    TMetafile page;
    page.SetWidth(KPageW);
    page.SetHeight(KPageH);
    // Records at KDpi in both directions, so the coordinates below are page pixels.
    TMetafileCanvas c(page, KDpi, KDpi);
    c.Font().SetName("Liberation Sans");
    c.Font().SetSize(14);
    c.TextOut(200, 200, "Quarterly report 2024");
    c.Font().SetColor(QColor(200, 0, 0));
    c.TextOut(200, 320, KCyrillic);
    c.Font().SetColor(Qt::black);
    c.Font().SetName("Liberation Serif");
    c.Font().SetStyle({fsItalic, fsUnderline});
    c.TextOut(200, 440, KGreek);
    c.Font().SetStyle({});
    c.Font().SetName("DejaVu Sans");
    c.TextOut(200, 560, QStringLiteral("مرحبا بالعالم"));
    c.TextOut(200, 680, QStringLiteral("e\u0301te\u0301 — 漢字"));
    c.TextOut(200, 780, KAstral);
    // The composed é glyph met first in a shaped run, then in plain text.
    c.TextOut(1200, 780, KCafe);

    // One line per pen style from psSolid to psDashDotDot, 60 pixels apart, each 3 pixels wide.
    for (int style = psSolid; style <= psDashDotDot; ++style) {
        c.Pen().SetStyle(static_cast<TPenStyle>(style));
        c.Pen().SetWidth(3);
        c.MoveTo(200, 900 + 60 * style);
        c.LineTo(2200, 900 + 60 * style);
    }
    c.Pen().SetStyle(psSolid);
    c.Brush().SetStyle(bsDiagCross);
    c.Brush().SetColor(QColor(0, 0, 160));
    // The corners 200,1300 and 999,1799 make an 800 × 500 box, the same size as the filled one
    // beside it.
    c.Rectangle(QRect(QPoint(200, 1300), QPoint(999, 1799)));
    c.Brush().SetStyle(bsSolid);
    // Alpha 128 makes the fill half transparent: over white it gives about (127, 191, 127), which
    // the spot check expects.
    c.Brush().SetColor(QColor(0, 128, 0, 128));
    c.FillRect(QRect(1200, 1300, 800, 500));

    QPainter& p = c.Painter();
    // Saving and restoring around the clip and the rotation keeps them from reaching later drawing
    // on the page.
    p.save();
    // The clip is 600 pixels wide, while the 40-point text runs on past x = 800, where the spot
    // check looks for no ink.
    p.setClipRect(QRect(200, 2000, 600, 200));
    c.Font().SetSize(40);
    c.TextOut(200, 2000, "Clipped clipped clipped clipped");
    p.restore();
    p.save();
    // Text drawn at the origin after this lands at 1800, 2600, turned 30 degrees anticlockwise.
    p.translate(1800, 2600);
    p.rotate(-30);
    c.Font().SetSize(20);
    c.TextOut(0, 0, "Rotated");
    p.restore();
    // Drawn with the painter directly; the 60 × 40 picture is stretched tenfold to 600 × 400.
    p.drawImage(QRect(200, 2600, 600, 400), APicture);
    return page;
}

QImage Picture()
{
    // A transparent fill with only the left half green means the writer must carry an alpha mask,
    // the second image counted in the sharing test.
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 30, 40), QColor(0, 160, 0));
    return image;
}

QImage Replayed(const TMetafile& APage, int ADpi)
{
    // Scales the 300-dpi page by integer division: at 72 dpi, A4 becomes 2480 × 72 / 300 = 595 by
    // 3508 × 72 / 300 = 841 pixels.
    const QSize size(APage.Width() * ADpi / KDpi, APage.Height() * ADpi / KDpi);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Play draws the recording over the whole image, the reference the PDF rendering is compared
    // with.
    APage.Play(p, QRect(QPoint(0, 0), size));
    return image;
}

int Ink(const QImage& AImage, const QRect& AArea)
{
    int n = 0;
    // Only the part of AArea on the image is counted, so callers may pass rectangles that run past
    // its edges; a pixel with grey below 200 counts as ink.
    const QRect area = AArea & AImage.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(AImage.pixel(x, y)) < 200;
    return n;
}

// Blocks of AStep pixels with ink in them.
std::vector<bool> InkBlocks(const QImage& AImage, int AStep)
{
    std::vector<bool> blocks;
    // Only whole blocks count. A last partial row or column of pixels is left out, so two images
    // of one size give the same number of blocks.
    for (int by = 0; by + AStep <= AImage.height(); by += AStep)
        for (int bx = 0; bx + AStep <= AImage.width(); bx += AStep) {
            bool ink = false;
            // Stops at the first dark pixel of a block.
            for (int y = by; y < by + AStep && !ink; ++y)
                for (int x = bx; x < bx + AStep && !ink; ++x)
                    ink = qGray(AImage.pixel(x, y)) < 200;
            blocks.push_back(ink);
        }
    return blocks;
}

class PdfWriterFiles : public ::testing::Test {
protected:
    QString Path(const QString& AName) const { return Dir.filePath(AName); }

    // The writer is finished before the QFile goes out of scope and closes, so the file on disk is
    // complete when Write returns.
    void Write(const QString& AName, const std::function<void(TPdfWriter&)>& AFill)
    {
        QFile file(Path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TPdfWriter writer(file);
        AFill(writer);
        writer.Finish();
    }

    // Returns an empty string when the tool is not installed, which callers take as their cue to
    // skip. A tool that runs but exits non-zero fails the test yet still returns its output.
    QString Tool(const QString& AName, const QStringList& AArgs)
    {
        if (!testsupport::HaveTool(AName))
            return QString();
        int code = -1;
        const QString out = QString::fromUtf8(testsupport::RunTool(AName, AArgs, &code));
        EXPECT_EQ(code, 0) << qPrintable(AName) << ": " << qPrintable(out);
        return out;
    }

    // Every file a test writes lives here and is removed with the fixture.
    QTemporaryDir Dir;
};

} // namespace

TEST(PdfNumbers, FewDecimalsNoExponentNoNegativeZero)
{
    // At most three decimals, rounded: 12.3456 gives 12.346, and ±0.0004 both give 0 with no sign.
    // 1e13 and NaN print as 0.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {1, "1"},           {-3, "-3"},          {1.5, "1.5"},       {-2.25, "-2.25"},
        {12.3456, "12.346"}, {0.0004, "0"},    {-0.0004, "0"},      {0.0005, "0.001"},  {1234567.125, "1234567.125"},
        {1e13, "0"},       {std::nan(""), "0"}, {-0.999, "-0.999"},
    };
    for (const auto& [value, text] : cases) {
        QByteArray out;
        detail::AppendNumber(out, value);
        EXPECT_EQ(out, QByteArray(text)) << value;
    }
    // The page's scale wants more: 72 / 203 dpi.
    QByteArray out;
    // The wider setting keeps more digits: 72 / 203 = 0.3546798… prints as 0.35468, and -1.0000004
    // as -1 with its zeros dropped.
    detail::AppendNumber(out, 72.0 / 203, 6);
    out.append(' ');
    detail::AppendNumber(out, -1.0000004, 6);
    EXPECT_EQ(out, QByteArray("0.35468 -1"));
}

TEST_F(PdfWriterFiles, PagesSheetsAndSearchableEmbeddedText)
{
    const QImage picture = Picture();
    const TMetafile page = MixedPage(picture);
    Write("doc.pdf", [&](TPdfWriter& w) {
        w.SetTitle(QStringLiteral("Квартальный отчёт"));
        w.AddPage(page);
        // Letter sheet with the A4 picture 18 points in from its corner.
        w.AddPage(page, QSizeF(612, 792), QPointF(18, 18));
        // PageCount counts the pages added so far, before Finish.
        EXPECT_EQ(w.PageCount(), 2);
    });

    const QString info = Tool("pdfinfo", {"-f", "1", "-l", "2", Path("doc.pdf")});
    if (info.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+2\n)"))) << qPrintable(info);
    // The Cyrillic title must reach pdfinfo intact.
    EXPECT_TRUE(info.contains(QStringLiteral("Квартальный отчёт"))) << qPrintable(info);
    // 2480 × 3508 pixels at 300 dpi, times 72 points per inch, is 595.2 × 841.92 points: without a
    // sheet size a page takes the picture's own size.
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page\s+1 size:\s+595\.2 x 841\.9)"))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page\s+2 size:\s+612 x 792)"))) << qPrintable(info);

    // A strict reader finds the structure, offsets and streams sound.
    if (testsupport::HaveTool("qpdf")) {
        EXPECT_TRUE(Tool("qpdf", {"--check", Path("doc.pdf")}).contains("No syntax or stream encoding errors"));
    }

    // Text of page 1 only; the "-" argument sends it to standard output.
    const QString text = Tool("pdftotext", {"-f", "1", "-l", "1", Path("doc.pdf"), "-"});
    for (const QString& words : {QStringLiteral("Quarterly report 2024"), KCyrillic, KGreek, KAstral, KCafe})
        EXPECT_TRUE(text.contains(words)) << qPrintable(words) << " in\n" << qPrintable(text);

    // Every font is embedded, cut down, and maps back to Unicode.
    const QStringList fonts = Tool("pdffonts", {Path("doc.pdf")}).split('\n', Qt::SkipEmptyParts).mid(2);
    // MixedPage names three faces, so at least three fonts are listed, and each must pass the
    // check below.
    ASSERT_GE(fonts.size(), 3);
    // Each line needs a subset tag, CID TrueType with Identity-H encoding, and yes for embedded,
    // subset and Unicode map.
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QRegularExpression(R"(\+\S+\s+CID TrueType\s+Identity-H\s+yes yes yes)")))
            << qPrintable(line);
}

TEST_F(PdfWriterFiles, RenderedPageHasInkWhereTheReplayHasIt)
{
    const TMetafile page = MixedPage(Picture());
    Write("page.pdf", [&](TPdfWriter& w) { w.AddPage(page); });
    if (!testsupport::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // At 72 dpi one PDF point is one pixel, and the replay is scaled to the same resolution.
    constexpr int dpi = 72;
    // Without smoothing a hairline stays a whole pixel, as in the replay.
    Tool("pdftoppm", {"-r", QString::number(dpi), "-aaVector", "no", "-png", "-singlefile", Path("page.pdf"),
                      Path("page")});
    QImage rendered(Path("page.png"));
    ASSERT_FALSE(rendered.isNull());
    const QImage replayed = Replayed(page, dpi);
    // The sizes may differ by a pixel from rounding, and the rendered image is then cut to the
    // replay's size so the blocks line up.
    ASSERT_LE(std::abs(rendered.width() - replayed.width()), 1);
    ASSERT_LE(std::abs(rendered.height() - replayed.height()), 1);
    rendered = rendered.copy(QRect(QPoint(0, 0), replayed.size()));

    // Ink in one picture with none near it in the other: tolerant of a
    // pixel's rounding, not of a misplaced or missing item.
    constexpr int step = 6;
    // Blocks per row as InkBlocks walks them, partial blocks left out in both images.
    const int columns = replayed.width() / step;
    const std::vector<bool> a = InkBlocks(rendered, step);
    const std::vector<bool> b = InkBlocks(replayed, step);
    ASSERT_EQ(a.size(), b.size());
    // True when the block at AIndex or any of its eight neighbours has ink in AOther, so ink
    // shifted by one block still counts as matched.
    const auto inkNear = [&](const std::vector<bool>& AOther, int AIndex) {
        const int row = AIndex / columns, column = AIndex % columns;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int r = row + dy, c = column + dx;
                if (r >= 0 && c >= 0 && c < columns && size_t(r * columns + c) < AOther.size() &&
                    AOther[size_t(r * columns + c)])
                    return true;
            }
        return false;
    };
    int inkA = 0, inkB = 0, lonely = 0;
    for (int i = 0; i < int(a.size()); ++i) {
        inkA += a[size_t(i)];
        inkB += b[size_t(i)];
        // A block is lonely when it has ink in one image and none in the 3 × 3 neighbourhood of
        // the other, counted both ways.
        lonely += (a[size_t(i)] && !inkNear(b, i)) + (b[size_t(i)] && !inkNear(a, i));
    }
    // The replay needs enough ink for the comparison to mean something.
    EXPECT_GT(inkB, 300);
    // Fewer lonely blocks than one per 50 inked replay blocks are allowed.
    EXPECT_LT(lonely, inkB / 50) << "ink blocks: PDF " << inkA << ", replay " << inkB;

    // Spot checks: the transparent green over white, the hatch's own colour,
    // the clip keeping text out.
    const double s = double(dpi) / KDpi;
    // 1600, 1700 lies inside the half-transparent fill (1200–2000 by 1300–1800) and outside the
    // hatched box, scaled to 72 dpi.
    const QRgb green = rendered.pixel(int(1600 * s), int(1700 * s));
    // Near the (127, 191) traced at the fill, with a margin for colour conversion.
    EXPECT_NEAR(qGreen(green), 191, 12);
    EXPECT_NEAR(qRed(green), 127, 12);
    // Right of the clip's edge at 800, the clipped 40-point text must leave no ink.
    EXPECT_EQ(Ink(rendered, QRect(int(820 * s), int(2000 * s), int(600 * s), int(150 * s))), 0);
}

TEST_F(PdfWriterFiles, FontsAndPicturesSharedByPagesAreWrittenOnce)
{
    const QImage picture = Picture();
    const TMetafile page = MixedPage(picture);
    Write("one.pdf", [&](TPdfWriter& w) { w.AddPage(page); });
    Write("forty.pdf", [&](TPdfWriter& w) {
        for (int i = 0; i < 40; ++i)
            w.AddPage(page);
    });
    QFile one(Path("one.pdf"));
    QFile forty(Path("forty.pdf"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly) && forty.open(QIODevice::ReadOnly));
    const QByteArray data = forty.readAll();
    // The picture and its alpha mask appear once across forty pages.
    EXPECT_EQ(data.count("/Subtype/Image"), 2) << "the picture and its alpha mask, once";
    // Forty pages need no more font descriptors than one.
    EXPECT_EQ(data.count("/Type/FontDescriptor"), QByteArray(one.readAll()).count("/Type/FontDescriptor"));
    // Forty pages cost about forty content streams, not forty copies of everything.
    EXPECT_LT(forty.size(), one.size() * 12);
}

// Pages of text, each different, as a document's pages are.
std::vector<TMetafile> TextPages(int ACount)
{
    std::vector<TMetafile> pages;
    for (int i = 0; i < ACount; ++i) {
        TMetafile page;
        // A quarter of the size at a quarter of the resolution keeps the sheet A4 while making the
        // pages quick to build.
        page.SetWidth(KPageW / 4);
        page.SetHeight(KPageH / 4);
        TMetafileCanvas c(page, KDpi / 4, KDpi / 4);
        c.Font().SetName("Liberation Mono");
        c.Font().SetSize(10);
        for (int line = 0; line < 20; ++line)
            c.TextOut(20, 20 + 40 * line, QStringLiteral("page %1 line %2 of the text").arg(i + 1).arg(line + 1));
        pages.push_back(page);
    }
    return pages;
}

// Writes APages to memory, on the worker thread when AWorker is set. The title and creation date
// are fixed so runs can be compared byte for byte; AMostHeld receives MostPagesHeld.
QByteArray Written(const std::vector<TMetafile>& APages, bool AWorker, int* AMostHeld = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TPdfWriter writer(buffer, AWorker);
    writer.SetTitle(QStringLiteral("Pages"));
    writer.SetCreationDate(QDateTime(QDate(2024, 6, 11), QTime(12, 0), Qt::UTC));
    for (const TMetafile& page : APages)
        writer.AddPage(page);
    writer.Finish();
    if (AMostHeld)
        *AMostHeld = writer.MostPagesHeld();
    return bytes;
}

TEST(PdfWriter, TheWorkerThreadWritesTheSameBytesAsTheCaller)
{
    const std::vector<TMetafile> pages = TextPages(60);
    // The same pages are written serially and then on the thread, and the bytes must match
    // exactly.
    const QByteArray serial = Written(pages, false);
    int mostHeld = 0;
    const QByteArray threaded = Written(pages, true, &mostHeld);
    ASSERT_GT(serial.size(), 10000);
    // "/Type/Page/" occurs once per page and never for the page tree, whose type continues with
    // "s".
    EXPECT_EQ(serial.count("/Type/Page/"), 60);
    EXPECT_TRUE(serial == threaded) << "serial " << serial.size() << " bytes, threaded " << threaded.size();
    // A second threaded run must match the first, so the output does not depend on thread timing.
    EXPECT_TRUE(Written(pages, true) == threaded) << "two threaded runs differ";
    // However many pages, the writer holds a few at a time.
    EXPECT_GE(mostHeld, 1);
    // However many of the 60 pages are queued, the count held stays within kMaxPagesHeld.
    EXPECT_LE(mostHeld, TPdfWriter::kMaxPagesHeld);
}

TEST(PdfWriter, CreationDateFromTheEnvironmentWhenSet)
{
    const std::vector<TMetafile> pages = TextPages(1);
    QByteArray bytes;
    {
        // Set for the whole life of the writer and removed inside the same scope, so no later test
        // sees it.
        qputenv("SOURCE_DATE_EPOCH", "1718107200"); // 2024-06-11 12:00 UTC
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TPdfWriter writer(buffer);
        writer.AddPage(pages[0]);
        writer.Finish();
        qunsetenv("SOURCE_DATE_EPOCH");
    }
    // The date in PDF form, with the trailing Z marking UTC.
    EXPECT_TRUE(bytes.contains("/CreationDate (D:20240611120000Z)")) << bytes.right(300).constData();
}

TEST(PdfWriter, AFailedWriteOnTheWorkerRaisesByFinish)
{
    // A device that takes the first kilobytes, then refuses.
    class TShortDevice : public QIODevice {
    public:
        // Opened at construction, so the writer gets a writable device.
        TShortDevice() { open(QIODevice::WriteOnly); }
        qint64 Taken = 0;

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char*, qint64 ASize) override
        {
            // A write that would pass 4000 bytes is refused whole and leaves Taken unchanged, so
            // Taken never goes above 4000.
            if (Taken + ASize > 4000) {
                setErrorString(QStringLiteral("No space left on device"));
                return -1;
            }
            Taken += ASize;
            return ASize;
        }
    };
    const std::vector<TMetafile> pages = TextPages(30);
    TShortDevice device;
    // With true the worker thread does the writing, yet its error must still come back to this
    // thread.
    TPdfWriter writer(device, true);
    try {
        for (const TMetafile& page : pages)
            writer.AddPage(page);
        // The error may surface in AddPage or in Finish; either way it must be an EInOutError
        // carrying the device's error string.
        writer.Finish();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("No space left on device")) << e.what();
    }
    EXPECT_LE(device.Taken, 4000);
}

TEST(PdfWriter, RefusedWriteRaises)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opened read-only, so every write fails at once.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TMetafile page;
    page.SetWidth(100);
    page.SetHeight(100);
    TPdfWriter writer(buffer);
    // The failure must raise from AddPage itself rather than wait for Finish.
    EXPECT_THROW(writer.AddPage(page), EInOutError);
}

// Writes a CFF-flavoured OpenType face (no TrueType outlines) named
// "Pv Outline Test" with glyphs for "Outlined∥" and the space, each a
// different hollow block; empty when fontTools is missing.
QString MakeCffFont(const QTemporaryDir& ADir)
{
    // Needs python3 with fontTools; any failure gives an empty path, which the test turns into a
    // skip.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        return {};
    const QString path = ADir.filePath("outline-test.otf");
    // The script gets the output path as sys.argv[1], the argument after the script text.
    const char* script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
names = [".notdef", "space"]
cmap = {32: "space"}
for i, ch in enumerate("Outlined\u2225"):
    names.append("g%d" % i)
    cmap[ord(ch)] = "g%d" % i
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap(cmap)
strings = {}
for i, name in enumerate(names):
    pen = T2CharStringPen(600, None)
    if name != "space":
        pen.moveTo((50, 0)); pen.lineTo((550, 0)); pen.lineTo((550, 700)); pen.lineTo((50, 700)); pen.closePath()
        pen.moveTo((200 + 10 * i, 200)); pen.lineTo((200 + 10 * i, 500)); pen.lineTo((400, 500)); pen.lineTo((400, 200)); pen.closePath()
    strings[name] = pen.getCharString()
fb.setupCFF("PvOutlineTest-Regular", {"FullName": "Pv Outline Test"}, strings, {})
fb.setupHorizontalMetrics({n: (600, 50) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Pv Outline Test", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
    int code = -1;
    testsupport::RunTool(python, {"-c", script, path}, &code);
    // Success needs both a zero exit code and the file on disk.
    return code == 0 && QFile::exists(path) ? path : QString();
}

TEST_F(PdfWriterFiles, FontsWithoutTrueTypeOutlinesAreDrawnAsOutlinesAndStillRead)
{
    const QString path = MakeCffFont(Dir);
    if (path.isEmpty())
        GTEST_SKIP() << "python3-fonttools is not installed";
    // A negative id means Qt could not load the face.
    const int id = QFontDatabase::addApplicationFont(path);
    ASSERT_GE(id, 0);
    // Uses the family name Qt reports for the loaded file.
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    TMetafile page;
    page.SetWidth(1600);
    page.SetHeight(400);
    {
        TMetafileCanvas c(page, KDpi, KDpi);
        c.Font().SetName(family);
        c.Font().SetSize(24);
        // Plain letters, then one that makes the run shaped.
        c.TextOut(50, 50, QStringLiteral("Outlined ∥ Outlined"));
    }
    // The writer and the replay lay out text again: the face stays until the end.
    const std::shared_ptr<void> unload(nullptr, [id](void*) { QFontDatabase::removeApplicationFont(id); });
    Write("outlines.pdf", [&](TPdfWriter& w) { w.AddPage(page); });
    if (!testsupport::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // No embedded face: only the unseen text layer's font.
    const QStringList fonts = Tool("pdffonts", {Path("outlines.pdf")}).split('\n', Qt::SkipEmptyParts).mid(2);
    // Exactly one font: Type 3 with Custom encoding, embedded, not a subset, with a Unicode map.
    ASSERT_EQ(fonts.size(), 1) << qPrintable(fonts.join('\n'));
    EXPECT_TRUE(fonts[0].contains(QRegularExpression(R"(Type 3\s+Custom\s+yes no\s+yes)"))) << qPrintable(fonts[0]);
    // Every glyph drawn reads back, on one line, words apart.
    EXPECT_EQ(Tool("pdftotext", {Path("outlines.pdf"), "-"}).trimmed(), QStringLiteral("Outlined ∥ Outlined"));
    if (testsupport::HaveTool("qpdf")) {
        EXPECT_TRUE(Tool("qpdf", {"--check", Path("outlines.pdf")}).contains("No syntax or stream encoding errors"));
    }
    Tool("pdftoppm", {"-r", "100", "-png", "-singlefile", Path("outlines.pdf"), Path("outlines")});
    const QImage rendered(Path("outlines.png"));
    const QImage replayed = Replayed(page, 100);
    ASSERT_FALSE(rendered.isNull());
    // The 300-dpi text box scaled by s = 1/3: 50,50 and 1500 × 120 become 16,16 and 500 × 40.
    const QRect word = QRect(50, 50, 1500, 120);
    const double s = 100.0 / KDpi;
    const QRect area(int(word.x() * s), int(word.y() * s), int(word.width() * s), int(word.height() * s));
    const int inkPdf = Ink(rendered, area);
    const int inkReplay = Ink(replayed, area);
    EXPECT_GT(inkReplay, 200);
    // The outlines must put down ink within a quarter of the replay's.
    EXPECT_NEAR(inkPdf, inkReplay, inkReplay / 4);
    // Any ink outside the text's box fails.
    EXPECT_EQ(Ink(rendered, rendered.rect()) - inkPdf, 0) << "ink outside the words";
}

TEST_F(PdfWriterFiles, BoldAndItalicAFaceLacksAreSynthesizedAsOnScreen)
{
    // The icon face has one weight and no italic: Qt emboldens and slants it.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/printvane/fonts/MaterialIcons-Regular.ttf"));
    ASSERT_GE(id, 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    const QString icons = QStringLiteral("\uE88A\uE88A\uE88A"); // "home"
    const QList<TFontStyles> styles = {{}, {fsBold}, {fsItalic}};
    TMetafile page;
    page.SetWidth(1200);
    page.SetHeight(900);
    {
        TMetafileCanvas c(page, KDpi, KDpi);
        c.Font().SetName(family);
        c.Font().SetSize(40);
        for (int i = 0; i < styles.size(); ++i) {
            c.Font().SetStyle(styles[i]);
            // Three rows 280 pixels apart: regular, bold, italic.
            c.TextOut(50, 50 + 280 * i, icons);
        }
    }
    Write("synth.pdf", [&](TPdfWriter& w) { w.AddPage(page); });
    // Removed right after writing, since pdftoppm reads only the file.
    QFontDatabase::removeApplicationFont(id);
    if (!testsupport::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    Tool("pdftoppm", {"-r", "150", "-png", "-singlefile", Path("synth.pdf"), Path("synth")});
    const QImage rendered(Path("synth.png"));
    ASSERT_FALSE(rendered.isNull());
    const double s = 150.0 / KDpi;
    // Row i's band starts 30 pixels above its text and runs 260 pixels, short of the next row 280
    // below, scaled to 150 dpi.
    const auto band = [&](int AIndex) { return QRect(0, int((20 + 280 * AIndex) * s), rendered.width(), int(260 * s)); };
    const int regular = Ink(rendered, band(0));
    ASSERT_GT(regular, 500);
    // Bold must add at least a tenth more ink than regular.
    EXPECT_GT(Ink(rendered, band(1)), regular * 11 / 10) << "emboldened";
    // Slanted: the top of the glyphs moves right of their foot.
    const auto inkCentreX = [&](const QRect& ARect) {
        double sum = 0;
        int n = 0;
        for (int y = ARect.top(); y <= ARect.bottom(); ++y)
            for (int x = ARect.left(); x <= ARect.right(); ++x)
                if (qGray(rendered.pixel(x, y)) < 200)
                    sum += x, ++n;
        return n ? sum / n : 0.0;
    };
    const auto lean = [&](int AIndex) {
        const QRect b = band(AIndex);
        // Mean ink x of the top half minus that of the bottom half, positive when the glyphs lean
        // right.
        return inkCentreX(QRect(b.left(), b.top(), b.width(), b.height() / 2)) -
               inkCentreX(QRect(b.left(), b.top() + b.height() / 2, b.width(), b.height() / 2));
    };
    // The italic row must lean more than 2 pixels further than the upright one.
    EXPECT_GT(lean(2) - lean(0), 2.0);
}

TEST_F(PdfWriterFiles, ClipToNothingDrawsNothing)
{
    TMetafile page;
    page.SetWidth(600);
    page.SetHeight(600);
    {
        TMetafileCanvas c(page, KDpi, KDpi);
        // Two clips that do not meet leave nothing to draw in.
        c.Painter().setClipRect(QRect(0, 0, 100, 100));
        c.Painter().setClipRect(QRect(300, 300, 100, 100), Qt::IntersectClip);
        c.Brush().SetColor(Qt::black);
        // Both the full-page black fill and the text fall inside the empty clip.
        c.FillRect(QRect(0, 0, 600, 600));
        c.TextOut(10, 10, "hidden");
    }
    Write("clip.pdf", [&](TPdfWriter& w) { w.AddPage(page); });
    if (!testsupport::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    if (testsupport::HaveTool("qpdf")) {
        EXPECT_TRUE(Tool("qpdf", {"--check", Path("clip.pdf")}).contains("No syntax or stream encoding errors"));
    }
    Tool("pdftoppm", {"-r", "72", "-png", "-singlefile", Path("clip.pdf"), Path("clip")});
    const QImage rendered(Path("clip.png"));
    ASSERT_FALSE(rendered.isNull());
    // Not one pixel may be dark.
    EXPECT_EQ(Ink(rendered, rendered.rect()), 0);
}

namespace {

// One line of text in each face, on one page.
TMetafile TextPage(const QList<std::pair<QString, QString>>& AFaceAndText)
{
    TMetafile page;
    page.SetWidth(1200);
    // 150 pixels per line plus 200 for the margins.
    page.SetHeight(200 + 150 * int(AFaceAndText.size()));
    TMetafileCanvas c(page, KDpi, KDpi);
    c.Font().SetSize(12);
    int y = 50;
    for (const auto& [face, text] : AFaceAndText) {
        c.Font().SetName(face);
        c.TextOut(50, y, text);
        y += 150;
    }
    return page;
}

} // namespace

TEST_F(PdfWriterFiles, SubsetTagsComeFromTheSubsetsContent)
{
    if (!testsupport::HaveTool("pdffonts"))
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    // Writes a page with these lines and returns the first column of pdffonts' output, the font
    // names, sorted so the order on the page does not matter.
    const auto names = [&](const QString& AName, const QList<std::pair<QString, QString>>& ALines) {
        const TMetafile page = TextPage(ALines);
        Write(AName, [&](TPdfWriter& w) { w.AddPage(page); });
        QStringList out;
        for (const QString& line : Tool("pdffonts", {Path(AName)}).split('\n', Qt::SkipEmptyParts).mid(2))
            out << line.section(' ', 0, 0);
        out.sort();
        return out;
    };
    const QList<std::pair<QString, QString>> three = {
        {"Liberation Sans", "Quarterly"}, {"Liberation Serif", "Quarterly"}, {"DejaVu Sans", "Quarterly"}};
    const QStringList first = names("a.pdf", three);
    ASSERT_EQ(first.size(), 3);
    // Six capital letters, a plus sign, then the base name.
    const QRegularExpression tagged(QStringLiteral("^[A-Z]{6}\\+\\S+$"));
    QSet<QString> tags;
    for (const QString& name : first) {
        EXPECT_TRUE(tagged.match(name).hasMatch()) << qPrintable(name);
        // The three faces must get three different tags.
        tags.insert(name.left(6));
    }
    EXPECT_EQ(tags.size(), 3) << qPrintable(first.join(' '));
    // The same subsets again: the same names; in another order too.
    EXPECT_EQ(names("b.pdf", three), first);
    EXPECT_EQ(names("c.pdf", {three[2], three[0], three[1]}), first);
    // One more glyph in one face: that subset's tag changes, the others' stay.
    const QStringList more = names("d.pdf", {{"Liberation Sans", "Quarterly!"}, three[1], three[2]});
    ASSERT_EQ(more.size(), 3);
    const auto sans = [](const QStringList& ANames) {
        return ANames.filter(QStringLiteral("+LiberationSans")).value(0);
    };
    // The Liberation Sans subset gains the "!" glyph, so its tag changes.
    EXPECT_NE(sans(more), sans(first));
    // With each list's Liberation Sans entry removed the sets are equal, so the other two tags
    // stayed put.
    EXPECT_EQ(QSet<QString>(more.begin(), more.end()) - QSet<QString>{sans(more)},
              QSet<QString>(first.begin(), first.end()) - QSet<QString>{sans(first)});
}

TEST_F(PdfWriterFiles, TextNoFaceCoversIsDrawnAsBoxesAndStillRead)
{
    // Devanagari beside Latin: no face the tests may see covers it.
    const TMetafile page = TextPage({{"Liberation Sans", QStringLiteral("Namaste नमस्ते end")}});
    Write("boxes.pdf", [&](TPdfWriter& w) { w.AddPage(page); });
    const QString text = Tool("pdftotext", {Path("boxes.pdf"), "-"});
    // Tool returns QString() when pdftotext is missing.
    if (text.isNull())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // simplified folds line ends and the page break, so the Devanagari word must read back between
    // the Latin ones.
    EXPECT_EQ(text.simplified(), QStringLiteral("Namaste नमस्ते end"));
    if (testsupport::HaveTool("qpdf")) {
        EXPECT_TRUE(Tool("qpdf", {"--check", Path("boxes.pdf")}).contains("No syntax or stream encoding errors"));
    }
    if (!testsupport::HaveTool("pdftoppm"))
        return;
    // The replay leaves the uncovered letters blank; the file draws the
    // boxes of missing glyphs there, in the gap between the two words.
    Tool("pdftoppm", {"-r", "100", "-png", "-singlefile", Path("boxes.pdf"), Path("boxes")});
    const QImage rendered(Path("boxes.png"));
    const QImage replayed = Replayed(page, 100);
    ASSERT_FALSE(rendered.isNull());
    int gapStart = -1, gapEnd = -1, runStart = -1, first = -1;
    // Scans the replay's top 60 rows one column at a time for the widest blank run that starts
    // after the first inked column and ends at an inked one: the place the uncovered word would
    // take.
    for (int x = 0; x < replayed.width(); ++x) {
        if (Ink(replayed, QRect(x, 0, 1, 60)) == 0) {
            if (runStart < 0)
                runStart = x;
            continue;
        }
        if (first < 0)
            first = x;
        else if (runStart >= 0 && x - runStart > gapEnd - gapStart)
            gapStart = runStart, gapEnd = x;
        runStart = -1;
    }
    ASSERT_GT(gapEnd - gapStart, 30) << "no gap between the words in the replay";
    // Trimming two pixels from each side keeps the edge pixels of the neighbouring words out.
    const QRect gap(gapStart + 2, 0, gapEnd - gapStart - 4, 60);
    EXPECT_GT(Ink(rendered, gap), 100) << "boxes in the gap";
    // No ink left of where the replay's text starts.
    EXPECT_EQ(Ink(rendered, QRect(0, 0, first - 2, rendered.height())), 0);
    // No ink below the 60-row band of the line.
    EXPECT_EQ(Ink(rendered, QRect(0, 60, rendered.width(), rendered.height())), 0);
}
