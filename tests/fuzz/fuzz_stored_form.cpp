// Reads arbitrary text as a stored form: a printer, its tasks and the grids
// they print, in the suite's stored-data text. A form that reads must write
// back to a text that reads again and writes the same; every task that found
// its printer is laid out on a small page and its first and last pages drawn.
// A refusal is one of the suite's errors; nothing may crash or hang.
#include "FuzzApplication.h"
#include "engine/NQXPrinter.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Component.h"
#include "platform/object/Exception.h"
#include "platform/printer/Printer.h"
#include "platform/object/StoredData.h"
#include "platform/widgets/StringGrid.h"
#include "tasks/NQXCustomPrintTask.h"

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace printvane;

namespace {

constexpr int kPageDpi = 96;
constexpr qint64 kMaxLaidOutCells = 5000;

[[noreturn]] void Fault(const char* AWhat, const QString& ADetail)
{
    std::fprintf(stderr, "%s: %s\n", AWhat, qUtf8Printable(ADetail));
    std::abort();
}

// PRINTVANE_FUZZ_VERBOSE=1 shows why inputs are refused, to check a corpus.
void Refused(const Exception& AError)
{
    static const bool verbose = qEnvironmentVariableIntValue("PRINTVANE_FUZZ_VERBOSE") != 0;
    if (verbose)
        std::fprintf(stderr, "refused: %s\n", AError.what());
}

// A form's root is a plain component, read into one made here; any other root
// is created from its registered class, as a program loading a printer would.
TComponentPtr<TComponent> ReadForm(const QString& AText)
{
    static const QRegularExpression plainRoot(QStringLiteral("^\\s*(object|inherited)\\s+\\w+\\s*:\\s*TComponent\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!plainRoot.match(AText).hasMatch())
        return CreateComponent(AText);
    TComponentPtr<TComponent> root(new TComponent(nullptr));
    ReadComponent(AText, *root);
    return root;
}

void LayOut(TNQXCustomPrintTask& ATask)
{
    TNQXPrinter& printer = *ATask.Printer();
    // A small page at screen resolution keeps each run short.
    TPrinter& device = printer.GetSysPrinter();
    device.SelectFileDevice(kPageDpi);
    device.QtPrinter().setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));

    ATask.PreparePages();
    const int pages = ATask.GetPagesCount();
    if (pages < 0)
        Fault("negative page count", QString::number(pages));
    QImage image(60, 42, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter);
    for (int page : {0, pages - 1})
        if (page >= 0)
            printer.DrawPage(orAll, page, canvas, image.rect());
    painter.end();
    ATask.FinalizePages();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TComponentPtr<TComponent> form;
    try {
        form = ReadForm(text);
    } catch (const Exception& e) {
        Refused(e); // fine, as long as it says so
        return 0;
    }

    const QString written = WriteComponent(*form);
    try {
        const TComponentPtr<TComponent> again = ReadForm(written);
        const QString rewritten = WriteComponent(*again);
        if (rewritten != written)
            Fault("the stored form changes when read back", written + QStringLiteral("\n----\n") + rewritten);
    } catch (const Exception& e) {
        Fault("the written form does not read back", QString::fromUtf8(e.what()) + u'\n' + written);
    }

    // Big grids are the benchmarks' business: here they would only slow the
    // search down.
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* grid = dynamic_cast<TStringGrid*>(form->Components(i)))
            if (qint64(grid->RowCount()) * grid->ColCount() > kMaxLaidOutCells)
                return 0;

    std::vector<TNQXCustomPrintTask*> tasks;
    if (auto* task = dynamic_cast<TNQXCustomPrintTask*>(form.get()))
        tasks.push_back(task);
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* task = dynamic_cast<TNQXCustomPrintTask*>(form->Components(i)))
            tasks.push_back(task);
    for (TNQXCustomPrintTask* task : tasks) {
        if (!task->Printer())
            continue;
        try {
            LayOut(*task);
        } catch (const Exception& e) {
            Refused(e); // a task may refuse its settings (no grid, a body too small)
        }
    }
    return 0;
}
