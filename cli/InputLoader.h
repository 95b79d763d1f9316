// Reading the document to print: a file or standard input, as plain text,
// rich-text source or a table.
#pragma once

#include "cli/CliOptions.h"
#include "cli/DelimitedText.h"
#include "cli/Limits.h"

#include <QString>
#include <QStringList>

#include <vector>

using namespace printvane;

struct TLoadedInput {
    TInputType Type = TInputType::Text; // never Auto
    QString Text;                       // Text: the text; Rtf: the source (lines split by the task)
    QByteArray Latin1Text;              // Text with TextIsLatin1: the text, a byte a character
    bool TextIsLatin1 = false;
    TDelimitedRows Rows;                // Csv, Tsv: the first row is the header row
    QString Name;                       // the file's name, "stdin" for standard input
};

// Type Auto decides by the extension (.rtf, .csv, .tsv, anything else is
// text) or, for standard input, by the content. Raises TCliError for a file
// that cannot be read, is larger than kMaxInputBytes or has more than
// kMaxInputLines lines (a table more than kMaxTableCells fields), a .rtf that is not
// rich text, or binary data read as text by guess (found in the first
// block, before the rest is read).
TLoadedInput LoadInput(const QString& AFile, TInputType AType);

// A header or footer template file, text or rich text. Raises TCliError for
// a file that cannot be read, is too large or holds binary data, naming it
// by AShownAs ("header file %1", %1 the quoted name).
QStringList LoadTemplate(const QString& AFile, const QString& AShownAs);

// Text from bytes: UTF-16 (either order) and UTF-8 by their byte-order
// mark, which is dropped; otherwise UTF-8, or Latin-1 when not valid UTF-8.
QString DecodeInputText(const QByteArray& ABytes);
