// TNQXMargins: four integer margins in pixels of whatever device the owner
// draws on (inner cell margins, renderer content margins). Validates nothing.
#pragma once

#include "platform/object/LibraryExport.h"
#include "platform/object/Persistent.h"

#include <QRect>

namespace printvane {

class PRINTVANE_EXPORT TNQXMargins : public TPersistent {
public:
    TNQXMargins() = default;
    TNQXMargins(int ALeft, int ATop, int ARight, int ABottom);
    // Takes the rectangle's left(), top(), right() and bottom() as the four sides.
    explicit TNQXMargins(const QRect& ARect);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int AValue) { SetMargin(0, AValue); }
    void SetTop(int AValue) { SetMargin(1, AValue); }
    void SetRight(int AValue) { SetMargin(2, AValue); }
    void SetBottom(int AValue) { SetMargin(3, AValue); }
    // 0 Left, 1 Top, 2 Right, 3 Bottom; an equal value changes nothing.
    void SetMargin(int AIndex, int AValue);

    QRect AsRect() const;

    void SetOnChange(TNotifyEvent AEvent) { FOnChange = std::move(AEvent); }
    const TNotifyEvent& OnChange() const { return FOnChange; }

    // Another TNQXMargins is copied without a change notification.
    void Assign(const TPersistent* ASource) override;

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

protected:
    virtual void Change();

private:
    int FTop = 0;
    int FLeft = 0;
    int FRight = 0;
    int FBottom = 0;
    TNotifyEvent FOnChange;
};

} // namespace printvane
