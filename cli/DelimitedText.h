// Rows and fields of comma- or tab-separated text.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Fields are split at ASeparator; a field that starts with a double quote
// runs to the matching quote and may hold separators, line breaks and
// doubled quotes (""). Lines end with LF, CR LF or CR; a final line break
// adds no row; empty lines are rows with one empty field. None when the
// text holds more than AMaxFields fields: parsing stops there.
std::optional<std::vector<QStringList>> ParseDelimitedText(const QString& AText, QChar ASeparator,
                                                           qint64 AMaxFields);
