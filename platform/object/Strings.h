// Lists of text lines: the abstract TStrings and the stored TStringList.
// Text() joins lines with CR LF; streams are UTF-8 on save and UTF-8 (falling
// back to Latin-1 for bytes that are not UTF-8) on load.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <QStringList>

class QIODevice;

namespace printvane {

class PRINTVANE_EXPORT TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    virtual QString Get(int AIndex) const = 0;
    virtual void Put(int AIndex, const QString& AValue);
    virtual void Insert(int AIndex, const QString& AValue) = 0;
    virtual void Delete(int AIndex) = 0;
    virtual void Clear() = 0;

    QString operator[](int AIndex) const { return Get(AIndex); }
    int Add(const QString& AValue);
    void AddStrings(const TStrings& AStrings);
    int IndexOf(const QString& AValue) const;
    QStringList ToStringList() const;

    // "name=value" entries.
    QString Names(int AIndex) const;
    QString ValueFromIndex(int AIndex) const;
    QString Values(const QString& AName) const;
    int IndexOfName(const QString& AName) const;

    virtual QString Text() const;
    virtual void SetText(const QString& AText);

    virtual void LoadFromStream(QIODevice& AStream);
    virtual void SaveToStream(QIODevice& AStream) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Assign(const TPersistent* ASource) override;
    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

    static const QString LineBreak; // CR LF

protected:
    // Told when the outermost update begins (true) and ends (false).
    virtual void SetUpdateState(bool AUpdating);

private:
    int FUpdateCount = 0;
};

// Lines set as a whole text (SetText, LoadFromStream, SetSpans) are held as
// stretches of that one text, shared with the caller, until a line is
// changed: a large text is held once, not once more per line. A text whose
// characters are all below U+0100 can be held as Latin-1 bytes (SetLatin1Text,
// SetLatin1Spans), half the size; a line is made a string when asked for.
class PRINTVANE_EXPORT TStringList : public TStrings {
public:
    // A line as a stretch of the shared text.
    struct TSpan {
        qint32 Start = 0;
        qint32 Length = 0;
        friend bool operator==(const TSpan&, const TSpan&) = default;
    };

    TStringList() = default;
    explicit TStringList(const QStringList& ALines);

    // Line AIndex without a copy; valid until the list or its text changes.
    // A list held as Latin-1 turns its whole text to UTF-16 for this, once.
    QStringView View(int AIndex) const;
    // Lines that are stretches of AText (shared, not copied). A text beyond
    // 32-bit offsets, or a span outside it, makes copies of the lines.
    void SetSpans(const QString& AText, QList<TSpan> ASpans);
    // Lines that are stretches of ALatin1, each byte one character (U+0000
    // to U+00FF); split as SetText splits, or given as spans (a span outside
    // the bytes makes copies, as SetSpans does).
    void SetLatin1Text(const QByteArray& ALatin1);
    void SetLatin1Spans(const QByteArray& ALatin1, QList<TSpan> ASpans);
    // The text the lines are stretches of, and their spans; false when the
    // lines are held one by one. The text is SharedText, or SharedLatin1
    // when HoldsLatin1.
    bool HoldsSpans() const { return FShared; }
    bool HoldsLatin1() const { return FShared && FIsLatin1; }
    const QString& SharedText() const { return FText; }
    const QByteArray& SharedLatin1() const { return FLatin1; }
    // Line AIndex's characters where the list holds Latin-1, else empty.
    QByteArrayView Latin1View(int AIndex) const;
    const QList<TSpan>& Spans() const { return FSpans; }
    void Assign(const TPersistent* ASource) override;

    int Count() const override { return static_cast<int>(Shared() ? FSpans.size() : FList.size()); }
    QString Get(int AIndex) const override;
    void Put(int AIndex, const QString& AValue) override;
    void Insert(int AIndex, const QString& AValue) override;
    void Delete(int AIndex) override;
    void Clear() override;
    void SetText(const QString& AText) override;
    void LoadFromStream(QIODevice& AStream) override;

    // Told once per change, or once at the end of an update batch.
    void SetOnChange(TNotifyEvent AEvent) { FOnChange = std::move(AEvent); }

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    void SetUpdateState(bool AUpdating) override;
    virtual void Changed();

private:
    void CheckIndex(int AIndex, int AMax) const;
    bool Shared() const { return FShared; }
    // Copies the lines out of the shared text before one of them changes.
    void Unshare();

    void ClearShared();

    QStringList FList;
    mutable QString FText; // View() of a Latin-1 list fills it
    QByteArray FLatin1;
    QList<TSpan> FSpans;
    bool FShared = false;
    bool FIsLatin1 = false;
    TNotifyEvent FOnChange;
    bool FChangedWhileUpdating = false;
};

// Splits text at CR LF, LF or CR; a final line break adds no empty line.
PRINTVANE_EXPORT QStringList SplitLines(const QString& AText);
// The same lines as spans of AText; empty when AText passes 32-bit offsets.
PRINTVANE_EXPORT QList<TStringList::TSpan> SplitLineSpans(QStringView AText);
PRINTVANE_EXPORT QList<TStringList::TSpan> SplitLineSpans(QByteArrayView ALatin1);
// How often AByte occurs in ABytes, found with memchr: line ends are
// counted in whole inputs.
PRINTVANE_EXPORT qsizetype CountByte(QByteArrayView ABytes, char AByte);

// Decodes bytes as UTF-8, or as Latin-1 when they are not valid UTF-8.
PRINTVANE_EXPORT QString DecodeText(const QByteArray& ABytes);

} // namespace printvane
