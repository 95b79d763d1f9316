// A pointer to a component someone else owns, watched through free
// notification so it never outlives the component it points at. The holder
// passes its Notification calls on to Removed.
#pragma once

#include "platform/object/Component.h"

namespace printvane {

template <class T>
class TComponentRef {
public:
    explicit TComponentRef(TComponent& AHolder)
        : FHolder(AHolder)
    {
    }
    ~TComponentRef() { Set(nullptr); }

    TComponentRef(const TComponentRef&) = delete;
    TComponentRef& operator=(const TComponentRef&) = delete;

    T* Get() const { return FValue; }
    T* operator->() const { return FValue; }
    operator T*() const { return FValue; }

    void Set(T* AValue)
    {
        if (AValue == FValue)
            return;
        if (FValue)
            FValue->RemoveFreeNotification(&FHolder);
        FValue = AValue;
        if (FValue)
            FValue->FreeNotification(&FHolder);
    }

    // True when the notice tells that the referenced component goes; the
    // holder then calls Forget, after whatever it must still do with it.
    bool Removed(const TComponent* AComponent, TOperation AOperation) const
    {
        return AOperation == opRemove && AComponent != nullptr && FValue != nullptr &&
            AComponent == static_cast<const TComponent*>(FValue);
    }
    void Forget() { FValue = nullptr; }

private:
    TComponent& FHolder;
    T* FValue = nullptr;
};

} // namespace printvane
