// One run of the tool: a printer component set up for the output (a system
// printer, or the file device when pages only go to files) and the print
// task holding the document. Owns both; the task goes first, so it
// finalizes its pages on a live printer.
#pragma once

#include "cli/CliOptions.h"
#include "cli/InputLoader.h"
#include "cli/Limits.h"
#include "platform/object/Component.h"

#include <vector>

using namespace printvane;

namespace printvane {
class TNQXLayoutRenderPrintTask;
class TNQXPrinter;
} // namespace printvane

class TPrintJob {
public:
    // Resolution of the file device: fine enough for vector output.
    static constexpr int kFileResolutionDpi = 600;

    // Sets up the printer (raises TCliError for a printer that is not there,
    // the suite's errors for settings it refuses) and the task. Raises
    // TCliError, before the task holds the document, when a line of the font
    // does not fit the page body (or a letter its width), when the document
    // would pass kMaxPages or a table kMaxTableCells.
    TPrintJob(const TCliOptions& AOptions, TLoadedInput AInput);
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    // Lays the document out; raises TCliError when no page came out of it.
    void PreparePages();
    int PagesCount() const;

    // What the user should know about the layout, in one line; empty when
    // nothing (a table too wide for the page).
    const QString& Note() const { return FNote; }

    TNQXPrinter& Printer() const { return *FPrinter; }
    TNQXLayoutRenderPrintTask& Task() const { return *FTask; }

private:
    void SelectDevice(const TCliOptions& AOptions);
    void SetUpPage(const TCliOptions& AOptions, const QString& ADefaultTitle);
    void CreateTextTask(const TCliOptions& AOptions, const TLoadedInput& AInput);
    // Takes the rows out of AInput.
    void CreateTableTask(const TCliOptions& AOptions, TLoadedInput& AInput);
    void WarnOfMissingFamily() const;
    void MeasureInput(const TLoadedInput& AInput);
    template <class TText>
    void MeasureLines(TText AText);
    void MeasureLfLines(QByteArrayView AText);
    void CheckTheBodyHoldsTheDocument(const TLoadedInput& AInput);
    // Per column, in pixels: the widest line, word and letter.
    struct TColumnMeasures {
        const std::vector<int>& TextPixels;
        const std::vector<int>& WordPixels;
        const std::vector<int>& LetterPixels;
    };
    // Columns as wide as their text needs, within the body; a note on
    // standard error when cells must wrap. Raises TCliError when the columns
    // cannot each hold their widest letter.
    void SizeColumns(const TColumnMeasures& AColumns, int ABodyPixels, int ADpi);

    TComponentPtr<TNQXPrinter> FPrinter;
    TComponentPtr<TNQXLayoutRenderPrintTask> FTask;
    TFontOption FFont;
    bool FIsTable = false;
    bool FIsRtf = false;
    bool FReflow = false;
    int FTabSize = 8;
    int FColumns = 0;
    bool FLandscape = false;
    std::vector<int> FColumnWidthsPixels;
    QString FNote;
    // Text: each line's length, tabs counted as stops; tables: each row's
    // longest cell. Dropped once the document is checked.
    std::vector<qsizetype> FLineLengths;
};
