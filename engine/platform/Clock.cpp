/*
 * Supplies frame deltas and wall time from replaceable sources. The real clock measures steady
 * time, while the virtual one adds up the deltas it hands out. With a wall clock start set,
 * wallTime() follows whichever frame clock is current, so swapping or restarting that clock also
 * moves the wall time.
 */
#include "engine/platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

namespace eng {

namespace {
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Clock*                 s_pFrameClock = nullptr;
std::optional<int64_t> s_wallClockStart;
} // namespace

RealClock::RealClock() : m_nStartNs(nowNs()), m_nLastNs(m_nStartNs) {}

double RealClock::frameDelta(double animationInterval) {
    const int64_t now = nowNs();
    // Time spent between construction and the first frame is not counted as a frame, though
    // elapsed() includes it.
    if (m_bFirst) {
        m_bFirst = false;
        m_nLastNs = now;
        return animationInterval;
    }
    const double delta = double(now - m_nLastNs) * 1e-9;
    m_nLastNs = now;
    return delta;
}

double RealClock::elapsed() const {
    return double(nowNs() - m_nStartNs) * 1e-9;
}

double VirtualClock::frameDelta(double animationInterval) {
    double delta = animationInterval;
    // A negative value means no override is waiting, so 0 is a valid one-off delta. It is cleared
    // once used.
    if (m_fNextDelta >= 0.0) {
        delta = m_fNextDelta;
        m_fNextDelta = -1.0;
    }
    m_fElapsed += delta;
    return delta;
}

void setFrameClock(Clock* clock) {
    s_pFrameClock = clock;
}

Clock& frameClock() {
    if (!s_pFrameClock) {
        // Created on first use, so its elapsed time counts from then.
        static RealClock* s_pDefault = new RealClock();
        return *s_pDefault;
    }
    return *s_pFrameClock;
}

int64_t wallTime() {
    if (s_wallClockStart) {
        // Elapsed time is a double that only grows; as whole seconds it is kept below 2^52, so
        // the sum with a start of at most 2^40 stays far inside int64.
        const double elapsed = std::floor(frameClock().elapsed());
        // With a start of 1000 and 2.9 seconds elapsed, the result is 1002.
        const double seconds = elapsed > 0.0 ? std::min(elapsed, 4'503'599'627'370'496.0) : 0.0;
        return *s_wallClockStart + int64_t(seconds);
    }
    return int64_t(std::time(nullptr));
}

void setWallClockStart(int64_t epochSeconds) {
    s_wallClockStart = std::clamp<int64_t>(epochSeconds, 0, MAX_WALL_CLOCK_START);
}

void clearWallClockStart() {
    s_wallClockStart.reset();
}

} // namespace eng
