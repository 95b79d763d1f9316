/*
 * Tests change-notification batching and margin values. A TNQXCustomComponent counts nested
 * BeginUpdate/EndUpdate pairs and fires OnChange once, at the outermost end. A TNQXObject keeps
 * only a flag, so one EndUpdate ends any number of BeginUpdate calls. Counter records how often a
 * handler fired and which sender it got. Margins notify only from setters that change a side;
 * constructors and Assign stay silent.
 */
#include "foundation/NQXCustomComponent.h"
#include "foundation/NQXMargins.h"
#include "foundation/NQXObject.h"
#include "platform/object/Exception.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// The handler captures this, so the Counter must stay alive while the handler can still be called.
struct Counter {
    int Calls = 0;
    TObject* LastSender = nullptr;
    TNotifyEvent Handler()
    {
        return [this](TObject* s) {
            ++Calls;
            LastSender = s;
        };
    }
};

} // namespace

TEST(ComponentBatching, NestedPairsNotifyOnceAtTheOutermostEnd)
{
    TNQXCustomComponent c(nullptr);
    Counter n;
    c.SetOnChange(n.Handler());
    c.BeginUpdate();
    c.BeginUpdate();
    EXPECT_TRUE(c.IsUpdating());
    c.EndUpdate(true);
    EXPECT_EQ(n.Calls, 0);
    c.EndUpdate(true);
    EXPECT_EQ(n.Calls, 1);
    EXPECT_EQ(n.LastSender, &c);
    EXPECT_FALSE(c.IsUpdating());
}

TEST(ComponentBatching, EndUpdateFalseAsOutermostIsSilent)
{
    TNQXCustomComponent c(nullptr);
    Counter n;
    c.SetOnChange(n.Handler());
    c.BeginUpdate();
    c.BeginUpdate();
    c.EndUpdate(true);
    // The outermost end decides: false ends the batch silently, even though the inner end passed
    // true.
    c.EndUpdate(false);
    EXPECT_EQ(n.Calls, 0);
    // Not updating: EndUpdate(true) still notifies once, the counter stays at zero.
    c.EndUpdate(true);
    EXPECT_EQ(n.Calls, 1);
    EXPECT_FALSE(c.IsUpdating());
}

TEST(ObjectBatching, UpdateFlagDoesNotNest)
{
    TNQXObject o;
    Counter n;
    o.SetOnChange(n.Handler());
    o.BeginUpdate();
    o.BeginUpdate();
    // One EndUpdate clears the flag set twice, so notification comes here and not at the second
    // end.
    o.EndUpdate(true);
    EXPECT_FALSE(o.IsUpdating());
    EXPECT_EQ(n.Calls, 1);
    o.EndUpdate(false);
    EXPECT_EQ(n.Calls, 1);
    EXPECT_EQ(o.GetSetStr(), QString());
}

TEST(Margins, ConstructorsDoNotNotifyAndKeepTheirSides)
{
    const TNQXMargins empty;
    // A default margin has all four sides at zero.
    EXPECT_EQ(empty.AsRect(), QRect(QPoint(0, 0), QPoint(0, 0)));
    const TNQXMargins four(1, 2, 3, 4);
    EXPECT_EQ(four.Left(), 1);
    EXPECT_EQ(four.Top(), 2);
    EXPECT_EQ(four.Right(), 3);
    EXPECT_EQ(four.Bottom(), 4);
    QRect r;
    r.setCoords(-5, 6, 7, -8);
    const TNQXMargins fromRect(r);
    EXPECT_EQ(fromRect.AsRect(), r);
    EXPECT_EQ(fromRect.Left(), -5); // negative values are accepted
}

TEST(Margins, SettersNotifyOnlyOnAChange)
{
    TNQXMargins m(1, 2, 3, 4);
    Counter n;
    m.SetOnChange(n.Handler());
    // Setting a side to its current value fires no notification.
    m.SetLeft(1);
    m.SetMargin(3, 4);
    EXPECT_EQ(n.Calls, 0);
    m.SetLeft(10);
    m.SetTop(20);
    m.SetRight(30);
    m.SetBottom(40);
    // Four sides changed, so four calls: one per setter.
    EXPECT_EQ(n.Calls, 4);
    EXPECT_EQ(n.LastSender, &m);
    EXPECT_EQ(m.AsRect(), QRect(QPoint(10, 20), QPoint(30, 40)));
}

TEST(Margins, AssignCopiesSilentlyAndRefusesStrangers)
{
    TNQXMargins m;
    Counter n;
    m.SetOnChange(n.Handler());
    const TNQXMargins source(5, 6, 7, 8);
    m.Assign(&source);
    EXPECT_EQ(m.AsRect(), source.AsRect());
    EXPECT_EQ(n.Calls, 0);
    TNQXObject stranger;
    EXPECT_THROW(m.Assign(&stranger), EConvertError);
    // Each refused Assign leaves the sides as they were.
    EXPECT_THROW(m.Assign(nullptr), EConvertError);
    EXPECT_EQ(m.AsRect(), source.AsRect());
}
