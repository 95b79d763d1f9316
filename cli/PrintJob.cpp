/*
 * Builds one print run from a loaded input: it picks the file device or a system printer, sets
 * paper, margins, title and header and footer, and then creates a strings task for text and rich
 * text or a table task for CSV and TSV. The constructor's order matters. MeasureInput fills
 * FColumns and FLineLengths. CheckTheBodyHoldsTheDocument lays out an empty probe page through the
 * printer to learn the body's size, then sets FColumnWidthsPixels and may set FNote. The task is
 * created only after that check, and the table task takes the column widths just computed.
 * PreparePages then lays out the real pages, and the destructor finalizes them if they were
 * prepared.
 */
#include "cli/PrintJob.h"

#include "cli/CliError.h"
#include "document/NQXTextAreaSettings.h"
#include "engine/NQXPageMargins.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXPrintConst.h"
#include "foundation/NQXTranslations.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/printer/Printer.h"
#include "platform/object/Strings.h"
#include "document/NQXDocModel.h"
#include "document/NQXDocTable.h"
#include "tasks/NQXControlPrintTasks.h"
#include "tasks/NQXStringsPrintTask.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace printvane;

namespace {

// The title over the page line, and the page line alone; small and centred.
const QStringList& DefaultHeaderRtf()
{
    // Built once and kept for the whole run; \qc centres the text and \fs16 is 16 half-points,
    // that is 8 pt.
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

// A hidden block is only made invisible and loads no template; otherwise the default lines are
// used when no file was named, and AShownAs names the file in LoadTemplate's messages.
void SetUpBlock(TNQXPageTemplateBlock& ABlock, bool AHidden, const QString& AFile, const QStringList& ADefault,
                const QString& AShownAs)
{
    if (AHidden) {
        ABlock.SetVisible(false);
        return;
    }
    const TStringList lines(AFile.isEmpty() ? ADefault : LoadTemplate(AFile, AShownAs));
    ABlock.SetTemplate(&lines);
}

// The style set starts empty, so a font without bold or italic in the option loses any style it
// had; AForceBold makes the table's header row bold whatever the option says.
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

// Alignment and tab size change only when the user gave them, while reflow is always set from the
// option.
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
    // Called by the printer with the body's size between the margins, header and footer. That is
    // the size the task's layout will get, so it is recorded here rather than worked out again.
    void PreparePages(int APageWidth, int APageHeight, TCanvas& ACanvas) override
    {
        BodyWidthPixels = APageWidth;
        BodyHeightPixels = APageHeight;
        ApplyFont(ACanvas.Font(), FFont);
        const TTextMetric metric = ACanvas.TextMetrics();
        // A line's height includes the font's external leading, the gap placed between lines.
        LineHeightPixels = metric.HeightPixels + metric.ExternalLeadingPixels;
        // The width of "W" is taken as the widest letter; it is checked against the body width
        // only for text.
        WidestCharPixels = ACanvas.TextWidth(QStringLiteral("W"));
        static const QString sample = QStringLiteral("the quick brown fox jumps over a lazy dog 0123456789");
        // The average width of a letter, from a mixed sample, feeds the page estimate for plain
        // text and cells.
        AverageCharPixels = double(ACanvas.TextWidth(sample)) / sample.size();
        DpiY = ACanvas.Font().PixelsPerInch();
        // Rows is set only for tables, so columns are measured only for tables.
        if (Rows)
            MeasureColumns(ACanvas);
    }
    void FinalizePages() override {}
    // The probe draws nothing, so one page is enough for the printer's prepare and finalize steps.
    int GetPagesCount(TNQXPrintOperationRange) const override { return 1; }

    // With rows to measure: per column, the widest line, the widest word and
    // the widest letter (the header row in bold), in pixels, character by
    // character as the cells' line breaking measures them.
    const TDelimitedRows* Rows = nullptr;
    int ColumnCount = 0;
    std::vector<int> TextPixels;
    std::vector<int> WordPixels;
    std::vector<int> LetterPixels;

private:
    // Row 0 is measured in bold and row 1 onward in the regular font. At each of those two
    // switches both caches are emptied, because a letter's width depends on the font. Since row 0
    // always passes the r < 2 test, the array is filled with -1 before any lookup.
    void MeasureColumns(TCanvas& ACanvas)
    {
        TextPixels.assign(size_t(ColumnCount), 0);
        WordPixels.assign(size_t(ColumnCount), 0);
        LetterPixels.assign(size_t(ColumnCount), 0);
        for (qsizetype r = 0; r < Rows->RowCount(); ++r) {
            if (r < 2) {
                ApplyFont(ACanvas.Font(), FFont, r == 0);
                FCharPixels.clear();
                FLatinPixels.fill(-1);
            }
            // A field past ColumnCount is ignored; a short row simply adds to fewer columns.
            for (int c = 0; c < int(Rows->FieldCount(r)) && c < ColumnCount; ++c) {
                int line = 0;
                int word = 0;
                for (const QChar ch : Rows->Field(r, c)) {
                    // A line break inside a field starts a new line and a new word. The break
                    // itself is not measured.
                    if (ch == u'\n' || ch == u'\r') {
                        line = word = 0;
                        continue;
                    }
                    const int pixels = CharPixels(ACanvas, ch);
                    line += pixels;
                    // A space counts toward the line but ends the word. For "ab cd" with 10-pixel
                    // letters, the line reaches 50 pixels and the widest word 20.
                    word = ch == u' ' ? 0 : word + pixels;
                    TextPixels[size_t(c)] = std::max(TextPixels[size_t(c)], line);
                    WordPixels[size_t(c)] = std::max(WordPixels[size_t(c)], word);
                    LetterPixels[size_t(c)] = std::max(LetterPixels[size_t(c)], pixels);
                }
            }
        }
    }

    // A table's every character is measured: Latin-1 from an array, the
    // rest from a hash, each measured once per font.
    int CharPixels(TCanvas& ACanvas, QChar AChar)
    {
        // Codes below 256 use the array, where -1 marks a letter not yet measured; every other
        // character is measured once and then kept in the hash.
        if (AChar.unicode() < FLatinPixels.size()) {
            int& pixels = FLatinPixels[AChar.unicode()];
            if (pixels < 0)
                pixels = ACanvas.TextWidth(QString(AChar));
            return pixels;
        }
        auto it = FCharPixels.find(AChar);
        if (it == FCharPixels.end())
            it = FCharPixels.insert(AChar, ACanvas.TextWidth(QString(AChar)));
        return *it;
    }

    std::array<int, 256> FLatinPixels{};
    QHash<QChar, int> FCharPixels;

public:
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

// The pixel count is converted to inches and then to millimetres, with one decimal. For example,
// 300 pixels at 300 dpi is one inch, about 25.4 mm. A dpi of zero or less is treated as 1 so the
// division cannot fail.
QString Millimetres(int APixels, int ADpi)
{
    return QString::number(APixels * kMillimetersPerInch / std::max(1, ADpi), 'f', 1) + QStringLiteral(" mm");
}

// Printed lines of ALength characters in AWidth pixels; a letter wider than
// the line still takes a line of its own.
qint64 LinesFor(qint64 ALength, double ACharPixels, double AWidthPixels)
{
    // An empty line still prints as one line.
    if (ALength <= 0)
        return 1;
    // When the width holds no more than one letter, each character gets a line of its own.
    if (AWidthPixels <= ACharPixels)
        return ALength;
    // The estimate is capped at one line per character. Example: 100 characters of 7 pixels in 300
    // pixels gives ceil(700 / 300) = 3 lines.
    return std::min<qint64>(ALength, qint64(std::ceil(ALength * ACharPixels / AWidthPixels)));
}

// A printer's paper that is the given size, to the millimetre (either way
// round, as a printer may list a size only as it feeds it).
std::optional<QPageSize> PaperOf(const QPrinterInfo& AInfo, const TPaperOption& APaper)
{
    // Sizes within 1 mm of each other count as the same.
    const auto near = [](double A, double B) { return std::abs(A - B) < 1.0; };
    for (const QPageSize& size : AInfo.supportedPageSizes()) {
        // When the option names a standard size, a listed paper with that id matches at once;
        // otherwise, or when the ids differ, the millimetre sizes are compared in either
        // orientation.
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
    // The check passes for a listed paper. For a size with no standard id, it also passes when the
    // printer accepts custom sizes. Otherwise the error lists the printer's papers, or says none
    // are listed.
    if (PaperOf(info, APaper) || (APaper.PageSizeId < 0 && info.supportsCustomPageSizes()))
        return;
    QStringList sizes;
    for (const QPageSize& size : info.supportedPageSizes())
        sizes << size.name();
    throw TCliError(QCoreApplication::translate("printvane", "the printer '%1' has no paper %2 (it has: %3)")
                        .arg(name, APaper.Name,
                             sizes.isEmpty() ? QCoreApplication::translate("printvane", "none listed") : sizes.join(QStringLiteral(", "))));
}

// A cell that reads as a number: digits with sign, separators, decimals,
// exponent, percent.
bool IsNumber(const QString& AText)
{
    // Matches for example "1,234.5", "-3e7", "12%", ".5", "1 000" and "1'000", but not "1.2.3" or
    // "12 kg"; leading and trailing blanks are trimmed first.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d[\\d,' ]*(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?%?$"));
    return number.match(AText.trimmed()).hasMatch();
}

// The table task of the tool: the rows read become the table's cells
// straight, the first row the fixed (header) row, with the columns' widths
// and alignment the tool chose. A grid control in between would hold every
// cell once more, as an item of its own.
class TToolTablePrintTask : public TNQXTabularControlPrintTask {
public:
    using TNQXTabularControlPrintTask::TNQXTabularControlPrintTask;
    TDelimitedRows Rows;                   // the cells' texts, shared with the table's cells
    int ColumnCount = 0;                   // the widest row's
    std::vector<int> ColumnWidthsPixels;   // empty: equal columns
    std::vector<bool> RightAlignedColumns; // body cells only

protected:
    // The base task's document is created first, and the table is then added to it as a child
    // element.
    void CreateDocument() override
    {
        TNQXTabularControlPrintTask::CreateDocument();
        auto owned = std::make_unique<TNQXDocTable>();
        TNQXDocTable* table = owned.get();
        table->SetLeft(0);
        table->SetColCount(ColumnCount);
        table->SetRowCount(int(Rows.RowCount()));
        ApplyCellFormat(&table->DefaultCellFormat(), &CellFormat());
        // The first row is the header only when there is at least one row.
        const int fixedRows = Rows.RowCount() == 0 ? 0 : 1;
        if (RepeatFixedRows())
            table->SetRepeatedRowCount(fixedRows);
        // All header cells share one format object instead of each holding a copy.
        auto fixed = std::make_shared<TNQXTableCellFormat>();
        ApplyCellFormat(fixed.get(), &FixedCellFormat());
        for (int r = 0; r < table->RowCount(); ++r) {
            for (int c = 0; c < table->ColCount(); ++c) {
                TNQXTableCell* cell = table->GetCell(r, c);
                // A short row has no field for its later columns, and those cells stay empty.
                if (const TDelimitedRows::TField* field = Rows.FieldAt(r, c))
                    cell->SetText(Rows.Text, field->Start, field->Length);
                if (r < fixedRows) {
                    cell->SetHasSpecialFormat(true);
                    cell->ShareCellFormat(fixed);
                }
            }
        }
        // The document owns the table from here. The raw pointer stays valid because moving the
        // unique_ptr does not move the table itself.
        FDocument->AddChildElement(std::move(owned));
        // Rows as tall as their text: a table read from a file is dense.
        table->SetCellsEndWithLineBreak(false);
        // Manual widths are used only when there is exactly one width per column; otherwise the
        // table's own column widths apply.
        if (int(ColumnWidthsPixels.size()) == table->ColCount()) {
            table->SetColumnsWidthMode(cwmManual);
            for (int c = 0; c < table->ColCount(); ++c)
                table->GetColumn(c)->SetWidth(ColumnWidthsPixels[size_t(c)]);
        }
        // Every right-aligned body cell points at one format.
        auto right = std::make_shared<TNQXTableCellFormat>();
        // Starts from the default cell format, so right-aligned cells differ from other body cells
        // only in their alignment.
        right->Assign(&table->DefaultCellFormat());
        right->TextFormat().SetAlign(laRight);
        for (int c = 0; c < table->ColCount() && c < int(RightAlignedColumns.size()); ++c) {
            if (!RightAlignedColumns[size_t(c)])
                continue;
            // Row 0 is skipped, so the header keeps its own format, and a cell that already has a
            // special format is left alone.
            for (int r = 1; r < table->RowCount(); ++r) {
                TNQXTableCell* cell = table->GetCell(r, c);
                if (cell->HasSpecialFormat())
                    continue;
                cell->SetHasSpecialFormat(true);
                cell->ShareCellFormat(right);
            }
        }
    }
};

} // namespace

// The steps run in order. The device and paper must be set before the probe measures the body, and
// the measures must exist before the task is created.
TPrintJob::TPrintJob(const TCliOptions& AOptions, TLoadedInput AInput)
    : FPrinter(new TNQXPrinter(nullptr))
{
    FLandscape = AOptions.Landscape;
    SelectDevice(AOptions);
    SetUpPage(AOptions, AInput.Name);
    // Only CSV and TSV inputs become tables; everything else goes to the strings task.
    FIsTable = AInput.Type == TInputType::Csv || AInput.Type == TInputType::Tsv;
    FIsRtf = AInput.Type == TInputType::Rtf;
    // Without --font, tables default to a proportional family and text to a monospaced one.
    FFont = AOptions.Font.value_or(TFontOption{FIsTable ? QStringLiteral("Liberation Sans")
                                                        : QStringLiteral("Liberation Mono")});
    FTabSize = AOptions.TabSize.value_or(8);
    FReflow = AOptions.Reflow;
    WarnOfMissingFamily();
    MeasureInput(AInput);
    // Before the task holds a copy of the document: a refusal costs no more.
    CheckTheBodyHoldsTheDocument(AInput);
    // The line lengths serve only the page estimate in the check, so they are released before the
    // task is built.
    FLineLengths = {};
    if (FIsTable)
        CreateTableTask(AOptions, AInput);
    else
        CreateTextTask(AOptions, AInput);
    FTask->SetPrinter(FPrinter.get());
}

// For a table, FColumns becomes the widest row's field count, and each row's length is its longest
// field in characters. For plain text, the lines are measured the way the task splits them. Rich
// text is not measured.
void TPrintJob::MeasureInput(const TLoadedInput& AInput)
{
    if (FIsTable) {
        for (qsizetype r = 0; r < AInput.Rows.RowCount(); ++r)
            FColumns = std::max(FColumns, int(AInput.Rows.FieldCount(r)));
        // The grid is rectangular: every row gets the widest row's columns.
        const qint64 cells = qint64(FColumns) * qint64(AInput.Rows.RowCount());
        // Short rows still take cells, so the limit is applied to FColumns times the row count,
        // worked out in 64 bits so it cannot overflow.
        if (cells > kMaxTableCells)
            throw TCliError(QCoreApplication::translate("printvane", "the table has %1 rows of up to %2 columns, %3 cells, more than the %4 "
                                           "printvane lays out")
                                .arg(AInput.Rows.RowCount())
                                .arg(FColumns)
                                .arg(NQXTranslationLocale().toString(cells), NQXTranslationLocale().toString(kMaxTableCells)));
        FLineLengths.reserve(size_t(AInput.Rows.RowCount()));
        for (qsizetype r = 0; r < AInput.Rows.RowCount(); ++r) {
            qsizetype longest = 0;
            for (qsizetype c = 0; c < AInput.Rows.FieldCount(r); ++c)
                longest = std::max(longest, AInput.Rows.Field(r, c).size());
            FLineLengths.push_back(longest);
        }
    } else if (!FIsRtf) {
        // Latin-1 text without CR takes the fast memchr path. Other Latin-1 text is read byte by
        // byte, and other text character by character.
        if (AInput.TextIsLatin1 && !AInput.Latin1Text.contains('\r'))
            MeasureLfLines(AInput.Latin1Text);
        else if (AInput.TextIsLatin1)
            MeasureLines(QByteArrayView(AInput.Latin1Text));
        else
            MeasureLines(QStringView(AInput.Text));
    }
}

namespace {

// These two overloads let MeasureLines read QStringView and QByteArrayView alike.
char16_t CodeOf(QChar AChar)
{
    return AChar.unicode();
}

// The char is cast through unsigned char, so a Latin-1 byte above 127 gives its code point and
// never a negative value.
char16_t CodeOf(char AChar)
{
    return static_cast<unsigned char>(AChar);
}

} // namespace

// A tab counts FTabSize characters wherever it falls, with no rounding to tab stops: "a\tb" with a
// tab size of 8 counts 10. A final line without a break is counted only when it is not empty, so
// "x\n" gives one line.
template <class TText>
void TPrintJob::MeasureLines(TText AText)
{
    // Lines as the task splits them: at CR LF, LF or CR.
    qsizetype length = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = CodeOf(AText[i]);
        if (c == u'\r' || c == u'\n') {
            FLineLengths.push_back(length);
            length = 0;
            if (c == u'\r' && i + 1 < AText.size() && CodeOf(AText[i + 1]) == u'\n')
                ++i;
            continue;
        }
        length += c == u'\t' ? qsizetype(FTabSize) : 1;
    }
    if (length > 0)
        FLineLengths.push_back(length);
}

// The bytes up to each LF make up the line's length, and each tab then adds FTabSize - 1 more. For
// example, "a\tb" with a tab size of 8 is 3 + 7 = 10, the same as MeasureLines gives.
void TPrintJob::MeasureLfLines(QByteArrayView AText)
{
    // As MeasureLines, a line at a time: a text without CR ends lines at LF only.
    const char* const end = AText.data() + AText.size();
    const auto next = [](const char* AFrom, const char* ATo, char AByte) {
        const void* at = std::memchr(AFrom, AByte, size_t(ATo - AFrom));
        return at ? static_cast<const char*>(at) : ATo;
    };
    for (const char* start = AText.data(); start < end;) {
        const char* lf = next(start, end, '\n');
        qsizetype length = lf - start;
        for (const char* tab = next(start, lf, '\t'); tab < lf; tab = next(tab + 1, lf, '\t'))
            length += qsizetype(FTabSize) - 1;
        if (lf == end) {
            if (length > 0)
                FLineLengths.push_back(length);
            break;
        }
        FLineLengths.push_back(length);
        start = lf + 1;
    }
}

// Pages that were laid out are finalized before the task is released.
TPrintJob::~TPrintJob()
{
    if (FTask && FTask->PagesPrepared())
        FTask->FinalizePages();
    FTask.reset();
}

// File output uses the file device at kFileResolutionDpi. A named printer must be among the
// installed ones, and with no name there must be a default printer.
void TPrintJob::SelectDevice(const TCliOptions& AOptions)
{
    TPrinter& device = FPrinter->GetSysPrinter();
    if (!AOptions.Print) {
        device.SelectFileDevice(kFileResolutionDpi);
    } else if (!AOptions.PrinterName.isEmpty()) {
        if (!device.Printers().contains(AOptions.PrinterName)) {
            const QString installed = device.Printers().isEmpty() ? QCoreApplication::translate("printvane", "none is installed")
                                                                  : QCoreApplication::translate("printvane", "installed: ") +
                                                                        device.Printers().join(QStringLiteral(", "));
            throw TCliError(QCoreApplication::translate("printvane", "no printer named '%1' (%2)").arg(AOptions.PrinterName, installed));
        }
        device.SetPrinter(AOptions.PrinterName, QString(), QString(), QByteArray());
    } else if (device.PrinterIndex() < 0) {
        throw TCliError(QCoreApplication::translate("printvane", "no default printer: none is installed, or name one with -P NAME"));
    }
    // Copies matter only when sending to a printer.
    if (AOptions.Print)
        device.SetCopies(AOptions.Copies);
    std::optional<TPaperOption> paper = AOptions.Paper;
    // File output always gets a paper: the default file paper when none was given.
    if (!AOptions.Print && !paper)
        paper = DefaultFilePaper();
    // Only a real printer is checked against its listed papers.
    if (paper && AOptions.Print)
        CheckPrinterHasPaper(device, *paper);
    if (paper || AOptions.Landscape) {
        TDeviceMode mode = device.DeviceMode();
        if (paper) {
            const std::optional<QPageSize> listed =
                AOptions.Print ? PaperOf(QPrinterInfo::printerInfo(device.QtPrinter().printerName()), *paper)
                               : std::nullopt;
            // The paper size id is the printer's matching listed paper if there is one, else the
            // option's own id, else Custom. Width and length are also given in tenths of a
            // millimetre, so 210 mm becomes 2100.
            mode.PaperSize = listed ? int(listed->id()) : paper->PageSizeId >= 0 ? paper->PageSizeId
                                                                                 : int(QPageSize::Custom);
            mode.PaperWidthTenthsMm = int(std::lround(paper->WidthMm * 10));
            mode.PaperLengthTenthsMm = int(std::lround(paper->HeightMm * 10));
            mode.FormName = listed ? listed->name() : paper->Name;
        }
        // The orientation is written whenever the mode is rewritten, so asking only for a paper
        // sets portrait.
        mode.Landscape = AOptions.Landscape;
        device.SetDeviceMode(mode);
    }
    FPrinter->UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
}

// Units default to unAuto. Each margin must be finite and not negative, and the title defaults to
// the input's name.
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
    SetUpBlock(FPrinter->Header(), AOptions.NoHeader, AOptions.HeaderFile, DefaultHeaderRtf(),
               QCoreApplication::translate("printvane", "header file %1"));
    SetUpBlock(FPrinter->Footer(), AOptions.NoFooter, AOptions.FooterFile, DefaultFooterRtf(),
               QCoreApplication::translate("printvane", "footer file %1"));
}

void TPrintJob::CreateTextTask(const TCliOptions& AOptions, const TLoadedInput& AInput)
{
    TComponentPtr<TNQXStringsPrintTask> task(new TNQXStringsPrintTask(nullptr));
    // The task's lines are stretches of the one text, shared.
    if (AInput.TextIsLatin1)
        task->Lines().SetLatin1Text(AInput.Latin1Text);
    else
        task->Lines().SetText(AInput.Text);
    // The text font, alignment, tab size and reflow come from the options, and the font is the one
    // FFont settled on.
    ApplyText(task->FormatOptions(), AOptions, FFont);
    task->FormatOptions().SetIsRTF(AInput.Type == TInputType::Rtf);
    FTask.reset(task.release());
}

void TPrintJob::CreateTableTask(const TCliOptions& AOptions, TLoadedInput& AInput)
{
    const int columns = FColumns;

    TComponentPtr<TToolTablePrintTask> task(new TToolTablePrintTask(nullptr));
    // These widths come from SizeColumns, which ran during the check before this; if it returned
    // early the list is empty.
    task->ColumnWidthsPixels = FColumnWidthsPixels;
    // Alignment is guessed only when --align was not given.
    if (!AOptions.Align) {
        // Numbers right-aligned, as in a spreadsheet: a column whose body
        // cells are all numbers (empty ones aside).
        task->RightAlignedColumns.assign(size_t(columns), false);
        for (int c = 0; c < columns; ++c) {
            bool numbers = false;
            bool others = false;
            // Row 0, the header, is skipped, and the scan stops at the first cell that is not a
            // number. A column whose body cells are all empty stays left-aligned.
            for (qsizetype r = 1; r < AInput.Rows.RowCount() && !others; ++r) {
                const QString cell = AInput.Rows.Field(r, c).trimmed().toString();
                if (cell.isEmpty())
                    continue;
                if (IsNumber(cell))
                    numbers = true;
                else
                    others = true;
            }
            task->RightAlignedColumns[size_t(c)] = numbers && !others;
        }
    }
    task->ColumnCount = columns;
    // The rows are moved out of AInput, so AInput.Rows is empty after this. The probe had read
    // them earlier, through a pointer.
    task->Rows = std::move(AInput.Rows);
    if (AOptions.Units)
        task->SetUnits(*AOptions.Units);
    const TFontOption& font = FFont;
    // Tight cells, as a table read from a file is dense: 1 mm beside the
    // text, 0.5 mm above and below.
    const double mm = task->RealUnits() == unInches ? 1 / kMillimetersPerInch : 1.0;
    for (TNQXControlCellFormat* format : {&task->CellFormat(), &task->FixedCellFormat()}) {
        // The header row's format is made bold, matching the probe, which measured row 0 in bold.
        ApplyText(format->TextFormat(), AOptions, font, format == &task->FixedCellFormat());
        format->SetMarginLeft(1.0 * mm);
        format->SetMarginRight(1.0 * mm);
        format->SetMarginTop(0.5 * mm);
        format->SetMarginBottom(0.5 * mm);
    }
    task->SetRepeatFixedRows(true);
    FTask.reset(task.release());
}

// Widths are chosen at the first of three levels that fits the body: full text, then whole words,
// then whole letters. Any room left over is shared out. At 300 dpi, 1 mm rounds to 12 pixels, so
// pad is 26. A column whose letters reach 20 pixels then needs at least max(27, 13 + 20 + 1) = 34
// pixels.
void TPrintJob::SizeColumns(const TColumnMeasures& AColumns, int ABodyPixels, int ADpi)
{
    const int n = int(AColumns.TextPixels.size());
    if (n == 0 || ABodyPixels <= 0)
        return;
    // 1 mm each side of the text, and a pixel for rounding.
    const int pad = 2 * int(std::lround(ADpi / kMillimetersPerInch)) + 2;
    std::vector<qint64> need(static_cast<size_t>(n)), floor(static_cast<size_t>(n)), least(static_cast<size_t>(n));
    qint64 needSum = 0;
    qint64 floorSum = 0;
    qint64 leastSum = 0;
    for (size_t c = 0; c < size_t(n); ++c) {
        need[c] = qint64(AColumns.TextPixels[c]) + pad;
        // A cell narrower than its margins has no line to break its text
        // into and prints empty; a letter may reach into its right margin,
        // not across the rule beside it. Columns with no text at all (the
        // trailing commas of a spreadsheet's export) may shrink to nothing.
        least[c] = AColumns.LetterPixels[c] == 0
                       ? 0
                       : std::min(need[c], std::max<qint64>(pad + 1, pad / 2 + AColumns.LetterPixels[c] + 1));
        floor[c] = std::max(least[c], std::min(need[c], qint64(AColumns.WordPixels[c]) + pad));
        needSum += need[c];
        floorSum += floor[c];
        leastSum += least[c];
    }
    // The columns do not fit even one letter wide. The text of the error leaves out --landscape
    // when the page is already landscape.
    if (leastSum > ABodyPixels)
        throw TCliError(QCoreApplication::translate("printvane", "the table's %1 columns need %2 across even one letter wide, "
                                                                  "but the page body is %3: %4")
                            .arg(n)
                            .arg(Millimetres(int(std::min<qint64>(leastSum, std::numeric_limits<int>::max())), ADpi),
                                 Millimetres(ABodyPixels, ADpi),
                                 FLandscape ? QCoreApplication::translate("printvane", "give a smaller --font or a larger --paper")
                                            : QCoreApplication::translate("printvane", "give --landscape, a smaller --font or a larger --paper")));
    std::vector<qint64> widths(static_cast<size_t>(n));
    // Example: with a 1000-pixel body and needs of 300 and 400, 300 pixels are left over and each
    // column gets 150 more, giving 450 and 550.
    if (needSum <= ABodyPixels) {
        // Every column as wide as it needs; the rest shared alike.
        for (size_t c = 0; c < size_t(n); ++c)
            widths[c] = need[c] + (ABodyPixels - needSum) / n;
    } else if (floorSum <= ABodyPixels) {
        // Every word whole; the room beyond goes to the columns that wrap,
        // by how much more they would take.
        const qint64 extra = ABodyPixels - floorSum;
        const qint64 wanted = needSum - floorSum;
        for (size_t c = 0; c < size_t(n); ++c)
            widths[c] = floor[c] + (wanted > 0 ? extra * (need[c] - floor[c]) / wanted : 0);
    } else {
        // Every letter whole; the room beyond shared by how much more each
        // column's words would take. Rounded down, so the columns never pass
        // the body's width.
        const qint64 extra = ABodyPixels - leastSum;
        const qint64 wanted = floorSum - leastSum;
        for (size_t c = 0; c < size_t(n); ++c)
            widths[c] = least[c] + (wanted > 0 ? extra * (floor[c] - least[c]) / wanted : 0);
    }
    qint64 used = 0;
    for (size_t c = 0; c + 1 < size_t(n); ++c)
        used += widths[c];
    // The last column takes whatever the others leave, so the widths add up to the body width
    // exactly, with no shortfall from rounding down.
    widths[size_t(n - 1)] = std::max<qint64>(0, ABodyPixels - used);
    FColumnWidthsPixels.assign(widths.begin(), widths.end());

    // Whenever cells must wrap, a note reports the width needed against the width available, in
    // whole millimetres.
    if (needSum > ABodyPixels) {
        const auto mm = [ADpi](qint64 APixels) {
            return QString::number(std::lround(APixels * kMillimetersPerInch / std::max(1, ADpi)));
        };
        FNote = QCoreApplication::translate("printvane", "the table needs %1 mm across, the page has %2 mm: %3")
                    .arg(mm(needSum), mm(ABodyPixels),
                         FLandscape ? QCoreApplication::translate("printvane", "cells wrap (a smaller --font or --paper fits more)")
                                    : QCoreApplication::translate("printvane", "cells wrap (--landscape fits more)"));
    }
}

// The warning names the family that will be used instead, as TFont::ResolveFamily reports it.
void TPrintJob::WarnOfMissingFamily() const
{
    if (QFontDatabase::hasFamily(FFont.Family))
        return;
    SayOnStderr(QCoreApplication::translate("printvane", "no font family '%1' is installed; printing with '%2'")
                    .arg(FFont.Family, TFont::ResolveFamily(FFont.Family)),
                "warning");
}

// The probe is laid out through the printer itself, so it measures the same body the task will
// get. For a table, the probe also measures the columns, and SizeColumns runs here, before
// CreateTableTask reads its widths.
void TPrintJob::CheckTheBodyHoldsTheDocument(const TLoadedInput& AInput)
{
    TBodyProbe probe(FFont);
    if (FIsTable) {
        probe.Rows = &AInput.Rows;
        probe.ColumnCount = FColumns;
    }
    FPrinter->PreparePages(&probe);
    FPrinter->FinalizePages();
    if (FIsTable)
        SizeColumns({probe.TextPixels, probe.WordPixels, probe.LetterPixels}, probe.BodyWidthPixels, probe.DpiY);

    // A table's line sits between its cell's top and bottom margins.
    const int cellPixels = FIsTable ? int(std::lround(1.0 * probe.DpiY / kMillimetersPerInch)) : 0;
    const int lineHeight = probe.LineHeightPixels + cellPixels;
    if (probe.BodyHeightPixels < lineHeight)
        throw TCliError(QCoreApplication::translate("printvane", "a line of %1 pt %2 is %3 tall, but the page body between header and "
                                       "footer is %4: give a smaller --font size or smaller --margins")
                            .arg(FFont.SizePoints)
                            .arg(FFont.Family, Millimetres(lineHeight, probe.DpiY),
                                 Millimetres(std::max(0, probe.BodyHeightPixels), probe.DpiY)));
    // Only text is checked for letter width here; for a table, SizeColumns has already required
    // room for its letters.
    if (!FIsTable && probe.BodyWidthPixels < probe.WidestCharPixels)
        throw TCliError(QCoreApplication::translate("printvane", "a letter of %1 pt %2 is %3 wide, but the page body is %4: give a "
                                       "smaller --font size or smaller --margins")
                            .arg(FFont.SizePoints)
                            .arg(FFont.Family, Millimetres(probe.WidestCharPixels, probe.DpiY),
                                 Millimetres(std::max(0, probe.BodyWidthPixels), probe.DpiY)));

    // Rich text is measured by its own reader; plain text and cells by
    // their length, which is close enough to keep a huge font on a large
    // input from laying out millions of pages.
    if (FIsRtf)
        return;
    // Lines per page is at least 1. The width for a table is an equal share of the body per
    // column, less the cells' side margins.
    const int linesPerPage = std::max(1, probe.BodyHeightPixels / lineHeight);
    const double width = FIsTable ? double(probe.BodyWidthPixels) / std::max(1, FColumns) - 2 * cellPixels
                                  : double(probe.BodyWidthPixels);
    qint64 lines = 0;
    qint64 pages = 0;
    for (qsizetype length : FLineLengths) {
        // With reflow, a text line is estimated by its average pixel width over the body width,
        // with no one-letter-per-line cap.
        if (FReflow && !FIsTable && length > 0)
            lines += qint64(std::ceil(length * probe.AverageCharPixels / probe.BodyWidthPixels));
        else
            lines += LinesFor(length, probe.AverageCharPixels, width);
        // The count stops as soon as the limit is passed, so a huge input is not walked to its
        // end.
        pages = lines / linesPerPage;
        if (pages > kMaxPages)
            break;
    }
    if (pages > kMaxPages)
        throw TCliError(QCoreApplication::translate("printvane", "the document would take more than %1 pages, the most printvane lays out: "
                                       "give a smaller --font size or split the input")
                            .arg(NQXTranslationLocale().toString(kMaxPages)));
}

// Lays out the task's pages and refuses a layout that produced no page at all.
void TPrintJob::PreparePages()
{
    FTask->PreparePages();
    if (PagesCount() < 1)
        throw TCliError(QCoreApplication::translate("printvane", "the document could not be laid out on the page"));
}

int TPrintJob::PagesCount() const
{
    return FTask->GetPagesCount();
}
