// TComponent: a named persistent object with an owner that destroys it, free
// notification for components that merely refer to it, and the loading state
// of the stored-data reader.
//
// Destruction protocol: watchers must be told of a component's departure
// while all of its state still exists, but C++ destroys the most derived part
// first. Free() (and the owner, and TComponentDeleter) therefore runs
// BeforeDestruction() -- notify watchers, leave the owner, destroy owned
// components -- before `delete`. A component deleted directly still does all
// of this from ~TComponent, only later.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <QString>

#include <memory>
#include <vector>

namespace printvane {

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
};
using TComponentState = unsigned;

enum TOperation { opInsert, opRemove };

class PRINTVANE_EXPORT TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // Notifies, leaves the owner, destroys owned components, then deletes.
    static void Free(TComponent* AComponent);

    TComponent* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    virtual void SetName(const QString& AName);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int AIndex) const { return FComponents.at(AIndex); }
    TComponent* FindComponent(const QString& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState & csLoading; }
    bool IsDestroying() const { return FComponentState & csDestroying; }
    bool IsDesigning() const { return FComponentState & csDesigning; }
    void SetDesigning(bool ADesigning);

    // Asks AComponent to tell this component (Notification opRemove) when it goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Told of components inserted into or removed from the owner tree and of
    // watched components being destroyed. The base forwards to owned components.
    virtual void Notification(TComponent* AComponent, TOperation AOperation);

    // Called by the stored-data reader on every loaded component once all of
    // them are read and references resolved. The base ends the loading state.
    virtual void Loaded();
    // The reader's side of the loading state.
    void SetLoading();

    // Runs the departure protocol once: Destroying(), watchers told, the
    // owner left, owned components destroyed. Call it first thing in the
    // destructor of a class whose departure needs its own state.
    void BeforeDestruction();

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    // The first step of the departure, while the component is whole (when
    // reached through Free or a most-derived destructor).
    virtual void Destroying() {}

private:
    void RemoveNotification(TComponent* AComponent);
    void DestroyComponents();

    TComponent* FOwner = nullptr;
    QString FName;
    std::vector<TComponent*> FComponents;     // owned
    std::vector<TComponent*> FFreeNotifies;  // watched by or watching us, not owned
    TComponentState FComponentState = 0;
    bool FDestructionStarted = false;
};

struct PRINTVANE_EXPORT TComponentDeleter {
    void operator()(TComponent* AComponent) const { TComponent::Free(AComponent); }
};

// An owning pointer to a component without an owner.
template <class T>
using TComponentPtr = std::unique_ptr<T, TComponentDeleter>;

} // namespace printvane
