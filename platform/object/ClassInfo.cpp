/*
 * Answers questions about a class's property table by walking its Parent chain. It also keeps one
 * process-wide map from lower-cased class name to class info, so a class can be found by name in
 * any letter case.
 */
#include "platform/object/ClassInfo.h"

#include <QHash>

#include <algorithm>

namespace printvane {

// The result starts from the root class's rows. A descendant row whose name matches an inherited
// one exactly (case-sensitive here, unlike FindProperty) takes that row's place, so inherited
// order is kept.
std::vector<const TPropInfo*> TClassInfo::AllProperties() const
{
    std::vector<const TPropInfo*> result;
    if (Parent)
        result = Parent->AllProperties();
    for (const TPropInfo& p : Properties) {
        // A descendant may redeclare a property (a new default): it replaces the parent's row.
        auto same = std::find_if(result.begin(), result.end(), [&](const TPropInfo* q) { return q->Name == p.Name; });
        if (same != result.end())
            *same = &p;
        else
            result.push_back(&p);
    }
    return result;
}

const TPropInfo* TClassInfo::FindProperty(const QString& AName) const
{
    // The class itself is searched before its ancestors, so a redeclared row is found first.
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPropInfo& p : c->Properties)
            if (p.Name.compare(AName, Qt::CaseInsensitive) == 0)
                return &p;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& AOther) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &AOther)
            return true;
    return false;
}

namespace {
QHash<QString, const TClassInfo*>& Registry()
{
    static QHash<QString, const TClassInfo*> registry;
    return registry;
}
} // namespace

void RegisterClass(const TClassInfo& AInfo)
{
    // A second registration under the same name, in any case, replaces the first.
    Registry().insert(AInfo.Name.toLower(), &AInfo);
}

const TClassInfo* FindClass(const QString& AName)
{
    return Registry().value(AName.toLower(), nullptr);
}

} // namespace printvane
