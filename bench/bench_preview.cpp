// One repaint of the preview panel: every visible page re-recorded by the
// printer and stretched into the panel's off-screen image. Whole-page mode
// (one page) and the 3 x 2 grid (six pages), for a dense text document and a
// 10,000-row table. Needs the CUPS printer (./run bench starts it as root).
#include "engine/NQXPrinter.h"
#include "platform/widgets/StringGrid.h"
#include "platform/object/Strings.h"
#include "preview/NQXPrintPreviewPanel.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QTableWidgetItem>

#include <benchmark/benchmark.h>

#include <memory>

using namespace printvane;

namespace {

enum TContent { ctText, ctTable };

std::unique_ptr<TNQXCustomPrintTask> MakeTask(TContent AContent, std::unique_ptr<TStringGrid>& AGrid)
{
    if (AContent == ctText) {
        auto task = std::make_unique<TNQXStringsPrintTask>(nullptr);
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("%1. The quick brown fox jumps over the lazy dog; pack my box with five dozen "
                                    "liquor jugs, sphinx of black quartz, judge my vow.")
                         .arg(i + 1);
        const TStringList source(lines);
        task->SetLines(&source);
        return task;
    }
    AGrid = std::make_unique<TStringGrid>();
    AGrid->SetColCount(6);
    AGrid->SetRowCount(10001);
    // Items go in through the table itself: the grid restyles every cell on
    // each SetCell, which would make filling 60,000 cells quadratic.
    for (int r = 0; r < AGrid->RowCount(); ++r)
        for (int c = 0; c < AGrid->ColCount(); ++c)
            AGrid->setItem(r, c, new QTableWidgetItem(r == 0 ? QStringLiteral("Column %1").arg(c)
                                                             : QStringLiteral("R%1 C%2").arg(r).arg(c)));
    AGrid->SetFixedRows(0);
    AGrid->SetFixedRows(1);
    auto task = std::make_unique<TNQXStringGridPrintTask>(nullptr);
    task->SetGrid(AGrid.get());
    return task;
}

void BM_PanelRepaint(benchmark::State& state)
{
    const auto content = static_cast<TContent>(state.range(0));
    const auto mode = static_cast<TNQXPrintPreviewMode>(state.range(1));
    TNQXPrinter printer(nullptr);
    if (!printer.IsSysPrinterValid()) {
        state.SkipWithError("no system printer (./run bench starts the CUPS PDF printer as root)");
        return;
    }
    std::unique_ptr<TStringGrid> grid;
    std::unique_ptr<TNQXCustomPrintTask> task = MakeTask(content, grid);
    task->SetPrinter(&printer);
    task->PreparePages();
    {
        TNQXPrintPreviewPanel panel;
        panel.resize(1000, 700);
        panel.show();
        panel.SetPrinterHelper(&printer.PrinterHelper());
        if (mode == pmExactMultiPages)
            panel.SetMultiPages(3, 2, true);
        else
            panel.SetMode(mode);
        for (auto _ : state)
            benchmark::DoNotOptimize(panel.PaintPages().constBits());
        state.counters["pages"] = panel.TotalPages();
        state.counters["shown"] = panel.PagePanels();
        state.counters["scale"] = panel.RealScale();
        panel.SetPrinterHelper(nullptr);
    }
    task->FinalizePages();
}
BENCHMARK(BM_PanelRepaint)
    ->ArgNames({"table", "mode"})
    ->Args({ctText, pmWholePage})
    ->Args({ctText, pmExactMultiPages})
    ->Args({ctTable, pmWholePage})
    ->Args({ctTable, pmExactMultiPages})
    ->Unit(benchmark::kMillisecond);

} // namespace
