// Writing a QTextDocument as RTF in the compact form of a rich-edit control:
// one ANSI code page (1252), a font table, a colour table when colours are
// used, paragraphs as \pard ... \par, tables as \trowd ... \cell ... \row,
// images as PNG pictures, and characters outside the code page as \uN?.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QByteArray>

class QTextDocument;

namespace printvane {

class PRINTVANE_EXPORT TRtfWriter {
public:
    // The RTF text, 8-bit, ending with the closing brace, CR and LF.
    static QByteArray Write(const QTextDocument& ADocument);
};

} // namespace printvane
