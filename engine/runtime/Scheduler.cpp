/*
 * Calls functions on nodes at intervals, identified by target and key, with at most one live timer
 * for each pair. Timers live in a main list; those added while update() walks it wait in a second
 * list and join at the end. Cancelling during the walk only marks an entry, and update() sweeps
 * the marked ones out afterwards.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Node.h"

namespace eng {

namespace {
// Float intervals such as 1/60 (0.016666668) do not add up exactly to a frame's delta; an
// interval counts as elapsed when it is within this fraction of being complete.
constexpr double INTERVAL_TOLERANCE = 1e-4;
} // namespace

Scheduler::Timer* Scheduler::findLive(const Node* target, const TimerKey& key) {
    for (auto* list : {&m_aTimers, &m_aAdded}) {
        for (Timer& timer : *list) {
            if (!timer.cancelled && timer.target == target && timer.key == key) {
                return &timer;
            }
        }
    }
    return nullptr;
}

void Scheduler::add(Timer timer) {
    if (Timer* live = findLive(timer.target, timer.key)) {
        // Only the interval changes: the time already gathered and the first function stay. A
        // timer 0.3 s into a 1 s interval that is rescheduled at 0.2 s fires at the next update.
        live->interval = timer.interval;
        return;
    }
    (m_bUpdating ? m_aAdded : m_aTimers).push_back(std::move(timer));
}

void Scheduler::schedule(Node* target, TimerKey key, Thunk thunk, float interval) {
    assert(target && thunk && "schedule() needs a target and a function");
    // A negative interval becomes 0, which means one call per update.
    add(Timer{target, key, thunk, {}, std::max(interval, 0.0f), 0.0, false});
}

void Scheduler::schedule(Node* target, TimerKey key, Callback callback, float interval) {
    assert(target && callback && "schedule() needs a target and a function");
    add(Timer{target, key, nullptr, std::move(callback), std::max(interval, 0.0f), 0.0, false});
}

void Scheduler::unschedule(Node* target, TimerKey key) {
    for (auto* list : {&m_aTimers, &m_aAdded}) {
        for (Timer& timer : *list) {
            if (timer.target == target && timer.key == key) {
                // Marked rather than erased, since update() may be holding a reference to this
                // very entry while its function runs.
                timer.cancelled = true;
                m_bAnyCancelled = true;
            }
        }
    }
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto* list : {&m_aTimers, &m_aAdded}) {
        for (Timer& timer : *list) {
            if (timer.target == target) {
                timer.cancelled = true;
                m_bAnyCancelled = true;
            }
        }
    }
}

void Scheduler::unscheduleEverything() {
    for (auto* list : {&m_aTimers, &m_aAdded}) {
        for (Timer& timer : *list) {
            timer.cancelled = true;
        }
    }
    m_bAnyCancelled = true;
    // During an update the entries must outlive the running callback, so the sweep at its end
    // removes them.
    if (!m_bUpdating) {
        m_aTimers.clear();
        m_aAdded.clear();
    }
}

bool Scheduler::isScheduled(const Node* target, TimerKey key) const {
    return const_cast<Scheduler*>(this)->findLive(target, key) != nullptr;
}

int Scheduler::timerCount() const {
    int count = 0;
    for (auto* list : {&m_aTimers, &m_aAdded}) {
        for (const Timer& timer : *list) {
            count += timer.cancelled ? 0 : 1;
        }
    }
    return count;
}

void Scheduler::update(float dt) {
    assert(!m_bUpdating && "Scheduler::update() called from inside a timer");
    m_bUpdating = true;
    // m_aTimers does not change size during the loop (new timers wait in m_aAdded), so
    // references into it stay valid across calls.
    const size_t count = m_aTimers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer& timer = m_aTimers[i];
        // A timer whose target is not running keeps its elapsed time and resumes from there.
        // Nothing retains the target between updates, so it must be unscheduled before it is
        // destroyed.
        if (timer.cancelled || !timer.target->isRunning()) {
            continue;
        }
        timer.elapsed += dt;
        Node* target = timer.target;
        // Holds the node through its calls, in case one of them drops the last other reference.
        target->retain();
        if (timer.interval <= 0.0f) {
            timer.elapsed = 0.0;
            timer.thunk ? timer.thunk(target, timer.key, dt) : timer.callback(dt);
        } else {
            // A call may schedule the key again with another interval: re-read it every round.
            while (!timer.cancelled && timer.interval > 0.0f &&
                   timer.elapsed + timer.interval * INTERVAL_TOLERANCE >= timer.interval) {
                // Each round takes one interval off, so a long frame gives several calls. With dt
                // 0.05 and interval 1/60 there are three: before the third, about 0.0166666657 is
                // left against 0.0166666675, which only the tolerance lets through, and max()
                // turns the tiny negative remainder into 0.
                timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
                const float interval = timer.interval;
                timer.thunk ? timer.thunk(target, timer.key, interval) : timer.callback(interval);
            }
        }
        target->release();
    }
    // Most frames cancel nothing and add nothing: the lists are left as they are.
    if (m_bAnyCancelled) {
        // Cancelled entries in the second list need no erase here, as the loop below skips them.
        m_aTimers.erase(
            std::remove_if(m_aTimers.begin(), m_aTimers.end(), [](const Timer& t) { return t.cancelled; }),
            m_aTimers.end());
        m_bAnyCancelled = false;
    }
    for (Timer& timer : m_aAdded) {
        if (!timer.cancelled) {
            m_aTimers.push_back(std::move(timer));
        }
    }
    m_aAdded.clear();
    m_bUpdating = false;
}

} // namespace eng
