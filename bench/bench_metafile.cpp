// Cost of one page picture: recording a dense text page at printer
// resolution and replaying it into a screen-resolution bitmap, as the
// preview does on every repaint.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileCanvas.h"
#include "platform/export/pdf/PdfWriter.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace printvane;

namespace {

constexpr int KDpi = 600;
constexpr int KPageW = 4960; // A4 at 600 dpi
constexpr int KPageH = 7016;
constexpr int KLines = 60;

void RecordDensePage(TMetafile& AMetafile)
{
    AMetafile.Clear();
    AMetafile.SetWidth(KPageW);
    AMetafile.SetHeight(KPageH);
    TMetafileCanvas c(AMetafile, KDpi, KDpi);
    c.Brush().SetColor(Qt::white);
    c.FillRect(QRect(0, 0, KPageW, KPageH));
    c.Font().SetName("Arial");
    c.Font().SetSize(10);
    const int lineH = c.TextHeight("Ag");
    for (int i = 0; i < KLines; ++i) {
        const QString line = QStringLiteral("%1. The quick brown fox jumps over the lazy dog; "
                                            "pack my box with five dozen liquor jugs.")
                                 .arg(i + 1);
        c.TextOut(472, 472 + i * (lineH + 10), line);
    }
}

void BM_RecordDenseTextPage(benchmark::State& AState)
{
    TMetafile mf;
    for (auto _ : AState) {
        RecordDensePage(mf);
        benchmark::DoNotOptimize(mf.Recording());
    }
}
BENCHMARK(BM_RecordDenseTextPage)->Unit(benchmark::kMicrosecond);

void BM_ReplayDenseTextPageInto96DpiBitmap(benchmark::State& AState)
{
    TMetafile mf;
    RecordDensePage(mf);
    TBitmap bmp;
    bmp.SetSize(KPageW * 96 / KDpi, KPageH * 96 / KDpi);
    for (auto _ : AState) {
        bmp.Canvas().StretchDraw(QRect(0, 0, bmp.Width(), bmp.Height()), mf);
        benchmark::DoNotOptimize(bmp.Image().constBits());
    }
}
BENCHMARK(BM_ReplayDenseTextPageInto96DpiBitmap)->Unit(benchmark::kMicrosecond);

void BM_RecordAndReplayDenseTextPage(benchmark::State& AState)
{
    TMetafile mf;
    TBitmap bmp;
    bmp.SetSize(KPageW * 96 / KDpi, KPageH * 96 / KDpi);
    for (auto _ : AState) {
        RecordDensePage(mf);
        bmp.Canvas().StretchDraw(QRect(0, 0, bmp.Width(), bmp.Height()), mf);
        benchmark::DoNotOptimize(bmp.Image().constBits());
    }
}
BENCHMARK(BM_RecordAndReplayDenseTextPage)->Unit(benchmark::kMicrosecond);

} // namespace

// A page of a long PDF: the page's content stream, compressed, with the fonts
// already known to the file (they are written once, at the end).
void BM_WriteDenseTextPageToPdf(benchmark::State& AState)
{
    TMetafile mf;
    RecordDensePage(mf);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPdfWriter writer(buffer);
    writer.AddPage(mf);
    for (auto _ : AState) {
        writer.AddPage(mf);
        buffer.seek(0); // keep the buffer small; the writer only appends
    }
    AState.counters["PagesPerSecond"] = benchmark::Counter(double(AState.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteDenseTextPageToPdf)->Unit(benchmark::kMicrosecond);
