/*
 * Measures how evenly a run shows its frames, by counting a timer's ticks per frame and by timing
 * the presents. For each frame beforeFrame, afterFrame and presented must be called in that order:
 * the first makes the probe that the second reads, and the second makes the room that the third
 * fills. summary then condenses both records into text and compares them with the goal.
 */
#include "host/PacingReport.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Object.h"
#include "engine/platform/FramePacer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

namespace host {

namespace {
constexpr double GOAL_SHARE = 0.005; // frames with 0 or 2 ticks, at most
constexpr double GOAL_P99_MS = 17.5;

// A node outside every scene, made running by hand, whose 1/60 s timer counts its ticks.
class TickProbe : public eng::Node {
public:
    static TickProbe* create() { return eng::createZeroed<TickProbe>(); }
    void              tick(float) { ++m_nTicks; }
    int64_t           m_nTicks = 0;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // Four values and a share of 0.5 give index 2, the upper middle; a share of 1.0 gives 4, cut
    // back to 3, the largest.
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[at];
}
} // namespace

PacingReport::PacingReport() = default;

PacingReport::~PacingReport() {
    if (m_pProbe) {
        m_pProbe->onExit();
        m_pProbe->release();
    }
}

void PacingReport::beforeFrame() {
    if (m_pProbe) {
        return;
    }
    TickProbe* probe = TickProbe::create();
    // No parent node holds the probe, so this reference keeps it until the destructor.
    probe->retain();
    probe->onEnter();
    probe->schedule(&TickProbe::tick, 1.0f / 60.0f);
    m_pProbe = probe;
}

void PacingReport::afterFrame(int64_t frame) {
    const int64_t ticks = static_cast<TickProbe*>(m_pProbe)->m_nTicks;
    if (eng::Director::shared().isAnimating()) {
        m_aTicks.push_back(int(ticks - m_nTicksBefore));
    }
    // Moves on even for a frame that was not counted, so its ticks do not spill into the next one.
    m_nTicksBefore = ticks;
    // -1 marks a frame without a present time.
    m_aHanded.resize(size_t(frame) + 1, -1);
    m_aReturned.resize(size_t(frame) + 1, -1);
}

void PacingReport::presented(int64_t frame) {
    const eng::FramePacer* pacer = eng::platformFramePacer();
    if (!pacer || frame < 0 || size_t(frame) >= m_aHanded.size() || pacer->lastPresentEnd() < 0) {
        return;
    }
    m_aHanded[size_t(frame)] = pacer->pacedByDisplay() ? pacer->lastPresentEnd() : pacer->lastPresentStart();
    m_aReturned[size_t(frame)] = pacer->lastPresentEnd();
}

PacingReport::Gaps PacingReport::gaps(const std::vector<int64_t>& times) {
    std::vector<double> ms;
    for (size_t i = 1; i < times.size(); ++i) {
        // A gap needs two neighbouring frames with times, so a frame that was not presented does
        // not show up as one long gap.
        if (times[i] >= 0 && times[i - 1] >= 0) {
            ms.push_back(double(times[i] - times[i - 1]) * 1e-6);
        }
    }
    return {percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), ms.size()};
}

std::string PacingReport::summary(bool display) const {
    int64_t none = 0, one = 0, more = 0;
    for (const int ticks : m_aTicks) {
        (ticks == 0 ? none : ticks == 1 ? one : more) += 1;
    }
    // At least 1, so a run without counted frames does not divide by zero.
    const double frames = double(std::max<size_t>(m_aTicks.size(), 1));
    const double share = double(none + more) / frames;
    const Gaps   handed = gaps(m_aHanded), returned = gaps(m_aReturned);
    // Without gaps the p99 is 0 and would pass, hence the count. Of 600 counted frames 3 may be
    // off; 4 miss the goal.
    const bool   met = share <= GOAL_SHARE && handed.p99 <= GOAL_P99_MS && handed.count > 0;
    char         text[1024];
    std::snprintf(text, sizeof text,
                  "pacing: %zu frames in a window, paced by %s\n"
                  "pacing: frames handed to the display every: median %.2f ms, p99 %.2f ms, worst %.2f ms\n"
                  "pacing: presents returned every: median %.2f ms, p99 %.2f ms, worst %.2f ms\n"
                  "pacing: ticks of a 1/60 s timer: %lld frames with 1, %lld with 0, %lld with 2 or more "
                  "(%.2f%% off)\n"
                  "pacing: goal (at most %.1f%% of frames off, p99 at most %.1f ms): %s\n",
                  m_aHanded.size(), display ? "the display's refresh (vsync)" : "the clock (deadlines)",
                  handed.median, handed.p99, handed.worst, returned.median, returned.p99, returned.worst,
                  (long long)one, (long long)none, (long long)more, share * 100.0, GOAL_SHARE * 100.0,
                  GOAL_P99_MS, met ? "met" : "missed");
    return text;
}

} // namespace host
