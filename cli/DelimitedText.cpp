/*
 * Splits comma- or tab-separated text in one pass into a table whose field texts lie end to end in
 * one string, unquoting as it copies. Two lambdas close fields and rows, recording each field's
 * offset and length and where each row begins in Fields; passing AMaxFields ends parsing with
 * none.
 */
#include "cli/DelimitedText.h"

#include <limits>

std::optional<TDelimitedRows> ParseDelimitedText(const QString& AText, QChar ASeparator, qint64 AMaxFields)
{
    TDelimitedRows rows;
    const qsizetype n = AText.size();
    // Fields never take more than the text they come from; the offsets are
    // 32-bit, far beyond the tool's input limit.
    if (n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // Unquoting only shrinks text, so writing through the raw pointer stays inside these n
    // characters; the unused tail is cut at the end.
    rows.Text.resize(n);
    QChar* const out = rows.Text.data();
    qsizetype written = 0;
    qsizetype fieldStart = 0;
    rows.RowStarts.push_back(0);
    bool quoted = false;       // inside a quoted field
    bool fieldStarted = false; // the current row has content or a separator
    auto endField = [&] {
        rows.Fields.push_back({qint32(fieldStart), qint32(written - fieldStart)});
        fieldStart = written;
    };
    auto endRow = [&] {
        endField();
        rows.RowStarts.push_back(qsizetype(rows.Fields.size()));
        fieldStarted = false;
    };
    auto tooMany = [&] { return qint64(rows.Fields.size()) > AMaxFields; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && AText[i + 1] == u'"') {
                    out[written++] = u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                out[written++] = c;
            }
            continue;
        }
        // A quote opens quoting only before any character of the field; a later one is kept, so
        // a"b stays a"b.
        if (c == u'"' && written == fieldStart) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ASeparator) {
            endField();
            if (tooMany())
                return std::nullopt;
            fieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && AText[i + 1] == u'\n')
                ++i;
            endRow();
            if (tooMany())
                return std::nullopt;
        } else {
            out[written++] = c;
            fieldStarted = true;
        }
    }
    // Text after the last line break, or a trailing separator, makes a final row: "a\n" gives one
    // row, "a," two fields.
    if (fieldStarted || written > fieldStart || quoted)
        endRow();
    if (tooMany())
        return std::nullopt;
    rows.Text.truncate(written);
    rows.Text.squeeze();
    rows.Fields.shrink_to_fit();
    rows.RowStarts.shrink_to_fit();
    return rows;
}
