#pragma once
// Repeating timers bound to a target node. A timer fires once for every whole interval of
// elapsed time: several times in one frame after a slow frame. Cancelling a timer from inside
// its own call stops it at once (no further catch-up calls). Timers of targets that are not
// running (not in the running scene) do not advance.
//
// A timer counts time from the frame boundary before it was scheduled: one scheduled before the
// timers' step of a frame (at scene entry, from input) already counts that frame's delta; one
// scheduled during the step (from another timer) starts counting at the next frame.

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace eng {

class Node;

// Identifies a member function used as a timer (compared by its bytes).
struct TimerKey {
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};

    template <class F> static TimerKey of(F function) {
        static_assert(sizeof(F) <= 2 * sizeof(void*), "member function pointer too large");
        TimerKey key;
        std::memcpy(key.bytes.data(), &function, sizeof(F));
        return key;
    }
    bool operator==(const TimerKey&) const = default;
};

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // Allocation-free form used by Node::schedule: the key carries the member function.
    using Thunk = void (*)(Node* target, const TimerKey& key, float dt);

    // Interval in seconds; 0 fires once every frame. Scheduling a live key again only changes
    // its interval. The call gets the interval (or the frame's delta for interval 0).
    void schedule(Node* target, TimerKey key, Thunk thunk, float interval);
    void schedule(Node* target, TimerKey key, Callback callback, float interval);
    void unschedule(Node* target, TimerKey key);
    void unscheduleAll(Node* target);
    void unscheduleEverything(); // every target (director reset)
    bool isScheduled(const Node* target, TimerKey key) const;
    int  timerCount() const;

    // Advances every timer by dt seconds (the frame's delta).
    void update(float dt);

private:
    struct Timer {
        Node*    target; // not owned; retained around each call
        TimerKey key;
        Thunk    thunk;
        Callback callback; // used when thunk is null
        float    interval;
        double   elapsed;
        bool     cancelled;
    };
    Timer* findLive(const Node* target, const TimerKey& key);
    void   add(Timer timer);

    std::vector<Timer> m_aTimers;
    bool               m_bUpdating = false;
    std::vector<Timer> m_aAdded;                // scheduled during update; joined afterwards
    bool               m_bAnyCancelled = false; // a timer was cancelled since the last clean-up
};

} // namespace eng
