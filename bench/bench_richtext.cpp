// Loading and paging a 1 MB RTF document: the office suite's multipage sample
// with its body repeated, paged into A4 text areas at 600 dpi as the text
// renderer does.
#include "platform/graphics/Canvas.h"
#include "platform/richtext/NQXRichTextControl.h"
#include "platform/richtext/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace printvane;

namespace {

// Builds at least 1 MiB of RTF. The head before the first \pard is kept once, and the body (from
// that \pard up to the last closing brace) is repeated, each copy ending in \par. The result is
// empty when the fixture is missing or has no such body.
QByteArray MegabyteRtf()
{
    QFile file(QStringLiteral(PRINTVANE_FIXTURES "/rtf/multipage.rtf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray sample = file.readAll();
    // The body runs from the first \pard to the final closing brace.
    const qsizetype bodyStart = sample.indexOf("\\pard");
    // The body excludes the final closing brace, so copies stay inside the document group and one
    // brace is added at the end.
    const qsizetype bodyEnd = sample.lastIndexOf('}');
    if (bodyStart < 0 || bodyEnd <= bodyStart)
        return {};
    const QByteArray head = sample.left(bodyStart);
    const QByteArray body = sample.mid(bodyStart, bodyEnd - bodyStart) + "\\par ";
    QByteArray rtf = head;
    // Stops at the first size of at least 1024 × 1024 bytes, so the result can overshoot by up to
    // one body.
    while (rtf.size() < 1024 * 1024)
        rtf += body;
    rtf += '}';
    return rtf;
}

const QByteArray& Document()
{
    // Read and built once, then shared by all three benchmarks.
    static const QByteArray rtf = MegabyteRtf();
    return rtf;
}

int PageAll(TNQXRichTextControl& AControl, TCanvas& ADevice)
{
    // A4 less two equal margins per axis: 11906 − 2 × 1134 = 9638 by 16838 − 2 × 1134 = 14570.
    const TNQXRect area{0, 0, 11906 - 2 * 1134, 16838 - 2 * 1134};
    // Releasing the cache before and after makes each pass start without cached formatting and
    // leave none behind.
    AControl.ReleaseFormatCache();
    int pages = 0;
    int position = 0;
    while (position < AControl.TextLength()) {
        TFormatRange range{&ADevice, &ADevice, area, area, position, -1};
        // Each call lays out one page starting at position and returns the position where the next
        // page starts. A result that does not move forward ends the loop, so paging cannot spin
        // forever.
        const int next = AControl.FormatRange(range, false);
        if (next <= position)
            break;
        position = next;
        ++pages;
    }
    AControl.ReleaseFormatCache();
    return pages;
}

void BM_LoadRtf1MB(benchmark::State& AState)
{
    const QByteArray& rtf = Document();
    for (auto _ : AState) {
        TNQXRichTextControl control;
        control.LoadFromBytes(rtf);
        benchmark::DoNotOptimize(control.TextLength());
    }
    AState.SetBytesProcessed(AState.iterations() * rtf.size());
    AState.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_LoadRtf1MB)->Unit(benchmark::kMillisecond);

void BM_LoadAndPageRtf1MB(benchmark::State& AState)
{
    const QByteArray& rtf = Document();
    QImage printer(8, 8, QImage::Format_RGB32);
    // 600 dpi is 600 / 0.0254 ≈ 23622 dots per metre, so paging measures at printer resolution
    // through a painter on an 8 × 8 image.
    printer.setDotsPerMeterX(int(std::lround(600 / 0.0254)));
    printer.setDotsPerMeterY(int(std::lround(600 / 0.0254)));
    QPainter painter(&printer);
    TCanvas device(painter);
    int pages = 0;
    for (auto _ : AState) {
        TNQXRichTextControl control;
        control.LoadFromBytes(rtf);
        pages = PageAll(control, device);
    }
    AState.SetBytesProcessed(AState.iterations() * rtf.size());
    AState.counters["pages"] = pages;
}
BENCHMARK(BM_LoadAndPageRtf1MB)->Unit(benchmark::kMillisecond);

void BM_WriteRtf1MB(benchmark::State& AState)
{
    TNQXRichTextControl control;
    control.LoadFromBytes(Document());
    qsizetype written = 0;
    for (auto _ : AState) {
        // Writes the same loaded document each time; its size becomes the bytes-per-second figure.
        written = TRtfWriter::Write(control.Document()).size();
        benchmark::DoNotOptimize(written);
    }
    AState.SetBytesProcessed(AState.iterations() * written);
}
BENCHMARK(BM_WriteRtf1MB)->Unit(benchmark::kMillisecond);

} // namespace
