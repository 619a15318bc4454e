#pragma once
// --pacing-report: how evenly a window shows its frames. Measures the time between frames handed
// to the display (with vsync: the refresh the present waited for; else the deadline the loop
// slept to) and between presents returning (which adds the display server's own time), and
// counts, frame by frame, the ticks of a real 1/60 s engine timer (the game's animation and
// flight loops are such timers): at 60 frames a second every frame should show exactly one.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace host {

class PacingReport {
public:
    PacingReport();
    ~PacingReport();
    PacingReport(const PacingReport&) = delete;
    PacingReport& operator=(const PacingReport&) = delete;

    void beforeFrame(); // frame 0 starts the probe timer
    void afterFrame(int64_t frame);
    void presented(int64_t frame);

    // The figures, a few lines of text; `display`: frames were paced by the display's refresh.
    std::string summary(bool display) const;

    // Median, 99th percentile and worst of the gaps between consecutive frames shown, ms.
    struct Gaps {
        double median = 0.0, p99 = 0.0, worst = 0.0;
        size_t count = 0;
    };
    static Gaps gaps(const std::vector<int64_t>& times);

private:
    eng::Node*           m_pProbe = nullptr; // retained; its timer counts ticks
    int64_t              m_nTicksBefore = 0;
    std::vector<int>     m_aTicks;    // per animated frame
    std::vector<int64_t> m_aHanded;   // ns of the monotonic clock, per frame (-1: not shown)
    std::vector<int64_t> m_aReturned; // ns, the present's return, per frame (-1: not shown)
};

} // namespace host
