// The play screen's rules as values, without a scene: which swipe throws at which angle, the wind
// drawn for a second, and what booking a throw does to the visit and which calls it makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "core/Catalog.h"
#include "core/Constants.h"
#include "physics/Track.h"
#include "physics/TrackMaker.h"
#include "play/GameLayer.h"
#include "play/ThrowBooking.h"
#include "play/ThrowInput.h"
#include "play/Wind.h"

namespace {

// The layout point (160, 65) in design units: x grows by 1.5 and y by 5/3, which gives (240,
// 108.33).
constexpr eng::Point REST{240.0f, 65.0f * 5.0f / 3.0f}; // the resting animal, design units

// The end of a swipe that starts at REST, with degrees counted counterclockwise from the right and
// y growing upward. At(90.0) is 80 units straight above REST; the tiny rest that cos leaves there
// is lost when it is added to 240.
eng::Point At(double degrees, double length = 80.0) {
    const double rad = degrees * M_PI / 180.0;
    return {REST.x + float(length * std::cos(rad)), REST.y + float(length * std::sin(rad))};
}

// [swipe] ------------------------------------------------------------------------------------

TEST(RulesTest, ASwipeThrowsWhenItIsNoTapGoesUpAndItsWholeDegreesAreBetween40And140) {
    struct Case {
        const char* what;
        eng::Point  end;
        // upward says whether SwipeAngle gives an angle at all. Where it is false the loop goes on
        // before it reads accepted, so that column only matters for rows with an angle.
        bool        tap, upward, accepted;
    };
    // The limits apply to degrees cut to whole numbers, so the upper end reaches further than the
    // lower: 140.9 counts as 140 and passes, 141.01 counts as 141 and fails, and 39.9 counts as 39
    // and fails. The tap row points at 45 degrees, inside the limits, so only IsTap refuses it.
    const Case cases[] = {
        {"straight up", At(90.0), false, true, true},
        {"39.9 degrees", At(39.9), false, true, false},
        {"40.01 degrees", At(40.01), false, true, true},
        {"140.9 degrees", At(140.9), false, true, true},
        {"141.01 degrees", At(141.01), false, true, false},
        {"3 units in x and y: a tap", {REST.x + 3.0f, REST.y + 3.0f}, true, true, false},
        {"just over 3 units up", {REST.x, REST.y + 3.5f}, false, true, true},
        {"level with its start", {REST.x + 60.0f, REST.y}, false, false, false},
        {"downward", {REST.x, REST.y - 60.0f}, false, false, false},
        {"only the direction counts", At(75.0, 400.0), false, true, true},
    };
    // The angle limits belong to the level, so a maker needs a level set before GetLevelInfo can
    // be handed to AcceptsThrowAngle. This one is local and leaves the shared instance alone.
    TrackMaker maker;
    maker.init();
    maker.SetLevel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsTap(REST, c.end), c.tap);
        const std::optional<float> angle = SwipeAngle(REST, c.end);
        // An ASSERT ends the whole test, not just this case; the angle is read below only after
        // this has settled whether there is one.
        ASSERT_EQ(angle.has_value(), c.upward);
        if (!angle) continue;
        EXPECT_GT(*angle, 0.0f);
        EXPECT_LT(*angle, float(M_PI));
        EXPECT_EQ(!c.tap && AcceptsThrowAngle(*maker.GetLevelInfo(), *angle), c.accepted);
    }
    EXPECT_FLOAT_EQ(*SwipeAngle(REST, At(90.0)), float(M_PI / 2.0));
    EXPECT_LT(*SwipeAngle(REST, At(60.0)), *SwipeAngle(REST, At(120.0))) << "toward the right is less";
}

// [wind] -------------------------------------------------------------------------------------

TEST(RulesTest, TheWindOfASecondIsOneSideAndOneSpeedWhoseWholePartSharesTheSidesParity) {
    // Distinct whole parts seen. With every speed held between 0.01 and 5.99, six distinct values
    // can only be 0 to 5.
    std::set<int> wholes;
    bool          flooredToOneHundredth = false;
    for (int64_t second = 1767225600; second < 1767225600 + 4000; ++second) {
        const int32_t side = DrawFanSide(second, false);
        const float   speed = DrawWindSpeed(second);
        ASSERT_TRUE(side == 0 || side == 1);
        EXPECT_EQ(DrawFanSide(second, true), 0) << "the first throw of a visit: fan on the right";
        // These repeats come after other draws for the same second, so equal answers show that a
        // draw depends on the second alone and not on where the generator stood.
        EXPECT_EQ(DrawFanSide(second, false), side) << "one second, one side";
        EXPECT_EQ(DrawWindSpeed(second), speed) << "one second, one speed";
        ASSERT_GE(speed, 0.01f);
        ASSERT_LE(speed, 5.99f);
        const int whole = int(speed);
        wholes.insert(whole);
        // The whole part is the first number modulo 6, and because 6 is even the remainder keeps
        // that number's parity. A first number of 17 gives whole part 5 and side 1; 16 gives 4 and
        // side 0.
        EXPECT_EQ(whole % 2, side) << "both draws take the first number after the same seed";
        // Taking the whole part off a float leaves a rounding error, so 2.05 gives a value just
        // beside 5; the tolerance allows for that while still refusing a third decimal.
        const float hundredths = (speed - float(whole)) * 100.0f;
        EXPECT_NEAR(hundredths, std::round(hundredths), 0.01f);
        // Two of the 600 pairs of whole part and hundredths end at 0.01, so evenly spread draws
        // would show it about 13 times in 4000 seconds.
        flooredToOneHundredth |= speed == 0.01f;
    }
    EXPECT_EQ(wholes.size(), 6u) << "0 to 5";
    EXPECT_TRUE(flooredToOneHundredth) << "some second draws 0.00 or 0.01";
}

// Side 0 puts the fan on the right, blowing toward -x, and side 1 is its opposite. The fan and the
// arrow are never mirrored together: each side flips exactly one of the two pictures. The
// positions are layout units, not design units.
TEST(RulesTest, EachFanSideStandsMirrorsAndBlowsItsWay) {
    const FanPlacement right = PlaceFan(0), left = PlaceFan(1);
    EXPECT_EQ(right.fanAt, eng::Point(296.0f, 84.0f));
    EXPECT_FALSE(right.fanMirrored);
    EXPECT_TRUE(right.arrowMirrored);
    EXPECT_EQ(WindDirection(0), -1);
    EXPECT_EQ(left.fanAt, eng::Point(25.0f, 84.0f));
    EXPECT_TRUE(left.fanMirrored);
    EXPECT_FALSE(left.arrowMirrored);
    EXPECT_EQ(WindDirection(1), 1);
    // The text keeps two decimals even when they are zeros, so 3.0 is shown as "3.00".
    const struct {
        float       speed;
        const char* text;
    } texts[] = {{0.01f, "0.01"}, {5.99f, "5.99"}, {2.5f, "2.50"}, {3.0f, "3.00"}};
    for (const auto& t : texts)
        EXPECT_EQ(WindSpeedText(t.speed), t.text);
}

// The room's factor and hit sound must agree with the catalog row of the same index, so a changed
// row has to show up in both lookups.
TEST(RulesTest, EveryAnimalDriftsByItsRowsFactorAndTheFanBlowsWithinTheCatalogsRange) {
    for (const AnimalRow& animal : ANIMALS) {
        EXPECT_EQ(GameLayer::WIND_FACTOR(animal.index), animal.windFactor) << animal.item;
        EXPECT_STREQ(GameLayer::HIT_SOUND(animal.index), animal.cry()) << animal.item;
    }
    // The first index past either end of the table. Both fall back to factor 1 and the cat's cry
    // instead of reading outside the rows.
    for (int index : {-1, ANIMAL_COUNT}) { // the Java part may select any index
        EXPECT_EQ(GameLayer::WIND_FACTOR(index), 1.0f);
        EXPECT_STREQ(GameLayer::HIT_SOUND(index), Constants::EFFECT_CAT_MEOW_HIT());
    }
    // The fan's speeds over many seconds stay within the catalog's range and reach both ends, so
    // the tools' maps and bands (built on WIND_SPEED_MAX) see the wind play meets.
    float slowest = 99.0f, fastest = 0.0f;
    // Reaching the exact top needs whole part 5 with hundredths 99, one pair in 600, so the run
    // must be long: evenly spread draws would give it about 33 times in 20000 seconds.
    for (int64_t second = 1767225600; second < 1767225600 + 20000; ++second) {
        const float speed = DrawWindSpeed(second);
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_EQ(slowest, WIND_SPEED_MIN);
    EXPECT_EQ(fastest, WIND_SPEED_MAX);
}

// [booking] ----------------------------------------------------------------------------------

TEST(RulesTest, BookingAThrowSendsItsEventAndAdAndMovesTheStreak) {
    // A visit lists the streak, the best, the points, the points still flying and the throw count,
    // in that order. The event name carries the level index plus one, and its value is the throw's
    // points, or 0 on a miss.
    struct Case {
        const char* what;
        VisitScore  visit;
        bool        scored;
        int         levelIndex, throwPoints;
        const char* event;
        int         value, ad, score;
    };
    const Case cases[] = {
        {"the first throw of a visit scores", {0, 0, 0, 0, 0}, true, 0, 1, "level_1_point", 1, 0, 1},
        {"a miss after three hits", {3, 5, 40, 0, 3}, false, 0, 1, "level_1_miss", 0, 3, 0},
        {"a score in level 3", {2, 2, 10, 3, 7}, true, 2, 10, "level_3_point", 10, 7, 3},
        {"a miss in level 2", {0, 0, 0, 0, 1}, false, 1, 6, "level_2_miss", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ThrowBooking b = BookThrow(c.visit, c.scored, c.levelIndex, c.throwPoints);
        EXPECT_STREQ(b.eventName, c.event);
        EXPECT_EQ(b.eventValue, c.value);
        // The ad gets the count from before this throw while the booking returns the raised one: a
        // visit with 3 throws sends 3 and goes on with 4.
        EXPECT_EQ(b.adCount, c.ad) << "the throws finished before this one";
        EXPECT_EQ(b.throwCount, c.visit.throwCount + 1);
        EXPECT_EQ(b.score, c.score);
    }
}

// A score adds the throw's points both to the balance and to those still flying: 5 with 2 flying
// and a throw of 4 gives 9 and 6. A miss changes neither and has no sound. The highscore sound
// needs a streak strictly above the best, so 3 against 3 gets the plain one.
TEST(RulesTest, AScoringThrowsPointsFlyAndItsSoundSaysWhetherTheStreakBeatsTheBest) {
    struct Case {
        const char* what;
        VisitScore  visit; // as finalProcess leaves it: the streak already counts this throw
        bool        scored;
        int         throwPoints;
        bool        runs;
        int         points, flying;
        const char* sound;
    };
    const Case cases[] = {
        {"above the best", {1, 0, 5, 0, 1}, true, 1, true, 6, 1, "sound/highscore_up.mp3"},
        {"equal to the best", {3, 3, 5, 2, 4}, true, 4, true, 9, 6, "sound/score_up.mp3"},
        {"below the best", {1, 9, 0, 0, 1}, true, 8, true, 8, 8, "sound/score_up.mp3"},
        {"a miss lands at once", {0, 3, 5, 2, 4}, false, 4, false, 5, 2, nullptr},
        {"the balance stops at the int range",
         {1, 5, INT_MAX - 1, INT_MAX, 1},
         true,
         10,
         true,
         INT_MAX,
         INT_MAX,
         "sound/score_up.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreUp up = ScoreUpOf(c.visit, c.scored, c.throwPoints);
        EXPECT_EQ(up.runs, c.runs);
        EXPECT_EQ(up.points, c.points);
        EXPECT_EQ(up.flyingPoints, c.flying);
        // A miss has a null sound, and a std::string must not be built from null, so both sides
        // turn it into an empty text first.
        EXPECT_EQ(up.sound ? std::string(up.sound) : "", c.sound ? std::string(c.sound) : "");
    }
    // The shown balance is the sum of both numbers, held at the ends of the int range; a plain int
    // sum here would overflow, which is undefined in C++.
    EXPECT_EQ(ShownBalance(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(ShownBalance(40, 3), 43);
}

// The record joins two sources: the flight's own values are carried over unchanged, apart from the
// level index becoming a number from 1, while streak, best and points come from the booked visit.
// The 6 points still flying are not added to the 60.
TEST(RulesTest, TheRecordIsTheThrowAsItFlewOnTheVisitAsItWasBooked) {
    FlownThrow flown;
    flown.frame = 412;
    flown.wallSecond = 1767225607;
    flown.levelIndex = 1;
    flown.item = "animal_dog";
    flown.angle = 1.3f;
    flown.windDir = -1;
    flown.windSpeed = 2.5f;
    flown.windFactor = 1.5f;
    flown.outcome = ThrowOutcome::Graze;
    flown.scored = true;
    flown.endFrame = 51;
    const ThrowRecord r = RecordOf(flown, {4, 3, 60, 6, 9});
    EXPECT_EQ(r.frame, 412);
    EXPECT_EQ(r.wallSecond, 1767225607);
    EXPECT_EQ(r.level, 2) << "the level number";
    EXPECT_STREQ(r.item, "animal_dog");
    EXPECT_EQ(r.angle, 1.3f);
    EXPECT_EQ(r.windDir, -1);
    EXPECT_EQ(r.windSpeed, 2.5f);
    EXPECT_EQ(r.windFactor, 1.5f);
    EXPECT_EQ(r.outcome, ThrowOutcome::Graze);
    EXPECT_TRUE(r.scored);
    EXPECT_EQ(r.endFrame, 51);
    EXPECT_EQ(r.streak, 4);
    EXPECT_EQ(r.best, 4) << "the streak above the best is the best afterScoreUp keeps";
    EXPECT_EQ(r.points, 60);
    // The best is the larger of the visit's streak and its best: 4 over 3 gave 4 above, and 0
    // under 7 leaves 7.
    EXPECT_EQ(RecordOf(flown, {0, 7, 12, 0, 10}).best, 7) << "a miss keeps the best";
}

} // namespace
