#include "SignalCleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

// A few outputs are open at once at most (the planned one and the one
// saved).
constexpr int kSlots = 16;

enum State : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// While held back, a signal that came (0: none yet); the handler only
// notes it then. Plain atomics: the handler may read and write them.
std::atomic<bool> g_holding{false};
std::atomic<int> g_held{0};

void RemoveNamesAndEnd(int signal)
{
    for (Slot& slot : g_slots)
        if (slot.state.load() == kReady)
            unlink(slot.path);
    // Ends the program as the signal would have: in a handler the signal is
    // blocked while it runs, and delivered with its default action on return.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

extern "C" void RemoveAndEnd(int signal)
{
    const int saved = errno;
    if (g_holding.load()) {
        int none = 0;
        g_held.compare_exchange_strong(none, signal);
        errno = saved;
        return;
    }
    RemoveNamesAndEnd(signal);
    errno = saved;
}

}  // namespace

void SignalCleanup::Install()
{
    for (const int signal : kSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals)
            sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

int SignalCleanup::Add(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kReady);
        return i;
    }
    return -1;
}

void SignalCleanup::Remove(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(kFree);
}

void SignalCleanup::HoldBack()
{
    g_held.store(0);
    g_holding.store(true);
}

void SignalCleanup::Release()
{
    g_holding.store(false);
    if (const int signal = g_held.exchange(0))
        RemoveNamesAndEnd(signal);
}
