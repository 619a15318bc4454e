#include "engine/platform/FramePacer.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/SdlRenderer.h"

namespace eng {

namespace {
constexpr size_t VSYNC_SKIPPED = 10; // the first presents load scenes: not a fair measure
constexpr size_t VSYNC_SAMPLES = 30;
constexpr double VSYNC_TOLERANCE = 0.03; // of the refresh period; SDL's imitation is 4% off at 60 Hz
constexpr double MAX_STEP = 10.0;        // seconds one frame may catch up

void sleepUntil(int64_t deadline) {
    timespec at{};
    at.tv_sec = time_t(deadline / 1'000'000'000);
    at.tv_nsec = long(deadline % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}
} // namespace

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t TickRounder::step(double seconds, double interval) {
    if (interval <= 0.0) {
        return 0;
    }
    // Frames never come faster than the interval (deadlines) or a 60 Hz refresh, so every frame
    // moves the game on; the odd early one borrows from the next.
    const double  total = carry + std::max(seconds, 0.0);
    const int64_t most = std::max<int64_t>(1, int64_t(MAX_STEP / interval));
    const auto    ticks = int64_t(std::floor(total / interval + 0.5));
    if (ticks < 1) {
        carry = std::max(total - interval, -interval);
        return 1;
    }
    if (ticks > most) {
        carry = 0.0; // a longer stall (a stopped process, a machine asleep) is not caught up
        return most;
    }
    carry = total - double(ticks) * interval;
    return ticks;
}

int64_t DeadlineGrid::wake(int64_t now, int64_t interval) {
    interval = std::max<int64_t>(interval, 1);
    int64_t target = next;
    if (now - next > interval / 2) {
        target = next + ((now - next) / interval + 1) * interval; // the first grid point ahead
    }
    next = target + interval;
    return target;
}

FramePacer::FramePacer() = default;

double FramePacer::frameDelta(double interval) {
    const int64_t now = monotonicNs();
    double        delta = interval;
    if (!m_bStarted) {
        m_bStarted = true;
        m_grid.next = now + int64_t(std::llround(interval * 1e9));
    } else {
        delta = double(m_rounder.step(double(now - m_nLastStart) * 1e-9, interval)) * interval;
    }
    m_nLastStart = now;
    m_fElapsed += delta;
    return delta;
}

void FramePacer::present(SdlRenderer& window, double interval) {
    if (!m_bKnowsWindow) {
        m_bKnowsWindow = true;
        m_bVsync = window.vsync();
    }
    const int64_t step = int64_t(std::llround(interval * 1e9));
    if (!m_bVsync || !window.hasPictureToPresent()) {
        // Nothing for the display to wait on (or no vsync): our own deadline.
        const int64_t wake = m_grid.wake(monotonicNs(), step);
        if (wake > monotonicNs()) {
            sleepUntil(wake);
        }
    }
    m_nPresentStart = monotonicNs();
    const bool    shown = window.present();
    const int64_t now = monotonicNs();
    m_nPresentEnd = shown ? now : -1;
    if (!shown || !m_bVsync) {
        return;
    }
    const int    hz = window.refreshRate();
    const double period = hz > 0 ? 1.0 / hz : interval;
    if (m_check.add(now, period) == VsyncCheck::Verdict::Fails) {
        ENG_LOGI("MainLoop",
                 "the display does not wait for its refresh (%.2f ms a frame, not %.2f): pacing by the clock",
                 m_check.median * 1e3, period * 1e3);
        window.setVsync(false);
        m_bVsync = false;
        m_grid.next = monotonicNs() + step;
    }
}

VsyncCheck::Verdict VsyncCheck::add(int64_t presented, double period) {
    if (verdict != Verdict::Undecided) {
        return verdict;
    }
    if (last >= 0) {
        gaps.push_back(presented - last);
    }
    last = presented;
    if (gaps.size() < VSYNC_SKIPPED + VSYNC_SAMPLES) {
        return verdict;
    }
    std::vector<int64_t> samples(gaps.begin() + VSYNC_SKIPPED, gaps.end());
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    median = double(samples[samples.size() / 2]) * 1e-9;
    verdict = std::fabs(median - period) > VSYNC_TOLERANCE * period ? Verdict::Fails : Verdict::Keeps;
    gaps.clear();
    return verdict;
}

} // namespace eng
