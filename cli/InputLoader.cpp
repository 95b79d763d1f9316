#include "cli/InputLoader.h"

#include "cli/CliError.h"
#include "cli/DelimitedText.h"
#include "platform/object/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Binary data shows itself in the first block; the rest is not read.
constexpr qsizetype kHeadBytes = 65536;

QString Quoted(const QString& AText)
{
    return u'\'' + AText + u'\'';
}

QString SystemReason(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

QString TooLarge(const QString& AShown)
{
    return QStringLiteral("%1 is larger than %2 MB, the most printvane reads from one input")
        .arg(AShown)
        .arg(kMaxInputBytes >> 20);
}

enum class TByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

TByteOrderMark MarkOf(const QByteArray& ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return TByteOrderMark::Utf8;
    if (ABytes.startsWith("\xFF\xFE"))
        return TByteOrderMark::Utf16Le;
    if (ABytes.startsWith("\xFE\xFF"))
        return TByteOrderMark::Utf16Be;
    return TByteOrderMark::None;
}

bool IsUtf16(const QByteArray& ABytes)
{
    const TByteOrderMark mark = MarkOf(ABytes);
    return mark == TByteOrderMark::Utf16Le || mark == TByteOrderMark::Utf16Be;
}

// NUL bytes mark binary data, except in UTF-16 text, which is full of them.
bool LooksBinary(const QByteArray& AHead)
{
    return !IsUtf16(AHead) && AHead.contains('\0');
}

// Closes the descriptor it opened; standard input stays open.
class TInputFile {
public:
    explicit TInputFile(const QString& AFile) : FStdin(AFile == u'-')
    {
        FFd = FStdin ? STDIN_FILENO : ::open(QFile::encodeName(AFile).constData(), O_RDONLY | O_CLOEXEC);
    }
    ~TInputFile()
    {
        if (!FStdin && FFd >= 0)
            ::close(FFd);
    }
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    int Fd() const { return FFd; }

private:
    bool FStdin;
    int FFd;
};

// Reads AFile ("-": standard input) whole, refusing more than kMaxInputBytes.
// AHeadCheck sees the first block (or all of a shorter input) before the
// rest is read and may raise.
QByteArray ReadAll(const QString& AFile, const QString& AShown, const std::function<void(const QByteArray&)>& AHeadCheck)
{
    const TInputFile file(AFile);
    if (file.Fd() < 0)
        throw TCliError(QStringLiteral("cannot read %1: %2").arg(AShown, SystemReason(errno)));
    struct stat info {};
    if (::fstat(file.Fd(), &info) != 0)
        throw TCliError(QStringLiteral("cannot read %1: %2").arg(AShown, SystemReason(errno)));
    if (S_ISDIR(info.st_mode))
        throw TCliError(QStringLiteral("cannot read %1: it is a directory").arg(AShown));
    if (S_ISREG(info.st_mode) && info.st_size > kMaxInputBytes)
        throw TCliError(TooLarge(AShown));

    QByteArray bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(qsizetype(info.st_size));
    bool headChecked = false;
    char block[kHeadBytes];
    for (;;) {
        const ssize_t n = ::read(file.Fd(), block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw TCliError(QStringLiteral("cannot read %1: %2").arg(AShown, SystemReason(errno)));
        }
        if (n == 0)
            break;
        if (bytes.size() + n > kMaxInputBytes)
            throw TCliError(TooLarge(AShown));
        bytes.append(block, n);
        if (!headChecked && bytes.size() >= kHeadBytes) {
            headChecked = true;
            AHeadCheck(bytes.left(kHeadBytes));
        }
    }
    if (!headChecked)
        AHeadCheck(bytes);
    return bytes;
}

bool StartsAsRtf(const QByteArray& ABytes)
{
    qsizetype i = ABytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < ABytes.size() && (ABytes[i] == ' ' || ABytes[i] == '\t' || ABytes[i] == '\r' || ABytes[i] == '\n'))
        ++i;
    return ABytes.mid(i, 5) == "{\\rtf";
}

TInputType TypeByName(const QString& AFile)
{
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

QString DecodeInputText(const QByteArray& ABytes)
{
    switch (MarkOf(ABytes)) {
    case TByteOrderMark::Utf16Le: {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder(QByteArrayView(ABytes).sliced(2));
    }
    case TByteOrderMark::Utf16Be: {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return decoder(QByteArrayView(ABytes).sliced(2));
    }
    case TByteOrderMark::Utf8:
    case TByteOrderMark::None:
        break;
    }
    return DecodeText(ABytes);
}

TLoadedInput LoadInput(const QString& AFile, TInputType AType)
{
    const bool isStdin = AFile == u'-';
    const QString shown = isStdin ? QStringLiteral("standard input") : Quoted(AFile);
    TLoadedInput input;
    input.Name = isStdin ? QStringLiteral("stdin") : QFileInfo(AFile).fileName();
    input.Type = AType;
    QByteArray bytes = ReadAll(AFile, shown, [&](const QByteArray& AHead) {
        if (input.Type == TInputType::Auto)
            input.Type = isStdin ? (StartsAsRtf(AHead) ? TInputType::Rtf : TInputType::Text) : TypeByName(AFile);
        // A guess that lands on binary data would print pages of noise.
        if (AType == TInputType::Auto && input.Type == TInputType::Text && LooksBinary(AHead))
            throw TCliError(QStringLiteral("unknown type: %1 holds binary data (--type text prints it anyway)")
                                .arg(shown));
    });

    if (input.Type == TInputType::Rtf && !StartsAsRtf(bytes))
        throw TCliError(QStringLiteral("%1 is not rich text: it does not start with {\\rtf").arg(shown));
    if (input.Type == TInputType::Auto)
        input.Type = TInputType::Text;

    // The bytes go as soon as they are text, and the text once it is split:
    // a large input is held once or twice at a time, never three times.
    const QString text = DecodeInputText(std::exchange(bytes, {}));
    // Each line becomes a string of its own: a file of line breaks alone
    // would cost a hundred times its size.
    const qsizetype breaks = std::max(text.count(u'\n'), text.count(u'\r'));
    if (breaks > kMaxInputLines)
        throw TCliError(QStringLiteral("%1 has more than %2 lines, the most printvane reads from one input")
                            .arg(shown, QLocale(QLocale::English).toString(kMaxInputLines)));
    if (input.Type == TInputType::Csv || input.Type == TInputType::Tsv) {
        const QChar separator = input.Type == TInputType::Csv ? u',' : u'\t';
        std::optional<std::vector<QStringList>> rows = ParseDelimitedText(text, separator, kMaxTableCells);
        if (!rows)
            throw TCliError(QStringLiteral("%1 has more than %2 fields, the most table cells printvane lays out")
                                .arg(shown, QLocale(QLocale::English).toString(kMaxTableCells)));
        input.Rows = std::move(*rows);
    } else {
        input.Lines = SplitLines(text);
    }
    return input;
}

QStringList LoadTemplate(const QString& AFile, const QString& ARole)
{
    const QString shown = QStringLiteral("%1 file %2").arg(ARole, Quoted(AFile));
    const QByteArray bytes = ReadAll(AFile, shown, [&](const QByteArray& AHead) {
        if (LooksBinary(AHead))
            throw TCliError(QStringLiteral("%1 holds binary data: give a text or rich-text template").arg(shown));
    });
    const QString text = DecodeInputText(bytes);
    if (text.contains(QChar(0)))
        throw TCliError(QStringLiteral("%1 holds binary data: give a text or rich-text template").arg(shown));
    return SplitLines(text);
}
