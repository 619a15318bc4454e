// The rooms' decisions as pure functions: every region of every room, the order of the tests,
// touching edges, and whole throws judged as the flight loop plays them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levels/RoomCheck.h"
#include "physics/TrackMaker.h"

namespace {

// Feeds hand-picked ticks to the three room checks and whole calculated tracks to the throw judge,
// with no scene or timers running. Each table row holds one tick and the decision expected for it;
// RunCases turns the row into a TrackTick and compares only the fields that matter for that kind
// of decision. Neighbouring rows often differ by a single unit, to pin down on which side of a
// boundary a value falls. Judge drives the shared track calculator and passes its arrays on, so
// the last test covers the sequence of ticks as well.
constexpr float WIDTH = 112.0f; // the animal frames' width
constexpr float EPS = 0.01f;

// The track scale that gives a box of `side` units for the 112-unit frames.
float ScaleFor(int side) {
    // The half unit keeps the product clear of a whole number: 48 gives 48.5 / 112, so a box cut
    // to whole units is 48 and float error cannot make it 47.
    return (float(side) + 0.5f) / WIDTH;
}

// x and y are track units on a 320 by 480 screen with y pointing down, while side is in design
// units. The centre in design units is (1.5 x, 800 - y * 5 / 3), so (160, 200) becomes (240,
// 466.67).
struct Case {
    const char*        what;
    int                frame, x, y, side;
    TickDecision::Kind kind;
    ThrowOutcome       outcome;
    float              tiltOrSlide; // tilt for a pass, slide height for a hit
};

template <class Check> void RunCases(const Case* cases, size_t count, Check check) {
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const TickDecision d = check(TrackTick{c.frame, c.x, c.y, ScaleFor(c.side), WIDTH});
        // A wrong kind leaves RunCases at once, so the rows after it are not run.
        ASSERT_EQ(int(d.kind), int(c.kind));
        // For FlyOn the row's outcome and last number are mere fillers.
        if (d.kind == TickDecision::Kind::FlyOn) continue;
        // The std::string on one side makes this compare the text, not two pointers.
        EXPECT_EQ(ThrowOutcomeName(d.outcome), std::string(ThrowOutcomeName(c.outcome)));
        if (d.kind == TickDecision::Kind::Pass)
            EXPECT_FLOAT_EQ(d.tilt, c.tiltOrSlide);
        else
            EXPECT_NEAR(d.slideY, c.tiltOrSlide, EPS);
    }
}

using K = TickDecision::Kind;
using O = ThrowOutcome;

TEST(RoomCheckTest, DoubleDoorDecidesAtTheCheckFrameInItsOrderOfTests) {
    const Case cases[] = {
        {"before the check frame nothing is tested", 39, -500, 200, 48, K::FlyOn, O::Clean, 0},
        {"over the post, centre (240, 466.67): struck", 40, 160, 200, 48, K::Hit, O::Struck, 380.0f},
        {"clean through the left leaf", 40, 118, 200, 48, K::Pass, O::Clean, 0.0f},
        {"straddling the door's left edge: struck though it intersects", 40, 64, 200, 48, K::Hit, O::Struck,
         380.0f},
        {"touching the left edge from outside counts as intersecting: struck", 40, 47, 200, 48, K::Hit,
         O::Struck, 380.0f},
        {"one unit further out: missed", 40, 46, 200, 48, K::Hit, O::Missed, 380.0f},
        {"above the door: missed", 40, 160, 100, 48, K::Hit, O::Missed, 380.0f},
        {"touching the left jamb and the post: the jamb decides", 40, 119, 200, 72, K::Pass, O::Graze,
         -30.0f},
        {"on the right jamb", 40, 230, 200, 48, K::Pass, O::Graze, 30.0f},
        {"on the post, centre left of it: +30", 40, 133, 200, 48, K::Pass, O::Graze, 30.0f},
        {"on the post, centre right of it: -30", 40, 186, 200, 48, K::Pass, O::Graze, -30.0f},
        {"centre exactly half the post's width from its middle: struck", 40, 142, 200, 48, K::Hit, O::Struck,
         380.0f},
    };
    const DoubleDoorGeometry g = DoubleDoorGeometry::make({});
    RunCases(cases, std::size(cases), [&](const TrackTick& t) { return CheckDoubleDoor(g, t, {}); });
}

TEST(RoomCheckTest, DoubleDoorRectanglesAreTheLayoutNumbersInDesignUnits) {
    const DoubleDoorGeometry g = DoubleDoorGeometry::make({});
    EXPECT_FLOAT_EQ(g.door.minX(), 94.5f);
    EXPECT_FLOAT_EQ(g.door.maxX(), 382.5f);
    EXPECT_NEAR(g.door.maxY(), 583.33f, EPS);
    EXPECT_FLOAT_EQ(g.post.minX(), 213.0f);
    EXPECT_FLOAT_EQ(g.post.maxX(), 264.0f);
    // Both leaves lie 60.75 from the door's middle at 238.5, which is also the middle of the post.
    EXPECT_NEAR(g.leftLeaf.midX(), 177.75f, EPS);
    EXPECT_NEAR(g.rightLeaf.midX(), 299.25f, EPS);
    EXPECT_NEAR(g.leftLeaf.midY(), 481.67f, EPS);
    for (const eng::Rect& r : {g.leftJamb, g.rightJamb, g.leftLeaf, g.rightLeaf, g.post})
        EXPECT_FLOAT_EQ(r.minY(), 380.0f);
}

// Frames 5 and 45 show that the side edges count before and after frame 40, whereas the door
// itself is tested at 40. A miss slides to a height chosen by the centre's design x: 60 becomes
// 90, 100 becomes 150 and 202 becomes 303, each in a different region.
TEST(RoomCheckTest, SingleDoorTestsTheEdgesOnEveryTickAndSlidesByRegion) {
    const Case cases[] = {
        {"x -1 ends the throw at once", 5, -1, 300, 48, K::Hit, O::Missed, 208.33f},
        {"x 0 is inside", 5, 0, 300, 48, K::FlyOn, O::Clean, 0},
        {"x 320 is inside", 5, 320, 300, 48, K::FlyOn, O::Clean, 0},
        {"x 321 left on the right", 5, 321, 300, 48, K::Hit, O::Missed, 326.67f},
        {"the edge test runs after the check frame too", 45, 321, 300, 48, K::Hit, O::Missed, 326.67f},
        {"miss left of the wall: the rising floor line", 40, 60, 200, 48, K::Hit, O::Missed, 326.75f},
        {"miss right of 285: the right floor", 40, 202, 200, 48, K::Hit, O::Missed, 406.67f},
        {"miss at design x 150: the door's foot", 40, 100, 200, 48, K::Hit, O::Missed, 376.67f},
        {"clean through the door", 40, 159, 200, 48, K::Pass, O::Clean, 0.0f},
        {"wider than the door, centre inside: graze", 40, 159, 200, 80, K::Pass, O::Graze, 30.0f},
        {"centre inside, left of the middle: -30", 40, 140, 200, 48, K::Pass, O::Graze, -30.0f},
        {"centre just outside the door's side: struck", 40, 185, 200, 48, K::Hit, O::Struck, 376.67f},
    };
    const SingleDoorGeometry g = SingleDoorGeometry::make({});
    EXPECT_NEAR(g.door.midX(), 238.5f, EPS);
    EXPECT_NEAR(g.door.midY(), 468.33f, EPS);
    RunCases(cases, std::size(cases), [&](const TrackTick& t) { return CheckSingleDoor(g, t, {}); });
}

// At a side edge the box's lower edge picks the height: y 200 puts the centre at 466.67 and the
// lower edge at 442.67, above the closet, while y 300 puts it at 276, below. The rows at 313.5 and
// 117 fix those border values as floor.
TEST(RoomCheckTest, SingleWindowSlidesToTheFixtureItRanInto) {
    const Case cases[] = {
        {"left edge, lower edge above the closet: onto it", 7, -1, 200, 48, K::Hit, O::Missed, 358.33f},
        {"left edge, lower edge below: its foot", 7, -1, 300, 48, K::Hit, O::Missed, 225.0f},
        {"right edge above the bath: onto it", 7, 321, 150, 48, K::Hit, O::Missed, 436.67f},
        {"right edge below: its foot", 7, 321, 300, 48, K::Hit, O::Missed, 211.67f},
        {"x 0 and 320 are inside", 7, 320, 300, 48, K::FlyOn, O::Clean, 0},
        {"miss at design x 100: the washbasin", 40, 67, 300, 48, K::Hit, O::Missed, 466.67f},
        {"miss at 349.5: the bucket", 40, 233, 300, 48, K::Hit, O::Missed, 486.67f},
        {"miss at 402: the bath", 40, 268, 300, 48, K::Hit, O::Missed, 436.67f},
        {"miss at 313.5 itself: the floor", 40, 209, 300, 48, K::Hit, O::Missed, 426.67f},
        {"miss at 117: the floor", 40, 78, 300, 48, K::Hit, O::Missed, 426.67f},
        {"clean through the window", 40, 161, 152, 24, K::Pass, O::Clean, 0.0f},
        {"wider than the window, centre inside: graze", 40, 161, 152, 40, K::Pass, O::Graze, 30.0f},
        {"centre outside the window's side: struck, to the floor", 40, 173, 152, 40, K::Hit, O::Struck,
         426.67f},
    };
    const SingleWindowGeometry g = SingleWindowGeometry::make({});
    // Track point (161, 152) is exactly this centre, so in the clean and graze rows the box side
    // alone, 24 or 40, makes the difference.
    EXPECT_NEAR(g.window.midX(), 241.5f, EPS);
    EXPECT_NEAR(g.window.midY(), 546.67f, EPS);
    RunCases(cases, std::size(cases), [&](const TrackTick& t) { return CheckSingleWindow(g, t, {}); });
}

// Whole throws from the calculator, judged as the flight loop plays them.
ThrowJudgement Judge(int level, float degrees, int dir, float strength) {
    // The calculator is shared between calls, so level, wind, factor and angle are all set again
    // for each throw.
    TrackMaker& maker = *TrackMaker::sharedInstance();
    // The calculator counts levels from 0, JudgeThrow from 1.
    maker.SetLevel(level - 1);
    maker.SetWindSpeed(dir, strength);
    maker.setWindFactor(1.0f);
    // The angle is set in radians. A refused angle is recorded as a failure but does not stop the
    // function, because ASSERT cannot be used where a value is returned.
    EXPECT_TRUE(maker.SetThrowAngle(float(degrees * M_PI / 180.0)));
    return JudgeThrow(level, maker.m_aTrackX, maker.m_aTrackY, maker.m_aTrackScale, maker.GetRealFrameNum(),
                      WIDTH);
}

TEST(RoomCheckTest, APassThatLeavesTheScreenLaterIsStillAScoringThrow) {
    // The pass is decided at frame 40 and the cat leaves at 49. The height 208.33 is the one for
    // the left edge in the single door's table, yet score and outcome stay those of the pass.
    const ThrowJudgement j = Judge(2, 60.0f, -1, 5.0f);
    EXPECT_TRUE(j.scored);
    EXPECT_TRUE(j.leftAfterPass);
    EXPECT_EQ(j.outcome, ThrowOutcome::Clean);
    EXPECT_EQ(j.endFrame, 49);
    EXPECT_NEAR(*j.slideY, 208.33f, EPS);

    const ThrowJudgement straight = Judge(1, 90.0f, 1, 0.0f); // frame 40 at (160, 200): the post
    EXPECT_FALSE(straight.scored);
    EXPECT_EQ(straight.outcome, ThrowOutcome::Struck);
    EXPECT_EQ(straight.endFrame, 40);

    // A pass that stays on the screen runs on to frame 51 and has no slide height at all.
    const ThrowJudgement pass = Judge(1, 75.0f, -1, 1.0f);
    EXPECT_TRUE(pass.scored);
    EXPECT_EQ(pass.endFrame, 51);
    EXPECT_FALSE(pass.slideY);
}

} // namespace
