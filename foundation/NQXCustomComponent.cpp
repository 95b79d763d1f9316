/*
 * A component base with a nesting update counter. BeginUpdate and EndUpdate bracket batches of
 * changes, and DoChange raises OnChange only when no batch is open.
 */
#include "foundation/NQXCustomComponent.h"

#include "platform/object/ClassInfo.h"

namespace printvane {

TNQXCustomComponent::TNQXCustomComponent(TComponent* AOwner)
    : TComponent(AOwner)
{
}

void TNQXCustomComponent::BeginUpdate()
{
    ++FUpdateCount; // 16 bits, as the stored counter; nesting that deep is a caller's fault
}

void TNQXCustomComponent::EndUpdate(bool AValue)
{
    // An unbalanced EndUpdate leaves the counter at 0 instead of going negative.
    if (FUpdateCount > 0)
        --FUpdateCount;
    // Only the outermost EndUpdate, and only with AValue true, fires DoChange.
    if (FUpdateCount == 0 && AValue)
        DoChange();
}

void TNQXCustomComponent::DoChange()
{
    if (!IsUpdating() && FOnChange)
        FOnChange(this);
}

const TClassInfo& TNQXCustomComponent::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TNQXCustomComponent"), &TComponent::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TNQXCustomComponent::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
