#include "cli/InputLoader.h"

#include "cli/CliError.h"
#include "cli/DelimitedText.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString Quoted(const QString& AText)
{
    return u'\'' + AText + u'\'';
}

QByteArray ReadAll(const QString& AFile)
{
    QFile file;
    if (AFile == u'-') {
        if (!file.open(stdin, QIODevice::ReadOnly))
            throw TCliError(QStringLiteral("cannot read standard input: %1").arg(file.errorString()));
    } else {
        file.setFileName(AFile);
        if (QFileInfo(AFile).isDir())
            throw TCliError(QStringLiteral("cannot read %1: it is a directory").arg(Quoted(AFile)));
        if (!file.open(QIODevice::ReadOnly))
            throw TCliError(QStringLiteral("cannot read %1: %2").arg(Quoted(AFile), file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TCliError(QStringLiteral("cannot read %1: %2").arg(Quoted(AFile), file.errorString()));
    return bytes;
}

bool StartsAsRtf(const QByteArray& ABytes)
{
    qsizetype i = ABytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < ABytes.size() && (ABytes[i] == ' ' || ABytes[i] == '\t' || ABytes[i] == '\r' || ABytes[i] == '\n'))
        ++i;
    return ABytes.mid(i, 5) == "{\\rtf";
}

TInputType TypeOf(const QString& AFile, const QByteArray& ABytes)
{
    if (AFile == u'-')
        return StartsAsRtf(ABytes) ? TInputType::Rtf : TInputType::Text;
    const QString suffix = QFileInfo(AFile).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return TInputType::Rtf;
    if (suffix == QLatin1String("csv"))
        return TInputType::Csv;
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
        return TInputType::Tsv;
    return TInputType::Text;
}

} // namespace

TLoadedInput LoadInput(const QString& AFile, TInputType AType)
{
    const QByteArray bytes = ReadAll(AFile);
    TLoadedInput input;
    input.Name = AFile == u'-' ? QStringLiteral("stdin") : QFileInfo(AFile).fileName();
    input.Type = AType == TInputType::Auto ? TypeOf(AFile, bytes) : AType;
    const QString shown = AFile == u'-' ? QStringLiteral("standard input") : Quoted(AFile);
    switch (input.Type) {
    case TInputType::Rtf:
        if (!StartsAsRtf(bytes))
            throw TCliError(QStringLiteral("%1 is not rich text: it does not start with {\\rtf").arg(shown));
        input.Lines = SplitLines(DecodeText(bytes));
        break;
    case TInputType::Csv:
    case TInputType::Tsv:
        input.Rows = ParseDelimitedText(DecodeText(bytes), input.Type == TInputType::Csv ? u',' : u'\t');
        break;
    case TInputType::Text:
    case TInputType::Auto:
        // A guess that lands on binary data would print pages of noise.
        if (AType == TInputType::Auto && bytes.left(65536).contains('\0'))
            throw TCliError(QStringLiteral("unknown type: %1 holds binary data (--type text prints it anyway)")
                                .arg(shown));
        input.Type = TInputType::Text;
        input.Lines = SplitLines(DecodeText(bytes));
        break;
    }
    return input;
}
