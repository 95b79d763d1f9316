// Reader of the stored text form (format in StoredData.h). Every failure is an
// EReadError naming the line and the property; components this read created
// are destroyed before the error leaves.
#include "platform/object/StoredData.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"
#include "platform/object/Filer.h"
#include "platform/object/Strings.h"

#include <QBuffer>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace printvane {

namespace detail {
namespace {

// Token kinds: Symbol is any other single character, String holds the decoded value rather than
// the source form, Hex holds the digits between braces with whitespace removed, and End is
// returned once the text is used up, on every later call too.
enum class TTok { End, Ident, Number, String, Symbol, Hex };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;
    // The line the token starts on; it is set after leading whitespace is skipped, so it is never
    // the line of the preceding newline.
    int Line = 0;
};

// Splits the text into tokens; strings are joined ('a'#13'b' is one token).
class TLexer {
public:
    explicit TLexer(const QString& AText)
        : FText(AText)
    {
    }

    int Line() const { return FLine; }

    // Each call skips whitespace and reads one token; a later call continues from FPos, and FLine
    // advances on every newline consumed, including newlines inside binary data.
    TToken Next()
    {
        SkipSpace();
        TToken t;
        t.Line = FLine;
        if (FPos >= FText.size())
            return t;
        const QChar c = FText[FPos];
        // Dots are allowed inside identifiers, so a dotted path such as Margins.Left arrives as
        // one Ident token that Apply later splits.
        if (c.isLetter() || c == u'_') {
            const qsizetype start = FPos;
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_' || FText[FPos] == u'.'))
                ++FPos;
            t.Kind = TTok::Ident;
            t.Text = FText.mid(start, FPos - start);
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && FPos + 1 < FText.size() && (FText[FPos + 1].isDigit() || FText[FPos + 1] == u'I'))) {
            const qsizetype start = FPos++;
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'.' ||
                                           ((FText[FPos] == u'-' || FText[FPos] == u'+') && (FText[FPos - 1] == u'e' || FText[FPos - 1] == u'E'))))
                ++FPos;
            t.Kind = TTok::Number;
            t.Text = FText.mid(start, FPos - start);
        } else if (c == u'\'' || c == u'#') {
            t.Kind = TTok::String;
            t.Text = ReadString();
        } else if (c == u'{') {
            ++FPos;
            t.Kind = TTok::Hex;
            while (FPos < FText.size() && FText[FPos] != u'}') {
                if (FText[FPos] == u'\n')
                    ++FLine;
                if (!FText[FPos].isSpace())
                    t.Text += FText[FPos];
                ++FPos;
            }
            if (FPos >= FText.size())
                Fail(QStringLiteral("binary data not closed with '}'"));
            ++FPos;
        } else {
            ++FPos;
            t.Kind = TTok::Symbol;
            t.Text = c;
        }
        return t;
    }

    // The line is where the lexer is now, which can be later than the offending token's own line.
    [[noreturn]] void Fail(const QString& AWhy) const
    {
        throw EReadError(QStringLiteral("Line %1: %2").arg(FLine).arg(AWhy));
    }

private:
    void SkipSpace()
    {
        while (FPos < FText.size()) {
            const QChar c = FText[FPos];
            if (c == u'\n')
                ++FLine;
            if (!c.isSpace())
                break;
            ++FPos;
        }
    }

    // Quoted runs and #codes are joined until another character appears, so 'a'#13#10'b' becomes
    // one value. Inside quotes a doubled quote yields one quote, and a raw newline or the end of
    // the text is an error, so a string cannot span lines.
    QString ReadString()
    {
        QString out;
        while (FPos < FText.size()) {
            const QChar c = FText[FPos];
            if (c == u'\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == u'\n')
                        Fail(QStringLiteral("unterminated string"));
                    if (FText[FPos] == u'\'') {
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                            out += u'\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    out += FText[FPos++];
                }
            } else if (c == u'#') {
                const qsizetype start = ++FPos;
                while (FPos < FText.size() && FText[FPos].isDigit())
                    ++FPos;
                bool ok = false;
                // A bare '#' has no digits, so toUInt fails and the read stops with an error.
                const uint code = FText.mid(start, FPos - start).toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    Fail(QStringLiteral("bad character code in string"));
                // Each code is one UTF-16 unit, so a surrogate pair written by the writer as two
                // #codes is rebuilt from two consecutive units.
                out += QChar(static_cast<char16_t>(code));
            } else {
                break;
            }
        }
        return out;
    }

    // A reference: the text passed in must stay alive as long as the lexer, as it does in
    // TTextReader and CreateComponent.
    const QString& FText;
    qsizetype FPos = 0;
    int FLine = 1;
};

// A component reference recorded while reading; it is resolved only after the whole text has been
// read, so a property may name a component whose block comes later. Line and Path are kept for the
// error message.
struct TFixup {
    TPersistent* Object;
    const TPropInfo* Prop;
    QString Target;
    int Line;
    QString Path;
};

// Besides parsing, it is the filer passed to DefineProperties while a custom property is applied:
// only the Define call whose name matches FCustomName takes FValue.
class TTextReader : public TFiler {
public:
    TTextReader(const QString& AText, TComponent& ARoot)
        : FLexer(AText)
        , FRoot(ARoot)
    {
    }

    // The order matters: the whole text is parsed, trailing text is rejected and references are
    // set before any Loaded() runs, so Loaded sees final references. On any exception Abandon
    // undoes the created components and the exception is rethrown unchanged.
    void Read()
    {
        try {
            Advance();
            ReadBlock(&FRoot, true);
            if (FTok.Kind != TTok::End)
                FLexer.Fail(QStringLiteral("text after the last 'end'"));
            ResolveFixups();
        } catch (...) {
            Abandon();
            throw;
        }
        for (TComponent* c : FLoaded)
            c->Loaded();
    }

    // Ignores definitions with other names; FDone keeps a second definition of the same name from
    // taking the value again, and it tells Apply that one matched. An EReadError thrown here is
    // given its line and path by ReadProperty.
    void DefineProperty(const QString& AName, const std::function<void(const QString&)>& AReadData,
                        const std::function<QString()>&, bool) override
    {
        if (FDone || AName.compare(FCustomName, Qt::CaseInsensitive) != 0 || !AReadData)
            return;
        if (FValue.Kind != TTok::String)
            throw EReadError(QStringLiteral("a text is expected"));
        FDone = true;
        AReadData(FValue.Text);
    }

    // The hex is checked and decoded, the leading byte count is stripped, and the remaining bytes
    // are handed to the callback as a read-only buffer.
    void DefineBinaryProperty(const QString& AName, const std::function<void(QIODevice&)>& AReadData,
                              const std::function<void(QIODevice&)>&, bool) override
    {
        if (FDone || AName.compare(FCustomName, Qt::CaseInsensitive) != 0 || !AReadData)
            return;
        if (FValue.Kind != TTok::Hex)
            throw EReadError(QStringLiteral("binary data in braces is expected"));
        FDone = true;
        QByteArray bytes = DecodeBinary(FValue.Text);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        AReadData(buffer);
    }

private:
    void Advance() { FTok = FLexer.Next(); }

    void Expect(const QString& ASymbol)
    {
        if (FTok.Kind != TTok::Symbol || FTok.Text != ASymbol)
            FLexer.Fail(QStringLiteral("'%1' expected").arg(ASymbol));
        Advance();
    }

    QString ExpectIdent(const QString& AWhat)
    {
        if (FTok.Kind != TTok::Ident)
            FLexer.Fail(QStringLiteral("%1 expected").arg(AWhat));
        QString s = FTok.Text;
        Advance();
        return s;
    }

    bool IsKeyword(const char* AWord) const
    {
        return FTok.Kind == TTok::Ident && FTok.Text.compare(QLatin1String(AWord), Qt::CaseInsensitive) == 0;
    }

    // 'inherited' is accepted like 'object'. The root must match by class; a nested block reuses
    // the root's owned component of that name or creates one owned by the root, recording it in
    // FCreated so that a failed read can free it. Only the root's block may hold nested blocks.
    void ReadBlock(TComponent* AExisting, bool AIsRoot)
    {
        if (!IsKeyword("object") && !IsKeyword("inherited"))
            FLexer.Fail(QStringLiteral("'object' expected"));
        Advance();
        // After Advance, FTok is the name token, so error messages point at the line of the name.
        const int line = FTok.Line;
        const QString name = ExpectIdent(QStringLiteral("component name"));
        Expect(QStringLiteral(":"));
        const QString className = ExpectIdent(QStringLiteral("class name"));

        TComponent* component = AExisting;
        if (AIsRoot) {
            if (component->ClassName().compare(className, Qt::CaseInsensitive) != 0)
                Fail(line, name, QStringLiteral("class %1 does not match %2").arg(className, component->ClassName()));
        } else {
            component = FRoot.FindComponent(name);
            if (component && component->ClassName().compare(className, Qt::CaseInsensitive) != 0)
                Fail(line, name, QStringLiteral("class %1 does not match the existing %2").arg(className, component->ClassName()));
            if (!component) {
                const TClassInfo* info = FindClass(className);
                if (!info || !info->Create)
                    Fail(line, name, QStringLiteral("unknown class %1").arg(className));
                component = info->Create(&FRoot);
                FCreated.push_back(component);
            }
        }
        component->SetLoading();
        // The component joins FLoaded before SetName runs, so if naming fails, Abandon still frees
        // it or returns it from the loading state.
        FLoaded.push_back(component);
        try {
            component->SetName(name);
        } catch (const std::exception& e) {
            Fail(line, name, QString::fromUtf8(e.what()));
        }

        for (;;) {
            // The text ended before this block's 'end'.
            if (FTok.Kind == TTok::End)
                FLexer.Fail(QStringLiteral("'end' of %1 missing").arg(name));
            if (IsKeyword("end")) {
                Advance();
                return;
            }
            if (IsKeyword("object") || IsKeyword("inherited")) {
                if (!AIsRoot)
                    FLexer.Fail(QStringLiteral("only the root may hold components"));
                ReadBlock(nullptr, false);
                continue;
            }
            ReadProperty(*component);
        }
    }

    void ReadProperty(TComponent& AComponent)
    {
        const int line = FTok.Line;
        const QString path = ExpectIdent(QStringLiteral("property name"));
        Expect(QStringLiteral("="));
        FValue = ReadValue();
        const QString where = AComponent.Name() + u'.' + path;
        try {
            Apply(AComponent, path, line, where);
        } catch (const EReadError& e) {
            if (e.Message().startsWith(QStringLiteral("Error reading")))
                throw;
            Fail(line, where, e.Message());
        } catch (const std::exception& e) {
            Fail(line, where, QString::fromUtf8(e.what()));
        }
    }

    // A value token, or a list '( ... )' of strings (Text holds them joined by
    // NUL, with FList set).
    TToken ReadValue()
    {
        // Each call resets FIsSet and the list state that SetValue and Apply use to tell a set, a
        // list and a single token apart.
        TToken v = FTok;
        FList.clear();
        // A set such as [left, top] becomes a Symbol token whose text is the names joined by ',';
        // [] gives an empty text.
        if (v.Kind == TTok::Symbol && v.Text == u"[") {
            Advance();
            QStringList names;
            while (!(FTok.Kind == TTok::Symbol && FTok.Text == u"]")) {
                names << ExpectIdent(QStringLiteral("set element"));
                if (FTok.Kind == TTok::Symbol && FTok.Text == u",")
                    Advance();
                else if (!(FTok.Kind == TTok::Symbol && FTok.Text == u"]"))
                    FLexer.Fail(QStringLiteral("',' or ']' expected"));
            }
            Advance();
            v.Text = names.join(u',');
            v.Kind = TTok::Symbol; // a set
            FIsSet = true;
            return v;
        }
        FIsSet = false;
        // A list element may itself be a '+' concatenation; the returned token is the '(' symbol,
        // and the strings are in FList.
        if (v.Kind == TTok::Symbol && v.Text == u"(") {
            Advance();
            FIsList = true;
            while (!(FTok.Kind == TTok::Symbol && FTok.Text == u")")) {
                if (FTok.Kind != TTok::String)
                    FLexer.Fail(QStringLiteral("string or ')' expected"));
                FList << ReadStringExpr();
            }
            Advance();
            return v;
        }
        FIsList = false;
        if (v.Kind == TTok::String) {
            v.Text = ReadStringExpr();
            return v;
        }
        // A bare symbol or the end of the text is not a value; an Ident, Number or Hex token is
        // taken as it is and checked by SetValue against the property's kind.
        if (v.Kind == TTok::Symbol || v.Kind == TTok::End)
            FLexer.Fail(QStringLiteral("value expected"));
        Advance();
        return v;
    }

    // Joins string tokens separated by '+', e.g. 'ab' + 'cd' gives "abcd".
    QString ReadStringExpr()
    {
        QString s = FTok.Text;
        Advance();
        while (FTok.Kind == TTok::Symbol && FTok.Text == u"+") {
            Advance();
            if (FTok.Kind != TTok::String)
                FLexer.Fail(QStringLiteral("string expected after '+'"));
            s += FTok.Text;
            Advance();
        }
        return s;
    }

    // Each part but the last must be an Object or Strings property holding a non-null object, e.g.
    // Margins.Left reaches Margins and then sets Left on it. The last part is tried as a published
    // property, then as a TStrings's "Strings", then as a custom property.
    void Apply(TPersistent& AObject, const QString& APath, int ALine, const QString& AWhere)
    {
        TPersistent* object = &AObject;
        const QStringList parts = APath.split(u'.');
        for (int i = 0; i + 1 < parts.size(); ++i) {
            const TPropInfo* p = object->ClassInfo().FindProperty(parts[i]);
            if (!p || (p->Kind != TPropKind::Object && p->Kind != TPropKind::Strings))
                throw EReadError(QStringLiteral("unknown property %1").arg(parts[i]));
            object = p->Object(*object);
            if (!object)
                throw EReadError(QStringLiteral("property %1 holds no object").arg(parts[i]));
        }
        const QString last = parts.last();
        if (const TPropInfo* p = object->ClassInfo().FindProperty(last)) {
            SetValue(*object, *p, ALine, AWhere);
            return;
        }
        // TStrings keep their lines under the name "Strings".
        if (last.compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0) {
            // The lines are replaced as a whole between BeginUpdate and EndUpdate, so a
            // TStringList reports one change, not one per line.
            if (auto* list = dynamic_cast<TStrings*>(object)) {
                if (!FIsList)
                    throw EReadError(QStringLiteral("a list of strings is expected"));
                list->BeginUpdate();
                list->Clear();
                for (const QString& s : FList)
                    list->Add(s);
                list->EndUpdate();
                return;
            }
        }
        // Both are reset before DefineProperties so that each Define call can compare its name; if
        // none matches, the property is unknown.
        FCustomName = last;
        FDone = false;
        object->DefineProperties(*this);
        if (!FDone)
            throw EReadError(QStringLiteral("unknown property %1").arg(last));
    }

    void SetValue(TPersistent& AObject, const TPropInfo& AProp, int ALine, const QString& AWhere)
    {
        const QString& text = FValue.Text;
        switch (AProp.Kind) {
        case TPropKind::Integer: {
            bool ok = false;
            // Parsed as 64-bit and then range-checked, so "3000000000" is rejected rather than
            // wrapped.
            const qlonglong v = text.toLongLong(&ok);
            if (FValue.Kind != TTok::Number || !ok || v < std::numeric_limits<int>::min()
                || v > std::numeric_limits<int>::max())
                throw EReadError(QStringLiteral("an integer is expected, not %1").arg(text));
            AProp.Set(AObject, QVariant(static_cast<int>(v)));
            return;
        }
        case TPropKind::Float: {
            double v = 0;
            bool ok = FValue.Kind == TTok::Number || (FValue.Kind == TTok::Ident && text == u"NaN");
            if (text == u"NaN")
                v = std::numeric_limits<double>::quiet_NaN();
            else if (text == u"Inf" || text == u"+Inf")
                v = std::numeric_limits<double>::infinity();
            else if (text == u"-Inf")
                v = -std::numeric_limits<double>::infinity();
            else if (ok)
                v = text.toDouble(&ok);
            if (!ok)
                throw EReadError(QStringLiteral("a number is expected, not %1").arg(text));
            AProp.Set(AObject, QVariant(v));
            return;
        }
        case TPropKind::Boolean:
            if (FValue.Kind == TTok::Ident && text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                AProp.Set(AObject, QVariant(true));
            else if (FValue.Kind == TTok::Ident && text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                AProp.Set(AObject, QVariant(false));
            else
                throw EReadError(QStringLiteral("True or False is expected, not %1").arg(text));
            return;
        case TPropKind::String:
            if (FValue.Kind != TTok::String)
                throw EReadError(QStringLiteral("a text is expected"));
            AProp.Set(AObject, QVariant(text));
            return;
        case TPropKind::Enum: {
            // Names match EnumNames case-insensitively; the position in that list is the stored
            // ordinal.
            const int ordinal = FValue.Kind == TTok::Ident ? IndexOf(AProp.EnumNames, text) : -1;
            if (ordinal < 0)
                throw EReadError(QStringLiteral("%1 is not one of %2").arg(text, AProp.EnumNames.join(QStringLiteral(", "))));
            AProp.Set(AObject, QVariant(ordinal));
            return;
        }
        case TPropKind::Set: {
            if (!FIsSet)
                throw EReadError(QStringLiteral("a set in brackets is expected"));
            // One bit per ordinal, e.g. [b, c] with names {a, b, c} gives mask 6; ordinals from 64
            // up do not fit and are rejected.
            qulonglong mask = 0;
            for (const QString& name : text.split(u',', Qt::SkipEmptyParts)) {
                const int ordinal = IndexOf(AProp.EnumNames, name);
                if (ordinal < 0 || ordinal >= 64)
                    throw EReadError(QStringLiteral("%1 is not one of %2").arg(name, AProp.EnumNames.join(QStringLiteral(", "))));
                mask |= 1ull << ordinal;
            }
            AProp.Set(AObject, QVariant(mask));
            return;
        }
        case TPropKind::Component:
            if (FValue.Kind != TTok::Ident)
                throw EReadError(QStringLiteral("a component name is expected"));
            // Only recorded here; ResolveFixups sets the reference after the whole text is read.
            FFixups.push_back({&AObject, &AProp, text, ALine, AWhere});
            return;
        case TPropKind::Object:
        // Such properties are reached only through a dotted path to their own properties.
        case TPropKind::Strings:
            throw EReadError(QStringLiteral("a value of its properties is expected, as %1.Name").arg(AProp.Name));
        }
    }

    // Case-insensitive linear search; the first match wins, -1 if none.
    static int IndexOf(const QStringList& ANames, const QString& AName)
    {
        for (int i = 0; i < ANames.size(); ++i)
            if (ANames[i].compare(AName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Every digit must be hexadecimal and the count even; the first four bytes are a little-endian
    // count that must equal exactly the number of bytes that follow, e.g. 18 digits give 9 bytes,
    // and a count of 5 matches the 5 after it.
    static QByteArray DecodeBinary(const QString& AHex)
    {
        for (QChar c : AHex)
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                throw EReadError(QStringLiteral("binary data holds a character that is not hexadecimal"));
        if (AHex.size() % 2 != 0)
            throw EReadError(QStringLiteral("binary data has an odd number of hex digits"));
        const QByteArray data = QByteArray::fromHex(AHex.toLatin1());
        if (data.size() < 4)
            throw EReadError(QStringLiteral("binary data is truncated: no byte count"));
        const quint32 count = qFromLittleEndian<quint32>(data.constData());
        if (count != static_cast<quint32>(data.size() - 4))
            throw EReadError(QStringLiteral("binary data is truncated: %1 bytes announced, %2 present")
                                 .arg(count)
                                 .arg(data.size() - 4));
        return data.mid(4);
    }

    void ResolveFixups()
    {
        for (const TFixup& f : FFixups) {
            // A name equal to the root's, case-insensitively, refers to the root itself; otherwise
            // it is looked up among the root's owned components.
            TComponent* target = FRoot.Name().compare(f.Target, Qt::CaseInsensitive) == 0 ? &FRoot
                                                                                           : FRoot.FindComponent(f.Target);
            if (!target)
                Fail(f.Line, f.Path, QStringLiteral("no component named %1").arg(f.Target));
            try {
                f.Prop->SetReference(*f.Object, target);
            } catch (const EReadError&) {
                throw;
            } catch (const std::exception& e) {
                Fail(f.Line, f.Path, QString::fromUtf8(e.what()));
            }
        }
    }

    // The "Error reading" prefix marks a message that already carries its place, which
    // ReadProperty passes on without wrapping it again.
    [[noreturn]] void Fail(int ALine, const QString& AWhere, const QString& AWhy) const
    {
        throw EReadError(QStringLiteral("Error reading %1 at line %2: %3").arg(AWhere).arg(ALine).arg(AWhy));
    }

    // Destroys what this read created; the others leave the loading state.
    void Abandon()
    {
        // Each created component is removed from FLoaded before it is freed, so Loaded is never
        // called on a freed component; creations are undone last-first.
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) {
            std::erase(FLoaded, *it);
            TComponent::Free(*it);
        }
        for (TComponent* c : FLoaded)
            c->Loaded();
        FLoaded.clear();
        FCreated.clear();
    }

    TLexer FLexer;
    TComponent& FRoot;
    TToken FTok;
    // The value of the property being applied; FList, FIsList and FIsSet describe its shape.
    TToken FValue;
    QStringList FList;
    bool FIsList = false;
    bool FIsSet = false;
    QString FCustomName;
    bool FDone = false;
    std::vector<TFixup> FFixups;
    std::vector<TComponent*> FCreated;
    // Every component that got SetLoading, root first, in block order.
    std::vector<TComponent*> FLoaded;
};

} // namespace

} // namespace detail

// A fresh reader per call; nothing carries over between reads.
void ReadComponent(const QString& AText, TComponent& ARoot)
{
    detail::TTextReader reader(AText, ARoot);
    reader.Read();
}

TComponentPtr<TComponent> CreateComponent(const QString& AText, TComponent* AOwner)
{
    // The class is the fourth word of the first line: "object Name: Class".
    detail::TLexer lexer(AText);
    detail::TToken t = lexer.Next();
    if (t.Kind != detail::TTok::Ident || (t.Text.compare(QLatin1String("object"), Qt::CaseInsensitive) != 0
                                  && t.Text.compare(QLatin1String("inherited"), Qt::CaseInsensitive) != 0))
        lexer.Fail(QStringLiteral("'object' expected"));
    // The name and the colon are skipped without checks; ReadComponent checks them when it reads
    // the whole text.
    lexer.Next();
    lexer.Next();
    t = lexer.Next();
    const TClassInfo* info = t.Kind == detail::TTok::Ident ? FindClass(t.Text) : nullptr;
    if (!info || !info->Create)
        throw EReadError(QStringLiteral("Line %1: unknown class %2").arg(t.Line).arg(t.Text));
    TComponentPtr<TComponent> root(info->Create(AOwner));
    ReadComponent(AText, *root);
    return root;
}

} // namespace printvane
