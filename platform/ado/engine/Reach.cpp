/*
 * Keeps one process-wide record of whether the database answers, behind a single mutex. Engines
 * report losses and recoveries; only a real change of state reaches the listener, while the notice
 * flag lets one caller per outage tell the user.
 */
#include "Reach.h"

#include <mutex>

namespace ado::engine {

namespace {

struct ReachState {
    std::mutex lock;
    bool unreachable = false;
    uint64_t mark = 0;
    bool told = false;
    QString failure;
    std::function<void(bool)> listener;
};

ReachState &state()
{
    static ReachState s;
    return s;
}

// The listener runs outside the lock: it may ask the state again.
void tell(std::function<void(bool)> listener, bool reachable)
{
    if (listener) listener(reachable);
}

} // namespace

bool isUnreachableFailure(const QString &description)
{
    return description.contains(QLatin1String(kUnreachableNote));
}

void noteUnreachable(const QString &failure)
{
    std::function<void(bool)> listener;
    {
        std::lock_guard hold(state().lock);
        // Further failures of the same outage stop here, so the first failure text stays and the
        // listener is not called again.
        if (state().unreachable) return;
        state().unreachable = true;
        state().told = false;
        state().failure = failure;
        // Copied under the lock and called after its release: the mutex is not recursive, so a
        // listener that asked for the state would otherwise deadlock.
        listener = state().listener;
    }
    tell(std::move(listener), false);
}

void noteReachable()
{
    std::function<void(bool)> listener;
    {
        std::lock_guard hold(state().lock);
        // Moves even when no outage was noted, hence before the early return.
        ++state().mark;
        if (!state().unreachable) return;
        state().unreachable = false;
        state().failure.clear();
        listener = state().listener;
    }
    tell(std::move(listener), true);
}

uint64_t reachMark()
{
    std::lock_guard hold(state().lock);
    return state().mark;
}

bool databaseUnreachable()
{
    std::lock_guard hold(state().lock);
    return state().unreachable;
}

QString unreachableFailure()
{
    std::lock_guard hold(state().lock);
    return state().failure;
}

bool claimUnreachableNotice()
{
    std::lock_guard hold(state().lock);
    if (!state().unreachable || state().told) return false;
    state().told = true;
    return true;
}

bool takeUnreachableNoticeGiven()
{
    std::lock_guard hold(state().lock);
    const bool told = state().told;
    // While the outage lasts the flag must stay, or claimUnreachableNotice would grant a second
    // notice.
    if (!state().unreachable) state().told = false;
    return told;
}

void setReachListener(std::function<void(bool)> listener)
{
    std::lock_guard hold(state().lock);
    state().listener = std::move(listener);
}

} // namespace ado::engine
