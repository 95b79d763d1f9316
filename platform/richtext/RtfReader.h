// Reading rich text into a QTextDocument: RTF as word processors and rich-edit
// controls write it, or plain text for anything that does not begin with "{\rtf".
//
// Lengths land in the document in 96-per-inch pixels (twips / 15), the unit
// QTextDocument's layout scales to its paint device; font sizes in points.
// Malformed input never throws: the reader keeps what it could make sense of.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace printvane {

class PRINTVANE_EXPORT TRtfReader {
public:
    // True when AData begins with "{\rtf".
    static bool IsRtf(QByteArrayView AData);

    // Replaces ADocument's content with AData: RTF when IsRtf, plain text otherwise.
    static void Load(QByteArrayView AData, QTextDocument& ADocument);

    // Replaces ADocument's content with the RTF in AData.
    static void ReadRtf(QByteArrayView AData, QTextDocument& ADocument);

    // Replaces ADocument's content with text lines: UTF-8, or Latin-1 when the
    // bytes are not UTF-8; CR LF, LF and CR end lines; trailing zero bytes are dropped.
    static void ReadPlainText(QByteArrayView AData, QTextDocument& ADocument);

    // A paragraph's tab leaders, a QList<int> of TTabLeader values, one per
    // tab position of the block format, when any tab has one: 1 dots,
    // 2 hyphens, 3 underline, 4 thick line, 5 equals signs.
    static constexpr int TabLeadersProperty = 0x100000 + 0x51;

    // The font of text that names none (plain text, RTF without a font table).
    static QString DefaultFontFamily();
    static constexpr double DefaultPlainPointSize = 10.0;
};

} // namespace printvane
