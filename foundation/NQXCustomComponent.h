// TNQXCustomComponent: base of the suite's non-visual components (printer,
// print tasks). Changes between BeginUpdate and the matching EndUpdate(true)
// are told once, when the outermost batch ends.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/LibraryExport.h"

#include <QString>

#include <cstdint>

namespace printvane {

// The design-time information text: never stored, no effect at run time.
using TNQXAboutVar = QString;

class PRINTVANE_EXPORT TNQXCustomComponent : public TComponent {
public:
    explicit TNQXCustomComponent(TComponent* AOwner);

    void BeginUpdate();
    void EndUpdate(bool AValue);
    bool IsUpdating() const { return FUpdateCount != 0; }

    void SetOnChange(TNotifyEvent AEvent) { FOnChange = std::move(AEvent); }
    const TNotifyEvent& OnChange() const { return FOnChange; }

    const TNQXAboutVar& About() const { return FAbout; }
    void SetAbout(const TNQXAboutVar&) {}

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    virtual void DoChange();

private:
    std::uint16_t FUpdateCount = 0;
    TNotifyEvent FOnChange;
    TNQXAboutVar FAbout;
};

} // namespace printvane
