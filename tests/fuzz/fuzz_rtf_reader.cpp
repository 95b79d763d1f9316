// Feeds arbitrary bytes to the rich-text reader, writes what it built and
// reads that back, and pages it with format ranges: no step may crash or hang,
// the second reading must give the text of the first, and paging must cover
// the text in order.
#include "platform/graphics/Canvas.h"
#include "platform/richtext/NQXRichTextControl.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace printvane;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and layout need the application object for the whole run.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArrayView input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TNQXRichTextControl control;
    control.LoadFromBytes(input);
    const QTextDocument& document = control.Document();

    const QByteArray written = TRtfWriter::Write(document);
    QTextDocument reread;
    TRtfReader::ReadRtf(written, reread);
    if (reread.toPlainText() != document.toPlainText()) {
        std::fprintf(stderr, "written RTF reads back with other text\n");
        std::abort();
    }

    // Small pages at 300 dpi, the first drawn on a small image at screen resolution.
    QImage target(4, 4, QImage::Format_RGB32);
    target.setDotsPerMeterX(11811);
    target.setDotsPerMeterY(11811);
    QPainter targetPainter(&target);
    TCanvas device(targetPainter);
    QImage screen(64, 64, QImage::Format_RGB32);
    QPainter screenPainter(&screen);
    TCanvas canvas(screenPainter);
    int position = 0;
    bool first = true;
    while (position < control.TextLength()) {
        TFormatRange range{&canvas, &device, {0, 0, 4000, 2000}, {0, 0, 4000, 2000}, position, -1};
        const int next = control.FormatRange(range, first);
        first = false;
        if (next <= position || range.RectTwips.Bottom < range.RectTwips.Top ||
            range.RectTwips.Bottom > 2000) {
            std::fprintf(stderr, "paging stopped at %d of %d\n", position, control.TextLength());
            std::abort();
        }
        position = next;
    }
    return 0;
}
