/*
 * Line lists. TStrings builds Add, Put, AddStrings, name=value lookup, Text, SetText and stream
 * loading on Get, Insert, Delete and Clear, and nests updates through a counter whose first
 * BeginUpdate and last EndUpdate call SetUpdateState. TStringList keeps its lines either as a
 * QStringList or, after SetText, SetSpans, SetLatin1Text or Assign from a shared list, as one
 * shared UTF-16 or Latin-1 text plus 32-bit line spans; reads slice that text, and the first edit
 * copies it into a plain list through Unshare. Changes made during an update are reported once, at
 * the outermost EndUpdate.
 */
#include "platform/object/Strings.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace printvane {

const QString TStrings::LineBreak = QStringLiteral("\r\n");

// CR, LF and CRLF each end a line, and a final line break adds no empty line: "a\r\nb\n" gives a,
// b; "a\n\nb" gives a, empty, b; an empty text gives no lines.
QStringList SplitLines(const QString& AText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(AText.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && AText[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(AText.mid(start));
    return lines;
}

namespace {

// The same line rule as SplitLines, as start and length pairs, e.g. "ab\r\ncd" gives {0,2} and
// {4,2}. A text beyond 32-bit offsets gives an empty list.
template <class TChar>
QList<TStringList::TSpan> SplitSpans(const TChar* AText, qsizetype ALength)
{
    QList<TStringList::TSpan> spans;
    const qsizetype n = ALength;
    if (n > std::numeric_limits<qint32>::max())
        return spans;
    // Counted first: a list grown by doubling would hold up to twice its lines.
    qsizetype crs = 0;
    qsizetype lfs = 0;
    for (qsizetype i = 0; i < n; ++i) {
        crs += AText[i] == TChar('\r');
        lfs += AText[i] == TChar('\n');
    }
    spans.reserve(std::max(crs, lfs) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const TChar c = AText[i];
        if (c != TChar('\r') && c != TChar('\n'))
            continue;
        spans.append({qint32(start), qint32(i - start)});
        if (c == TChar('\r') && i + 1 < n && AText[i + 1] == TChar('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        spans.append({qint32(start), qint32(n - start)});
    return spans;
}

// Spans a list may keep over a text of ASize units: 32-bit offsets inside it.
bool SpansFit(const QList<TStringList::TSpan>& ASpans, qsizetype ASize)
{
    if (ASize > std::numeric_limits<qint32>::max())
        return false;
    for (const TStringList::TSpan& span : ASpans)
        if (span.Start < 0 || span.Length < 0 || qsizetype(span.Start) + span.Length > ASize)
            return false;
    return true;
}

} // namespace

QList<TStringList::TSpan> SplitLineSpans(QStringView AText)
{
    return SplitSpans(AText.utf16(), AText.size());
}

QList<TStringList::TSpan> SplitLineSpans(QByteArrayView ALatin1)
{
    const char* text = ALatin1.data();
    const qsizetype n = ALatin1.size();
    // A text that is empty, too long or holds any CR takes the general path, which also handles
    // CRLF.
    if (n == 0 || n > std::numeric_limits<qint32>::max() || std::memchr(text, '\r', size_t(n)))
        return SplitSpans(reinterpret_cast<const unsigned char*>(text), n);
    // No CR, as in most files here: the line ends are found a line at a
    // time rather than a byte at a time.
    const char* const end = text + n;
    const auto nextLf = [end](const char* AFrom) {
        const void* at = std::memchr(AFrom, '\n', size_t(end - AFrom));
        return at ? static_cast<const char*>(at) : end;
    };
    QList<TStringList::TSpan> spans;
    spans.reserve(CountByte(ALatin1, '\n') + 1);
    const char* start = text;
    for (const char* p = nextLf(text); p != end; p = nextLf(p + 1)) {
        spans.append({qint32(start - text), qint32(p - start)});
        start = p + 1;
    }
    if (start < end)
        spans.append({qint32(start - text), qint32(end - start)});
    return spans;
}

// Each memchr call jumps to the next match, so the count needs no per-byte loop in this code.
qsizetype CountByte(QByteArrayView ABytes, char AByte)
{
    qsizetype count = 0;
    const char* p = ABytes.data();
    const char* const end = p + ABytes.size();
    while (p < end) {
        const void* at = std::memchr(p, AByte, size_t(end - p));
        if (!at)
            break;
        ++count;
        p = static_cast<const char*>(at) + 1;
    }
    return count;
}

// Strict UTF-8 first; on any decoding error the whole buffer is read as Latin-1 instead. A leading
// byte order mark is dropped only from the UTF-8 result.
QString DecodeText(const QByteArray& ABytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(ABytes);
    if (utf8.hasError())
        return QString::fromLatin1(ABytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Delete and Insert run inside one update, so listeners get one change rather than two.
void TStrings::Put(int AIndex, const QString& AValue)
{
    BeginUpdate();
    Delete(AIndex);
    Insert(AIndex, AValue);
    EndUpdate();
}

int TStrings::Add(const QString& AValue)
{
    const int index = Count();
    Insert(index, AValue);
    return index;
}

void TStrings::AddStrings(const TStrings& AStrings)
{
    BeginUpdate();
    for (int i = 0; i < AStrings.Count(); ++i)
        Add(AStrings.Get(i));
    EndUpdate();
}

int TStrings::IndexOf(const QString& AValue) const
{
    for (int i = 0; i < Count(); ++i)
        if (Get(i).compare(AValue, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        result.append(Get(i));
    return result;
}

// The name is the text before the first '=', e.g. "a=b=c" gives "a" here and "b=c" from
// ValueFromIndex; a line with no '=' gives an empty string.
QString TStrings::Names(int AIndex) const
{
    const QString s = Get(AIndex);
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.left(eq);
}

QString TStrings::ValueFromIndex(int AIndex) const
{
    const QString s = Get(AIndex);
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.mid(eq + 1);
}

int TStrings::IndexOfName(const QString& AName) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        const qsizetype eq = s.indexOf(u'=');
        if (eq >= 0 && QStringView(s).left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString& AName) const
{
    const int i = IndexOfName(AName);
    return i < 0 ? QString() : ValueFromIndex(i);
}

// Every line, the last included, is followed by CRLF, so SetText(Text()) gives back the same
// lines; an empty list gives an empty text.
QString TStrings::Text() const
{
    QString text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        text += LineBreak;
    }
    return text;
}

void TStrings::SetText(const QString& AText)
{
    BeginUpdate();
    Clear();
    for (const QString& line : SplitLines(AText))
        Add(line);
    EndUpdate();
}

void TStrings::LoadFromStream(QIODevice& AStream)
{
    SetText(DecodeText(AStream.readAll()));
}

void TStrings::SaveToStream(QIODevice& AStream) const
{
    const QByteArray bytes = Text().toUtf8();
    if (AStream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Stream write error: %1").arg(AStream.errorString()));
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored rather than driving the counter
    // negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(const TPersistent* ASource)
{
    if (auto* source = dynamic_cast<const TStrings*>(ASource)) {
        // Without this check Clear would empty the source before its lines were copied.
        if (source == this)
            return;
        BeginUpdate();
        Clear();
        AddStrings(*source);
        EndUpdate();
        return;
    }
    TPersistent::Assign(ASource);
}

const TClassInfo& TStrings::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TStrings"), &TPersistent::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TStrings::ClassInfo() const
{
    return StaticClassInfo();
}

TStringList::TStringList(const QStringList& ALines)
    : FList(ALines)
{
}

void TStringList::CheckIndex(int AIndex, int AMax) const
{
    if (AIndex < 0 || AIndex > AMax)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

QString TStringList::Get(int AIndex) const
{
    CheckIndex(AIndex, Count() - 1);
    if (!Shared())
        return FList.at(AIndex);
    const TSpan span = FSpans.at(AIndex);
    if (FIsLatin1)
        return QString::fromLatin1(FLatin1.constData() + span.Start, span.Length);
    if (span.Start == 0 && span.Length == FText.size())
        return FText;
    return FText.mid(span.Start, span.Length);
}

QStringView TStringList::View(int AIndex) const
{
    CheckIndex(AIndex, Count() - 1);
    if (!Shared())
        return FList.at(AIndex);
    // A Latin-1 list builds its UTF-16 copy once, on the first view, so the returned views have
    // storage to point into; they stay valid only until the list changes.
    if (FIsLatin1 && FText.size() != FLatin1.size())
        FText = QString::fromLatin1(FLatin1);
    const TSpan span = FSpans.at(AIndex);
    return QStringView(FText).mid(span.Start, span.Length);
}

QByteArrayView TStringList::Latin1View(int AIndex) const
{
    CheckIndex(AIndex, Count() - 1);
    // Empty when the lines are not held as shared Latin-1.
    if (!HoldsLatin1())
        return {};
    const TSpan span = FSpans.at(AIndex);
    return QByteArrayView(FLatin1).sliced(span.Start, span.Length);
}

void TStringList::ClearShared()
{
    FText = QString();
    FLatin1 = QByteArray();
    FSpans = {};
    FShared = false;
    FIsLatin1 = false;
}

void TStringList::Unshare()
{
    if (!Shared())
        return;
    // Every line is copied out through Get before the shared storage is dropped.
    QStringList lines;
    lines.reserve(FSpans.size());
    for (int i = 0; i < FSpans.size(); ++i)
        lines.append(Get(i));
    FList = std::move(lines);
    ClearShared();
}

void TStringList::Put(int AIndex, const QString& AValue)
{
    // The index is checked before Unshare, so a bad index leaves the shared storage as it was.
    CheckIndex(AIndex, Count() - 1);
    Unshare();
    FList[AIndex] = AValue;
    Changed();
}

void TStringList::Insert(int AIndex, const QString& AValue)
{
    // AIndex may equal Count, which appends.
    CheckIndex(AIndex, Count());
    Unshare();
    FList.insert(AIndex, AValue);
    Changed();
}

void TStringList::Delete(int AIndex)
{
    CheckIndex(AIndex, Count() - 1);
    Unshare();
    FList.removeAt(AIndex);
    Changed();
}

void TStringList::Clear()
{
    // An empty list gives no notification; a shared text that has no lines is still released.
    if (Count() == 0 && !Shared())
        return;
    const bool hadLines = Count() > 0;
    FList.clear();
    ClearShared();
    if (hadLines)
        Changed();
}

void TStringList::SetText(const QString& AText)
{
    BeginUpdate();
    QList<TSpan> spans = SplitLineSpans(AText);
    FList.clear();
    ClearShared();
    if (spans.isEmpty()) {
        // Empty spans come from an empty text or from one beyond 32-bit offsets; SplitLines covers
        // both cases.
        FList = SplitLines(AText); // none, or a text beyond 32-bit offsets
    } else {
        FText = AText;
        FSpans = std::move(spans);
        FShared = true;
    }
    Changed();
    EndUpdate();
}

void TStringList::SetSpans(const QString& AText, QList<TSpan> ASpans)
{
    const bool fits = SpansFit(ASpans, AText.size());
    BeginUpdate();
    FList.clear();
    ClearShared();
    if (fits && !ASpans.isEmpty()) {
        FText = AText;
        FSpans = std::move(ASpans);
        FShared = true;
    } else {
        for (const TSpan& span : ASpans) {
            // Spans that do not fit are copied line by line, with the start clamped into the text
            // and a negative length treated as 0.
            const qsizetype start = std::clamp<qsizetype>(span.Start, 0, AText.size());
            FList.append(QStringView(AText).mid(start, std::max<qsizetype>(0, span.Length)).toString());
        }
    }
    Changed();
    EndUpdate();
}

void TStringList::SetLatin1Text(const QByteArray& ALatin1)
{
    QList<TSpan> spans = SplitLineSpans(QByteArrayView(ALatin1));
    if (spans.isEmpty() && !ALatin1.isEmpty()) {
        // Only a text beyond 32-bit offsets yields no spans when it is not empty; it is widened
        // and stored as UTF-16.
        SetText(QString::fromLatin1(ALatin1)); // a text beyond 32-bit offsets
        return;
    }
    SetLatin1Spans(ALatin1, std::move(spans));
}

void TStringList::SetLatin1Spans(const QByteArray& ALatin1, QList<TSpan> ASpans)
{
    const bool fits = SpansFit(ASpans, ALatin1.size());
    BeginUpdate();
    FList.clear();
    ClearShared();
    if (fits && !ASpans.isEmpty()) {
        FLatin1 = ALatin1;
        FSpans = std::move(ASpans);
        FShared = true;
        FIsLatin1 = true;
    } else {
        for (const TSpan& span : ASpans) {
            const qsizetype start = std::clamp<qsizetype>(span.Start, 0, ALatin1.size());
            // The length is also clamped to the bytes left after the start, so no read runs past
            // the buffer.
            const qsizetype length = std::clamp<qsizetype>(span.Length, 0, ALatin1.size() - start);
            FList.append(QString::fromLatin1(ALatin1.constData() + start, length));
        }
    }
    Changed();
    EndUpdate();
}

void TStringList::Assign(const TPersistent* ASource)
{
    const auto* source = dynamic_cast<const TStringList*>(ASource);
    if (!source || source == this || !source->Shared()) {
        TStrings::Assign(ASource);
        return;
    }
    // The other list's text and spans are shared, not copied line by line.
    BeginUpdate();
    FList.clear();
    ClearShared();
    // Qt's implicit sharing makes these assignments share the source's text and spans instead of
    // copying them.
    FIsLatin1 = source->FIsLatin1;
    if (FIsLatin1)
        FLatin1 = source->FLatin1;
    else
        FText = source->FText;
    FSpans = source->FSpans;
    FShared = true;
    Changed();
    EndUpdate();
}

void TStringList::LoadFromStream(QIODevice& AStream)
{
    SetText(DecodeText(AStream.readAll()));
}

void TStringList::SetUpdateState(bool AUpdating)
{
    if (AUpdating) {
        // Entering an update forgets earlier changes; leaving one reports a change only if one
        // happened, and EndUpdate has already brought the counter to zero, so Changed fires.
        FChangedWhileUpdating = false;
    } else if (FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        Changed();
    }
}

void TStringList::Changed()
{
    // During an update the change is only noted; it is reported once, by SetUpdateState(false).
    if (UpdateCount() > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    if (FOnChange)
        FOnChange(this);
}

const TClassInfo& TStringList::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TStringList"), &TStrings::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TStringList::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
