// Reading the document to print: a file or standard input, as plain text,
// rich-text source or a table.
#pragma once

#include "cli/CliOptions.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TLoadedInput {
    TInputType Type = TInputType::Text; // never Auto
    QStringList Lines;                  // Text: the lines; Rtf: the source's lines
    std::vector<QStringList> Rows;      // Csv, Tsv: the first row is the header row
    QString Name;                       // the file's name, "stdin" for standard input
};

// Type Auto decides by the extension (.rtf, .csv, .tsv, anything else is
// text) or, for standard input, by the content. Raises TCliError for a file
// that cannot be read, a .rtf that is not rich text, or binary data read as
// text by guess.
TLoadedInput LoadInput(const QString& AFile, TInputType AType);
