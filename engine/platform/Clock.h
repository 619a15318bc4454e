#pragma once
// Time is an input. The main loop asks a Clock for each frame's delta; the game asks
// `wallTime()` for the seconds since the epoch (random seeding). Both are injectable, so a
// headless run with the same clock, script and settings is the same run.

#include <cstdint>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call returns the animation interval).
    virtual double frameDelta(double animationInterval) = 0;
    // Seconds elapsed since the clock started.
    virtual double elapsed() const = 0;
};

// Real monotonic time.
class RealClock final : public Clock {
public:
    RealClock();
    double frameDelta(double animationInterval) override;
    double elapsed() const override;

private:
    int64_t m_nStartNs;
    int64_t m_nLastNs;
    bool    m_bFirst = true;
};

// Advances exactly one animation interval per frame, unless the next frame is told otherwise.
class VirtualClock final : public Clock {
public:
    double frameDelta(double animationInterval) override;
    double elapsed() const override { return m_fElapsed; }
    void   setNextDelta(double seconds) { m_fNextDelta = seconds; } // one frame only
    void   restart() { m_fElapsed = 0.0, m_fNextDelta = -1.0; }     // a fresh run in the same process

private:
    double m_fElapsed = 0.0;
    double m_fNextDelta = -1.0;
};

// The clock of the main loop (a RealClock until set). Not owned.
void   setFrameClock(Clock* clock);
Clock& frameClock();

// Wall clock in whole seconds since the epoch. Without an override: the system's time.
// With `setWallClockStart(epoch)`: epoch + whole seconds elapsed on the frame clock. A start is
// kept within 0..MAX_WALL_CLOCK_START (2^40 s, some 35,000 years), and the sum never overflows.
inline constexpr int64_t MAX_WALL_CLOCK_START = int64_t(1) << 40;
int64_t                  wallTime();
void                     setWallClockStart(int64_t epochSeconds);
void                     clearWallClockStart();

} // namespace eng
