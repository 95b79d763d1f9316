// TNQXObject: persistent base of the sub-objects of the visual components
// (fills, bevels, captions). Its update flag does not nest: one EndUpdate ends
// any number of BeginUpdate calls.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <cstdint>

namespace printvane {

class PRINTVANE_EXPORT TNQXObject : public TPersistent {
public:
    explicit TNQXObject(TPersistent* AOwner = nullptr);

    TPersistent* Owner() const { return FOwner; }

    void BeginUpdate();
    void EndUpdate(bool AValue);
    bool IsUpdating() const { return FUpdate != 0; }

    void SetOnChange(TNotifyEvent AEvent) { FOnChange = std::move(AEvent); }
    const TNotifyEvent& OnChange() const { return FOnChange; }

    virtual QString GetSetStr() const;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    virtual void DoChange();

private:
    TPersistent* FOwner; // not owned
    TNotifyEvent FOnChange;
    std::uint8_t FUpdate = 0;
};

} // namespace printvane
