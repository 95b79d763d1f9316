// Rows and fields of comma- or tab-separated text.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A table read from delimited text: every field's text one after the other
// in one string, and where each field and each row starts in it. The cells
// of the table that prints it hold stretches of that one string, so a table
// of many small fields costs its text and eight bytes a field.
struct TDelimitedRows {
    struct TField {
        qint32 Start = 0;
        qint32 Length = 0;
    };
    QString Text;
    std::vector<TField> Fields;
    // Each row's first field in Fields, and one past the last row's fields.
    std::vector<qsizetype> RowStarts;

    qsizetype RowCount() const { return RowStarts.empty() ? 0 : qsizetype(RowStarts.size()) - 1; }
    qsizetype FieldCount(qsizetype ARow) const { return RowStarts[size_t(ARow) + 1] - RowStarts[size_t(ARow)]; }
    // Empty for a field beyond the row's.
    const TField* FieldAt(qsizetype ARow, qsizetype ACol) const
    {
        return ACol < FieldCount(ARow) ? &Fields[size_t(RowStarts[size_t(ARow)] + ACol)] : nullptr;
    }
    QStringView Field(qsizetype ARow, qsizetype ACol) const
    {
        const TField* field = FieldAt(ARow, ACol);
        return field ? QStringView(Text).mid(field->Start, field->Length) : QStringView();
    }
};

// Fields are split at ASeparator; a field that starts with a double quote
// runs to the matching quote and may hold separators, line breaks and
// doubled quotes (""). Lines end with LF, CR LF or CR; a final line break
// adds no row; empty lines are rows with one empty field. None when the
// text holds more than AMaxFields fields: parsing stops there.
std::optional<TDelimitedRows> ParseDelimitedText(const QString& AText, QChar ASeparator, qint64 AMaxFields);
