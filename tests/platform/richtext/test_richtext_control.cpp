// The hidden rich-text control: loading and saving, text length, and the
// format-range request measuring and drawing on real canvases.
#include "../../support/TestSupport.h"

#include "document/NQXCustomRTFDraw.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/object/Exception.h"
#include "platform/richtext/NQXRichTextControl.h"
#include "platform/object/Strings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <set>

using namespace printvane;

namespace {

// Twips are 1440 per inch: 11906 x 16838 is A4, and 1134 twips is about 2 cm, so the text area
// used below is 9638 x 14570 twips.
constexpr int kA4WidthTwips = 11906;
constexpr int kA4HeightTwips = 16838;
constexpr int kMarginTwips = 1134;

QByteArray ReadFixture(const QString& AName)
{
    QFile file(testsupport::FixturePath(QStringLiteral("rtf/") + AName));
    // An unreadable fixture yields empty bytes, so the test fails on its content rather than
    // stopping here.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A canvas on an image with the given resolution; owns what it paints on.
class TImageCanvas {
public:
    TImageCanvas(QSize ASize, int ADpi) : FImage(ASize, QImage::Format_RGB32)
    {
        // White fill, so the pixel counts in later tests see only what was drawn.
        FImage.fill(Qt::white);
        // QImage keeps its resolution in dots per metre: 600 / 0.0254 = 23622.05, rounded to
        // 23622.
        FImage.setDotsPerMeterX(int(std::lround(ADpi / 0.0254)));
        FImage.setDotsPerMeterY(int(std::lround(ADpi / 0.0254)));
        FPainter = std::make_unique<QPainter>(&FImage);
        FCanvas = std::make_unique<TCanvas>(*FPainter);
    }
    TCanvas& Canvas() { return *FCanvas; }
    // Painting ends when the QPainter goes; the canvas holds a reference to the painter, so it is
    // reset first. Canvas() must not be called after this.
    const QImage& Finish()
    {
        FCanvas.reset();
        FPainter.reset();
        return FImage;
    }

private:
    // Declared in this order so that, on destruction, the canvas goes before the painter and the
    // painter before the image.
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
};

QString TextBetween(TNQXRichTextControl& AControl, int AFirst, int ALast)
{
    QTextCursor cursor(&AControl.Document());
    cursor.setPosition(AFirst);
    cursor.setPosition(ALast, QTextCursor::KeepAnchor);
    // Qt's selectedText returns each paragraph break as U+2029, which later splits and comparisons
    // rely on.
    return cursor.selectedText();
}

// Next is the position after the last placed character, and the following chunk's First;
// HeightTwips is the rectangle's height after FormatRange trimmed it to the lines placed.
struct TChunk {
    int First;
    int Next;
    int HeightTwips;
};

// Pages the whole text into equal rectangles, as the text renderer does.
std::vector<TChunk> Page(TNQXRichTextControl& AControl, TCanvas& ADevice, int AWidthTwips, int AHeightTwips)
{
    std::vector<TChunk> chunks;
    // The format cache is released before and after, so each paging starts fresh and leaves
    // nothing cached.
    AControl.ReleaseFormatCache();
    int position = 0;
    while (position < AControl.TextLength()) {
        TFormatRange range;
        range.Canvas = &ADevice;
        range.TargetDevice = &ADevice;
        range.RectTwips = {0, 0, AWidthTwips, AHeightTwips};
        range.PageRectTwips = range.RectTwips;
        range.FirstChar = position;
        // A LastChar of -1 runs to the end of the text.
        range.LastChar = -1;
        // With false, FormatRange only measures: it returns the next position and writes back the
        // rectangle it used.
        const int next = AControl.FormatRange(range, false);
        // A result that does not advance ends the loop, so paging cannot spin forever; the chunks
        // then fall short of TextLength and the tests below fail.
        if (next <= position)
            break;
        chunks.push_back({position, next, range.RectTwips.Height()});
        position = next;
    }
    AControl.ReleaseFormatCache();
    return chunks;
}

} // namespace

TEST(RichTextControl, TextLengthCountsParagraphBreaks)
{
    TNQXRichTextControl control;
    control.LoadFromBytes("abc\r\ndef");
    // The CR LF pair counts as one break: 3 + 1 + 3 = 7, and the plain text shows it as a single
    // newline.
    EXPECT_EQ(control.TextLength(), 7);
    EXPECT_EQ(control.PlainText(), QStringLiteral("abc\ndef"));
    control.LoadFromBytes("{\\rtf1 abc\\par de\\line f\\par}");
    // abc (3) + par (1) + de (2) + line (1) + f (1) = 8: the final \par adds nothing.
    EXPECT_EQ(control.TextLength(), 8);
    control.LoadFromBytes("");
    EXPECT_EQ(control.TextLength(), 0);
}

TEST(RichTextControl, StreamsAndLines)
{
    TNQXRichTextControl source;
    source.LoadFromBytes(ReadFixture(QStringLiteral("formatting.rtf")));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    source.SaveToStream(stream);
    const QByteArray bytes = stream.data();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    // The explicit length of 4 keeps the trailing NUL, which a plain literal would drop.
    EXPECT_TRUE(bytes.endsWith(QByteArray("}\r\n\0", 4)));

    // Saving left the buffer at its end, so it is rewound before reading.
    stream.seek(0);
    TNQXRichTextControl fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(fromStream.PlainText(), source.PlainText());

    TStringList lines;
    source.SaveLines(lines);
    EXPECT_GT(lines.Count(), 3);
    EXPECT_TRUE(lines.Get(0).startsWith(QStringLiteral("{\\rtf1")));
    TNQXRichTextControl fromLines;
    fromLines.LoadLines(lines);
    EXPECT_EQ(fromLines.PlainText(), source.PlainText());
    // The lines round trip reproduces the saved bytes exactly, not just the text.
    EXPECT_EQ(fromLines.SaveToBytes(), bytes);

    TStringList plain;
    plain.Add(QStringLiteral("Hello"));
    plain.Add(QStringLiteral("Wörld"));
    // Lines without an RTF header load as plain text, one paragraph per line.
    fromLines.LoadLines(plain);
    EXPECT_EQ(fromLines.PlainText(), QStringLiteral("Hello\nWörld"));

    // Non-8-bit characters typed into RTF lines still read as themselves.
    TStringList handMade;
    handMade.Add(QStringLiteral("{\\rtf1 Ж\\'e9}"));
    fromLines.LoadLines(handMade);
    EXPECT_EQ(fromLines.PlainText(), QStringLiteral("Жé"));

    QBuffer closed;
    // The buffer was never opened, so loading from it throws EInOutError.
    EXPECT_THROW(fromLines.LoadFromStream(closed), EInOutError);
}

TEST(RichTextControl, PagingMultipageAtPrinterResolution)
{
    TNQXRichTextControl control;
    control.LoadFromBytes(ReadFixture(QStringLiteral("multipage.rtf")));
    ASSERT_GT(control.TextLength(), 1000);
    // Measuring depends only on the device's resolution, so an 8 x 8 image at 600 dpi serves as
    // the printer.
    TImageCanvas printer(QSize(8, 8), 600);
    const int width = kA4WidthTwips - 2 * kMarginTwips;
    const int height = kA4HeightTwips - 2 * kMarginTwips;
    const std::vector<TChunk> chunks = Page(control, printer.Canvas(), width, height);

    ASSERT_GE(chunks.size(), 3u);
    int expected = 0;
    QString joined;
    for (const TChunk& chunk : chunks) {
        // The chunks are contiguous: each one starts where the one before it ended.
        EXPECT_EQ(chunk.First, expected);
        EXPECT_GT(chunk.Next, chunk.First);
        EXPECT_GT(chunk.HeightTwips, 0);
        EXPECT_LE(chunk.HeightTwips, height);
        joined += TextBetween(control, chunk.First, chunk.Next);
        expected = chunk.Next;
    }
    EXPECT_EQ(expected, control.TextLength());
    QTextCursor all(&control.Document());
    all.select(QTextCursor::Document);
    // The joined chunks equal the whole document, so paging neither loses nor repeats text.
    EXPECT_EQ(joined, all.selectedText());
    // Every page but the last is nearly full: a page loses less than two lines.
    for (size_t i = 0; i + 1 < chunks.size(); ++i)
        EXPECT_GT(chunks[i].HeightTwips, height - 2 * 400) << i;

    // Rendering draws what measuring measured, and says so.
    TMetafile metafile;
    {
        TMetafileCanvas canvas(metafile, 600, 600);
        for (const TChunk& chunk : chunks) {
            // The metafile is drawn on while the 600-dpi image stays the target device, so line
            // breaks match the measuring pass.
            TFormatRange range{&canvas, &printer.Canvas(), {0, 0, width, height}, {0, 0, width, height},
                               chunk.First, -1};
            EXPECT_EQ(control.FormatRange(range, true), chunk.Next);
            EXPECT_EQ(range.RectTwips.Height(), chunk.HeightTwips);
        }
    }
    EXPECT_FALSE(metafile.Empty());
}

TEST(RichTextControl, RenderedChunkInWmfShowsItsWords)
{
    if (!testsupport::HaveTool(QStringLiteral("wmf2svg")))
        GTEST_SKIP() << "wmf2svg is not installed";
    TNQXRichTextControl control;
    control.LoadFromBytes(ReadFixture(QStringLiteral("multipage.rtf")));
    TImageCanvas printer(QSize(8, 8), 600);
    const int width = kA4WidthTwips - 2 * kMarginTwips;
    const int height = kA4HeightTwips - 2 * kMarginTwips;
    const std::vector<TChunk> chunks = Page(control, printer.Canvas(), width, height);
    ASSERT_GE(chunks.size(), 2u);
    const TChunk second = chunks[1];

    TMetafile metafile;
    // The metafile size in pixels at 600 dpi: 9638 * 600 / 1440 = 4015 and 14570 * 600 / 1440 =
    // 6070 after truncation.
    metafile.SetWidth(width * 600 / 1440);
    metafile.SetHeight(height * 600 / 1440);
    {
        TMetafileCanvas canvas(metafile, 600, 600);
        // Here the metafile canvas is its own target device, and the range ends explicitly at the
        // chunk's end.
        TFormatRange range{&canvas, &canvas, {0, 0, width, height}, {0, 0, width, height}, second.First, second.Next};
        EXPECT_EQ(control.FormatRange(range, true), second.Next);
    }
    QTemporaryDir dir;
    const QString wmf = dir.filePath(QStringLiteral("chunk.wmf"));
    const QString svg = dir.filePath(QStringLiteral("chunk.svg"));
    metafile.SaveToFile(wmf);
    int exitCode = 0;
    testsupport::RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, wmf}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // wmf2svg may give every glyph its own text element: join them in order.
    QString drawn;
    const QString svgText = QString::fromUtf8(file.readAll());
    // The text of each text element is captured and joined without spaces, so words are found as
    // substrings.
    static const QRegularExpression textElement(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    for (auto it = textElement.globalMatch(svgText); it.hasNext();)
        drawn += it.next().captured(1).trimmed();

    // Splitting on whitespace, U+2029 and full stops leaves bare words to look for in the drawing.
    const QStringList words = TextBetween(control, second.First, second.Next)
                                  .split(QRegularExpression(QStringLiteral("[\\s\u2029.]+")), Qt::SkipEmptyParts);
    ASSERT_GT(words.size(), 50);
    // The first, middle and last words together cover both ends of the chunk and its body.
    for (const QString& word : {words.first(), words[words.size() / 2], words.last()})
        EXPECT_TRUE(drawn.contains(word)) << word.toStdString();
}

TEST(RichTextControl, DrawsAtTheRectangleAndNowhereElse)
{
    TNQXRichTextControl control;
    control.LoadFromBytes(ReadFixture(QStringLiteral("formatting.rtf")));
    TImageCanvas screen(QSize(800, 600), 96);
    // Left 1 inch, top 0.5 inch, 4 inches wide, 2 inches high.
    const TNQXRect rect{1440, 720, 1440 + 4 * 1440, 720 + 2 * 1440};
    TFormatRange measure{&screen.Canvas(), &screen.Canvas(), rect, rect, 0, -1};
    const int next = control.FormatRange(measure, false);
    EXPECT_GT(next, 0);
    // The fixture overflows the two-inch rectangle, so the range ends before the end of the text.
    EXPECT_LT(next, control.TextLength());
    TFormatRange render{&screen.Canvas(), &screen.Canvas(), rect, rect, 0, -1};
    EXPECT_EQ(control.FormatRange(render, true), next);
    // Rendering writes back the same trimmed rectangle as measuring.
    EXPECT_EQ(render.RectTwips, measure.RectTwips);
    const QImage image = screen.Finish();

    // At 96 dpi, 1440 twips is 96 pixels: left 96, top 720 / 15 = 48, width 384. The height is the
    // measured one plus a pixel for rounding; for example, 2000 twips gives 133 + 1.
    const QRect drawnArea(96, 48, 4 * 96, measure.RectTwips.Height() * 96 / 1440 + 1);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (drawnArea.contains(x, y) ? inside : outside)++;
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST(RichTextControl, RangeRules)
{
    TImageCanvas device(QSize(8, 8), 600);
    TNQXRichTextControl control;
    auto measure = [&](int AFirst, int ALast, TNQXRect ARect = {0, 0, 9000, 14000}) {
        // No target device is given; measuring with only a canvas still works.
        TFormatRange range{&device.Canvas(), nullptr, ARect, ARect, AFirst, ALast};
        const int next = control.FormatRange(range, false);
        return std::make_pair(next, range.RectTwips);
    };

    // A page break ends the range even with room to spare.
    control.LoadFromBytes("{\\rtf1 one\\par two\\page three\\par four}");
    // The \page ends the first range exactly where "three" starts, although the rectangle has room
    // for more.
    const int three = control.PlainText().indexOf(QStringLiteral("three"));
    EXPECT_EQ(measure(0, -1).first, three);
    EXPECT_EQ(measure(three, -1).first, control.TextLength());

    // The range's end is kept; the bottom is that of the lines placed.
    EXPECT_EQ(measure(0, 2).first, 2);
    // The returned rectangle shrinks to the one line placed.
    const auto oneLine = measure(0, 2).second;
    EXPECT_GT(oneLine.Height(), 200);  // a 12-point line
    EXPECT_LT(oneLine.Height(), 400);
    // An empty range places nothing and leaves a rectangle of zero height.
    EXPECT_EQ(measure(5, 5).first, 5);
    EXPECT_EQ(measure(5, 5).second.Height(), 0);
    // Starting at the end returns the end.
    EXPECT_EQ(measure(control.TextLength(), -1).first, control.TextLength());

    // A line taller than the rectangle is placed and cut, so paging progresses.
    const auto tiny = measure(0, -1, {100, 100, 9100, 110});
    EXPECT_GT(tiny.first, 0);
    // The bottom stays at the rectangle's bottom rather than the line's.
    EXPECT_EQ(tiny.second.Bottom, 110);

    // Releasing the cache changes nothing measured.
    const auto before = measure(0, -1, {0, 0, 3000, 1000});
    control.ReleaseFormatCache();
    EXPECT_EQ(measure(0, -1, {0, 0, 3000, 1000}), before);
    // Narrower rectangles hold fewer characters.
    control.LoadFromBytes(ReadFixture(QStringLiteral("multipage.rtf")));
    // The long fixture fills both rectangles, so the narrower one's count of characters is
    // smaller.
    EXPECT_LT(measure(0, -1, {0, 0, 3000, 3000}).first, measure(0, -1, {0, 0, 6000, 3000}).first);

    TFormatRange noDevice;
    // A default TFormatRange has no canvas, and FormatRange throws.
    EXPECT_THROW(control.FormatRange(noDevice, false), Exception);
}

TEST(RichTextControl, TableRowsAreNotSplit)
{
    TNQXRichTextControl control;
    control.LoadFromBytes(ReadFixture(QStringLiteral("table.rtf")));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : control.Document().rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    std::set<int> rowStarts;
    for (int r = 0; r < table->rows(); ++r)
        rowStarts.insert(table->cellAt(r, 0).firstCursorPosition().block().position());

    TImageCanvas device(QSize(8, 8), 300);
    // Pages 1200 twips high, less than an inch, force several breaks through the table.
    const std::vector<TChunk> chunks = Page(control, device.Canvas(), 6000, 1200);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.back().Next, control.TextLength());
    for (const TChunk& chunk : chunks) {
        EXPECT_LE(chunk.HeightTwips, 1200);
        // A chunk ending inside the table must end at a row's start, so no row is split across two
        // pages.
        const bool inTable = chunk.Next > table->firstPosition() && chunk.Next <= table->lastPosition();
        if (inTable) {
            EXPECT_TRUE(rowStarts.count(chunk.Next)) << chunk.Next;
        }
    }
}

// A table whose columns, shared out, would be narrower than a letter runs
// past the page: said once for the document; tables that fit say nothing.
TEST(RichTextControl, TableWiderThanThePageIsSaidOnce)
{
    // The cells' right edges fall every 100 twips: 300 columns span 30000 twips against a
    // 9000-twip page, and shared out they get 30 twips each.
    const auto table = [](int AColumns) {
        QByteArray rtf = "{\\rtf1\\ansi\\trowd";
        for (int c = 1; c <= AColumns; ++c)
            rtf += "\\cellx" + QByteArray::number(c * 100);
        rtf += ' ';
        for (int c = 0; c < AColumns; ++c)
            rtf += "\\intbl c" + QByteArray::number(c) + "\\cell ";
        return rtf + "\\row}";
    };
    TImageCanvas device(QSize(8, 8), 300);
    // Each call builds a fresh control and returns the warnings given while paging it.
    const auto warnings = [&](const QByteArray& ARtf) {
        TNQXRichTextControl control;
        control.LoadFromBytes(ARtf);
        return testsupport::WarningsOf([&] { Page(control, device.Canvas(), 9000, 14000); });
    };
    const QStringList first = warnings(table(300));
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0], QStringLiteral("rich text: 1 table wider than the page even with its columns a letter wide, "
                                       "cut at the page's right edge"));
    // A second control with the same table says nothing: the warning is not repeated across loads.
    EXPECT_TRUE(warnings(table(300)).isEmpty());
    // 20 columns shared out get 450 twips each.
    EXPECT_TRUE(warnings(table(20)).isEmpty()); // 20 columns share the width
    EXPECT_TRUE(warnings(ReadFixture(QStringLiteral("table.rtf"))).isEmpty());
}

TEST(RichTextControl, HostInterface)
{
    TNQXStandardRTFDraw factory;
    QObject host;
    // The same QObject is passed as both arguments.
    const std::shared_ptr<INQXRTFControl> control = factory.CreateRTFControl(&host, &host);
    ASSERT_NE(control, nullptr);
    TStringList lines;
    lines.Add(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\pard\\qc\\f0\\fs16 [Title]\\par"));
    lines.Add(QStringLiteral("Page [Page] of [PagesCount]\\par"));
    lines.Add(QStringLiteral("}"));
    control->LoadStrings(lines);
    ASSERT_NE(control->GetHandle(), nullptr);
    // The interface's text length agrees with the underlying control.
    EXPECT_EQ(control->GetTextLength(), control->GetHandle()->TextLength());
    // The bracketed placeholders are loaded as literal text.
    EXPECT_EQ(control->GetHandle()->PlainText(), QStringLiteral("[Title]\nPage [Page] of [PagesCount]"));
}

namespace {

// Dark runs along the middle row of what a one-row table of two empty cells
// draws at 96 dpi: each run is a vertical border line crossed. Their widths
// and the colour of the darkest pixel come back too.
struct TBorderScan {
    std::vector<int> RunWidths;
    QColor Darkest;
};

// Two cells 1440 twips wide share one definition. Colour 1 is black and colour 2 is red in the
// colour table.
TBorderScan ScanTableBorders(const QByteArray& ACellDefinition)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                           "\\trowd" + ACellDefinition + "\\cellx1440" + ACellDefinition + "\\cellx2880"
                           "\\pard\\intbl\\cell\\pard\\intbl\\cell\\row}";
    TNQXRichTextControl control;
    control.LoadFromBytes(rtf);
    TImageCanvas screen(QSize(400, 100), 96);
    // The table starts half an inch in, 48 pixels at 96 dpi; it ends at 3600 twips (240 pixels),
    // so no run reaches the image's right edge, where an open run would go unrecorded.
    const TNQXRect rect{720, 720, 720 + 6000, 720 + 1440};
    TFormatRange render{&screen.Canvas(), &screen.Canvas(), rect, rect, 0, -1};
    control.FormatRange(render, true);
    const QImage image = screen.Finish();
    // The middle of the measured rectangle in pixels; for example, top 720 and bottom 1000 give
    // 860 * 96 / 1440 = 57.
    const int y = (render.RectTwips.Top + render.RectTwips.Bottom) / 2 * 96 / 1440;
    TBorderScan scan;
    int darkest = 255;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        // A threshold of 200 still counts thin, anti-aliased and red lines as dark.
        const bool dark = qGray(pixel) < 200;
        if (dark) {
            ++run;
            if (qGray(pixel) < darkest) {
                darkest = qGray(pixel);
                scan.Darkest = QColor(pixel);
            }
        } else if (run > 0) {
            scan.RunWidths.push_back(run);
            run = 0;
        }
    }
    return scan;
}

} // namespace

TEST(RichTextControl, CellBordersAsWritten)
{
    const QByteArray all = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
    // All four sides on both cells give three runs: left, shared middle and right. Left sides only
    // give two. Double lines give two runs per border: 3 * 2 = 6.
    const struct {
        const char* Name;
        QByteArray Definition;
        size_t Lines;
    } cases[] = {
        {"no border words", "", 0},
        {"brdrnone", "\\clbrdrt\\brdrnone\\clbrdrl\\brdrnone\\clbrdrb\\brdrnone\\clbrdrr\\brdrnone", 0},
        {"row borders only", "\\trbrdrl\\brdrs\\trbrdrr\\brdrs", 0},
        {"left sides only", "\\clbrdrl\\brdrs", 2},
        {"single", all, 3},
        {"double", "\\clbrdrl\\brdrdb\\clbrdrr\\brdrdb", 6},
    };
    for (const auto& c : cases) {
        const TBorderScan scan = ScanTableBorders(c.Definition);
        EXPECT_EQ(scan.RunWidths.size(), c.Lines) << c.Name;
    }

    // \brdrw10 is 10 twips, under a pixel at 96 dpi, while 90 twips is 6 pixels.
    const TBorderScan thin = ScanTableBorders(all + "\\brdrw10");
    const TBorderScan thick = ScanTableBorders("\\clbrdrl\\brdrs\\brdrw90\\clbrdrr\\brdrs\\brdrw90");
    ASSERT_EQ(thin.RunWidths.size(), 3u);
    ASSERT_EQ(thick.RunWidths.size(), 3u);
    // Run 1 is the border shared by the two cells.
    EXPECT_LE(thin.RunWidths[1], 2);
    EXPECT_GE(thick.RunWidths[1], 5); // 90 twips are 6 pixels at 96 dpi

    // \brdrcf2 picks colour table entry 2, the red one.
    const TBorderScan red = ScanTableBorders("\\clbrdrl\\brdrs\\brdrcf2\\clbrdrr\\brdrs\\brdrcf2");
    ASSERT_EQ(red.RunWidths.size(), 3u);
    EXPECT_GT(red.Darkest.red(), 200);
    EXPECT_LT(red.Darkest.green(), 80);
    const TBorderScan black = ScanTableBorders(all);
    EXPECT_LT(black.Darkest.red(), 80);

    // Shading fills the cell and draws no line of its own.
    const TBorderScan shaded = ScanTableBorders("\\clcbpat1");
    EXPECT_EQ(shaded.RunWidths.size(), 1u);
    ASSERT_FALSE(shaded.RunWidths.empty());
    EXPECT_GE(shaded.RunWidths[0], 2 * 1440 * 96 / 1440 - 2); // both cells, black
}

namespace {

// What a tab leader draws between "A" at the left margin and "B" at a stop
// at 4000 twips, on a 192-dpi image: the dark pixels in the gap, and per
// pixel row of the gap its dark runs.
struct TLeaderScan {
    // Counts are taken over the gap's pixel rows only.
    int DarkPixels = 0;
    int MostRunsInARow = 0;
    int LongestRun = 0;
    int RowsWithALongRun = 0; // rows whose longest run spans half the gap
    int Strokes = 0;          // groups of such rows, one above the other
};

TLeaderScan ScanLeader(const QByteArray& ALeaderWord)
{
    TNQXRichTextControl control;
    // "A" sits at the left margin, and the tab jumps to the stop at 4000 twips where "B" starts.
    control.LoadFromBytes("{\\rtf1\\ansi\\fs24\\pard" + ALeaderWord + "\\tx4000 A\\tab B\\par}");
    constexpr int kDpi = 192;
    TImageCanvas screen(QSize(800, 120), kDpi);
    const TNQXRect rect{0, 0, 9000, 1440};
    TFormatRange render{&screen.Canvas(), &screen.Canvas(), rect, rect, 0, -1};
    control.FormatRange(render, true);
    const QImage image = screen.Finish();
    // From well after "A" to well before "B".
    const int left = 600 * kDpi / 1440;
    const int right = 3800 * kDpi / 1440;
    const int bottom = render.RectTwips.Bottom * kDpi / 1440;
    TLeaderScan scan;
    bool previousLong = false;
    for (int y = 0; y < bottom; ++y) {
        int runs = 0;
        int run = 0;
        int longest = 0;
        // The extra step past right is never dark, so a run reaching the gap's end is closed and
        // counted.
        for (int x = left; x <= right + 1; ++x) {
            const bool dark = x <= right && qGray(image.pixel(x, y)) < 160;
            if (dark) {
                ++scan.DarkPixels;
                ++run;
            } else if (run > 0) {
                ++runs;
                longest = std::max(longest, run);
                run = 0;
            }
        }
        scan.MostRunsInARow = std::max(scan.MostRunsInARow, runs);
        scan.LongestRun = std::max(scan.LongestRun, longest);
        // A row is long when its longest run exceeds half the gap (213 pixels).
        const bool longRow = longest > (right - left) / 2;
        if (longRow)
            ++scan.RowsWithALongRun;
        // A stroke begins at each long row whose row above is not long.
        if (longRow && !previousLong)
            ++scan.Strokes;
        previousLong = longRow;
    }
    return scan;
}

} // namespace

TEST(RichTextControl, TabLeadersFillTheGap)
{
    // The same gap as ScanLeader's: 3200 * 192 / 1440 = 426 pixels.
    const int gap = (3800 - 600) * 192 / 1440;
    const TLeaderScan none = ScanLeader("");
    EXPECT_EQ(none.DarkPixels, 0);

    const TLeaderScan dots = ScanLeader("\\tldot");
    // Dots make many short runs, at most 4 pixels each.
    EXPECT_GE(dots.MostRunsInARow, 20);
    EXPECT_LE(dots.LongestRun, 4);

    const TLeaderScan hyphens = ScanLeader("\\tlhyph");
    EXPECT_GE(hyphens.MostRunsInARow, 10);
    EXPECT_GT(hyphens.LongestRun, dots.LongestRun);
    // Hyphens are longer than dots but under a quarter of the gap, 106 pixels.
    EXPECT_LT(hyphens.LongestRun, gap / 4);

    const TLeaderScan underline = ScanLeader("\\tlul");
    const TLeaderScan thick = ScanLeader("\\tlth");
    const TLeaderScan equals = ScanLeader("\\tleq");
    for (const TLeaderScan* line : {&underline, &thick, &equals}) {
        // Line leaders run unbroken across more than 90 percent of the gap (383 pixels) as a
        // single run.
        EXPECT_GT(line->LongestRun, gap * 9 / 10);
        EXPECT_EQ(line->MostRunsInARow, 1);
    }
    EXPECT_EQ(underline.Strokes, 1);
    EXPECT_EQ(thick.Strokes, 1);
    // The thick line covers more rows than the underline, while equals makes two separate strokes.
    EXPECT_GT(thick.RowsWithALongRun, underline.RowsWithALongRun);
    EXPECT_EQ(equals.Strokes, 2);
}
