/*
 * Fills a QTextDocument from bytes. Load reads RTF when the data begins with "{\rtf" and plain
 * text otherwise. Each reader clears the document and rebuilds it with undo off, then restores the
 * caller's undo setting. RTF goes to detail::TRtfParser; plain text is decoded here and inserted
 * line by line in the default font.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RtfCodePages.h"
#include "platform/richtext/RtfReader_p.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

namespace printvane {

bool TRtfReader::IsRtf(QByteArrayView AData)
{
    return AData.startsWith("{\\rtf");
}

void TRtfReader::Load(QByteArrayView AData, QTextDocument& ADocument)
{
    if (IsRtf(AData))
        ReadRtf(AData, ADocument);
    else
        ReadPlainText(AData, ADocument);
}

void TRtfReader::ReadRtf(QByteArrayView AData, QTextDocument& ADocument)
{
    // With undo off, the rebuild does not fill the undo stack; the caller's setting is put back at
    // the end.
    const bool undo = ADocument.isUndoRedoEnabled();
    ADocument.setUndoRedoEnabled(false);
    ADocument.clear();
    {
        detail::TRtfParser parser(AData, ADocument);
        parser.Run();
    }
    ADocument.setUndoRedoEnabled(undo);
}

void TRtfReader::ReadPlainText(QByteArrayView AData, QTextDocument& ADocument)
{
    while (!AData.isEmpty() && AData.back() == '\0')
        AData.chop(1);
    if (AData.startsWith("\xEF\xBB\xBF"))
        AData = AData.sliced(3);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(AData);
    // One invalid UTF-8 sequence makes the whole input Latin-1, which maps every byte to one
    // character and cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(AData.data(), AData.size());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A final line break adds no empty last paragraph, so "a\nb\n" gives two blocks.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);

    const bool undo = ADocument.isUndoRedoEnabled();
    ADocument.setUndoRedoEnabled(false);
    ADocument.clear();
    QTextCharFormat format;
    format.setFontFamilies({DefaultFontFamily()});
    format.setFontPointSize(DefaultPlainPointSize);
    QTextCursor cursor(&ADocument);
    cursor.setBlockCharFormat(format);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The cursor starts in the document's one existing block, so only lines after the first
        // need a new block.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        QString line = lines[i];
        // Control characters other than TAB have no glyph; a layout would draw boxes.
        for (QChar& c : line)
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                c = QLatin1Char(' ');
        cursor.insertText(line, format);
    }
    ADocument.setUndoRedoEnabled(undo);
}

QString TRtfReader::DefaultFontFamily()
{
    return QStringLiteral("Arial");
}

} // namespace printvane
