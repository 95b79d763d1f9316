/*
 * Checks that fonts convert between point size and pixel height by each device's resolution, and
 * that canvases on TBitmap images draw text, lines, fills and pictures where their measurements
 * say they will. The last test checks the same for text recorded into a 600-dpi metafile and
 * replayed. InkBounds and InkCount turn a rendered QImage into geometry by scanning for non-white
 * pixels. Every check therefore relies on a freshly sized or refilled bitmap being white. MakeFont
 * builds a font at a chosen resolution so cases can state heights in that device's pixels.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace printvane;

namespace {

// Bounding box of the pixels that are not white.
QRect InkBounds(const QImage& AImage, const QRect& AArea = QRect())
{
    // A null AArea means the whole image. Any other area is intersected with the image so pixel()
    // is never asked for a point outside it.
    const QRect area = AArea.isNull() ? AImage.rect() : AArea & AImage.rect();
    // The extremes start inverted so the first ink pixel sets all four. right stays -1 only when
    // no pixel differs from white.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (AImage.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // With no ink the result is a null QRect, which callers test with isNull(). The QPoint form is
    // inclusive, so a single ink pixel at (5, 7) gives a 1×1 rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Counts non-white pixels in AArea clipped to the image. Unlike InkBounds there is no whole-image
// default: a null AArea intersects to nothing and the count is 0.
int InkCount(const QImage& AImage, const QRect& AArea)
{
    int n = 0;
    const QRect area = AArea & AImage.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += AImage.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Sets the resolution before the height, so AHeight is read as pixels on a device of
// APixelsPerInch. The first Font test shows that changing the resolution afterwards leaves the
// height alone but changes the point size it stands for.
TFont MakeFont(const QString& AName, int AHeight, TFontStyles AStyle = {}, int APixelsPerInch = 96)
{
    TFont f;
    f.SetPixelsPerInch(APixelsPerInch);
    f.SetName(AName);
    f.SetHeight(AHeight);
    f.SetStyle(AStyle);
    return f;
}

} // namespace

TEST(Font, SizeAndHeightFollowPixelsPerInch)
{
    // Worked rows: at 600 dpi, 10 pt gives 10 × 600 / 72 = 83.3, so -83. At 96 dpi, 8 pt gives
    // 10.67, so -11. At 120 dpi, 3 pt gives exactly 5.
    struct Case {
        int Ppi;
        int SizePoints;
        int ExpectedHeight;
    };
    // Height = -Size * Ppi / 72 rounded half away from zero.
    for (const Case& c : {Case{96, 8, -11}, Case{96, 10, -13}, Case{96, 9, -12}, Case{600, 10, -83},
                          Case{600, 12, -100}, Case{72, 7, -7}, Case{120, 3, -5}}) {
        TFont f;
        f.SetPixelsPerInch(c.Ppi);
        f.SetSize(c.SizePoints);
        EXPECT_EQ(f.Height(), c.ExpectedHeight) << c.Ppi << " " << c.SizePoints;
        // Size() must round-trip to the requested points even though Height() was rounded.
        EXPECT_EQ(f.Size(), c.SizePoints) << c.Ppi;
    }
    TFont f;
    f.SetHeight(-12);
    f.SetPixelsPerInch(600);
    EXPECT_EQ(f.Height(), -12) << "PixelsPerInch alone never rescales the height";
    // -12 pixels at 600 dpi is 12 × 72 / 600 = 1.44 points, reported as 1.
    EXPECT_EQ(f.Size(), 1);
    // A resolution of zero is rejected with EAssertionFailed rather than dividing by it.
    EXPECT_THROW(f.SetPixelsPerInch(0), EAssertionFailed);
}

TEST(Font, AssignKeepsPointSizeAcrossResolutionsAndNotifiesOnce)
{
    TFont screen = MakeFont("Times New Roman", -13, {fsBold, fsItalic});
    screen.SetColor(Qt::red);
    screen.SetCharset(EASTEUROPE_CHARSET);
    screen.SetPitch(fpVariable);

    TFont printer;
    printer.SetPixelsPerInch(600);
    int changes = 0;
    // Counts OnChange callbacks to see how many notifications one Assign produces.
    printer.SetOnChange([&](TFont&) { ++changes; });
    // -13 px at 96 dpi is 13 × 72 / 96 = 9.75 points, so Size() is 10. Assign then re-derives the
    // height for 600 dpi as 10 × 600 / 72 = 83.3, giving -83.
    printer.Assign(screen);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(printer.PixelsPerInch(), 600);
    EXPECT_EQ(printer.Size(), 10);
    EXPECT_EQ(printer.Height(), -83);
    EXPECT_EQ(printer.Name(), "Times New Roman");
    EXPECT_EQ(printer.Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(printer.Color(), QColor(Qt::red));
    EXPECT_EQ(printer.Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(printer.Pitch(), fpVariable);

    // Assigning the same font again and setting the name it already has must both leave the
    // counter at 1.
    printer.Assign(screen);
    printer.SetName("Times New Roman");
    EXPECT_EQ(changes, 1) << "unchanged values do not notify";

    TFont same;
    same.Assign(screen);
    EXPECT_EQ(same.Height(), -13) << "same resolution copies the height itself";
}

TEST(Font, StyleSetOperations)
{
    // Include/Exclude edit one style in place; + is union, * intersection and - difference. For
    // example, (Bold + Italic) * Italic leaves only Italic.
    TFontStyles s{fsBold};
    s.Include(fsUnderline);
    EXPECT_TRUE(s.Contains(fsBold));
    EXPECT_TRUE(s.Contains(fsUnderline));
    EXPECT_FALSE(s.Contains(fsItalic));
    s.Exclude(fsBold);
    EXPECT_EQ(s, TFontStyles{fsUnderline});
    EXPECT_EQ((TFontStyles{fsBold} + TFontStyles{fsItalic}) * TFontStyles{fsItalic}, TFontStyles{fsItalic});
    EXPECT_TRUE((TFontStyles{fsBold} - TFontStyles{fsBold}).IsEmpty());
}

TEST(Font, UnknownFamiliesFallBackToInstalledFaces)
{
    // Common names map to installed faces. Tahoma and Segoe UI may land on either sans face, and
    // even an unknown name yields some non-empty family.
    EXPECT_EQ(TFont::ResolveFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(TFont::ResolveFamily("Courier New"), "Liberation Mono");
    for (const char* sans : {"Tahoma", "Segoe UI"}) {
        const QString family = TFont::ResolveFamily(sans);
        EXPECT_TRUE(family == "DejaVu Sans" || family == "Liberation Sans") << sans << " -> " << qPrintable(family);
    }
    EXPECT_EQ(TFont::ResolveFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_FALSE(TFont::ResolveFamily("No Such Face 123").isEmpty());
}

TEST(Canvas, StartsWithDeviceResolutionAndDefaults)
{
    TBitmap bmp;
    // The resolution is set before the size, and the canvas and its font both report 120.
    bmp.SetPixelsPerInch(120);
    bmp.SetSize(30, 20);
    TCanvas& c = bmp.Canvas();
    EXPECT_EQ(c.PixelsPerInchX(), 120);
    EXPECT_EQ(c.PixelsPerInchY(), 120);
    EXPECT_EQ(c.SizePixels(), QSize(30, 20));
    EXPECT_EQ(c.Font().PixelsPerInch(), 120);
    EXPECT_EQ(c.Pen().Style(), psSolid);
    EXPECT_EQ(c.Brush().Style(), bsSolid);

    TFont screen = MakeFont("Arial", -16); // 12 points at 96 dpi
    c.SetFont(screen);
    // Arial -16 at 96 dpi is 12 pt; on this 120-dpi canvas that becomes 12 × 120 / 72 = 20 pixels.
    EXPECT_EQ(c.Font().Height(), -20) << "point size maps to the canvas's device";
}

TEST(Canvas, TextOutCoversWhatTextWidthMeasures)
{
    TBitmap bmp;
    bmp.SetSize(700, 120);
    TCanvas& c = bmp.Canvas();
    struct Case {
        TFont Font;
        QString Text;
    };
    const Case cases[] = {
        {MakeFont("Arial", -24), "HHHHHHHHHH"},
        {MakeFont("Times New Roman", -31, {fsBold}), "MINIMUM WAGE IIII"},
        {MakeFont("Courier New", -19, {fsItalic}), "ILLICIT MINIMUM"},
        {MakeFont("Segoe UI", -12), "HIM NIH HIM NIH HIM NIH"},
    };
    for (const Case& k : cases) {
        // Wipes the previous case's text with the canvas's default brush, so InkBounds sees only
        // the run drawn in this pass.
        bmp.Canvas().FillRect(QRect(0, 0, 700, 120));
        c.SetFont(k.Font);
        const int width = c.TextWidth(k.Text);
        const TTextMetric tm = c.TextMetrics();
        c.TextOut(20, 30, k.Text);
        const QRect ink = InkBounds(bmp.Image());
        ASSERT_FALSE(ink.isNull()) << qPrintable(k.Text);
        // The run starts and ends on stems, so ink spans the advance less
        // the side bearings (a few percent of the em at most).
        const int bearing = std::max(2, -k.Font.Height() / 6);
        EXPECT_GE(ink.left(), 20) << qPrintable(k.Text);
        EXPECT_LE(ink.left(), 20 + bearing) << qPrintable(k.Text);
        EXPECT_LE(ink.right(), 20 + width) << qPrintable(k.Text);
        EXPECT_GE(ink.right(), 20 + width - bearing) << qPrintable(k.Text);
        // Top-left corner of the cell at the point: ink stays inside the cell.
        EXPECT_GE(ink.top(), 30) << qPrintable(k.Text);
        // The bottom is strict: the cell occupies rows 30 to 30 + HeightPixels - 1.
        EXPECT_LT(ink.bottom(), 30 + tm.HeightPixels) << qPrintable(k.Text);
        EXPECT_EQ(c.TextHeight(k.Text), tm.HeightPixels);
        EXPECT_EQ(tm.HeightPixels, tm.AscentPixels + tm.DescentPixels);
        EXPECT_GE(tm.ExternalLeadingPixels, 0);
        // Font heights here are negative em sizes, so the cell must be at least as tall as the em.
        EXPECT_GE(tm.HeightPixels, -k.Font.Height());
    }
}

TEST(Canvas, PiecewiseTextLandsWhereTheWholeRunDoes)
{
    // Drawing "AB" at once or "A" then "B" at x + TextWidth("A") must agree.
    TBitmap whole, pieces;
    for (TBitmap* b : {&whole, &pieces}) {
        b->SetSize(400, 60);
        b->Canvas().SetFont(MakeFont("Arial", -20));
    }
    const QString a = "Wellington ", b = "HHH";
    whole.Canvas().TextOut(10, 10, a + b);
    pieces.Canvas().TextOut(10, 10, a);
    // The second piece starts at the first piece's measured advance. The check is that TextWidth
    // equals where the pen would be after drawing a.
    pieces.Canvas().TextOut(10 + pieces.Canvas().TextWidth(a), 10, b);
    const QRect wholeInk = InkBounds(whole.Image()), piecesInk = InkBounds(pieces.Image());
    // Right edges may differ by a pixel from rounding each piece's width; left edges must match
    // exactly.
    EXPECT_NEAR(wholeInk.right(), piecesInk.right(), 1);
    EXPECT_EQ(wholeInk.left(), piecesInk.left());
    EXPECT_NEAR(whole.Canvas().TextWidth(a + b), whole.Canvas().TextWidth(a) + whole.Canvas().TextWidth(b), 1);
}

TEST(Canvas, TextIsDrawnLiterally)
{
    TBitmap bmp;
    bmp.SetSize(400, 60);
    TCanvas& c = bmp.Canvas();
    c.SetFont(MakeFont("Arial", -20));
    EXPECT_GT(c.TextWidth("A&B"), c.TextWidth("AB")) << "an ampersand is a character, not a mnemonic";
    EXPECT_EQ(c.TextWidth("a\tb"), c.TextWidth("a b")) << "a tab is not expanded to a tab stop";
    EXPECT_EQ(c.TextWidth("a\nb"), c.TextWidth("a b")) << "one line, no break";
    c.TextOut(10, 10, "a\nb");
    const QRect ink = InkBounds(bmp.Image());
    // If the newline broke the line, the ink would be taller than one line of text.
    EXPECT_LT(ink.height(), c.TextHeight("a")) << "both letters on one line";
    EXPECT_EQ(c.TextWidth(""), 0);
    // The run starts above and left of the image; the check is only that the call completes
    // without throwing.
    c.TextOut(-5, -5, "clipped nowhere"); // partly outside the device: no error
}

TEST(Canvas, PenStylesDrawTheirPatterns)
{
    TBitmap bmp;
    // Rows sit at y = 10 + 20 × style, so a height of 150 holds styles 0 to 6.
    bmp.SetSize(220, 20 * 7 + 10);
    TCanvas& c = bmp.Canvas();
    int solid = 0;
    for (int style = psSolid; style <= psInsideFrame; ++style) {
        c.Pen().SetStyle(static_cast<TPenStyle>(style));
        c.Pen().SetColor(Qt::black);
        const int y = 10 + 20 * style;
        c.MoveTo(10, y);
        c.LineTo(210, y);
        EXPECT_EQ(c.PenPos(), QPoint(210, y));
        // A 5-pixel band around the row catches the line without touching the rows above and
        // below.
        const int ink = InkCount(bmp.Image(), QRect(0, y - 2, 220, 5));
        switch (style) {
        case psSolid:
        case psInsideFrame:
            // A line from x = 10 to x = 210 inks x = 10 to 209, which is 200 pixels.
            EXPECT_EQ(ink, 200) << "from the start point up to, not including, the end point: " << style;
            // The loop starts at psSolid, so solid is set before any dashed style is compared with
            // it.
            solid = ink;
            break;
        case psClear: EXPECT_EQ(ink, 0); break;
        default:
            // Dashed styles need visible ink but clearly less than the solid line: over 40 pixels
            // and under 90 % of it.
            EXPECT_GT(ink, 40) << style;
            EXPECT_LT(ink, solid * 9 / 10) << style;
        }
    }
    // Each dashed style has its own rhythm.
    auto row = [&](int AStyle) {
        QString bits;
        for (int x = 10; x < 60; ++x)
            bits += bmp.Image().pixel(x, 10 + 20 * AStyle) == qRgb(255, 255, 255) ? '.' : '#';
        return bits;
    };
    EXPECT_NE(row(psDash), row(psDot));
    EXPECT_NE(row(psDashDot), row(psDashDotDot));
    EXPECT_TRUE(row(psDot).startsWith("###...###")) << qPrintable(row(psDot));
}

TEST(Canvas, WidePensAndColours)
{
    TBitmap bmp;
    bmp.SetSize(100, 40);
    TCanvas& c = bmp.Canvas();
    c.Pen().SetWidth(5);
    c.Pen().SetColor(Qt::blue);
    c.MoveTo(10, 20);
    c.LineTo(90, 20);
    // A 5-pixel pen centred on y = 20 covers rows 18 to 22. Row 25 must stay white.
    EXPECT_EQ(bmp.Image().pixel(50, 18), qRgb(0, 0, 255));
    EXPECT_EQ(bmp.Image().pixel(50, 22), qRgb(0, 0, 255));
    EXPECT_EQ(bmp.Image().pixel(50, 25), qRgb(255, 255, 255));
}

TEST(Canvas, FillRectCoversExactlyTheRectangle)
{
    TBitmap bmp;
    bmp.SetSize(50, 50);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(Qt::red);
    c.FillRect(QRect(10, 10, 20, 5));
    // QRect(10, 10, 20, 5) means columns 10 to 29 and rows 10 to 14, with no extra edge pixel.
    EXPECT_EQ(InkBounds(bmp.Image()), QRect(10, 10, 20, 5));
    EXPECT_EQ(bmp.Image().pixel(10, 10), qRgb(255, 0, 0));
    c.Brush().SetStyle(bsClear);
    c.FillRect(QRect(0, 0, 50, 50));
    EXPECT_EQ(InkBounds(bmp.Image()), QRect(10, 10, 20, 5)) << "a clear brush fills nothing";
    c.Brush().SetStyle(bsCross);
    c.FillRect(QRect(0, 30, 50, 20));
    // A cross hatch inks part of the 50 × 20 = 1000 pixels, never none or all.
    const int hatched = InkCount(bmp.Image(), QRect(0, 30, 50, 20));
    EXPECT_GT(hatched, 0);
    EXPECT_LT(hatched, 50 * 20);
}

TEST(Canvas, RectangleOutlinesInsideItsBounds)
{
    TBitmap bmp;
    bmp.SetSize(60, 60);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(Qt::yellow);
    // The default pen outlines in black inside the bounds, and the brush fills the interior.
    c.Rectangle(QRect(10, 10, 20, 15));
    EXPECT_EQ(InkBounds(bmp.Image()), QRect(10, 10, 20, 15));
    EXPECT_EQ(bmp.Image().pixel(10, 10), qRgb(0, 0, 0)) << "outline";
    EXPECT_EQ(bmp.Image().pixel(20, 17), qRgb(255, 255, 0)) << "filled inside";

    c.Pen().SetStyle(psInsideFrame);
    c.Pen().SetWidth(6);
    // The second rectangle starts at 35, 35, and the scan window starts at 32, which excludes the
    // first rectangle ending at 29, 24.
    c.Rectangle(QRect(35, 35, 20, 20));
    EXPECT_EQ(InkBounds(bmp.Image(), QRect(32, 32, 28, 28)), QRect(35, 35, 20, 20))
        << "a wide inside-frame pen stays within the rectangle";
}

TEST(Bitmap, SizeFormatResolutionAndDrawing)
{
    TBitmap src;
    EXPECT_EQ(src.Width(), 0);
    // A bitmap with no pixels still has a canvas that can measure text.
    EXPECT_GT(src.Canvas().TextWidth("measurable before sizing"), 0);
    src.SetPixelFormat(pf24bit);
    src.SetSize(10, 8);
    EXPECT_EQ(src.PixelFormat(), pf24bit);
    src.Canvas().Brush().SetColor(Qt::green);
    src.Canvas().FillRect(QRect(0, 0, 10, 8));
    src.SetSize(20, 8); // keeps what fits, new pixels white
    EXPECT_EQ(src.Image().pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(src.Image().pixel(15, 5), qRgb(255, 255, 255));
    EXPECT_EQ(src.Canvas().Brush().Color(), QColor(Qt::green)) << "the canvas survives a resize";
    src.SetPixelFormat(pf32bit);
    // Changing pixel format keeps the image content.
    EXPECT_EQ(src.Image().pixel(5, 5), qRgb(0, 255, 0));

    TBitmap dst;
    dst.SetSize(100, 100);
    // Draw copies the source at its own size: 10 × 8 pixels at 50, 60.
    dst.Canvas().Draw(50, 60, src);
    EXPECT_EQ(InkBounds(dst.Image()), QRect(50, 60, 10, 8));
    dst.Canvas().Brush().SetColor(Qt::white);
    dst.Canvas().FillRect(QRect(0, 0, 100, 100));
    dst.Canvas().StretchDraw(QRect(0, 0, 40, 16), src);
    // Only the left 10 of src's 20 columns are green. Stretching 20 × 8 into 40 × 16 doubles them
    // to 20 × 16.
    EXPECT_EQ(InkBounds(dst.Image()), QRect(0, 0, 20, 16)) << "the green half, stretched twice";

    // A new resolution reaches the canvas and its font. A negative one raises EAssertionFailed.
    dst.SetPixelsPerInch(300);
    EXPECT_EQ(dst.Canvas().PixelsPerInchX(), 300);
    EXPECT_EQ(dst.Canvas().Font().PixelsPerInch(), 300);
    EXPECT_THROW(dst.SetPixelsPerInch(-1), EAssertionFailed);
}

TEST(Canvas, MeasuringAgreesOnThe600DpiMetafile)
{
    TMetafile mf;
    mf.SetWidth(3000);
    mf.SetHeight(300);
    int widths[3] = {};
    // The heights 100, 83 and 67 are about 12, 10 and 8 points at 600 dpi.
    const TFont fonts[3] = {MakeFont("Arial", -100, {}, 600), MakeFont("Times New Roman", -83, {fsBold}, 600),
                            MakeFont("Courier New", -67, {}, 600)};
    {
        // The canvas lives in its own block, so it is gone before the metafile is drawn.
        TMetafileCanvas c(mf, 600, 600);
        EXPECT_EQ(c.PixelsPerInchY(), 600);
        EXPECT_EQ(c.Font().PixelsPerInch(), 600);
        for (int i = 0; i < 3; ++i) {
            c.SetFont(fonts[i]);
            widths[i] = c.TextWidth("HIM HIM HIM");
            // Runs are 95 pixels apart, which leaves room for the tallest font's capitals before
            // the next row.
            c.TextOut(100, 10 + 95 * i, "HIM HIM HIM");
        }
    }
    // Replayed 1:1 onto a 600-dpi bitmap, each run ends where it was measured to.
    TBitmap bmp;
    bmp.SetPixelsPerInch(600);
    bmp.SetSize(3000, 300);
    bmp.Canvas().Draw(0, 0, mf);
    for (int i = 0; i < 3; ++i) {
        // Scans rows y + 20 to y + 59 of each run, inside its capitals and clear of the
        // neighbouring runs. For i = 0 that is rows 30 to 69.
        const QRect ink = InkBounds(bmp.Image(), QRect(0, 10 + 95 * i + 20, 3000, 40));
        ASSERT_FALSE(ink.isNull()) << i;
        EXPECT_LE(ink.right(), 100 + widths[i]) << i;
        // Allows 12 pixels for the right side bearing of the last stem at these sizes.
        EXPECT_GE(ink.right(), 100 + widths[i] - 12) << i;
    }
    // And on a bitmap of the same resolution the canvas measures the same.
    for (int i = 0; i < 3; ++i) {
        bmp.Canvas().SetFont(fonts[i]);
        // A bitmap at the same resolution must report exactly the widths measured on the metafile
        // canvas.
        EXPECT_EQ(bmp.Canvas().TextWidth("HIM HIM HIM"), widths[i]) << i;
    }
}
