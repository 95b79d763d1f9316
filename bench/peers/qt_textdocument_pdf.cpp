// The toolkit's own way to print a document to PDF, for comparison with
// printvane: plain text through QTextDocument, or a CSV file as a
// QTextTable, printed on A4 with the text in a 10-point font.
//
//   qt_textdocument_pdf [--csv] INPUT OUTPUT.pdf
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdio>

namespace {

// Simple CSV: quoted fields may hold commas and doubled quotes, not line breaks.
QStringList SplitCsvLine(const QString& ALine)
{
    // Example: the line a,"b,""c""",d splits into a | b,"c" | d.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const QChar c = ALine[i];
        if (quoted) {
            if (c == u'"' && i + 1 < ALine.size() && ALine[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is added after the loop, so an empty line gives one empty field and "a,"
    // gives "a" and "".
    fields << field;
    return fields;
}

void FillTable(QTextDocument& ADocument, const QString& AText)
{
    QStringList lines = AText.split(u'\n');
    // Drops trailing empty lines, so a final newline adds no empty row.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    // The first line sets the column count. Extra fields in later rows are dropped, and short rows
    // leave their last cells empty.
    const int columns = int(SplitCsvLine(lines.first()).size());
    QTextCursor cursor(&ADocument);
    QTextTableFormat format;
    // The first row is the table's header row, which QTextDocument repeats at the top of each page
    // the table spans.
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setBorder(0.5);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = cursor.insertTable(int(lines.size()), columns, format);
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList fields = SplitCsvLine(lines[r]);
        for (int c = 0; c < columns && c < fields.size(); ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(fields[c]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --csv is accepted anywhere and removed, so what remains must be exactly INPUT and OUTPUT.
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    if (args.size() != 2) {
        std::fputs("usage: qt_textdocument_pdf [--csv] INPUT OUTPUT.pdf\n", stderr);
        return 2;
    }
    QFile input(args[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(args[0]));
        return 2;
    }
    const QString text = QString::fromUtf8(input.readAll());

    QTextDocument document;
    // Monospaced for plain text and proportional for tables, both at 10 points.
    document.setDefaultFont(QFont(csv ? QStringLiteral("Liberation Sans") : QStringLiteral("Liberation Mono"), 10));
    if (csv)
        FillTable(document, text);
    else
        document.setPlainText(text);

    QPdfWriter writer(args[1]);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Lays out at 600 dpi, the resolution printvane uses for files.
    writer.setResolution(600);
    document.print(&writer);
    return 0;
}
