// Writer of the stored text form (format in StoredData.h).
#include "platform/object/StoredData.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Filer.h"
#include "platform/object/Strings.h"

#include <QBuffer>
#include <QtEndian>

#include <charconv>
#include <cmath>

namespace printvane {

namespace detail {
namespace {

// Printable runs are quoted and every other character is written as a decimal #code, e.g. "Q3
// report\r\ndraft" gives 'Q3 report'#13#10'draft'; a quote is doubled, and surrogates are written
// as separate codes that the reader rebuilds into pairs.
QString QuoteString(const QString& AText)
{
    if (AText.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuote = false;
    for (QChar c : AText) {
        const bool plain = c.unicode() >= 0x20 && c.unicode() != 0x7F && !c.isSurrogate() && c.isPrint();
        if (plain) {
            if (!inQuote) {
                out += u'\'';
                inQuote = true;
            }
            out += c;
            if (c == u'\'')
                out += u'\'';
        } else {
            if (inQuote) {
                out += u'\'';
                inQuote = false;
            }
            out += u'#' + QString::number(c.unicode());
        }
    }
    if (inQuote)
        out += u'\'';
    return out;
}

// std::to_chars gives the shortest text that reads back to the same double; ".0" is added when
// there is neither a point nor an exponent, e.g. 25 gives "25.0".
QString FloatText(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NaN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, AValue);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    if (!s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

// Names of the set bits in ordinal order; bits past the end of the names or from 64 up are
// dropped, e.g. mask 5 with {a, b, c} gives "[a, c]".
QString SetText(qulonglong AMask, const QStringList& ANames)
{
    QStringList names;
    for (int i = 0; i < ANames.size() && i < 64; ++i)
        if (AMask & (1ull << i))
            names << ANames.at(i);
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

class TTextWriter : public TFiler {
public:
    QString Out;

    // Only the root writes owned components, and only named ones, because references and nested
    // blocks are matched by name. FIndent is restored afterwards so the deeper indent of a block
    // does not leak into its parent.
    void WriteComponentBlock(const TComponent& AComponent, int ADepth)
    {
        const QString indent(ADepth * 2, u' ');
        const QString saved = FIndent;
        Out += indent + QStringLiteral("object ") + AComponent.Name() + QStringLiteral(": ")
               + AComponent.ClassName() + u'\n';
        FIndent = indent + QStringLiteral("  ");
        WriteProperties(AComponent, QString());
        if (ADepth == 0) {
            for (int i = 0; i < AComponent.ComponentCount(); ++i) {
                const TComponent* child = AComponent.Components(i);
                if (!child->Name().isEmpty())
                    WriteComponentBlock(*child, ADepth + 1);
            }
        }
        Out += indent + QStringLiteral("end\n");
        FIndent = saved;
    }

    void DefineProperty(const QString& AName, const std::function<void(const QString&)>&,
                        const std::function<QString()>& AWriteData, bool AHasData) override
    {
        // Written only when the object reports data; the value is always quoted, which is the form
        // the reader's DefineProperty requires.
        if (AHasData && AWriteData)
            Line(AName, QuoteString(AWriteData()));
    }

    void DefineBinaryProperty(const QString& AName, const std::function<void(QIODevice&)>&,
                              const std::function<void(QIODevice&)>& AWriteData, bool AHasData) override
    {
        if (!AHasData || !AWriteData)
            return;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        AWriteData(buffer);
        const QByteArray& bytes = buffer.data();
        // A 4-byte little-endian byte count comes first, then the payload, as upper-case hex
        // wrapped at 64 digits (32 bytes) per line, one indent deeper than the property.
        QByteArray data(4, '\0');
        qToLittleEndian<quint32>(static_cast<quint32>(bytes.size()), data.data());
        data += bytes;
        const QByteArray hex = data.toHex().toUpper();
        QString text = QStringLiteral("{");
        constexpr int kHexPerLine = 64;
        for (qsizetype i = 0; i < hex.size(); i += kHexPerLine) {
            text += u'\n' + FIndent + QStringLiteral("  ") + QString::fromLatin1(hex.mid(i, kHexPerLine));
        }
        text += u'}';
        Line(AName, text);
    }

private:
    void Line(const QString& AName, const QString& AValue)
    {
        // FPrefix gives a sub-object's custom property its path, e.g. "Header." before
        // "StringsData".
        Out += FIndent + FPrefix + AName + QStringLiteral(" = ") + AValue + u'\n';
    }

    // Published properties whose Stored predicate returns false are skipped; custom properties
    // follow with FPrefix set to this object's path, which is restored afterwards.
    void WriteProperties(const TPersistent& AObject, const QString& APrefix)
    {
        for (const TPropInfo* p : AObject.ClassInfo().AllProperties()) {
            if (p->Stored && !p->Stored(AObject))
                continue;
            WriteProperty(AObject, *p, APrefix);
        }
        const QString saved = FPrefix;
        FPrefix = APrefix;
        const_cast<TPersistent&>(AObject).DefineProperties(*this);
        FPrefix = saved;
    }

    void WriteProperty(const TPersistent& AObject, const TPropInfo& AProp, const QString& APrefix)
    {
        const QString name = APrefix + AProp.Name;
        auto line = [&](const QString& value) { Out += FIndent + name + QStringLiteral(" = ") + value + u'\n'; };
        switch (AProp.Kind) {
        // A sub-object's properties are written as dotted lines, e.g. Margins.Left, rather than as
        // a block.
        case TPropKind::Object:
            if (const TPersistent* sub = AProp.Object(AObject))
                WriteProperties(*sub, name + u'.');
            return;
        case TPropKind::Strings: {
            auto* list = dynamic_cast<const TStrings*>(AProp.Object(AObject));
            // An empty list writes nothing; otherwise each quoted line goes on its own line inside
            // the parentheses.
            if (!list || list->Count() == 0)
                return;
            QString value = QStringLiteral("(");
            for (int i = 0; i < list->Count(); ++i)
                value += u'\n' + FIndent + QStringLiteral("  ") + QuoteString(list->Get(i));
            Out += FIndent + name + QStringLiteral(".Strings = ") + value + QStringLiteral(")\n");
            return;
        }
        case TPropKind::Component: {
            const TComponent* ref = AProp.GetReference(AObject);
            // An unset or unnamed reference is omitted, because the reader resolves references
            // only by name.
            if (ref && !ref->Name().isEmpty())
                line(ref->Name());
            return;
        }
        default:
            break;
        }
        const QVariant value = AProp.Get(AObject);
        // Value kinds equal to their default are skipped; a floating-point 0 and an empty string
        // are skipped even without a default.
        if (AProp.Default && value == *AProp.Default)
            return;
        switch (AProp.Kind) {
        case TPropKind::Integer:
            line(QString::number(value.toLongLong()));
            break;
        case TPropKind::Float:
            if (value.toDouble() != 0.0)
                line(FloatText(value.toDouble()));
            break;
        case TPropKind::Boolean:
            line(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        case TPropKind::String:
            if (!value.toString().isEmpty())
                line(QuoteString(value.toString()));
            break;
        case TPropKind::Enum: {
            const int ordinal = value.toInt();
            // An ordinal outside the names is written as a number.
            line(ordinal >= 0 && ordinal < AProp.EnumNames.size() ? AProp.EnumNames.at(ordinal)
                                                                   : QString::number(ordinal));
            break;
        }
        case TPropKind::Set:
            line(SetText(value.toULongLong(), AProp.EnumNames));
            break;
        default:
            break;
        }
    }

    QString FIndent;
    QString FPrefix;
};

} // namespace

} // namespace detail

QString WriteComponent(const TComponent& ARoot)
{
    detail::TTextWriter writer;
    writer.WriteComponentBlock(ARoot, 0);
    return writer.Out;
}

} // namespace printvane
