// Per-class property tables: what the stored-data writer and reader know of a
// class. One table per class, chained to its parent's; components also carry a
// factory so the reader can create them by class name.
#pragma once

#include "platform/object/Exception.h"
#include "platform/object/LibraryExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace printvane {

class TObject;
class TPersistent;
class TComponent;

enum class TPropKind {
    Integer,   // QVariant int
    Float,     // QVariant double; 0.0 is never written
    Boolean,   // QVariant bool
    String,    // QVariant QString; the empty text is never written
    Enum,      // QVariant int ordinal; written as its identifier
    Set,       // QVariant qulonglong bit mask; written as [a, b]
    Object,    // a sub-object owned by the instance; its properties are written as Name.Prop
    Strings,   // a TStrings owned by the instance; written as Name.Strings = ( ... )
    Component  // a reference to another component, written by name
};

struct PRINTVANE_EXPORT TPropInfo {
    QString Name;
    TPropKind Kind = TPropKind::Integer;
    QStringList EnumNames;          // Enum and Set: identifiers by ordinal
    std::optional<QVariant> Default; // none: written whenever the kind allows
    std::function<bool(const TPersistent&)> Stored; // none: stored
    std::function<QVariant(const TPersistent&)> Get;
    std::function<void(TPersistent&, const QVariant&)> Set;
    std::function<TPersistent*(const TPersistent&)> Object;          // Object, Strings
    std::function<TComponent*(const TPersistent&)> GetReference;     // Component
    std::function<void(TPersistent&, TComponent*)> SetReference;     // Component
};

struct PRINTVANE_EXPORT TClassInfo {
    QString Name;
    const TClassInfo* Parent = nullptr;
    std::vector<TPropInfo> Properties;
    // Components only: creates an instance owned by AOwner.
    std::function<TComponent*(TComponent* AOwner)> Create;

    // Own properties after the inherited ones, as the writer emits them.
    std::vector<const TPropInfo*> AllProperties() const;
    const TPropInfo* FindProperty(const QString& AName) const;
    bool InheritsFrom(const TClassInfo& AOther) const;
};

// Class registry used by the reader to create components by class name.
PRINTVANE_EXPORT void RegisterClass(const TClassInfo& AInfo);
PRINTVANE_EXPORT const TClassInfo* FindClass(const QString& AName);

// Builders for table rows from accessors, so each class lists its properties
// in a few lines.
namespace detail {

template <class T, class V>
TPropInfo Value(TPropKind AKind, const QString& AName, V (T::*AGet)() const, void (T::*ASet)(V),
                std::optional<QVariant> ADefault = std::nullopt)
{
    TPropInfo p;
    p.Name = AName;
    p.Kind = AKind;
    p.Default = std::move(ADefault);
    p.Get = [AGet](const TPersistent& o) { return QVariant::fromValue((static_cast<const T&>(o).*AGet)()); };
    p.Set = [ASet](TPersistent& o, const QVariant& v) { (static_cast<T&>(o).*ASet)(v.value<std::decay_t<V>>()); };
    return p;
}

template <class T>
TPropInfo Integer(const QString& AName, int (T::*AGet)() const, void (T::*ASet)(int),
                  std::optional<int> ADefault = std::nullopt)
{
    return Value<T, int>(TPropKind::Integer, AName, AGet, ASet,
                         ADefault ? std::optional<QVariant>(*ADefault) : std::nullopt);
}

template <class T>
TPropInfo Float(const QString& AName, double (T::*AGet)() const, void (T::*ASet)(double))
{
    return Value<T, double>(TPropKind::Float, AName, AGet, ASet);
}

template <class T>
TPropInfo Boolean(const QString& AName, bool (T::*AGet)() const, void (T::*ASet)(bool), bool ADefault)
{
    return Value<T, bool>(TPropKind::Boolean, AName, AGet, ASet, QVariant(ADefault));
}

template <class T>
TPropInfo String(const QString& AName, QString (T::*AGet)() const, void (T::*ASet)(const QString&))
{
    TPropInfo p;
    p.Name = AName;
    p.Kind = TPropKind::String;
    p.Get = [AGet](const TPersistent& o) { return QVariant((static_cast<const T&>(o).*AGet)()); };
    p.Set = [ASet](TPersistent& o, const QVariant& v) { (static_cast<T&>(o).*ASet)(v.toString()); };
    return p;
}

template <class T, class E>
TPropInfo Enum(const QString& AName, E (T::*AGet)() const, void (T::*ASet)(E), QStringList ANames,
               std::optional<E> ADefault = std::nullopt)
{
    TPropInfo p;
    p.Name = AName;
    p.Kind = TPropKind::Enum;
    p.EnumNames = std::move(ANames);
    if (ADefault)
        p.Default = QVariant(static_cast<int>(*ADefault));
    p.Get = [AGet](const TPersistent& o) { return QVariant(static_cast<int>((static_cast<const T&>(o).*AGet)())); };
    p.Set = [ASet](TPersistent& o, const QVariant& v) { (static_cast<T&>(o).*ASet)(static_cast<E>(v.toInt())); };
    return p;
}

template <class T, class S>
TPropInfo Set(const QString& AName, S (T::*AGet)() const, void (T::*ASet)(S), QStringList ANames,
              std::optional<qulonglong> ADefault = std::nullopt)
{
    TPropInfo p;
    p.Name = AName;
    p.Kind = TPropKind::Set;
    p.EnumNames = std::move(ANames);
    if (ADefault)
        p.Default = QVariant(*ADefault);
    p.Get = [AGet](const TPersistent& o) {
        return QVariant(static_cast<qulonglong>((static_cast<const T&>(o).*AGet)()));
    };
    p.Set = [ASet](TPersistent& o, const QVariant& v) { (static_cast<T&>(o).*ASet)(static_cast<S>(v.toULongLong())); };
    return p;
}

template <class T, class Sub>
TPropInfo Object(const QString& AName, Sub& (T::*AGet)() const)
{
    TPropInfo p;
    p.Name = AName;
    p.Kind = TPropKind::Object;
    p.Object = [AGet](const TPersistent& o) -> TPersistent* { return &(static_cast<const T&>(o).*AGet)(); };
    return p;
}

template <class T, class Sub>
TPropInfo Strings(const QString& AName, Sub& (T::*AGet)() const)
{
    TPropInfo p = Object<T, Sub>(AName, AGet);
    p.Kind = TPropKind::Strings;
    return p;
}

template <class T, class C>
TPropInfo Reference(const QString& AName, C* (T::*AGet)() const, void (T::*ASet)(C*))
{
    TPropInfo p;
    p.Name = AName;
    p.Kind = TPropKind::Component;
    p.GetReference = [AGet](const TPersistent& o) -> TComponent* { return (static_cast<const T&>(o).*AGet)(); };
    p.SetReference = [ASet, AName](TPersistent& o, TComponent* c) {
        C* typed = c ? dynamic_cast<C*>(c) : nullptr;
        if (c && !typed)
            throw EComponentError(QStringLiteral("component of the wrong class"));
        (static_cast<T&>(o).*ASet)(typed);
    };
    return p;
}

} // namespace detail

} // namespace printvane
