// The tool's command line: what to read, how to set it and where the pages go.
#pragma once

#include "document/NQXTextAreaSettings.h"
#include "foundation/NQXTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

using namespace printvane;

enum class TInputType { Auto, Text, Rtf, Csv, Tsv };

struct TFontOption {
    QString Family;
    int SizePoints = 10;
    bool Bold = false;
    bool Italic = false;
};

// A sheet size: one of the named papers, or width by height.
struct TPaperOption {
    QString Name;           // "A4", "Letter", or as given ("210x297mm")
    int PageSizeId = -1;    // the toolkit's page size id; -1 for a size by dimensions
    double WidthMm = 0;     // portrait
    double HeightMm = 0;
};

// The file device's paper when none is given: Letter where the locale
// measures in U.S. units, A4 elsewhere.
TPaperOption DefaultFilePaper();

struct TCliOptions {
    QString InputFile;                   // "-" reads standard input
    TInputType Type = TInputType::Auto;  // Auto: by the file's extension
    QString OutputFile;                  // empty: no files
    bool Print = false;
    QString PrinterName;                 // empty with Print: the default printer
    int FirstPage = 1;                   // 1-based
    int LastPage = 0;                    // 0: the last page
    int Copies = 1;
    std::optional<QString> Title;
    QString HeaderFile;
    QString FooterFile;
    bool NoHeader = false;
    bool NoFooter = false;
    std::optional<TNQXMeasureUnits> Units;
    std::optional<TNQXDoubleRect> Margins; // in Units (or the printer's units)
    std::optional<TPaperOption> Paper;   // empty: the printer's own, or DefaultFilePaper()
    bool Landscape = false;
    std::optional<TFontOption> Font;
    std::optional<TNQXTextAlignment> Align;
    std::optional<int> TabSize;
    bool Reflow = false;
    bool Count = false;
    bool LayoutJson = false;
    bool Preview = false;
    QString PreviewSnapshot;             // with Preview: save the window as PNG and close it
    bool Help = false;
    bool Version = false;
};

// AArgs without the program name. Raises TCliError naming the first
// problem: an unknown option, a missing or malformed value, no input file.
TCliOptions ParseCommandLine(const QStringList& AArgs);

QString UsageText();
