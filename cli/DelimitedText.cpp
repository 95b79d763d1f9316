#include "cli/DelimitedText.h"

std::optional<std::vector<QStringList>> ParseDelimitedText(const QString& AText, QChar ASeparator,
                                                           qint64 AMaxFields)
{
    qint64 fields = 0;
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool fieldStarted = false; // the current row has content or a separator
    const qsizetype n = AText.size();
    auto endField = [&] {
        ++fields;
        row << field;
        field.clear();
    };
    auto endRow = [&] {
        endField();
        rows.push_back(row);
        row.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && AText[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ASeparator) {
            endField();
            if (fields > AMaxFields)
                return std::nullopt;
            fieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && AText[i + 1] == u'\n')
                ++i;
            endRow();
            if (fields > AMaxFields)
                return std::nullopt;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || quoted)
        endRow();
    if (fields > AMaxFields)
        return std::nullopt;
    return rows;
}
