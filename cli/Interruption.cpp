#include "cli/Interruption.h"

#include <QFile>

#include <csignal>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::vector<std::string>& Temporaries()
{
    static std::vector<std::string> names;
    return names;
}

// Only unlink, signal and raise: all safe in a handler. The list is not
// being changed now, as every change blocks these signals.
void OnInterruption(int ASignal)
{
    for (const std::string& name : Temporaries())
        ::unlink(name.c_str());
    std::signal(ASignal, SIG_DFL);
    std::raise(ASignal);
}

class TSignalsHeld {
public:
    TSignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kSignals)
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &FOld);
    }
    ~TSignalsHeld() { sigprocmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FOld;
};

} // namespace

void RemoveTemporariesOnInterruption()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int s : kSignals) {
        struct sigaction action {};
        action.sa_handler = OnInterruption;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        // A signal ignored when the tool started (nohup) stays ignored.
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        if (old.sa_handler != SIG_IGN)
            sigaction(s, &action, nullptr);
    }
}

void AddTemporary(const QString& AName)
{
    std::string name = QFile::encodeName(AName).toStdString();
    const TSignalsHeld held;
    Temporaries().push_back(std::move(name));
}

void ForgetTemporaries()
{
    const TSignalsHeld held;
    Temporaries().clear();
}
