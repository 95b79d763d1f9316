// Page layout at printer resolution: plain text, a large table, and drawing
// single pages onto the recording page canvas. A4 content area at 600 dpi,
// 10-point Liberation Sans.
#include "document/NQXDocTable.h"
#include "document/NQXSimpleDocLayout.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>

#include <memory>
#include <random>

using namespace printvane;

namespace {

// Printer resolution shared by the measuring bitmap and the recording page canvas, so the layout
// and the drawing work at the same pixel scale.
constexpr int kDpi = 600;
// 190 mm at 600 dpi: 190 / 25.4 × 600 ≈ 4488.2, kept as 4488 pixels; the height below is 280 /
// 25.4 × 600 ≈ 6614.2.
constexpr int kContentWidth = 4488;  // 190 mm
constexpr int kContentHeight = 6614; // 280 mm
// Number of lines MakeText produces, and the size it reserves for its list.
constexpr int kTextLines = 200'000;

// 200,000 lines of words, about 10 MB: most lines fit a printed line, one in
// ten is a paragraph that wraps over several.
QStringList MakeText(qint64& ABytes)
{
    static const char* const kWords[] = {"the", "of", "printing", "page", "layout", "a", "margin", "renderer",
                                         "table", "is", "text", "width", "column", "and", "to", "preview",
                                         "header", "footer", "line", "wrap", "document", "in", "part", "cell"};
    // Fixed seed, so every run builds the same text, byte total and page count, and runs stay
    // comparable.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> shortLine(5, 65);
    std::uniform_int_distribution<int> longLine(100, 300);
    std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
    std::uniform_int_distribution<int> tenth(0, 9);
    QStringList lines;
    lines.reserve(kTextLines);
    ABytes = 0;
    for (int i = 0; i < kTextLines; ++i) {
        // One line in ten aims at 100 to 300 characters and the rest at 5 to 65. The target is a
        // minimum, because words are added until the line reaches it.
        const int target = tenth(random) == 0 ? longLine(random) : shortLine(random);
        QString line;
        // The loop stops as soon as the size reaches the target. The last step therefore adds at
        // most a two-character separator and an eight-letter word beyond target − 1, which is
        // target + 9, so 12 extra slots always suffice.
        line.reserve(target + 12);
        while (line.size() < target) {
            if (!line.isEmpty())
                line += (word(random) % 7 == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
            line += QLatin1String(kWords[word(random)]);
        }
        // Drops the unused reserved capacity, so the shared text's memory is close to its real
        // size before the peak-memory benchmark takes its baseline.
        line.squeeze();
        // One byte per character plus two for the line end, as in an ASCII file. For example, a
        // 40-character line adds 42.
        ABytes += line.size() + 2; // ASCII plus CR LF
        lines.append(line);
    }
    return lines;
}

// A 600-dpi measuring canvas, as the printer hands the layout.
struct TPrinterCanvas {
    // The 8 × 8 bitmap only supplies a 600-dpi canvas for measuring text; pages are never drawn
    // into it.
    TBitmap Device;
    TPrinterCanvas()
    {
        Device.SetPixelsPerInch(kDpi);
        Device.SetSize(8, 8);
    }
    TCanvas& Canvas() { return Device.Canvas(); }
};

void SetFont(TNQXTextAreaSettings& ASettings)
{
    ASettings.Font().SetName(QStringLiteral("Liberation Sans"));
    ASettings.Font().SetSize(10);
}

// A document whose only child is one text block holding the generated lines, set to the content
// width; Bytes receives MakeText's file-size estimate.
struct TTextDocument {
    qint64 Bytes = 0;
    TNQXDocument Document;
    TNQXTextBlock* Block = nullptr;

    explicit TTextDocument(TNQXTextAlignment AAlign = laLeft)
    {
        Block = Document.AddChild<TNQXTextBlock>();
        Block->SetLines(MakeText(Bytes));
        Block->SetWidth(kContentWidth);
        SetFont(Block->TextFormat());
        Block->TextFormat().SetAlign(AAlign);
    }
};

// Function-local static, so the text is built once, on first use. Building it stays out of every
// timing, and the plain layout, peak-memory and left-aligned drawing benchmarks all share it.
TTextDocument& SharedText()
{
    static TTextDocument text;
    return text;
}

// Returns the number after AField in /proc/self/status, which that file gives in kB. For example,
// "VmRSS:   123456 kB" gives 123456. Returns -1 when the file cannot be opened or the field is
// absent.
qint64 ProcStatusKb(const char* AField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(AField))
            return line.mid(qstrlen(AField)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// On Linux, writing 5 to clear_refs resets the peak resident size (VmHWM) to the current one, so a
// later peak belongs to this layout alone. Returns false when the write fails.
bool ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A fresh layout each iteration starts with no pages. Construction, SetDocument and PreparePages
// are timed; FinalizePages runs with timing paused.
void BM_PlainTextLayout(benchmark::State& state)
{
    TTextDocument& text = SharedText();
    TPrinterCanvas printer;
    int pages = 0;
    for (auto _ : state) {
        TNQXSimpleDocLayout layout;
        layout.SetDocument(&text.Document);
        layout.PreparePages(kContentWidth, kContentHeight, &printer.Canvas());
        pages = layout.PagesCount();
        state.PauseTiming();
        layout.FinalizePages();
        state.ResumeTiming();
    }
    // Counts the CR LF byte estimate once per iteration, so the rate reads as input bytes laid out
    // per second.
    state.SetBytesProcessed(state.iterations() * text.Bytes);
    state.counters["pages"] = pages;
    state.counters["input_MB"] = double(text.Bytes) / 1e6;
}
BENCHMARK(BM_PlainTextLayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Peak resident memory the layout adds over the text it lays out, per input byte.
void BM_PlainTextLayoutPeakMemory(benchmark::State& state)
{
    TTextDocument& text = SharedText();
    TPrinterCanvas printer;
    // Stays -1 when the reset or either reading fails, so a failed measurement shows as a negative
    // counter.
    double overhead = -1;
    for (auto _ : state) {
        TNQXSimpleDocLayout layout;
        layout.SetDocument(&text.Document);
        state.PauseTiming();
        // The order matters: trim free heap back to the system, then reset the peak, then read
        // VmRSS. That way the peak starts from the trimmed baseline.
        malloc_trim(0);
        const bool reset = ResetPeakMemory();
        const qint64 before = ProcStatusKb("VmRSS:");
        state.ResumeTiming();
        layout.PreparePages(kContentWidth, kContentHeight, &printer.Canvas());
        state.PauseTiming();
        const qint64 peak = ProcStatusKb("VmHWM:");
        if (reset && before > 0 && peak > 0)
            overhead = double(peak - before) * 1024.0 / double(text.Bytes);
        layout.FinalizePages();
        state.ResumeTiming();
    }
    state.counters["overhead_B_per_input_B"] = overhead;
}
// A single iteration, since the counter keeps only the last iteration's reading.
BENCHMARK(BM_PlainTextLayoutPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A table of ARows × ACols cells sharing one default format (10-point font, left and right margins
// of 20). Each cell holds its coordinates, e.g. row 12, column 3 holds "r12 c3".
struct TTableDocument {
    TNQXDocument Document;
    TNQXDocTable* Table = nullptr;

    TTableDocument(int ARows, int ACols)
    {
        Table = Document.AddChild<TNQXDocTable>();
        Table->SetColCount(ACols);
        Table->SetRowCount(ARows);
        SetFont(Table->DefaultCellFormat().TextFormat());
        Table->DefaultCellFormat().Margins().SetLeft(20);
        Table->DefaultCellFormat().Margins().SetRight(20);
        for (int r = 0; r < ARows; ++r)
            for (int c = 0; c < ACols; ++c)
                Table->GetCell(r, c)->Strings().Add(QStringLiteral("r%1 c%2").arg(r).arg(c));
    }
};

TTableDocument& SharedTable()
{
    // Built once, on first use: 10,000 × 8 = 80,000 cells, shared by the table layout and table
    // drawing benchmarks.
    static TTableDocument table(10'000, 8);
    return table;
}

void BM_TableLayout(benchmark::State& state)
{
    TTableDocument& table = SharedTable();
    TPrinterCanvas printer;
    int pages = 0;
    for (auto _ : state) {
        TNQXSimpleDocLayout layout;
        layout.SetDocument(&table.Document);
        layout.PreparePages(kContentWidth, kContentHeight, &printer.Canvas());
        pages = layout.PagesCount();
        state.PauseTiming();
        layout.FinalizePages();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    // Written out by hand; it must match the dimensions given to SharedTable.
    state.counters["cells"] = 10'000 * 8;
}
BENCHMARK(BM_TableLayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Draws page APage of a prepared layout onto a fresh recording page canvas.
void DrawPageBenchmark(benchmark::State& state, TNQXSimpleDocLayout& ALayout, int APage)
{
    // Only DrawPage is timed. The canvas is destroyed before the metafile it was built on, so it
    // never outlives the metafile it records into.
    for (auto _ : state) {
        state.PauseTiming();
        auto metafile = std::make_unique<TMetafile>();
        auto canvas = std::make_unique<TMetafileCanvas>(*metafile, kDpi, kDpi);
        state.ResumeTiming();
        ALayout.DrawPage(APage, QPoint(236, 200), canvas.get());
        state.PauseTiming();
        canvas.reset();
        metafile.reset();
        state.ResumeTiming();
    }
}

// Arg 0 draws the shared left-aligned text, and Arg 1 a justified copy built once as its own
// static. The layout is prepared outside the timed loop.
void BM_DrawTextPage(benchmark::State& state)
{
    static TTextDocument justified(laWidth);
    TTextDocument& text = state.range(0) == 0 ? SharedText() : justified;
    TPrinterCanvas printer;
    TNQXSimpleDocLayout layout;
    layout.SetDocument(&text.Document);
    layout.PreparePages(kContentWidth, kContentHeight, &printer.Canvas());
    // The middle page, e.g. page 2,500 of 5,000.
    const int page = layout.PagesCount() / 2;
    int lines = 0;
    // The document's only child is a text block, so each area's element 0 is cast to one. Its line
    // count is summed into the "lines" counter.
    for (TNQXPageArea* area : layout.GetPage(page)->PageAreas())
        lines += static_cast<TNQXTextBlock*>(area->GetDocElement(0))->Strings().Count();
    DrawPageBenchmark(state, layout, page);
    state.counters["lines"] = lines;
    state.SetLabel(state.range(0) == 0 ? "laLeft" : "laWidth");
}
BENCHMARK(BM_DrawTextPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Both are static, so the table is laid out once, on the first run, and both Args reuse it; the
// printer lives as long as the layout prepared against its canvas.
void BM_DrawTablePage(benchmark::State& state)
{
    static TPrinterCanvas printer;
    static TNQXSimpleDocLayout layout;
    if (!layout.PagesPrepared()) {
        layout.SetDocument(&SharedTable().Document);
        layout.PreparePages(kContentWidth, kContentHeight, &printer.Canvas());
    }
    // Page 1 against the last full page.
    const int page = state.range(0) == 0 ? 0 : layout.PagesCount() - 2;
    DrawPageBenchmark(state, layout, page);
    // Reported 1-based.
    state.counters["page"] = page + 1;
}
BENCHMARK(BM_DrawTablePage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
