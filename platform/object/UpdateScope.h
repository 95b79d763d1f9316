// Holds an update batch open for the length of a scope: BeginUpdate on entry,
// the matching EndUpdate however the scope is left.
#pragma once

#include <exception>

namespace printvane {

template <class T>
class TUpdateScope {
public:
    explicit TUpdateScope(T& AObject)
        : FObject(AObject)
        , FUncaughtOnEntry(std::uncaught_exceptions())
    {
        FObject.BeginUpdate();
    }

    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

    // Left normally, an error of the batch's change notice reaches the caller.
    // Left by an error, that first error is the one reported: a second one
    // from the notice is dropped, as nothing may leave a destructor then.
    ~TUpdateScope() noexcept(false)
    {
        if (std::uncaught_exceptions() > FUncaughtOnEntry) {
            try {
                End();
            } catch (...) {
            }
            return;
        }
        End();
    }

private:
    void End()
    {
        if constexpr (requires { FObject.EndUpdate(true); })
            FObject.EndUpdate(true);
        else
            FObject.EndUpdate();
    }

    T& FObject;
    int FUncaughtOnEntry;
};

} // namespace printvane
