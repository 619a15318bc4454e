// Booking a throw: score, best, points, sounds, the Java part's calls and the save, and the points
// of a score-up still flying when something else changes the balance.

#include <climits>

#include "bridge/JavaCallbacks.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "levels/DoubleDoor.h"
#include "tests/support/PlayWorld.h"

namespace {

class ResultsTest : public PlayWorld {
protected:
    // Saves since the journal was cleared: each save asks for the device key twice.
    int Saves() const { return int(JavaCalls("getUUIDKey").size()) / 2; }
};

// Level 1 with the wind toward -x at speed 1: these swipes give these outcomes.
constexpr double CLEAN = 75.0, GRAZE_LEFT_OF_POST = 89.5, POST = 84.0, MISS = 50.0;

TEST_F(ResultsTest, AScoringThrowBooksScorePointsBestEventAdAndSaves) {
    GameLayer* room = EnterRoom(1);
    m_standIn.clear();
    ThrowAt(CLEAN, -1, 1.0f);
    EXPECT_TRUE(room->m_spTossHint->isVisible());
    FramesUntil([&] { return room->m_bScored; });
    EXPECT_EQ(Cat()->zOrder(), 0) << "behind the room picture once through the door";
    eng::Audio::shared().clearJournal();
    WaitForBooking();
    // finalProcess has run: the event, the ad request and the start of the score-up.
    EXPECT_EQ(room->m_nScore, 1);
    EXPECT_EQ(JavaCalls("event").at(0),
              R"({"frame":)" + std::to_string(eng::Director::shared().frameCount() - 1) +
                  R"(,"call":"event","name":"level_1_point","value":1,"data":"yellow_cat","flag":true})");
    ASSERT_EQ(JavaCalls("showAd").size(), 1u);
    EXPECT_NE(JavaCalls("showAd")[0].find(R"("count":0)"), std::string::npos);
    EXPECT_EQ(Count(Effects(), "sound/highscore_up.mp3"), 1) << "the saved best was 0";
    EXPECT_FALSE(room->m_spTossHint->isVisible());
    EXPECT_FALSE(room->m_spSpendHint->isVisible());
    EXPECT_EQ(room->m_lblScoreUp->text(), "+1");
    EXPECT_EQ(room->m_lblScoreUp->opacity(), 255);
    EXPECT_EQ(room->m_lblPoints->text(), "0") << "the label lands first";
    EXPECT_EQ(Cat()->zOrder(), GameLayer::CAT_Z()) << "the next throw starts in front again";
    EXPECT_EQ(Saves(), 1) << "booked: the point and the best it raises are saved at once";
    EXPECT_EQ(eng::Settings::shared().getInt("tumblepaw_highscore1", 0), 1);
    EXPECT_EQ(Global::sharedInstance()->m_aHighScore[0], 0) << "the room raises its best when the label lands";
    const std::string booked = FileText();

    const int flew = WaitForScoreUp();
    EXPECT_NEAR(flew, 60, 1) << "one second";
    EXPECT_EQ(room->m_lblPoints->text(), "1");
    EXPECT_EQ(room->m_lblBest->text(), "1");
    EXPECT_EQ(room->m_lblScoreUp->opacity(), 0);
    EXPECT_EQ(JavaCalls("event").back().find("level_1_best_score") != std::string::npos, true);
    EXPECT_EQ(Saves(), 2) << "afterScoreUp runs exactly once and saves";
    EXPECT_EQ(FileText(), booked) << "what landed was saved already";

    Global* next = Relaunch();
    EXPECT_EQ(next->m_nTotalPoints, 1);
    EXPECT_EQ(next->m_aHighScore[0], 1);
}

// The phone may end the game at any moment of the second the "+N" label flies: what was booked
// is in the file from the booking on, with the best it raises, also through a grant of the Java
// part in that second; the balance the shop checks is still the one without it.
TEST_F(ResultsTest, ABookedPointAndItsBestAreSavedUntilTheLabelLands) {
    for (const int frames : {0, 1, 30, 58, 59}) {
        for (const bool grant : {false, true}) {
            SCOPED_TRACE(std::to_string(frames) + (grant ? " frames, with a grant" : " frames"));
            Global::sharedInstance()->m_nTotalPoints = 49; // one short of the black cat
            GameLayer* room = EnterRoom(1);
            ThrowAt(CLEAN, -1, 1.0f);
            WaitForBooking();
            Frames(frames);
            ASSERT_EQ(room->m_nFlyingPoints, 1) << "still flying";
            EXPECT_EQ(Global::sharedInstance()->GetPoint(), 49) << "the shop's balance lands with the label";
            if (grant) {
                Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, 1, 5, 0);
            }
            Global* next = Relaunch();
            EXPECT_EQ(next->m_nTotalPoints, 50 + (grant ? 5 : 0));
            EXPECT_EQ(next->m_aHighScore[0], 1);
            eng::Director::shared().reset();
            DropGame();
            std::filesystem::remove(m_path);
            eng::Settings::shared().open(m_path);
        }
    }
}

// Leaving while the "+N" label flies: the throw was booked, so its point and the new best are
// kept, once, and saved.
TEST_F(ResultsTest, BackWhileTheScoreUpFliesKeepsItsPointAndBestOnce) {
    GameLayer* room = EnterRoom(1);
    ThrowAt(CLEAN, -1, 1.0f);
    WaitForBooking();
    ASSERT_EQ(room->m_nFlyingPoints, 1);
    m_standIn.clear();
    BackKey();
    Frames(90);
    Global* global = Global::sharedInstance();
    EXPECT_EQ(global->m_nTotalPoints, 1);
    EXPECT_EQ(global->m_aHighScore[0], 1);
    int bests = 0;
    for (const std::string& line : JavaCalls("event"))
        bests += line.find("level_1_best_score") != std::string::npos;
    EXPECT_EQ(bests, 1);
    Global* next = Relaunch();
    EXPECT_EQ(next->m_nTotalPoints, 1);
    EXPECT_EQ(next->m_aHighScore[0], 1);
}

TEST_F(ResultsTest, AMissAfterThreeHitsResetsTheScoreKeepsTheBestAndStillSaves) {
    GameLayer* room = EnterRoom(1);
    for (int i = 0; i < 3; ++i) {
        ThrowAt(CLEAN, -1, 1.0f);
        WaitForBooking();
        WaitForScoreUp();
    }
    EXPECT_EQ(room->m_nScore, 3);
    m_standIn.clear();
    eng::Audio::shared().clearJournal();
    ThrowAt(MISS, -1, 1.0f);
    WaitForBooking();
    EXPECT_EQ(room->m_lblScore->text(), "0");
    EXPECT_EQ(room->m_lblBest->text(), "3");
    EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, 3);
    ASSERT_EQ(JavaCalls("event").size(), 1u);
    EXPECT_NE(JavaCalls("event")[0].find(R"("name":"level_1_miss","value":0)"), std::string::npos);
    EXPECT_NE(JavaCalls("showAd")[0].find(R"("count":3,"interstitial":false)"), std::string::npos);
    EXPECT_EQ(Saves(), 1) << "a throw that does not score is saved too";
    EXPECT_EQ(Count(Effects(), "sound/score_up.mp3") + Count(Effects(), "sound/highscore_up.mp3"), 0);

    // Equalling the best: the plain score sound and no new best.
    for (int i = 0; i < 3; ++i) {
        ThrowAt(CLEAN, -1, 1.0f);
        WaitForBooking();
        WaitForScoreUp();
    }
    EXPECT_EQ(Count(Effects(), "sound/score_up.mp3"), 3);
    EXPECT_EQ(Count(Effects(), "sound/highscore_up.mp3"), 0);
    int bests = 0;
    for (const std::string& line : JavaCalls("event"))
        bests += line.find("best_score") != std::string::npos ? 1 : 0;
    EXPECT_EQ(bests, 0);
    // The advertisement request counts the finished throws of the visit: 0, 1, 2, ...
    EXPECT_NE(JavaCalls("showAd").back().find(R"("count":6,"interstitial":false)"), std::string::npos);
}

TEST_F(ResultsTest, StrikesSlideToTheDoorsFootAndEachAnimalCriesItsOwnCry) {
    for (const AnimalRow& animal : ANIMALS) {
        SCOPED_TRACE(animal.item);
        Global::sharedInstance()->m_nAnimal = animal.index;
        GameLayer* room = EnterRoom(1);
        ThrowAt(POST, -1, 1.0f / GameLayer::WIND_FACTOR(animal.index)); // the same strength for every animal
        eng::Audio::shared().clearJournal();
        FramesUntil([&] { return room->m_nFrame == 40; });
        EXPECT_EQ(Effects(), std::vector<std::string>{"sound/cat_hit.mp3"});
        EXPECT_EQ(CatAniSprite::sharedCat()->m_nState, 2);
        const int later = FramesUntil([] { return Effects().size() == 2; }, 60);
        EXPECT_NEAR(later, 36, 1) << "the cry 0.6 s later";
        EXPECT_EQ(Effects(), (std::vector<std::string>{"sound/cat_hit.mp3", animal.cry()}));
        FramesUntil([&] { return CatAniSprite::sharedCat()->m_nState == 3; });
        EXPECT_NEAR(Cat()->position().y, 380.0f, 0.01f) << "slid down to the door's foot";
        WaitForBooking();
        EXPECT_EQ(room->m_nScore, 0);
        eng::Director::shared().reset();
        DropGame();
    }
}

TEST_F(ResultsTest, AGrazeTiltsAndTheScoreUpStartsAtTheLeafPassed) {
    GameLayer* room = EnterRoom(1);
    ThrowAt(GRAZE_LEFT_OF_POST, -1, 1.0f);
    FramesUntil([&] { return room->m_bScored; });
    EXPECT_FLOAT_EQ(Cat()->rotation(), 30.0f) << "passing left of the post";
    WaitForBooking();
    // The label starts at the middle of the leaf the animal went through, then flies.
    auto*            door = static_cast<DoubleDoor*>(room);
    const eng::Rect& leaf = door->m_bPassedLeft ? door->m_rcLeftLeaf : door->m_rcRightLeaf;
    EXPECT_TRUE(door->m_bPassedLeft);
    EXPECT_NEAR(leaf.midX(), 177.75f, 0.01f);
    EXPECT_EQ(Cat()->rotation(), 0.0f) << "the next throw is upright";
    Frames(1);
    const eng::Point label = room->m_lblScoreUp->position();
    EXPECT_LT(std::fabs(label.x - 177.75f), 10.0f);
    EXPECT_LT(std::fabs(label.y - 481.67f), 10.0f);
}

TEST_F(ResultsTest, TheBadgeShowsTheAlertCountOnlyWhenItIsNotZero) {
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        Global::sharedInstance()->m_nAlertCount = count;
        GameLayer* room = EnterRoom(1);
        EXPECT_EQ(room->m_pBadge->sprite()->isVisible(), count != 0);
        EXPECT_EQ(room->m_lblAlertCount->isVisible(), count != 0);
        if (count) {
            EXPECT_EQ(room->m_lblAlertCount->text(), "3");
        }
        eng::Director::shared().reset();
        DropGame();
    }
}

// While the "+N" label flies its points are not on the shared balance yet; a refresh or a grant of
// the Java part in that second must lose neither.
TEST_F(ResultsTest, PointsInFlightSurviveARefreshAndAGrantInEitherOrder) {
    for (bool grantFirst : {false, true}) {
        SCOPED_TRACE(grantFirst ? "grant, then refresh" : "refresh, then grant");
        Global* global = Global::sharedInstance();
        global->m_nTotalPoints = 10;
        Global::sharedInstance()->m_nAnimal = 3; // 4 points a throw in level 1
        GameLayer* room = EnterRoom(1);
        ThrowAt(CLEAN, -1, 1.0f);
        WaitForBooking();
        ASSERT_EQ(room->m_nFlyingPoints, 4);
        Frames(10);
        auto grant = [&] {
            Global::addPoints(100);
            Global::refreshScene();
        };
        auto refresh = [&] { Global::refreshScene(); };
        if (grantFirst) {
            grant();
            Frames(10);
            refresh();
        } else {
            refresh();
            Frames(10);
            grant();
        }
        Frames(8);
        EXPECT_EQ(room->m_nPoints, 114) << "shown: the balance and the points in flight";
        WaitForScoreUp();
        Frames(8);
        EXPECT_EQ(global->m_nTotalPoints, 114);
        EXPECT_EQ(room->m_lblPoints->text(), "114");
        EXPECT_EQ(Relaunch()->m_nTotalPoints, 114);
        eng::Director::shared().reset();
        DropGame();
        std::filesystem::remove(m_path);
        eng::Settings::shared().open(m_path);
    }
}

TEST_F(ResultsTest, RefreshSceneSchedulesTheRoomsOneShotRefreshAndSavesWhereverItRuns) {
    GameLayer* room = EnterRoom(1);
    m_standIn.clear();
    Global::sharedInstance()->m_nTotalPoints = 12;
    Global::refreshScene();
    EXPECT_TRUE(room->isScheduled(&GameLayer::refreshPoints));
    EXPECT_EQ(Saves(), 1);
    const int fired = FramesUntil([&] { return !room->isScheduled(&GameLayer::refreshPoints); }, 20);
    EXPECT_NEAR(fired, 6, 1) << "0.1 s later, once";
    EXPECT_EQ(room->m_lblPoints->text(), "12");

    // With no play screen running it only saves.
    eng::Director::shared().reset();
    Run(eng::Scene::create());
    Global::refreshScene();
    EXPECT_EQ(Saves(), 2);
}

// The Java part may grant any amount: balances as shown stop at the int range instead of
// overflowing (found by random play under the undefined-behaviour sanitizer).
TEST_F(ResultsTest, AHugeGrantAndAScoringThrowStopAtTheIntRange) {
    Global::sharedInstance()->m_nTotalPoints = INT_MAX - 1;
    GameLayer* room = EnterRoom(1);
    ThrowAt(CLEAN, -1, 1.0f);
    WaitForBooking();
    EXPECT_EQ(room->m_nPoints, INT_MAX);
    Global::addPoints(INT_MAX);
    Global::refreshScene();
    Frames(8);
    EXPECT_EQ(room->m_lblPoints->text(), std::to_string(INT_MAX));
    WaitForScoreUp();
    EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, INT_MAX);
}

// The Java part may set any int: the balance and the alert count stay inside their boxes (the
// panel's POINTS box, 355 to 448 across; the badge), clear of BEST and of the screen's edge.
TEST_F(ResultsTest, AnyBalanceAndAlertCountStayInTheirBoxes) {
    const eng::Rect POINTS_BOX{355.0f, 700.0f, 93.0f, 60.0f}; // design units
    const int       VALUES[] = {0, 7, 1234, -70, INT_MAX, INT_MIN, -2147483628, 99999};
    for (int value : VALUES) {
        SCOPED_TRACE(value);
        Global::sharedInstance()->m_nTotalPoints = value;
        Global::sharedInstance()->m_nAlertCount = value == 0 ? 1 : value;
        GameLayer* room = EnterRoom(1);
        Frames(2);
        const eng::Rect points = room->m_lblPoints->boundingBox();
        EXPECT_EQ(room->m_lblPoints->text(), std::to_string(value)) << "the whole number, only smaller";
        EXPECT_GE(points.minX(), POINTS_BOX.minX());
        EXPECT_LE(points.maxX(), POINTS_BOX.maxX());
        EXPECT_NEAR(points.midY(), 436.0f * 5.0f / 3.0f, 1.0f);
        const eng::Rect badge = room->m_pBadge->sprite()->boundingBox();
        const eng::Rect count = room->m_lblAlertCount->boundingBox();
        EXPECT_GE(count.minX(), badge.minX()) << "inside the badge";
        EXPECT_LE(count.maxX(), badge.maxX());
        EXPECT_LE(count.maxX(), 480.0f) << "and on the screen";
        eng::Director::shared().reset();
        DropGame();
    }
}

} // namespace
