/*
 * Tests TUpdateScope, which calls BeginUpdate on its target when made and EndUpdate(true) when it
 * leaves scope, whether the block ends normally or by an exception. TBatch records those calls and
 * can throw from EndUpdate. A TStringList shows nesting: its change notice fires once, after the
 * outermost scope ends.
 */
#include "platform/object/Exception.h"
#include "platform/object/Strings.h"
#include "platform/object/UpdateScope.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

// A batch whose end tells its change and may fail while telling it.
class TBatch {
public:
    void BeginUpdate() { ++Depth; }
    // Depth drops and the call is recorded before the optional throw, so the checks see the batch
    // ended even when its notice fails.
    void EndUpdate(bool AValue)
    {
        --Depth;
        Ended.push_back(AValue);
        if (FailNotice)
            throw EInOutError(QStringLiteral("notice failed"));
    }

    int Depth = 0;
    std::vector<bool> Ended;
    bool FailNotice = false;
};

} // namespace

TEST(UpdateScope, EndsTheBatchOnEveryWayOut)
{
    struct Case {
        const char* Name;
        bool BodyFails;
        bool NoticeFails;
        const char* Expected; // the error the caller sees, "" for none
    };
    const Case cases[] = {
        {"normal", false, false, ""},
        {"body fails", true, false, "body failed"},
        {"notice fails", false, true, "notice failed"},
        {"both fail: the first error wins", true, true, "body failed"},
    };
    for (const Case& c : cases) {
        TBatch batch;
        batch.FailNotice = c.NoticeFails;
        QString seen;
        // When the body throws, the scope ends during unwinding, and a failing notice must not
        // replace the body's error. When only the notice fails, its exception reaches this catch.
        try {
            TUpdateScope update(batch);
            EXPECT_EQ(batch.Depth, 1) << c.Name;
            if (c.BodyFails)
                throw EListError(QStringLiteral("body failed"));
        } catch (const Exception& e) {
            seen = e.Message();
        }
        EXPECT_EQ(seen, QString::fromUtf8(c.Expected)) << c.Name;
        EXPECT_EQ(batch.Depth, 0) << c.Name;
        EXPECT_EQ(batch.Ended, std::vector<bool>{true}) << c.Name;
    }
}

TEST(UpdateScope, NestsAndServesStringLists)
{
    TStringList list;
    int changes = 0;
    list.SetOnChange([&changes](TObject*) { ++changes; });
    {
        TUpdateScope outer(list);
        {
            TUpdateScope inner(list);
            list.Add(QStringLiteral("a"));
            list.Add(QStringLiteral("b"));
        }
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Count(), 2);
}
