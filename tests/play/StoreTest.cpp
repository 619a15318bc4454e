// The play screen's buttons, the back key and the animal list's callbacks, pressed where a player
// presses them: the store only at rest, choosing and unlocking animals, and leaving a room at any
// moment of a throw without booking it or touching what is gone.

#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "screens/AnimalListLayer.h"
#include "screens/CustomAlertLayer.h"
#include "screens/SelectLevel.h"
#include "tests/support/PlayWorld.h"

namespace {

class StoreTest : public PlayWorld {
protected:
    static eng::Point L(float x, float y) { return {x * 1.5f, y * 5.0f / 3.0f}; } // layout -> design
    static eng::Point Store() { return L(52.0f, 48.6f); }
    static eng::Point BackButton() { return L(44.4f, 439.8f); }
    static eng::Point Row(int animal) {
        const float y[] = {260.0f, 0.0f, 191.0f, 122.0f, 53.0f};
        return L(160.0f, y[animal]);
    }
    static eng::Point Yes() { return L(105.0f, 200.0f); }
    static eng::Point No() { return L(225.0f, 200.0f); }

    // The saved balance (the list's redeem check reads the store, not memory).
    static void SavePoints(int points) {
        Global::sharedInstance()->m_nTotalPoints = points;
        Global::sharedInstance()->SaveGameInfo();
    }
    static AnimalListLayer* List() { return Room()->m_pAnimalList; }
    static bool             LeftForTheLevelSelect() {
                    eng::Scene* next = eng::Director::shared().pendingScene();
                    return next && !next->children().empty() && dynamic_cast<SelectLevel*>(next->children().front());
    }
    int Booked() const { return int(JavaCalls("showAd").size()); }
};

TEST_F(StoreTest, TheStoreOpensOnlyWhileTheAnimalRests) {
    GameLayer* room = EnterRoom(1);
    auto       pressStore = [&](const char* when) {
        SCOPED_TRACE(when);
        eng::Audio::shared().clearJournal();
        Tap(Store());
        EXPECT_EQ(Count(Effects(), "sound/btn_click.mp3"), 1) << "the click plays all the same";
        EXPECT_EQ(room->m_pAnimalList, nullptr);
        EXPECT_EQ(GameLayer::m_ShowDialog, 0);
    };
    Frames(3);
    pressStore("rising");
    ThrowAt(75.0, -1, 1.0f);
    Frames(5);
    pressStore("flying");
    FramesUntil([&] { return CatAniSprite::sharedCat()->m_nState == 3; });
    Frames(3);
    pressStore("fading");
    WaitForBooking();
    WaitForRest();

    Tap(Store());
    ASSERT_NE(room->m_pAnimalList, nullptr);
    EXPECT_EQ(room->m_pAnimalList->zOrder(), 7);
    EXPECT_TRUE(room->m_pAnimalList->isVisible());
    EXPECT_EQ(GameLayer::m_ShowDialog, 1);
    EXPECT_EQ(CatAniSprite::sharedCat()->sprite()->runningActionCount(), 0) << "the idle loop stops";
    // While it is open neither the back key nor the back button leave, and no swipe throws.
    BackKey();
    Tap(BackButton());
    SwipeFromRest(90.0);
    EXPECT_EQ(Room(), room);
    EXPECT_FALSE(LeftForTheLevelSelect());
    EXPECT_FALSE(room->m_bThrown);
}

TEST_F(StoreTest, ChoosingAnOwnedAnimalClosesTheListAndTheNextThrowIsItsOwn) {
    Global::sharedInstance()->m_bOwned[3] = true;
    GameLayer* room = EnterRoom(1);
    WaitForRest();
    Tap(Store());
    Tap(Row(3));
    EXPECT_EQ(room->m_pAnimalList, nullptr);
    EXPECT_EQ(GameLayer::m_ShowDialog, 0);
    EXPECT_EQ(Global::sharedInstance()->m_nAnimal, 3);
    Frames(1);
    EXPECT_EQ(CatAniSprite::sharedCat()->sprite()->displayedFrame(),
              eng::SpriteFrameCache::shared().spriteFrameByName("dog_nor000.png"))
        << "the idle loop goes on with the dog's frames";
    ThrowAt(75.0, -1, 1.0f / 1.5f); // the dog's factor
    EXPECT_FLOAT_EQ(TrackMaker::sharedInstance()->m_fWindFactor, 1.5f);
    WaitForBooking();
    EXPECT_NE(JavaCalls("event").back().find(R"("value":4,"data":"animal_dog")"), std::string::npos);
}

TEST_F(StoreTest, ALockedAnimalAsksForTheAlertOfTheKindTheSavedBalanceAllows) {
    struct Case {
        int         points;
        const char* picture;
    } cases[] = {{149, "Resource/drawable/notenoughdialogue.png"},
                 {150, "Resource/drawable/buydialogue.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        SavePoints(c.points);
        GameLayer* room = EnterRoom(1);
        WaitForRest();
        Tap(Store());
        Tap(Row(3)); // the dog, 150
        ASSERT_NE(List(), nullptr);
        ASSERT_NE(List()->m_pAlert, nullptr);
        EXPECT_EQ(List()->m_nAlertKind, c.points >= 150 ? 1 : 0);
        // Either answer to "not enough", and NO to "buy": the list stays open and usable.
        Tap(c.points >= 150 ? No() : Yes());
        ASSERT_NE(room->m_pAnimalList, nullptr);
        EXPECT_EQ(List()->m_pAlert, nullptr);
        EXPECT_EQ(AnimalListLayer::m_ShowDialog, 0);
        EXPECT_FALSE(Global::isOwned(3));
        EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, c.points);
        Tap(Row(0));
        EXPECT_EQ(room->m_pAnimalList, nullptr) << "the list still answers";
        eng::Director::shared().reset();
        DropGame();
    }
}

TEST_F(StoreTest, ConfirmingTheDogWith200Leaves50OwnedSelectedSavedAndTheListClosed) {
    SavePoints(200);
    GameLayer* room = EnterRoom(1);
    WaitForRest();
    Tap(Store());
    Tap(Row(3));
    m_standIn.clear();
    Tap(Yes());
    EXPECT_EQ(room->m_pAnimalList, nullptr);
    EXPECT_EQ(GameLayer::m_ShowDialog, 0);
    EXPECT_EQ(AnimalListLayer::m_ShowDialog, 0);
    Global* global = Global::sharedInstance();
    EXPECT_EQ(global->m_nTotalPoints, 50);
    EXPECT_EQ(global->m_nAnimal, 3);
    EXPECT_TRUE(global->m_bOwned[3]);
    EXPECT_EQ(room->m_lblPoints->text(), "50");
    EXPECT_GE(JavaCalls("getUUIDKey").size(), 2u) << "saved";
    Global* next = Relaunch();
    EXPECT_EQ(next->m_nTotalPoints, 50);
    EXPECT_TRUE(Global::isOwned(3));
}

TEST_F(StoreTest, BuyingDuringAScoreUpLosesNoPoints) {
    SavePoints(150);
    Global::sharedInstance()->m_nAnimal = 3; // 4 points a throw
    GameLayer* room = EnterRoom(1);
    ThrowAt(75.0, -1, 1.0f / 1.5f);
    WaitForBooking();
    WaitForRest(); // the label still flies
    ASSERT_EQ(room->m_nFlyingPoints, 4);
    Global::sharedInstance()->m_bOwned[3] = false;
    Tap(Store());
    Tap(Row(3));
    Tap(Yes());
    WaitForScoreUp();
    Frames(10);
    EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, 150 + 4 - 150);
    EXPECT_EQ(Relaunch()->m_nTotalPoints, 4);
}

TEST_F(StoreTest, LeavingDuringAFlightBooksNothing) {
    GameLayer* room = EnterRoom(1);
    ThrowAt(75.0, -1, 1.0f);
    Frames(10);
    const std::string before = FileText();
    BackKey();
    EXPECT_TRUE(LeftForTheLevelSelect());
    EXPECT_EQ(CatAniSprite::m_pInstance, nullptr) << "the singletons are dropped";
    Frames(120);
    EXPECT_EQ(Booked(), 0);
    EXPECT_TRUE(JavaCalls("event").size() <= 2u) << "only the level select's own events";
    for (const std::string& line : JavaCalls("event"))
        EXPECT_EQ(line.find("level_1"), std::string::npos);
    EXPECT_EQ(FileText(), before);
    (void)room;
}

// The fade of a throw ends in the very frame the back key arrives: leaving wins, the throw is not
// booked and nothing runs on the dropped animal.
TEST_F(StoreTest, TheBackKeyOnTheFrameAThrowEndsAbandonsIt) {
    // How many frames after the flight ends the throw is booked.
    GameLayer* room = EnterRoom(1);
    ThrowAt(75.0, -1, 1.0f);
    FramesUntil([&] { return CatAniSprite::sharedCat()->m_nState == 3; });
    const int fade = FramesUntil([&] { return room->m_nThrowCount == 1; });
    ASSERT_GT(fade, 1);
    eng::Director::shared().reset();
    DropGame();
    m_standIn.clear();

    room = EnterRoom(1);
    ThrowAt(75.0, -1, 1.0f);
    FramesUntil([&] { return CatAniSprite::sharedCat()->m_nState == 3; });
    Frames(fade - 1);
    ASSERT_EQ(room->m_nThrowCount, 0);
    BackKey(); // delivered before the fade's last step in that frame
    EXPECT_TRUE(LeftForTheLevelSelect());
    Frames(60);
    EXPECT_EQ(Booked(), 0);
}

// The back button and the key in one frame ask for one level select only.
TEST_F(StoreTest, BackTwiceInOneFrameReplacesTheSceneOnce) {
    EnterRoom(1);
    WaitForRest();
    Down(BackButton());
    Frames(1);
    Up(BackButton());
    eng::Director::shared().queueKeyReleased(eng::Key::BACK());
    eng::Audio::shared().clearJournal();
    Frames(1);
    EXPECT_TRUE(LeftForTheLevelSelect());
    EXPECT_EQ(Count(Effects(), "sound/btn_click.mp3"), 1);
    Frames(1);
    EXPECT_NE(dynamic_cast<SelectLevel*>(Running()->children().front()), nullptr);
}

// The back key and a release on the store in one frame: the room has dropped its animal, so the
// store stays shut and the level select follows.
TEST_F(StoreTest, AStorePressInTheFrameTheRoomIsLeftOpensNothing) {
    GameLayer* room = EnterRoom(1);
    WaitForRest();
    Down(Store());
    Frames(1);
    eng::Director::shared().queueKeyReleased(eng::Key::BACK());
    Up(Store());
    Frames(1);
    EXPECT_EQ(room->m_pAnimalList, nullptr);
    EXPECT_EQ(GameLayer::m_ShowDialog, 0);
    EXPECT_TRUE(LeftForTheLevelSelect());
    Frames(1);
    EXPECT_NE(dynamic_cast<SelectLevel*>(Running()->children().front()), nullptr);
}

// Two fingers leave the back button and the store together: the same.
TEST_F(StoreTest, BackAndStoreReleasedTogetherLeaveTheRoom) {
    GameLayer* room = EnterRoom(1);
    WaitForRest();
    Touches(eng::TouchPhase::Began, {TouchAt(0, BackButton()), TouchAt(1, Store())});
    Frames(1);
    Touches(eng::TouchPhase::Ended, {TouchAt(0, BackButton()), TouchAt(1, Store())});
    Frames(1);
    EXPECT_EQ(room->m_pAnimalList, nullptr);
    EXPECT_TRUE(LeftForTheLevelSelect());
}

} // namespace
