#pragma once
// The frame clock of a window. Frames are paced by the display's refresh where it really waits
// for a 60 Hz display (vsync), else by sleeping to absolute deadlines on a grid of animation
// intervals: no truncation to whole milliseconds, and a missed deadline is skipped rather than
// crowded by the next frame. The game is handed time in whole animation intervals: the real
// time between frame starts, rounded, the remainder carried on. A steady 60 Hz thus gives every
// frame exactly one tick, a slow frame catches up in whole ticks, and no real time is lost.

#include <cstdint>
#include <vector>

#include "engine/platform/Clock.h"

namespace eng {

class SdlRenderer;

// Real frame times -> whole intervals (value in, value out).
struct TickRounder {
    double carry = 0.0; // seconds of real time not handed out yet (negative: handed out early)
    // The whole intervals for a frame that took `seconds`: the nearest count, at least 1, at most
    // 10 s worth.
    int64_t step(double seconds, double interval);
};

// The deadline grid, in nanoseconds of the monotonic clock (value in, value out).
struct DeadlineGrid {
    int64_t next = 0; // the next frame's deadline
    // Given the time now (a frame was just made), the time to wait until before showing it; the
    // grid moves on. Up to half an interval late: show it at once and keep the grid; later: wait
    // for the first grid point ahead.
    int64_t wake(int64_t now, int64_t interval);
};

// Does a display that promises vsync really wait for its refresh? SDL imitates vsync with a
// millisecond timer where a display has none (16 ms for 16.67). Fed the times presents
// returned (ns), it decides after the first 40 (value in, value out).
struct VsyncCheck {
    enum class Verdict { Undecided, Keeps, Fails };
    Verdict              verdict = Verdict::Undecided;
    std::vector<int64_t> gaps;         // ns between presents, until decided
    int64_t              last = -1;    // the previous present, ns
    double               median = 0.0; // s between presents, once decided
    Verdict              add(int64_t presented, double period);
};

class FramePacer final : public Clock {
public:
    FramePacer();
    // Whole animation intervals since the previous frame started (the first: one interval).
    double frameDelta(double interval) override;
    // The time handed out so far, so a replay that hands out the same steps has the same clock.
    double elapsed() const override { return m_fElapsed; }

    // After a frame: waits for its moment, then presents the window's picture (if it has one to
    // show). With vsync the present does the waiting, and the first presents check that the
    // display really waits a 60 Hz refresh; if not, vsync is turned off for the deadlines.
    void present(SdlRenderer& window, double interval);
    bool pacedByDisplay() const { return m_bVsync; }
    // The last present, ns of the monotonic clock: when it was handed over, and when it returned
    // (-1: there was nothing to show). With vsync the return is the refresh; else the hand-over
    // is the deadline and the rest is the display server's time.
    int64_t lastPresentStart() const { return m_nPresentStart; }
    int64_t lastPresentEnd() const { return m_nPresentEnd; }

private:
    TickRounder  m_rounder;
    DeadlineGrid m_grid;
    int64_t      m_nLastStart = 0; // ns; the previous frame's start
    bool         m_bStarted = false;
    double       m_fElapsed = 0.0;
    bool         m_bVsync = false;
    bool         m_bKnowsWindow = false; // m_bVsync was read from the window
    VsyncCheck   m_check;
    int64_t      m_nPresentStart = -1;
    int64_t      m_nPresentEnd = -1;
};

// Nanoseconds of the monotonic clock.
int64_t monotonicNs();

// The running window's frame clock (null headless or before Platform::start).
FramePacer* platformFramePacer();

} // namespace eng
