/*
 * Keeps a tree of components in which each owner holds raw pointers to the components it will
 * destroy. Free-notification links are kept in both components' lists, so whichever component goes
 * first unlinks itself from the other. Departure runs once through BeforeDestruction, reached from
 * Free or from the destructor: Destroying, then watchers told, then the owner left, then owned
 * components freed from the last one back.
 */
#include "platform/object/Component.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"

#include <algorithm>

namespace printvane {

TComponent::TComponent(TComponent* AOwner)
{
    // The owner's Notification opInsert runs while the new component is built only as far as
    // TComponent.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Does nothing if Free already ran the protocol. If it runs here, derived parts are already
    // destroyed, so Destroying resolves to the empty base version.
    BeforeDestruction();
}

void TComponent::Free(TComponent* AComponent)
{
    if (!AComponent)
        return;
    AComponent->BeforeDestruction();
    delete AComponent;
}

void TComponent::BeforeDestruction()
{
    // The flag makes the protocol run once, even when Free, a derived destructor and ~TComponent
    // all call it.
    if (FDestructionStarted)
        return;
    FDestructionStarted = true;
    FComponentState |= csDestroying;
    Destroying();

    // Watchers first, while everything of ours still exists.
    while (!FFreeNotifies.empty()) {
        // Popping first, then having the other drop us from its own list, keeps the loop shrinking
        // and stops the other from notifying us back.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->RemoveNotification(this);
        other->Notification(this, opRemove);
    }
    // The owner's RemoveComponent tells the owner's tree of the departure before the children go.
    if (FOwner)
        FOwner->RemoveComponent(this);
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        // Free() makes the child leave us through RemoveComponent.
        Free(child);
        // Free normally erases the child through RemoveComponent. The check pops it only if it is
        // still at the back, so a child that did not leave cannot make this loop forever.
        if (!FComponents.empty() && FComponents.back() == child)
            FComponents.pop_back();
    }
}

void TComponent::SetName(const QString& AName)
{
    if (AName == FName)
        return;
    // Names are unique per owner, compared case-insensitively: renaming to "label1" throws if a
    // sibling is named "Label1". Empty names and ownerless components are never checked.
    if (!AName.isEmpty() && FOwner) {
        TComponent* same = FOwner->FindComponent(AName);
        if (same && same != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AName));
    }
    FName = AName;
}

TComponent* TComponent::FindComponent(const QString& AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    // Inserting into the current owner again does nothing and sends no notice.
    if (AComponent->FOwner == this)
        return;
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it == FComponents.end())
        return;
    // The tree is told while the component is still listed, so handlers can still find it.
    Notification(AComponent, opRemove);
    // Notification may have changed the list; look again.
    it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::SetDesigning(bool ADesigning)
{
    if (ADesigning)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~unsigned(csDesigning);
    // The flag is set or cleared through the whole owned subtree.
    for (TComponent* c : FComponents)
        c->SetDesigning(ADesigning);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Each side lists the other exactly once, so one call links both directions.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this)
        == AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation AOperation)
{
    // A component that goes loses its links to us, so neither side refers to the other afterwards.
    if (AOperation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Index loop: a handler may free components of ours.
    for (std::size_t i = FComponents.size(); i-- > 0;) {
        // Counting down from the end, an index left past a shrunken list is skipped rather than
        // read.
        if (i >= FComponents.size())
            continue;
        FComponents[i]->Notification(AComponent, AOperation);
    }
}

void TComponent::SetLoading()
{
    FComponentState |= csLoading;
}

void TComponent::Loaded()
{
    // Only csLoading is cleared; the other state flags stay as they are.
    FComponentState &= ~unsigned(csLoading);
}

const TClassInfo& TComponent::StaticClassInfo()
{
    // Chained to TPersistent's table. The Name row answers Stored false, so AllProperties lists it
    // but it is reported as not stored.
    static const TClassInfo info{
        QStringLiteral("TComponent"), &TPersistent::StaticClassInfo(),
        {[] {
            TPropInfo p;
            p.Name = QStringLiteral("Name");
            p.Kind = TPropKind::String;
            p.Stored = [](const TPersistent&) { return false; }; // the object line carries it
            p.Get = [](const TPersistent& o) { return QVariant(static_cast<const TComponent&>(o).Name()); };
            p.Set = [](TPersistent& o, const QVariant& v) { static_cast<TComponent&>(o).SetName(v.toString()); };
            return p;
        }()},
        {}};
    return info;
}

const TClassInfo& TComponent::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
