#include "platform/object/Strings.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"

#include <QIODevice>
#include <QStringDecoder>

const QString TStrings::LineBreak = QStringLiteral("\r\n");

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
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(const TPersistent* ASource)
{
    if (auto* source = dynamic_cast<const TStrings*>(ASource)) {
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
    return FList.at(AIndex);
}

void TStringList::Put(int AIndex, const QString& AValue)
{
    CheckIndex(AIndex, Count() - 1);
    FList[AIndex] = AValue;
    Changed();
}

void TStringList::Insert(int AIndex, const QString& AValue)
{
    CheckIndex(AIndex, Count());
    FList.insert(AIndex, AValue);
    Changed();
}

void TStringList::Delete(int AIndex)
{
    CheckIndex(AIndex, Count() - 1);
    FList.removeAt(AIndex);
    Changed();
}

void TStringList::Clear()
{
    if (FList.isEmpty())
        return;
    FList.clear();
    Changed();
}

void TStringList::SetText(const QString& AText)
{
    BeginUpdate();
    FList = SplitLines(AText);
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
        FChangedWhileUpdating = false;
    } else if (FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        Changed();
    }
}

void TStringList::Changed()
{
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
