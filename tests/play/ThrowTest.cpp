// A swipe from the resting animal becomes a throw: the angle limits, what is not a throw, the
// flight loop, and the wind drawn from the wall clock's second.

#include <cstdlib>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PlayWorld.h"

namespace {

// These tests drive the room through touches and frames. A test that enters several rooms calls
// the director's reset and then DropGame after each one, so that the next case starts from a new
// room.
class ThrowTest : public PlayWorld {};

TEST_F(ThrowTest, EnteringARoomShowsTheSavedStateAndRaisesTheAnimalAgainstAFanOnTheRight) {
    Global* global = Global::sharedInstance();
    // The saved values are set before the room is entered, since the labels are checked right
    // after entering with no frame run in between. Index 0 is the high score of level 1.
    global->m_aHighScore[0] = 7;
    global->m_nTotalPoints = 42;
    GameLayer* room = EnterRoom(1);
    EXPECT_EQ(room->m_lblScore->text(), "0");
    EXPECT_EQ(room->m_lblBest->text(), "7");
    EXPECT_EQ(room->m_lblPoints->text(), "42");
    // The first wind of a visit: fan on the right, arrow mirrored, number tilted +31.2, toward -x.
    EXPECT_EQ(room->m_bWindRight, 0);
    // The right-hand fan's layout place (296, 84) in design units: 296 * 1.5 = 444 and 84 * 5 / 3
    // = 140.
    EXPECT_NEAR(room->m_pFan->sprite()->position().x, 444.0f, 0.01f);
    EXPECT_NEAR(room->m_pFan->sprite()->position().y, 140.0f, 0.01f);
    EXPECT_FALSE(room->m_pFan->sprite()->isFlipX());
    EXPECT_TRUE(room->m_spWindArrow->isFlipX());
    EXPECT_FLOAT_EQ(room->m_lblWind->rotation(), 31.2f);
    EXPECT_EQ(TrackMaker::sharedInstance()->m_nWindDir, -1);
    // From below the bottom edge to (160, 65) in 0.3 s.
    EXPECT_LT(Cat()->position().y, 20.0f);
    // The wait returns the frames it ran: 0.3 s at 60 frames a second is 18.
    EXPECT_EQ(WaitForRest(), 18);
    EXPECT_NEAR(Cat()->position().x, REST.x, 0.001f);
    EXPECT_NEAR(Cat()->position().y, REST.y, 0.001f);
    const auto& audio = eng::Audio::shared().journal();
    EXPECT_TRUE(std::any_of(audio.begin(), audio.end(), [](const eng::AudioCall& call) {
        return call.op == "playMusic" && call.file == "sound/game_music.mp3" && call.value == 1.0f;
    })) << "the room's music, looping";
}

// The same angle limits as in the rules, here through real touches, which adds the condition that
// the swipe begins on the animal. The case beside it goes straight up for 200 units, a direction
// that would pass, so only its starting point refuses it.
TEST_F(ThrowTest, OnlyAnUpwardSwipeFromTheAnimalBetween40And140DegreesThrows) {
    struct Case {
        const char* what;
        eng::Point  from, to;
        bool        throws;
    };
    auto at = [](double degrees) {
        const double rad = degrees * M_PI / 180.0;
        return eng::Point{REST.x + float(80.0 * std::cos(rad)), REST.y + float(80.0 * std::sin(rad))};
    };
    const Case cases[] = {
        {"39.9 degrees", REST, at(39.9), false},
        {"40.01 degrees", REST, at(40.01), true},
        {"140.9 degrees", REST, at(140.9), true},
        {"141.01 degrees", REST, at(141.01), false},
        {"a tap: at most 3 units in x and y", REST, {REST.x + 3.0f, REST.y + 3.0f}, false},
        {"a swipe ending level with its start", REST, {REST.x + 60.0f, REST.y}, false},
        {"downward", REST, {REST.x, REST.y - 60.0f}, false},
        {"beginning beside the animal", {REST.x + 120.0f, REST.y}, {REST.x + 120.0f, REST.y + 200.0f}, false},
        {"just over 3 units up is a swipe", REST, {REST.x, REST.y + 3.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own resting animal, because an accepted swipe leaves the room in the
        // middle of a flight.
        GameLayer* room = EnterRoom(1);
        WaitForRest();
        // Clearing the journal after the animal rests leaves only the sounds of this swipe to be
        // counted.
        eng::Audio::shared().clearJournal();
        Swipe(c.from, c.to);
        EXPECT_EQ(room->m_bThrown, c.throws);
        EXPECT_EQ(Count(Effects(), "sound/cat_throw.mp3"), c.throws ? 1 : 0);
        EXPECT_FALSE(room->m_bTouching) << "every touch end consumes the arming";
        eng::Director::shared().reset();
        DropGame();
    }
}

TEST_F(ThrowTest, TheFlightShowsOneFramePerTickAndIgnoresANewSwipe) {
    GameLayer* room = EnterRoom(1);
    ThrowAt(75.0, -1, 1.0f); // a clean pass
    const TrackMaker* track = TrackMaker::sharedInstance();
    EXPECT_EQ(room->m_nFrame, 1) << "the first tick runs in the frame the swipe ends";
    // Track points are in layout units, so x is multiplied by 1.5 before it is compared with the
    // sprite.
    EXPECT_NEAR(Cat()->position().x, float(track->m_aTrackX[1]) * 1.5f, 0.01f);
    const float angle = track->m_fThrowAngle;
    Frames(9);
    EXPECT_EQ(room->m_nFrame, 10);
    // The swipe starts on the flying animal and goes straight up, so nothing but the flight itself
    // can refuse it. It takes two frames, which is why the counter moves from 10 to 12 while the
    // angle stays.
    Swipe(Cat()->position(), {Cat()->position().x, Cat()->position().y + 100.0f});
    EXPECT_EQ(track->m_fThrowAngle, angle) << "no new track during a flight";
    EXPECT_EQ(room->m_nFrame, 12);
    // Frames 1 to 50 are shown; the 51st tick ends the flight and the fade begins.
    FramesUntil([&] { return room->m_nFrame == 51; });
    EXPECT_FALSE(room->isScheduled(&GameLayer::startMove));
    EXPECT_EQ(CatAniSprite::sharedCat()->m_nState, 3);
    // The tick that ends the flight shows no point of its own, so the animal fades where point 50
    // left it.
    EXPECT_NEAR(Cat()->position().x, float(track->m_aTrackX[50]) * 1.5f, 0.01f);
}

TEST_F(ThrowTest, ASwipeDuringTheRiseStopsItAndTheFlightStartsOnFrameOne) {
    GameLayer* room = EnterRoom(1);
    Frames(8); // rising
    const eng::Point at = Cat()->position();
    // Makes sure the swipe really comes during the rise: 8 of its 18 frames have run, and the
    // animal must still be at least 10 units below its resting place.
    ASSERT_LT(at.y, REST.y - 10.0f);
    // Replaces the wind drawn on entering, which depends on the clock, before the swipe builds its
    // track.
    TrackMaker::sharedInstance()->SetWindSpeed(-1, 1.0f);
    Swipe(at, {at.x, at.y + 80.0f});
    ASSERT_TRUE(room->m_bThrown);
    const TrackMaker* track = TrackMaker::sharedInstance();
    EXPECT_NEAR(Cat()->position().x, float(track->m_aTrackX[1]) * 1.5f, 0.01f);
    // Track y counts down from the top of a layout 480 high, so it is turned over before scaling:
    // a track y of 415 is 65 from the bottom, or 108.33 design units.
    EXPECT_NEAR(Cat()->position().y, float(480 - track->m_aTrackY[1]) * (5.0f / 3.0f), 0.01f);
    // Five more ticks after point 1 lead to point 6. A rise still running would write its own
    // height over the track's.
    Frames(5);
    EXPECT_NEAR(Cat()->position().y, float(480 - track->m_aTrackY[6]) * (5.0f / 3.0f), 0.01f)
        << "the rise does not pull the animal back";
}

// The wall-clock second that gives the wanted first two draws after a reseed.
int64_t SecondWith(bool (*wanted)(int a, int b)) {
    // The search has no upper bound and ends only at a match, so a condition that no pair of draws
    // can meet would hang the test.
    for (int64_t t = 1'700'000'000;; ++t) {
        // This works because the game seeds the same generator with the second and takes its
        // numbers in the same order: the first decides the whole part, the second the hundredths.
        // Separate statements keep that order fixed.
        std::srand(unsigned(t));
        const int a = std::rand();
        const int b = std::rand();
        if (wanted(a, b)) return t;
    }
}

TEST_F(ThrowTest, TheSpeedRunsFrom001To599) {
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        bool (*wanted)(int, int);
        float       speed;
        const char* text;
    } cases[] = {
        {[](int a, int b) { return a % 6 == 0 && b % 100 == 0; }, 0.01f, "0.01"}, // 0.00 is raised
        {[](int a, int b) { return a % 6 == 5 && b % 100 == 99; }, 5.99f, "5.99"},
        {[](int a, int b) { return a % 6 == 2 && b % 100 == 5; }, 2.05f, "2.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Putting the virtual clock back first keeps time run by an earlier case from moving the
        // draw into a later second than the one searched for.
        eng::Platform::virtualClock()->restart();
        eng::setWallClockStart(SecondWith(c.wanted));
        GameLayer* room = EnterRoom(1);
        EXPECT_FLOAT_EQ(room->m_fWindSpeed, c.speed);
        EXPECT_EQ(room->m_lblWind->text(), c.text);
        EXPECT_FLOAT_EQ(TrackMaker::sharedInstance()->m_fWindSpeed, c.speed);
        eng::Director::shared().reset();
        DropGame();
    }
}

TEST_F(ThrowTest, OneSecondGivesOneWindAndTheSideSharesTheParityOfTheWholeSpeed) {
    GameLayer* room = EnterRoom(1);
    for (int64_t t = 0; t < 200; ++t) {
        eng::Platform::virtualClock()->restart();
        eng::setWallClockStart(1'800'000'000 + t);
        // With false the second decides the side; the rule for a visit's first throw would give
        // side 0 each time and leave the parity check below without meaning.
        room->setFanDir(false);
        room->setFanV();
        const int   side = room->m_bWindRight;
        const float speed = room->m_fWindSpeed;
        // A speed of 3.27 must come with side 1, and 4.80 with side 0.
        EXPECT_EQ(int(speed) % 2, side) << "second " << t;
        EXPECT_EQ(room->m_pFan->sprite()->isFlipX(), side == 1);
        EXPECT_FLOAT_EQ(room->m_lblWind->rotation(), side == 1 ? -31.2f : 31.2f);
        // Drawing again within the same second must change nothing, although the generator has
        // moved on since the first pair of calls.
        room->setFanDir(false);
        room->setFanV();
        EXPECT_EQ(room->m_bWindRight, side);
        EXPECT_EQ(room->m_fWindSpeed, speed);
    }
}

// The table holds the five known animals, 0 to 4, and one index outside at each end. Those two fly
// with factor 1, earn no points and are reported as the yellow cat.
TEST_F(ThrowTest, TheAnimalsWindFactorScalesTheStrengthAndAnUnknownAnimalIsHarmless) {
    struct Case {
        int   animal;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 0.7f}, {2, 1.0f}, {3, 1.5f}, {4, 2.0f}, {7, 1.0f}, {-1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animal);
        Global::sharedInstance()->m_nAnimal = c.animal;
        GameLayer* room = EnterRoom(1);
        const int  before = Global::sharedInstance()->m_nTotalPoints;
        ThrowAt(75.0, -1, 5.99f);
        ASSERT_TRUE(room->m_bThrown);
        const TrackMaker* track = TrackMaker::sharedInstance();
        EXPECT_FLOAT_EQ(track->m_fWindFactor, c.factor);
        if (c.animal == 4) {
            // The strongest wind on the animal with the largest factor: 5.99 * 2.0 = 11.98.
            EXPECT_FLOAT_EQ(track->m_fWindSpeed * track->m_fWindFactor, 11.98f);
        }
        WaitForBooking();
        // Points join the total only once their label has landed, so a balance read straight after
        // the booking would look unchanged for a known animal too.
        WaitForScoreUp();
        if (c.animal < 0 || c.animal > 4) {
            EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, before) << "no points";
            EXPECT_NE(JavaCalls("event").back().find(R"("data":"yellow_cat")"), std::string::npos);
        }
        eng::Director::shared().reset();
        DropGame();
    }
}

TEST_F(ThrowTest, TouchesOutsideTheScreenEndsWithoutABeginAndOtherKeysDoNothing) {
    GameLayer* room = EnterRoom(1);
    WaitForRest();
    // From here to the next release the direction is about 88 degrees, well within the limits, so
    // it is the begin away from the animal that keeps this from being a throw.
    Down({-50.0f, 900.0f});
    Frames(1);
    Up({-40.0f, 1200.0f});
    Frames(1);
    Up(REST); // no begin
    Frames(1);
    // 5000 up and 1000 across is about 79 degrees, an accepted direction despite the end far off
    // the screen.
    Swipe({REST.x, REST.y}, {REST.x + 1000.0f, REST.y + 5000.0f}); // ends far outside: still a throw?
    const bool thrown = room->m_bThrown;
    EXPECT_TRUE(thrown) << "the direction alone counts, wherever the swipe ends";
    eng::Director::shared().queueKeyReleased(eng::Key::MENU());
    Frames(1);
    EXPECT_EQ(Room(), room) << "only the back key leaves";
    // The count covers the whole visit, so 1 also shows that the earlier touches made no throw.
    EXPECT_EQ(Count(Effects(), "sound/cat_throw.mp3"), 1);
}

} // namespace
