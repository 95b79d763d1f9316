// Reading rich text that holds twenty photographs of 32 megapixels, each in a
// 10-cm frame: the first reading decodes and scales each picture to the
// resolution it prints at; the readings after it (measuring, drawing) share
// what the first one made.
#include "platform/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

using namespace printvane;

namespace {

constexpr int kPictures = 20;

// Different pictures, so none is shared with another.
QByteArray PhotoRtf(int ASeed)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 ";
    for (int i = 0; i < kPictures; ++i) {
        QImage photo(6500, 5000, QImage::Format_RGB32);
        photo.fill(qRgb((ASeed * 37 + i * 11) % 256, i * 12, 200));
        for (int y = 0; y < photo.height(); y += 50)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(255, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "png");
        rtf += "Photo " + QByteArray::number(i + 1) + "\\par {\\pict\\pngblip\\picwgoal5669\\pichgoal4361 " +
               png.toHex() + "}\\par ";
    }
    return rtf + "}";
}

void BM_ReadRtfPhotosFirstTime(benchmark::State& AState)
{
    int seed = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        const QByteArray rtf = PhotoRtf(++seed);
        AState.ResumeTiming();
        QTextDocument document;
        TRtfReader::ReadRtf(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_ReadRtfPhotosFirstTime)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadRtfPhotosAgain(benchmark::State& AState)
{
    const QByteArray rtf = PhotoRtf(1000);
    {
        QTextDocument first;
        TRtfReader::ReadRtf(rtf, first);
    }
    for (auto _ : AState) {
        QTextDocument document;
        TRtfReader::ReadRtf(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_ReadRtfPhotosAgain)->Unit(benchmark::kMillisecond);

} // namespace
