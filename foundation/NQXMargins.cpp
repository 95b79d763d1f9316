/*
 * Stores four integer sides and fires OnChange through Change whenever a setter actually alters
 * one. It also describes the four sides to the persistence layer through a static class-info
 * table. Every setter goes through SetMargin, while Assign and the constructors write the fields
 * directly and never notify.
 */
#include "foundation/NQXMargins.h"

#include "platform/object/ClassInfo.h"

namespace printvane {

TNQXMargins::TNQXMargins(int ALeft, int ATop, int ARight, int ABottom)
    : FTop(ATop)
    , FLeft(ALeft)
    , FRight(ARight)
    , FBottom(ABottom)
{
}

TNQXMargins::TNQXMargins(const QRect& ARect)
    : TNQXMargins(ARect.left(), ARect.top(), ARect.right(), ARect.bottom())
{
}

void TNQXMargins::SetMargin(int AIndex, int AValue)
{
    int* field = nullptr;
    switch (AIndex) {
    case 0: field = &FLeft; break;
    case 1: field = &FTop; break;
    case 2: field = &FRight; break;
    case 3: field = &FBottom; break;
    // Any other index returns without writing a field or notifying.
    default: return;
    }
    if (*field == AValue)
        return;
    *field = AValue;
    // Change runs after the field is written, so a handler reading the margins sees the new value.
    Change();
}

QRect TNQXMargins::AsRect() const
{
    QRect r;
    // setCoords takes the four values as coordinates, so AsRect round-trips the QRect constructor,
    // and width() is FRight - FLeft + 1 as for any QRect.
    r.setCoords(FLeft, FTop, FRight, FBottom);
    return r;
}

void TNQXMargins::Change()
{
    if (FOnChange)
        FOnChange(this);
}

void TNQXMargins::Assign(const TPersistent* ASource)
{
    // A source that is not a TNQXMargins, null included, falls through to TPersistent::Assign.
    if (auto* source = dynamic_cast<const TNQXMargins*>(ASource)) {
        FLeft = source->FLeft;
        FTop = source->FTop;
        FRight = source->FRight;
        FBottom = source->FBottom;
        return;
    }
    TPersistent::Assign(ASource);
}

const TClassInfo& TNQXMargins::StaticClassInfo()
{
    // Built once on first call and shared by every instance; each entry pairs a property name with
    // the getter and setter declared in the header.
    static const TClassInfo info{QStringLiteral("TNQXMargins"),
                                 &TPersistent::StaticClassInfo(),
                                 {detail::Integer<TNQXMargins>(QStringLiteral("Left"), &TNQXMargins::Left,
                                                              &TNQXMargins::SetLeft, 0),
                                  detail::Integer<TNQXMargins>(QStringLiteral("Top"), &TNQXMargins::Top,
                                                              &TNQXMargins::SetTop, 0),
                                  detail::Integer<TNQXMargins>(QStringLiteral("Right"), &TNQXMargins::Right,
                                                              &TNQXMargins::SetRight, 0),
                                  detail::Integer<TNQXMargins>(QStringLiteral("Bottom"), &TNQXMargins::Bottom,
                                                              &TNQXMargins::SetBottom, 0)},
                                 {}};
    return info;
}

const TClassInfo& TNQXMargins::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
