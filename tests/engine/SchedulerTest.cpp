// Catch-up timers: one call per whole interval elapsed, cancellation from inside a call.

#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"

namespace {

using enginetest::EngineTest;
using enginetest::FRAME;

// Drives timers through director().runFrame() and counts the calls that come back. Ticker records
// the delta of each tick and can stop or re-arm its own timer from inside the call, which is how
// the tests disturb a catch-up in progress. A timer advances only while its node is in the running
// scene, so most tests start from runningTicker(). Times are in seconds, and each timer is known
// by its node and member function.
class Ticker : public eng::Node {
public:
    static Ticker* create() {
        auto* ticker = new Ticker();
        ticker->autorelease();
        return ticker;
    }
    void tick(float dt) {
        m_aCalls.push_back(dt);
        // The count includes the current call, so 2 stops within the second one; the default -1
        // matches no count.
        if (int(m_aCalls.size()) == m_nStopAfter) {
            unschedule(&Ticker::tick);
        }
        if (int(m_aCalls.size()) == m_nRestartAfter) {
            // Removed first so that the new timer starts from nothing; scheduling a key that is
            // still present changes the interval of the existing timer.
            unschedule(&Ticker::tick);
            schedule(&Ticker::tick, m_fRestartInterval); // one-shot timers re-armed from inside
        }
    }
    void other(float) { ++m_nOther; }

    std::vector<float> m_aCalls;
    int                m_nStopAfter = -1;
    int                m_nRestartAfter = -1;
    float              m_fRestartInterval = 0.0f;
    int                m_nOther = 0;
};

class SchedulerTest : public EngineTest {
protected:
    // Adds the ticker to the running scene, which retains it; the returned pointer is good as long
    // as the scene holds the node.
    Ticker* runningTicker() {
        eng::Scene* scene = runScene();
        Ticker*     ticker = Ticker::create();
        scene->addChild(ticker);
        return ticker;
    }
};

// One row of the catch-up table: a timer's interval, the deltas of the frames to run in turn, and
// the total number of calls expected after the last.
struct CatchUpCase {
    const char*         name;
    float               interval;
    std::vector<double> deltas;
    size_t              expectedCalls;
};
// Lets the test framework print a failing case by its name instead of as raw bytes.
void PrintTo(const CatchUpCase& c, std::ostream* out) {
    *out << c.name;
}

class CatchUpTest : public SchedulerTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(CatchUpTest, FiresOncePerWholeIntervalElapsed) {
    const CatchUpCase& c = GetParam();
    Ticker*            ticker = runningTicker();
    ticker->schedule(&Ticker::tick, c.interval);
    for (double dt : c.deltas) {
        director().runFrame(dt);
    }
    EXPECT_EQ(ticker->m_aCalls.size(), c.expectedCalls);
    for (float dt : ticker->m_aCalls) {
        // The call gets the interval and not the frame's delta: a frame of 0.1 s hands out six
        // calls of 1/60 s each.
        EXPECT_EQ(dt, c.interval); // every call stands for one interval
    }
}

// Calls are whole intervals in the summed time: 0.1 s holds six of 1/60 s, and 10 s holds 600.
// With an interval of 0.1 s, a frame of 0.35 s gives three calls and leaves 0.05 s, which the next
// 0.05 s completes to a fourth. Thirty frames reach 0.5 s and 29 do not. Several sums land right
// on a boundary, where float rounding must not cost a call.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatchUpTest,
    ::testing::Values(CatchUpCase{"slowFrameSixTicks", 1.0f / 60.0f, {0.1}, 6},
                      CatchUpCase{"oneTickPerFrame", 1.0f / 60.0f, std::vector<double>(60, FRAME), 60},
                      CatchUpCase{"halfSecondAtSixtyHertz", 0.5f, std::vector<double>(30, FRAME), 1},
                      CatchUpCase{"justBeforeTheInterval", 0.5f, std::vector<double>(29, FRAME), 0},
                      CatchUpCase{"leftoverCarriesOver", 0.1f, {0.35, 0.05}, 4},
                      CatchUpCase{"hugeFrame", 1.0f / 60.0f, {10.0}, 600}),
    [](const ::testing::TestParamInfo<CatchUpCase>& param) { return std::string(param.param.name); });

TEST_F(SchedulerTest, CancellingInsideTheCallStopsTheRemainingCatchUp) {
    Ticker* ticker = runningTicker();
    ticker->m_nStopAfter = 2;
    ticker->schedule(&Ticker::tick, 1.0f / 60.0f);
    // The frame is long enough for six calls; the second cancels, so the other four must be
    // dropped.
    director().runFrame(0.1);
    EXPECT_EQ(ticker->m_aCalls.size(), 2u);
    EXPECT_FALSE(ticker->isScheduled(&Ticker::tick));
    frames(5);
    EXPECT_EQ(ticker->m_aCalls.size(), 2u);
}

TEST_F(SchedulerTest, ATimerReArmedFromInsideItsCallWaitsAFreshInterval) {
    Ticker* ticker = runningTicker();
    ticker->m_nRestartAfter = 1;
    ticker->m_fRestartInterval = 0.1f;
    ticker->schedule(&Ticker::tick, 0.05f);
    // Without the re-arm this frame would give 0.2 / 0.05 = 4 calls. The 0.15 s left after the
    // first is not credited to the new timer, which needs both of the following 0.05 s frames to
    // reach 0.1 s.
    director().runFrame(0.2); // first call re-arms with 0.1 s; nothing more in this frame
    EXPECT_EQ(ticker->m_aCalls.size(), 1u);
    director().runFrame(0.05);
    EXPECT_EQ(ticker->m_aCalls.size(), 1u);
    director().runFrame(0.05);
    EXPECT_EQ(ticker->m_aCalls.size(), 2u);
}

TEST_F(SchedulerTest, IntervalZeroFiresOncePerFrameWithTheFramesDelta) {
    Ticker* ticker = runningTicker();
    // Zero has no whole intervals to count, so even a frame of half a second makes one call, with
    // the full 0.5 as its delta.
    ticker->schedule(&Ticker::tick, 0.0f);
    director().runFrame(0.5);
    director().runFrame(FRAME);
    EXPECT_EQ(ticker->m_aCalls, (std::vector<float>{0.5f, float(FRAME)}));
}

TEST_F(SchedulerTest, SchedulingAgainChangesTheIntervalAndKeysAreMemberFunctions) {
    Ticker* ticker = runningTicker();
    ticker->schedule(&Ticker::tick, 1.0f);
    ticker->schedule(&Ticker::other, 0.0f);
    // Replaces the interval of 1 s, so the count stays at two timers and 0.3 s yields three ticks;
    // at 1 s there would be none.
    ticker->schedule(&Ticker::tick, 0.1f);
    EXPECT_EQ(director().scheduler().timerCount(), 2);
    director().runFrame(0.3);
    EXPECT_EQ(ticker->m_aCalls.size(), 3u);
    EXPECT_EQ(ticker->m_nOther, 1);

    ticker->unschedule(&Ticker::other);
    EXPECT_TRUE(ticker->isScheduled(&Ticker::tick));
    EXPECT_FALSE(ticker->isScheduled(&Ticker::other));
}

TEST_F(SchedulerTest, TimersOfNodesOutsideTheRunningSceneDoNotAdvance) {
    runScene();
    Ticker* ticker = Ticker::create();
    // The node has no parent yet and the pool owns its only reference, so this one keeps it alive
    // until the scene takes over.
    ticker->retain();
    ticker->schedule(&Ticker::tick, 0.1f);
    director().runFrame(1.0);
    EXPECT_TRUE(ticker->m_aCalls.empty());
    director().runningScene()->addChild(ticker);
    ticker->release();
    director().runFrame(0.1);
    EXPECT_EQ(ticker->m_aCalls.size(), 1u); // the paused second did not pile up
}

TEST_F(SchedulerTest, TimersCountFromTheFrameBoundaryBeforeTheyWereScheduled) {
    struct Chain : Ticker {
        int  m_nFirst = 0, m_nSecond = 0;
        void first(float) {
            ++m_nFirst;
            unschedule(&Chain::first);
            // Set while the frame's timers are being served, so that frame's delta does not count
            // for it and it fires one frame later.
            schedule(&Chain::second, 1.0f / 60.0f); // from inside the timers' step
        }
        void second(float) { ++m_nSecond; }
    };
    eng::Scene* scene = runScene();
    auto*       chain = new Chain();
    chain->autorelease();
    scene->addChild(chain);
    chain->schedule(&Chain::first, 1.0f / 60.0f); // between frames: the next frame counts
    frames(1);
    EXPECT_EQ(chain->m_nFirst, 1);
    EXPECT_EQ(chain->m_nSecond, 0); // starts counting with the next frame
    frames(1);
    EXPECT_EQ(chain->m_nSecond, 1);
}

// Kept outside Victim because the object is destroyed during the test and a member could not be
// read afterwards.
int s_nVictimCalls = 0;

TEST_F(SchedulerTest, ACallThatDestroysALaterTimersTargetCancelsItBeforeItRuns) {
    struct Victim : Ticker {
        void hit(float) { ++s_nVictimCalls; }
    };
    struct Killer : Ticker {
        eng::Node* m_pVictim = nullptr;
        void       kill(float) {
                  m_pVictim->removeFromParent(); // the victim's last reference goes
                  unschedule(&Killer::kill);
        }
    };
    eng::Scene* scene = runScene();
    auto*       killer = new Killer();
    auto*       victim = new Victim();
    killer->autorelease();
    victim->autorelease();
    killer->m_pVictim = victim;
    scene->addChild(killer);
    scene->addChild(victim);
    // Drops the pool's references, so that removeFromParent() really destroys the victim instead
    // of just detaching it.
    eng::ReleasePool::shared().drain(); // both live only through the scene now
    s_nVictimCalls = 0;
    killer->schedule(&Killer::kill, 0.0f); // runs first in the frame
    victim->schedule(&Victim::hit, 0.0f);

    frames(3);
    EXPECT_EQ(s_nVictimCalls, 0);
    // The killer cancelled its own timer; the victim's went with its target, though nothing
    // unscheduled it by name.
    EXPECT_EQ(director().scheduler().timerCount(), 0);
}

} // namespace
