// Reads arbitrary bytes as the tool reads a CSV or TSV file, lays the table
// out on a small page as the tool does and draws its first and last pages.
// The first byte picks the settings: bit 0 tab-separated, bits 1-2 the
// alignment, bit 3 reflow, bits 4-5 the font size. Every cell with text must
// be laid out, every part that shows text must lie within the content area's
// height, and nothing may crash or hang.
#include "FuzzApplication.h"
#include "cli/CliError.h"
#include "cli/CliOptions.h"
#include "cli/DelimitedText.h"
#include "cli/InputLoader.h"
#include "cli/LayoutJson.h"
#include "cli/Limits.h"
#include "cli/PrintJob.h"
#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "document/NQXPageLayout.h"
#include "document/NQXPrintablePage.h"
#include "document/NQXTableRenderer.h"
#include "engine/NQXPrinter.h"
#include "platform/graphics/Canvas.h"
#include "platform/object/Exception.h"
#include "platform/printer/Printer.h"
#include "platform/object/Strings.h"
#include "tasks/NQXLayoutRenderPrintTask.h"

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace printvane;

namespace {

constexpr int kFontSizesPoints[] = {6, 8, 10, 16};

[[noreturn]] void Fault(const char* AWhat, long long AFirst, long long ASecond)
{
    std::fprintf(stderr, "%s: %lld, %lld\n", AWhat, AFirst, ASecond);
    std::abort();
}

bool HasText(QStringView ACell)
{
    for (QChar c : ACell)
        if (!c.isSpace())
            return true;
    return false;
}

void CheckLayout(TPrintJob& AJob, const TLoadedInput& AInput)
{
    const TNQXPrinter& printer = AJob.Printer();
    const int contentHeight = printer.FrameRectPixels().height() - printer.HeaderHeightPixels() -
                              printer.FooterHeightPixels();
    const TNQXCustomPageLayout& layout = *AJob.Task().Layout();
    long long cellParts = 0;
    const auto check = [&](int APage, int ATop, int AHeight) {
        // An empty cell's part has no height and shows no text: at a
        // page's end the layout may leave it just past the bottom.
        if (AHeight > 0 && (ATop < 0 || ATop + AHeight > contentHeight)) {
            std::fprintf(stderr, "page %d of %d, content height %d\n", APage + 1, layout.PagesCount(), contentHeight);
            Fault("a part lies outside the content area (top, bottom)", ATop, ATop + AHeight);
        }
    };
    for (int p = 0; p < layout.PagesCount(); ++p)
        for (const TNQXPageArea* area : layout.GetPage(p)->PageAreas())
            for (int e = 0; e < area->DocElementsCount(); ++e) {
                const TNQXDocElement& element = *area->GetDocElement(e);
                check(p, element.Top(), element.Height());
                if (const auto* table = dynamic_cast<const TNQXTableRenderer*>(layout.FindRenderer(&element)))
                    for (int i = 0; i < table->PagePartCount(area->VertPartIndex()); ++i) {
                        const TNQXCellPart& part = table->PagePart(area->VertPartIndex(), i);
                        check(p, part.Top, part.Height);
                        ++cellParts;
                    }
            }
    long long cellsWithText = 0;
    for (qsizetype r = 0; r < AInput.Rows.RowCount(); ++r)
        for (qsizetype c = 0; c < AInput.Rows.FieldCount(r); ++c)
            cellsWithText += HasText(AInput.Rows.Field(r, c));
    if (cellParts < cellsWithText)
        Fault("cells with text left out of the layout (parts, cells)", cellParts, cellsWithText);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize < 1)
        return 0;
    const std::uint8_t settings = AData[0];
    const QByteArray bytes(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1));

    TCliOptions options;
    options.Type = settings & 1 ? TInputType::Tsv : TInputType::Csv;
    options.Align = TNQXTextAlignment((settings >> 1) & 3);
    options.Reflow = settings & 8;
    options.Font = TFontOption{QStringLiteral("Liberation Sans"), kFontSizesPoints[(settings >> 4) & 3]};
    TLoadedInput input;
    input.Type = options.Type;
    input.Name = QStringLiteral("fuzz");
    // The tool's own limit: beyond it the tool refuses the input unread.
    std::optional<TDelimitedRows> rows =
        ParseDelimitedText(DecodeInputText(bytes), options.Type == TInputType::Tsv ? u'\t' : u',', kMaxTableCells);
    if (!rows)
        return 0;
    input.Rows = std::move(*rows);

    try {
        TPrintJob job(options, input);
        // A small page keeps each run short; the file device at the tool's resolution.
        TNQXPrinter& printer = job.Printer();
        printer.GetSysPrinter().QtPrinter().setPageSize(
            QPageSize(QSizeF(100, 70), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        printer.UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
        job.PreparePages();
        CheckLayout(job, input);

        static std::FILE* const devNull = std::fopen("/dev/null", "w");
        WriteLayoutJson(job.Task(), devNull);
        QImage image(60, 42, QImage::Format_RGB32);
        QPainter painter(&image);
        TCanvas canvas(painter);
        const int pages = job.PagesCount();
        for (int page : {0, pages - 1})
            printer.DrawPage(orAll, page, canvas, image.rect());
    } catch (const Exception& e) {
        // Refused with the suite's or the tool's error, what the user would read.
        // PRINTVANE_FUZZ_VERBOSE=1 shows it, to check a corpus.
        static const bool verbose = qEnvironmentVariableIntValue("PRINTVANE_FUZZ_VERBOSE") != 0;
        if (verbose)
            std::fprintf(stderr, "refused: %s\n", e.what());
    }
    return 0;
}
