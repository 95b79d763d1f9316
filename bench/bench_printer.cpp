// The page pipeline: one full page (header, 60 lines of text, footer)
// recorded at the printer's resolution and stretched into a 96-dpi bitmap, as
// the preview does for every visible page on every repaint.
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/printer/Printer.h"

#include <benchmark/benchmark.h>

using namespace printvane;

namespace {

// A one-page renderer with nothing to prepare or release. DrawPage writes 60 numbered lines from
// APoint, each one text height below the last.
class TSixtyLines : public TNQXPrintRendererBase {
public:
    void PreparePages(int, int, TCanvas&) override {}
    void FinalizePages() override {}
    int GetPagesCount(TNQXPrintOperationRange) const override { return 1; }
    void DrawPage(TNQXPrintOperationRange, int, const QPoint& APoint, TCanvas& ACanvas) override
    {
        ACanvas.Font().SetName(QStringLiteral("Liberation Sans"));
        ACanvas.Font().SetSize(10);
        // Line spacing is the height of "Ag", which covers ascenders and descenders.
        const int h = ACanvas.TextHeight(QStringLiteral("Ag"));
        for (int i = 0; i < 60; ++i)
            ACanvas.TextOut(APoint.x(), APoint.y() + i * h,
                            QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, 0123456789.").arg(i));
    }
};

void BM_DrawFullPage(benchmark::State& state)
{
    TNQXPrinter printer(nullptr);
    if (!printer.IsSysPrinterValid()) {
        state.SkipWithError("no system printer (./run bench starts the CUPS PDF printer as root)");
        return;
    }
    // Forces 600 dpi through the system printer's device mode. UpdatePrinterInfo with
    // pcPrinterSettings then passes the change to the printer before PreparePages.
    TDeviceMode mode = printer.GetSysPrinter().DeviceMode();
    mode.ResolutionDpi = 600;
    printer.GetSysPrinter().SetDeviceMode(mode);
    printer.UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
    const TStringList header(QStringList{
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 "
                       "[Title]\\par Page [Page] of [PagesCount]\\par}")});
    const TStringList footer(QStringList{QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 "
        "Page [Page] of [PagesCount]\\par}")});
    printer.Header().SetTemplate(&header);
    printer.Footer().SetTemplate(&footer);
    printer.SetTitle(QStringLiteral("Benchmark"));
    TSixtyLines renderer;
    printer.PreparePages(&renderer);
    TBitmap screen;
    // The full page is scaled from device pixels to 96 dpi with integer division. For example,
    // 4960 pixels at 600 dpi gives 4960 × 96 / 600 = 793.
    const int w = printer.PageWidthFullPixels() * 96 / printer.GetSysPrinter().GetDeviceCaps(TDeviceCap::LogPixelsX);
    const int h = printer.PageHeightFullPixels() * 96 / printer.GetSysPrinter().GetDeviceCaps(TDeviceCap::LogPixelsY);
    screen.SetSize(w, h);
    for (auto _ : state)
        printer.DrawPage(orAll, 0, screen.Canvas(), QRect(0, 0, w, h));
    // Read back from the device, so the counter shows the resolution the printer reports after the
    // change.
    state.counters["dpi"] = printer.GetSysPrinter().GetDeviceCaps(TDeviceCap::LogPixelsY);
    // Pairs with PreparePages; it runs after the timed loop.
    printer.FinalizePages();
}
BENCHMARK(BM_DrawFullPage)->Unit(benchmark::kMicrosecond);

} // namespace
