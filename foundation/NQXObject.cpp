/*
 * Keeps a non-owning owner pointer and one on/off update flag that silences OnChange while set;
 * EndUpdate clears the flag and, when asked, fires DoChange once.
 */
#include "foundation/NQXObject.h"

#include "platform/object/ClassInfo.h"

namespace printvane {

TNQXObject::TNQXObject(TPersistent* AOwner)
    : FOwner(AOwner)
{
}

void TNQXObject::BeginUpdate()
{
    FUpdate = 1;
}

void TNQXObject::EndUpdate(bool AValue)
{
    FUpdate = 0;
    if (AValue)
        DoChange();
}

void TNQXObject::DoChange()
{
    if (FUpdate != 1 && FOnChange)
        FOnChange(this);
}

QString TNQXObject::GetSetStr() const
{
    // The base class contributes no text.
    return {};
}

const TClassInfo& TNQXObject::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXObject"), &TPersistent::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TNQXObject::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
