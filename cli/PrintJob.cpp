#include "cli/PrintJob.h"

#include "cli/CliError.h"
#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "platform/Font.h"
#include "platform/Printer.h"
#include "platform/StringGrid.h"
#include "platform/Strings.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QFile>

#include <algorithm>
#include <cmath>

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

QStringList TemplateFrom(const QString& AFile)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        throw TCliError(QStringLiteral("cannot read '%1': %2").arg(AFile, file.errorString()));
    return SplitLines(DecodeText(file.readAll()));
}

void SetUpBlock(TNQXPageTemplateBlock& ABlock, bool AHidden, const QString& AFile, const QStringList& ADefault)
{
    if (AHidden) {
        ABlock.SetVisible(false);
        return;
    }
    const TStringList lines(AFile.isEmpty() ? ADefault : TemplateFrom(AFile));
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

} // namespace

TPrintJob::TPrintJob(const TCliOptions& AOptions, TLoadedInput AInput)
    : FPrinter(new TNQXPrinter(nullptr))
{
    SelectDevice(AOptions);
    SetUpPage(AOptions, AInput.Name);
    if (AInput.Type == TInputType::Csv || AInput.Type == TInputType::Tsv)
        CreateTableTask(AOptions, AInput);
    else
        CreateTextTask(AOptions, AInput);
    FTask->SetPrinter(FPrinter.get());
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
    SetUpBlock(FPrinter->Header(), AOptions.NoHeader, AOptions.HeaderFile, DefaultHeaderRtf());
    SetUpBlock(FPrinter->Footer(), AOptions.NoFooter, AOptions.FooterFile, DefaultFooterRtf());
}

void TPrintJob::CreateTextTask(const TCliOptions& AOptions, const TLoadedInput& AInput)
{
    TComponentPtr<TNQXStringsPrintTask> task(new TNQXStringsPrintTask(nullptr));
    const TStringList lines(AInput.Lines);
    task->SetLines(&lines);
    ApplyText(task->FormatOptions(), AOptions, AOptions.Font.value_or(TFontOption{QStringLiteral("Liberation Mono")}));
    task->FormatOptions().SetIsRTF(AInput.Type == TInputType::Rtf);
    FTask.reset(task.release());
}

void TPrintJob::CreateTableTask(const TCliOptions& AOptions, const TLoadedInput& AInput)
{
    int columns = 0;
    for (const QStringList& row : AInput.Rows)
        columns = std::max(columns, int(row.size()));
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
    const TFontOption font = AOptions.Font.value_or(TFontOption{QStringLiteral("Liberation Sans")});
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
    task->SetGrid(FGrid.get());
    FTask.reset(task.release());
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
