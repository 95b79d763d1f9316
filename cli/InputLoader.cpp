#include "cli/InputLoader.h"

#include "cli/CliError.h"
#include "cli/DelimitedText.h"
#include "foundation/NQXTranslations.h"
#include "platform/object/Strings.h"

#include <QCoreApplication>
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

using namespace printvane;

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
    return QCoreApplication::translate("printvane", "%1 is larger than %2 MB, the most printvane reads from one input")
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

// Refuses an input that cannot be read or is too large before any of it is
// read; gives what the system says of it.
struct stat CheckInput(const TInputFile& AFile, const QString& AShown)
{
    if (AFile.Fd() < 0)
        throw TCliError(QCoreApplication::translate("printvane", "cannot read %1: %2").arg(AShown, SystemReason(errno)));
    struct stat info {};
    if (::fstat(AFile.Fd(), &info) != 0)
        throw TCliError(QCoreApplication::translate("printvane", "cannot read %1: %2").arg(AShown, SystemReason(errno)));
    if (S_ISDIR(info.st_mode))
        throw TCliError(QCoreApplication::translate("printvane", "cannot read %1: it is a directory").arg(AShown));
    if (S_ISREG(info.st_mode) && info.st_size > kMaxInputBytes)
        throw TCliError(TooLarge(AShown));
    return info;
}

// Reads AFile ("-": standard input) block by block, refusing more than
// kMaxInputBytes. AOpened sees what the system says of the file before any
// of it is read; AHeadCheck sees the first kHeadBytes (or all of a shorter
// input) before any byte reaches ABytes, and may raise; ABytes then gets
// every byte in order, the head's first.
void ReadBlocks(const QString& AFile, const QString& AShown, const std::function<void(const struct stat&)>& AOpened,
                const std::function<void(const QByteArray&)>& AHeadCheck, const std::function<void(QByteArrayView)>& ABytes)
{
    const TInputFile file(AFile);
    AOpened(CheckInput(file, AShown));

    QByteArray head;
    bool headChecked = false;
    qint64 total = 0;
    std::vector<char> block(size_t(kHeadBytes) * 4);
    for (;;) {
        const ssize_t n = ::read(file.Fd(), block.data(), block.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw TCliError(QCoreApplication::translate("printvane", "cannot read %1: %2").arg(AShown, SystemReason(errno)));
        }
        if (n == 0)
            break;
        total += n;
        if (total > kMaxInputBytes)
            throw TCliError(TooLarge(AShown));
        QByteArrayView bytes(block.data(), n);
        if (!headChecked) {
            const qsizetype wanted = std::min<qsizetype>(kHeadBytes - head.size(), bytes.size());
            head.append(bytes.data(), wanted);
            if (head.size() < kHeadBytes)
                continue; // the head is checked once whole
            headChecked = true;
            AHeadCheck(head);
            ABytes(head);
            bytes = bytes.sliced(wanted);
        }
        ABytes(bytes);
    }
    if (!headChecked) {
        AHeadCheck(head);
        ABytes(head);
    }
}

// Reads AFile whole, as ReadBlocks does.
QByteArray ReadAll(const QString& AFile, const QString& AShown, const std::function<void(const QByteArray&)>& AHeadCheck)
{
    QByteArray bytes;
    ReadBlocks(
        AFile, AShown,
        [&](const struct stat& AInfo) {
            if (S_ISREG(AInfo.st_mode))
                bytes.reserve(qsizetype(AInfo.st_size));
        },
        AHeadCheck, [&](QByteArrayView ABytes) { bytes.append(ABytes.data(), ABytes.size()); });
    return bytes;
}

// The text read, as UTF-16 or, while every character is below U+0100, as
// Latin-1 bytes: half the memory for most Western text.
struct TReadText {
    QString Text;
    QByteArray Latin1;
    bool IsLatin1 = false;

    QString TakeText() { return IsLatin1 ? QString::fromLatin1(std::exchange(Latin1, {})) : std::exchange(Text, {}); }
};

// UTF-8 read block by block into one text, so the bytes are never held
// whole beside it. Falls back to Latin-1 for the whole input at the first
// byte that is not UTF-8, as DecodeText does.
class TUtf8Text {
public:
    void Reserve(qsizetype ABytes) { FReserve = ABytes; FCompact.reserve(ABytes); }

    void Add(QByteArrayView ABytes)
    {
        if (FLatin1) {
            FCompact.append(ABytes.data(), ABytes.size());
            return;
        }
        if (!FStarted) {
            // A byte-order mark is no character of the text; the bytes come
            // back should the input turn out to be Latin-1.
            FPending.append(ABytes.data(), ABytes.size());
            if (FPending.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(FPending))
                return;
            FStarted = true;
            ABytes = {};
            if (FPending.startsWith("\xEF\xBB\xBF")) {
                FMark = true;
                FPending.remove(0, 3);
            }
        }
        QByteArray data = std::exchange(FPending, {});
        data.append(ABytes.data(), ABytes.size());
        // A sequence cut at the block's end waits for the next block.
        qsizetype cut = data.size();
        for (qsizetype back = 1; back <= 3 && back <= data.size(); ++back) {
            const auto c = static_cast<unsigned char>(data[data.size() - back]);
            if ((c & 0xC0) == 0x80)
                continue; // a continuation byte
            const int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (need > back)
                cut = data.size() - back;
            break;
        }
        FPending = data.mid(cut);
        Decode(QByteArrayView(data).first(cut));
    }

    TReadText Finish()
    {
        if (!FStarted) {
            FStarted = true;
            if (FPending == "\xEF\xBB\xBF") {
                FMark = true;
                FPending.clear();
            }
        }
        if (!FPending.isEmpty())
            Decode(std::exchange(FPending, {}));
        TReadText result;
        result.IsLatin1 = FWide.isNull();
        if (result.IsLatin1) {
            result.Latin1 = std::exchange(FCompact, {});
            result.Latin1.squeeze();
        } else {
            result.Text = std::exchange(FWide, {});
        }
        return result;
    }

private:
    void Decode(QByteArrayView ABytes)
    {
        if (FLatin1) {
            FCompact.append(ABytes.data(), ABytes.size());
            return;
        }
        const bool ascii = std::all_of(ABytes.begin(), ABytes.end(), [](char c) { return (c & 0x80) == 0; });
        if (ascii) {
            if (FWide.isNull())
                FCompact.append(ABytes.data(), ABytes.size());
            else
                FWide.append(QLatin1StringView(ABytes.data(), ABytes.size()));
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString part = utf8(ABytes);
        if (utf8.hasError()) {
            // What was read so far was UTF-8: its bytes come back exactly.
            QByteArray bytes = FMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
            bytes.reserve(std::max(FReserve, FCompact.size() + FWide.size() * 3 + ABytes.size() + 3));
            bytes.append(FWide.isNull() ? QString::fromLatin1(std::exchange(FCompact, {})).toUtf8()
                                        : std::exchange(FWide, {}).toUtf8());
            bytes.append(ABytes.data(), ABytes.size());
            bytes.append(std::exchange(FPending, {})); // the block's cut tail, before the next block
            FWide = QString();
            FCompact = std::move(bytes);
            FLatin1 = true;
            return;
        }
        if (FWide.isNull()) {
            const bool narrow = std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x100; });
            if (narrow) {
                FCompact.append(part.toLatin1());
                return;
            }
            // The first character past Latin-1: the text becomes UTF-16.
            QString wide;
            wide.reserve(std::max(FReserve, FCompact.size() + part.size()));
            wide.append(QString::fromLatin1(std::exchange(FCompact, {})));
            FWide = std::move(wide);
        }
        FWide.append(part);
    }

    QByteArray FCompact; // the text as Latin-1 while it fits, or the bytes of a Latin-1 input
    QString FWide;       // the text once a character passed U+00FF
    QByteArray FPending;
    qsizetype FReserve = 0;
    bool FLatin1 = false; // the input is not UTF-8: every byte is a character
    bool FStarted = false;
    bool FMark = false;
};

// Reads AFile as ReadBlocks does, decoding as it goes; UTF-16 (by its mark)
// is read whole, then decoded.
TReadText ReadText(const QString& AFile, const QString& AShown, const std::function<void(const QByteArray&)>& AHeadCheck)
{
    TUtf8Text text;
    QByteArray utf16; // all of a UTF-16 input
    bool isUtf16 = false;
    ReadBlocks(
        AFile, AShown,
        [&](const struct stat& AInfo) {
            if (S_ISREG(AInfo.st_mode))
                text.Reserve(qsizetype(AInfo.st_size));
        },
        [&](const QByteArray& AHead) {
            AHeadCheck(AHead);
            isUtf16 = IsUtf16(AHead);
        },
        [&](QByteArrayView ABytes) {
            if (isUtf16)
                utf16.append(ABytes.data(), ABytes.size());
            else
                text.Add(ABytes);
        });
    if (!isUtf16)
        return text.Finish();
    TReadText result;
    result.Text = DecodeInputText(utf16);
    return result;
}

bool StartsAsRtf(const QByteArray& ABytes)
{
    qsizetype i = ABytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < ABytes.size() && (ABytes[i] == ' ' || ABytes[i] == '\t' || ABytes[i] == '\r' || ABytes[i] == '\n'))
        ++i;
    return ABytes.mid(i, 5) == "{\\rtf";
}

// StartsAsRtf on the decoded text (its byte-order mark already dropped).
bool TextStartsAsRtf(QStringView AText)
{
    qsizetype i = 0;
    while (i < AText.size() && (AText[i] == u' ' || AText[i] == u'\t' || AText[i] == u'\r' || AText[i] == u'\n'))
        ++i;
    return AText.mid(i, 5) == QLatin1String("{\\rtf");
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
    const QString shown = isStdin ? QCoreApplication::translate("printvane", "standard input") : Quoted(AFile);
    TLoadedInput input;
    input.Name = isStdin ? QStringLiteral("stdin") : QFileInfo(AFile).fileName();
    input.Type = AType;
    bool utf16Input = false;
    TReadText read = ReadText(AFile, shown, [&](const QByteArray& AHead) {
        if (input.Type == TInputType::Auto)
            input.Type = isStdin ? (StartsAsRtf(AHead) ? TInputType::Rtf : TInputType::Text) : TypeByName(AFile);
        // A guess that lands on binary data would print pages of noise.
        if (AType == TInputType::Auto && input.Type == TInputType::Text && LooksBinary(AHead))
            throw TCliError(QCoreApplication::translate("printvane", "unknown type: %1 holds binary data (--type text prints it anyway)")
                                .arg(shown));
        utf16Input = IsUtf16(AHead);
    });
    if (input.Type == TInputType::Auto)
        input.Type = TInputType::Text;
    // Only plain text is held as Latin-1; the other readers take UTF-16.
    if (input.Type == TInputType::Text && read.IsLatin1) {
        const qsizetype breaks = std::max(CountByte(read.Latin1, '\n'), CountByte(read.Latin1, '\r'));
        if (breaks > kMaxInputLines)
            throw TCliError(QCoreApplication::translate("printvane", "%1 has more than %2 lines, the most printvane reads from one input")
                                .arg(shown, NQXTranslationLocale().toString(kMaxInputLines)));
        input.Latin1Text = std::move(read.Latin1);
        input.TextIsLatin1 = true;
        return input;
    }
    const QString text = read.TakeText();

    if (input.Type == TInputType::Rtf && (utf16Input || !TextStartsAsRtf(text)))
        throw TCliError(QCoreApplication::translate("printvane", "%1 is not rich text: it does not start with {\\rtf").arg(shown));
    if (input.Type == TInputType::Auto)
        input.Type = TInputType::Text;

    // A file of line breaks alone would cost its lines' spans, eight bytes
    // a line, and a page object for every few dozen.
    const qsizetype breaks = std::max(text.count(u'\n'), text.count(u'\r'));
    if (breaks > kMaxInputLines)
        throw TCliError(QCoreApplication::translate("printvane", "%1 has more than %2 lines, the most printvane reads from one input")
                            .arg(shown, NQXTranslationLocale().toString(kMaxInputLines)));
    if (input.Type == TInputType::Csv || input.Type == TInputType::Tsv) {
        const QChar separator = input.Type == TInputType::Csv ? u',' : u'\t';
        std::optional<TDelimitedRows> rows = ParseDelimitedText(text, separator, kMaxTableCells);
        if (!rows)
            throw TCliError(QCoreApplication::translate("printvane", "%1 has more than %2 fields, the most table cells printvane lays out")
                                .arg(shown, NQXTranslationLocale().toString(kMaxTableCells)));
        input.Rows = std::move(*rows);
    } else {
        input.Text = std::move(text);
    }
    return input;
}

QStringList LoadTemplate(const QString& AFile, const QString& AShownAs)
{
    const QString shown = AShownAs.arg(Quoted(AFile));
    const QByteArray bytes = ReadAll(AFile, shown, [&](const QByteArray& AHead) {
        if (LooksBinary(AHead))
            throw TCliError(QCoreApplication::translate("printvane", "%1 holds binary data: give a text or rich-text template").arg(shown));
    });
    const QString text = DecodeInputText(bytes);
    if (text.contains(QChar(0)))
        throw TCliError(QCoreApplication::translate("printvane", "%1 holds binary data: give a text or rich-text template").arg(shown));
    return SplitLines(text);
}
