// The tool's command line: what to read, how to set it and where the pages go.
#pragma once

#include "document/NQXTextAreaSettings.h"
#include "foundation/NQXTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class TInputType { Auto, Text, Rtf, Csv, Tsv };

struct TFontOption {
    QString Family;
    int SizePoints = 10;
    bool Bold = false;
    bool Italic = false;
};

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
