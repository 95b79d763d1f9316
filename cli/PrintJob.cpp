#include "cli/PrintJob.h"

#include "cli/CliError.h"
#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Printer.h"
#include "platform/StringGrid.h"
#include "platform/Strings.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QFontDatabase>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The title over the page line, and the page line alone; small and centred.
const QStringList& DefaultHeaderRtf()
{
    static const QStringList lines = {
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"),
        QStringLiteral("\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 [Title]\\par"),
        QStringLiteral("Page [Page] of [PagesCount]\\par"), QStringLiteral("}")};
    return lines;
}

const QStringList& DefaultFooterRtf()
{
    static const QStringList lines = {
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"),
        QStringLiteral("\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 Page [Page] of [PagesCount]\\par"), QStringLiteral("}")};
    return lines;
}

void SetUpBlock(TNQXPageTemplateBlock& ABlock, bool AHidden, const QString& AFile, const QStringList& ADefault,
                const QString& ARole)
{
    if (AHidden) {
        ABlock.SetVisible(false);
        return;
    }
    const TStringList lines(AFile.isEmpty() ? ADefault : LoadTemplate(AFile, ARole));
    ABlock.SetTemplate(&lines);
}

void ApplyFont(TFont& AFont, const TFontOption& AOption, bool AForceBold = false)
{
    AFont.SetName(AOption.Family);
    AFont.SetSize(AOption.SizePoints);
    TFontStyles styles;
    if (AOption.Bold || AForceBold)
        styles.Include(fsBold);
    if (AOption.Italic)
        styles.Include(fsItalic);
    AFont.SetStyle(styles);
}

void ApplyText(TNQXTextAreaSettings& ASettings, const TCliOptions& AOptions, const TFontOption& AFont,
               bool AForceBold = false)
{
    ApplyFont(ASettings.Font(), AFont, AForceBold);
    if (AOptions.Align)
        ASettings.SetAlign(*AOptions.Align);
    if (AOptions.TabSize)
        ASettings.SetTabSize(*AOptions.TabSize);
    ASettings.SetReflowText(AOptions.Reflow);
}

// Measures what the task's layout will get: the body between header and
// footer, and the chosen font's line and widest letter on the same canvas.
class TBodyProbe : public TNQXPrintRendererBase {
public:
    explicit TBodyProbe(const TFontOption& AFont) : FFont(AFont) {}
    void PreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas) override
    {
        BodyWidthPixels = APageWidth;
        BodyHeightPixels = APageHeight;
        ApplyFont(ACanvas.Font(), FFont);
        const TTextMetric metric = ACanvas.TextMetrics();
        LineHeightPixels = metric.HeightPixels + metric.ExternalLeadingPixels;
        WidestCharPixels = ACanvas.TextWidth(QStringLiteral("W"));
        static const QString sample = QStringLiteral("the quick brown fox jumps over a lazy dog 0123456789");
        AverageCharPixels = double(ACanvas.TextWidth(sample)) / sample.size();
        DpiY = ACanvas.Font().PixelsPerInch();
    }
    void FinalizePages() override {}
    int GetPagesCount(TNQXPrintOperationRange) override { return 1; }
    void DrawPage(TNQXPrintOperationRange, int, const QPoint&, TCanvas&) override {}

    int BodyWidthPixels = 0;
    int BodyHeightPixels = 0;
    int LineHeightPixels = 0;
    int WidestCharPixels = 0;
    double AverageCharPixels = 0;
    int DpiY = 0;

private:
    TFontOption FFont;
};

QString Millimetres(int APixels, int ADpi)
{
    return QString::number(APixels * kMillimetersPerInch / std::max(1, ADpi), 'f', 1) + QStringLiteral(" mm");
}

// Printed lines of ALength characters in AWidth pixels; a letter wider than
// the line still takes a line of its own.
qint64 LinesFor(qint64 ALength, double ACharPixels, double AWidthPixels)
{
    if (ALength <= 0)
        return 1;
    if (AWidthPixels <= ACharPixels)
        return ALength;
    return std::min<qint64>(ALength, qint64(std::ceil(ALength * ACharPixels / AWidthPixels)));
}

// A printer's paper that is the given size, to the millimetre (either way
// round, as a printer may list a size only as it feeds it).
std::optional<QPageSize> PaperOf(const QPrinterInfo& AInfo, const TPaperOption& APaper)
{
    const auto near = [](double A, double B) { return std::abs(A - B) < 1.0; };
    for (const QPageSize& size : AInfo.supportedPageSizes()) {
        if (APaper.PageSizeId >= 0 && size.id() == APaper.PageSizeId)
            return size;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        if ((near(mm.width(), APaper.WidthMm) && near(mm.height(), APaper.HeightMm)) ||
            (near(mm.width(), APaper.HeightMm) && near(mm.height(), APaper.WidthMm)))
            return size;
    }
    return std::nullopt;
}

// Raises TCliError when the selected system printer has no such paper.
void CheckPrinterHasPaper(TPrinter& ADevice, const TPaperOption& APaper)
{
    const QString name = ADevice.QtPrinter().printerName();
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (PaperOf(info, APaper) || (APaper.PageSizeId < 0 && info.supportsCustomPageSizes()))
        return;
    QStringList sizes;
    for (const QPageSize& size : info.supportedPageSizes())
        sizes << size.name();
    throw TCliError(QStringLiteral("the printer '%1' has no paper %2 (it has: %3)")
                        .arg(name, APaper.Name,
                             sizes.isEmpty() ? QStringLiteral("none listed") : sizes.join(QStringLiteral(", "))));
}

} // namespace

TPrintJob::TPrintJob(const TCliOptions& AOptions, TLoadedInput AInput)
    : FPrinter(new TNQXPrinter(nullptr))
{
    SelectDevice(AOptions);
    SetUpPage(AOptions, AInput.Name);
    FIsTable = AInput.Type == TInputType::Csv || AInput.Type == TInputType::Tsv;
    FIsRtf = AInput.Type == TInputType::Rtf;
    FFont = AOptions.Font.value_or(TFontOption{FIsTable ? QStringLiteral("Liberation Sans")
                                                        : QStringLiteral("Liberation Mono")});
    FTabSize = AOptions.TabSize.value_or(8);
    FReflow = AOptions.Reflow;
    WarnOfMissingFamily();
    MeasureInput(AInput);
    // Before the task holds a copy of the document: a refusal costs no more.
    CheckTheBodyHoldsTheDocument();
    FLineLengths = {};
    if (FIsTable)
        CreateTableTask(AOptions, AInput);
    else
        CreateTextTask(AOptions, AInput);
    FTask->SetPrinter(FPrinter.get());
}

void TPrintJob::MeasureInput(const TLoadedInput& AInput)
{
    if (FIsTable) {
        for (const QStringList& row : AInput.Rows)
            FColumns = std::max(FColumns, int(row.size()));
        // The grid is rectangular: every row gets the widest row's columns.
        const qint64 cells = qint64(FColumns) * qint64(AInput.Rows.size());
        if (cells > kMaxTableCells)
            throw TCliError(QStringLiteral("the table has %1 rows of up to %2 columns, %3 cells, more than the %4 "
                                           "printvane lays out")
                                .arg(AInput.Rows.size())
                                .arg(FColumns)
                                .arg(QLocale(QLocale::English).toString(cells),
                                     QLocale(QLocale::English).toString(kMaxTableCells)));
        FLineLengths.reserve(AInput.Rows.size());
        for (const QStringList& row : AInput.Rows) {
            qsizetype longest = 0;
            for (const QString& cell : row)
                longest = std::max(longest, cell.size());
            FLineLengths.push_back(longest);
        }
    } else if (!FIsRtf) {
        FLineLengths.reserve(size_t(AInput.Lines.size()));
        for (const QString& line : AInput.Lines)
            FLineLengths.push_back(line.size() + line.count(u'\t') * qsizetype(FTabSize - 1));
    }
}

TPrintJob::~TPrintJob()
{
    if (FTask && FTask->PagesPrepared())
        FTask->FinalizePages();
    FTask.reset();
    FGrid.reset();
}

void TPrintJob::SelectDevice(const TCliOptions& AOptions)
{
    TPrinter& device = FPrinter->GetSysPrinter();
    if (!AOptions.Print) {
        device.SelectFileDevice(kFileResolutionDpi);
    } else if (!AOptions.PrinterName.isEmpty()) {
        if (!device.Printers().contains(AOptions.PrinterName)) {
            const QString installed = device.Printers().isEmpty() ? QStringLiteral("none is installed")
                                                                  : QStringLiteral("installed: ") +
                                                                        device.Printers().join(QStringLiteral(", "));
            throw TCliError(QStringLiteral("no printer named '%1' (%2)").arg(AOptions.PrinterName, installed));
        }
        device.SetPrinter(AOptions.PrinterName, QString(), QString(), QByteArray());
    } else if (device.PrinterIndex() < 0) {
        throw TCliError(QStringLiteral("no default printer: none is installed, or name one with -P NAME"));
    }
    if (AOptions.Print)
        device.SetCopies(AOptions.Copies);
    std::optional<TPaperOption> paper = AOptions.Paper;
    if (!AOptions.Print && !paper)
        paper = DefaultFilePaper();
    if (paper && AOptions.Print)
        CheckPrinterHasPaper(device, *paper);
    if (paper || AOptions.Landscape) {
        TDeviceMode mode = device.DeviceMode();
        if (paper) {
            const std::optional<QPageSize> listed =
                AOptions.Print ? PaperOf(QPrinterInfo::printerInfo(device.QtPrinter().printerName()), *paper)
                               : std::nullopt;
            mode.PaperSize = listed ? int(listed->id()) : paper->PageSizeId >= 0 ? paper->PageSizeId
                                                                                 : int(QPageSize::Custom);
            mode.PaperWidthTenthsMm = int(std::lround(paper->WidthMm * 10));
            mode.PaperLengthTenthsMm = int(std::lround(paper->HeightMm * 10));
            mode.FormName = listed ? listed->name() : paper->Name;
        }
        mode.Landscape = AOptions.Landscape;
        device.SetDeviceMode(mode);
    }
    FPrinter->UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
}

void TPrintJob::SetUpPage(const TCliOptions& AOptions, const QString& ADefaultTitle)
{
    FPrinter->SetUnits(AOptions.Units.value_or(unAuto));
    if (AOptions.Margins) {
        const TNQXDoubleRect& m = *AOptions.Margins;
        for (double side : {m.Left, m.Top, m.Right, m.Bottom})
            if (!std::isfinite(side) || side < 0)
                RaiseNQXError(TNQXText::BadMarginsRect);
        FPrinter->Margins().SetMarginRect(m);
    }
    FPrinter->SetTitle(AOptions.Title.value_or(ADefaultTitle));
    SetUpBlock(FPrinter->Header(), AOptions.NoHeader, AOptions.HeaderFile, DefaultHeaderRtf(), QStringLiteral("header"));
    SetUpBlock(FPrinter->Footer(), AOptions.NoFooter, AOptions.FooterFile, DefaultFooterRtf(), QStringLiteral("footer"));
}

void TPrintJob::CreateTextTask(const TCliOptions& AOptions, const TLoadedInput& AInput)
{
    TComponentPtr<TNQXStringsPrintTask> task(new TNQXStringsPrintTask(nullptr));
    const TStringList lines(AInput.Lines);
    task->SetLines(&lines);
    ApplyText(task->FormatOptions(), AOptions, FFont);
    task->FormatOptions().SetIsRTF(AInput.Type == TInputType::Rtf);
    FTask.reset(task.release());
}

void TPrintJob::CreateTableTask(const TCliOptions& AOptions, const TLoadedInput& AInput)
{
    const int columns = FColumns;
    const int rows = int(AInput.Rows.size());

    // Header looks are applied once, after the cells are in: the grid's own
    // per-cell setter refreshes every cell's look each time.
    FGrid.reset(new TStringGrid(nullptr));
    FGrid->SetFixedCols(0);
    FGrid->SetFixedRows(0);
    FGrid->setColumnCount(columns);
    FGrid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const QStringList& row = AInput.Rows[size_t(r)];
        for (int c = 0; c < row.size(); ++c)
            FGrid->setItem(r, c, new QTableWidgetItem(row[c])); // owned by the grid
    }
    FGrid->SetFixedRows(rows > 0 ? 1 : 0);

    TComponentPtr<TNQXStringGridPrintTask> task(new TNQXStringGridPrintTask(nullptr));
    if (AOptions.Units)
        task->SetUnits(*AOptions.Units);
    const TFontOption& font = FFont;
    // Tight cells, as a table read from a file is dense: 1 mm beside the
    // text, 0.5 mm above and below.
    const double mm = task->RealUnits() == unInches ? 1 / kMillimetersPerInch : 1.0;
    for (TNQXControlCellFormat* format : {&task->CellFormat(), &task->FixedCellFormat()}) {
        ApplyText(format->TextFormat(), AOptions, font, format == &task->FixedCellFormat());
        format->SetMarginLeft(1.0 * mm);
        format->SetMarginRight(1.0 * mm);
        format->SetMarginTop(0.5 * mm);
        format->SetMarginBottom(0.5 * mm);
    }
    task->SetRepeatFixedRows(true);
    task->SetGrid(FGrid.get());
    FTask.reset(task.release());
}

void TPrintJob::WarnOfMissingFamily() const
{
    if (QFontDatabase::hasFamily(FFont.Family))
        return;
    std::fprintf(stderr, "printvane: warning: no font family '%s' is installed; printing with '%s'\n",
                 qUtf8Printable(OneLine(FFont.Family)), qUtf8Printable(OneLine(TFont::ResolveFamily(FFont.Family))));
}

void TPrintJob::CheckTheBodyHoldsTheDocument()
{
    TBodyProbe probe(FFont);
    FPrinter->PreparePages(&probe);
    FPrinter->FinalizePages();

    // A table's line sits between its cell's top and bottom margins.
    const int cellPixels = FIsTable ? int(std::lround(1.0 * probe.DpiY / kMillimetersPerInch)) : 0;
    const int lineHeight = probe.LineHeightPixels + cellPixels;
    if (probe.BodyHeightPixels < lineHeight)
        throw TCliError(QStringLiteral("a line of %1 pt %2 is %3 tall, but the page body between header and "
                                       "footer is %4: give a smaller --font size or smaller --margins")
                            .arg(FFont.SizePoints)
                            .arg(FFont.Family, Millimetres(lineHeight, probe.DpiY),
                                 Millimetres(std::max(0, probe.BodyHeightPixels), probe.DpiY)));
    if (!FIsTable && probe.BodyWidthPixels < probe.WidestCharPixels)
        throw TCliError(QStringLiteral("a letter of %1 pt %2 is %3 wide, but the page body is %4: give a "
                                       "smaller --font size or smaller --margins")
                            .arg(FFont.SizePoints)
                            .arg(FFont.Family, Millimetres(probe.WidestCharPixels, probe.DpiY),
                                 Millimetres(std::max(0, probe.BodyWidthPixels), probe.DpiY)));

    // Rich text is measured by its own reader; plain text and cells by
    // their length, which is close enough to keep a huge font on a large
    // input from laying out millions of pages.
    if (FIsRtf)
        return;
    const int linesPerPage = std::max(1, probe.BodyHeightPixels / lineHeight);
    const double width = FIsTable ? double(probe.BodyWidthPixels) / std::max(1, FColumns) - 2 * cellPixels
                                  : double(probe.BodyWidthPixels);
    qint64 lines = 0;
    qint64 pages = 0;
    for (qsizetype length : FLineLengths) {
        if (FReflow && !FIsTable && length > 0)
            lines += qint64(std::ceil(length * probe.AverageCharPixels / probe.BodyWidthPixels));
        else
            lines += LinesFor(length, probe.AverageCharPixels, width);
        pages = lines / linesPerPage;
        if (pages > kMaxPages)
            break;
    }
    if (pages > kMaxPages)
        throw TCliError(QStringLiteral("the document would take more than %1 pages, the most printvane lays out: "
                                       "give a smaller --font size or split the input")
                            .arg(QLocale(QLocale::English).toString(kMaxPages)));
}

void TPrintJob::PreparePages()
{
    FTask->PreparePages();
    if (PagesCount() < 1)
        throw TCliError(QStringLiteral("the document could not be laid out on the page"));
}

int TPrintJob::PagesCount() const
{
    return FTask->GetPagesCount();
}
