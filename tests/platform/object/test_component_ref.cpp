/*
 * Checks, through a table of step sequences, that a component reference held by another component
 * is cleared only when the component it currently points at is destroyed. Each case builds a fresh
 * holder and two plain components in unique pointers, then retargets or frees them in the listed
 * order. The holder's notification handler records the departing target before forgetting it. Each
 * case can then check both the final target and whether the holder saw a removal.
 */
#include "platform/object/ComponentRef.h"

#include <gtest/gtest.h>

#include <memory>

using namespace printvane;

namespace {

class THolder : public TComponent {
public:
    using TComponent::TComponent;

    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        TComponent::Notification(AComponent, AOperation);
        // Get is read before Forget so SeenGoing keeps the departing pointer; afterwards Target is
        // null, which is what Expected 0 checks.
        if (Target.Removed(AComponent, AOperation)) {
            SeenGoing = Target.Get();
            Target.Forget();
        }
    }

    TComponentRef<TComponent> Target{*this};
    TComponent* SeenGoing = nullptr;
};

} // namespace

TEST(ComponentRef, ClearedOnlyWhenItsOwnComponentGoes)
{
    enum TStep { Free1, Free2, SetTo1, SetTo2, SetToNull, FreeHolder };
    struct Case {
        const char* Name;
        std::vector<TStep> Steps;
        int Expected; // 0: null, 1 or 2: that component
        bool ExpectSeen;
    };
    const Case cases[] = {
        {"its component freed", {SetTo1, Free1}, 0, true},
        {"another component freed", {SetTo1, Free2}, 1, false},
        {"moved on before the first is freed", {SetTo1, SetTo2, Free1}, 2, false},
        {"moved on, then the second freed", {SetTo1, SetTo2, Free2}, 0, true},
        {"set to nothing, then freed", {SetTo1, SetToNull, Free1}, 0, false},
        {"holder gone first, then its component", {SetTo1, FreeHolder, Free1}, -1, false},
    };
    for (const Case& c : cases) {
        auto holder = std::make_unique<THolder>(nullptr);
        auto one = std::make_unique<TComponent>(nullptr);
        auto two = std::make_unique<TComponent>(nullptr);
        // Raw pointers are kept so the expected target can still be named after its unique pointer
        // has been reset.
        TComponent* const first = one.get();
        TComponent* const second = two.get();
        for (TStep step : c.Steps) {
            switch (step) {
            case Free1: one.reset(); break;
            case Free2: two.reset(); break;
            case SetTo1: holder->Target.Set(first); break;
            case SetTo2: holder->Target.Set(second); break;
            case SetToNull: holder->Target.Set(nullptr); break;
            case FreeHolder: holder.reset(); break;
            }
        }
        if (!holder)
            continue; // freeing the component after its watcher must not reach the watcher
        // Expected -1 never reaches here, since that case ends at the continue above.
        TComponent* const expected = c.Expected == 1 ? first : c.Expected == 2 ? second : nullptr;
        EXPECT_EQ(holder->Target.Get(), expected) << c.Name;
        EXPECT_EQ(holder->SeenGoing != nullptr, c.ExpectSeen) << c.Name << ": the holder still saw it going";
    }
}
