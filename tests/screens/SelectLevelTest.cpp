// The level select: the event of entering, paging with wrap-around, one level start per visit,
// the first touch only, and the ways back to the main menu.

#include <string>
#include <typeinfo>

#include "core/Catalog.h"
#include "engine/scene/Button.h"
#include "engine/scene/SpriteFrameCache.h"
#include "levels/SingleDoor.h"
#include "physics/TrackMaker.h"
#include "screens/MainMenu.h"
#include "screens/SelectLevel.h"
#include "tests/screens/ScreensWorld.h"

namespace {

class SelectLevelTest : public ScreensWorld {
protected:
    // PREV, NEXT, PICTURE and GAP share one height, so only x tells them apart: PREV is at 59.25,
    // GAP at 97.95 and PICTURE at 240 in design units.
    const eng::Point BACK = L(44.4f, 439.8f);
    const eng::Point PREV = L(39.5f, 220.0f);
    const eng::Point NEXT = L(281.5f, 220.0f);
    const eng::Point PICTURE = L(160.0f, 220.0f);
    const eng::Point GAP = L(65.3f, 220.0f);   // between the previous button and the picture
    const eng::Point EMPTY = L(160.0f, 20.0f); // below the picture

    // The level is written first because the screen takes its picture from Global as it is built.
    // Returns null when the running scene's first layer is not a SelectLevel.
    static SelectLevel* Enter(int level) {
        Global::sharedInstance()->m_nLevel = level;
        Run(SelectLevel::scene());
        return Top<SelectLevel>();
    }
    static int  Level() { return Global::sharedInstance()->m_nLevel; }
    // Levels count from 0 and the picture names from 1, so level 2 is looked up as
    // select_btn_level03_nl.png. The fixed "0" before the number suits levels up to 8.
    static bool ShowsLevel(const SelectLevel* screen, int level) {
        const std::string name = "select_btn_level0" + std::to_string(level + 1) + "_nl.png";
        return screen->m_spLevel->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(name));
    }
};

TEST_F(SelectLevelTest, EnteringReportsLevelselectAndShowsTheLevelLastChosen) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(level);
        Relaunch();
        // Drops what the relaunch recorded, so that "levelselect" must be the only event that
        // entering sends.
        m_standIn.clear();
        SelectLevel* screen = Enter(level);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(EventNames(), std::vector<std::string>{"levelselect"});
        EXPECT_TRUE(EventSentPlainly("levelselect"));
        EXPECT_TRUE(ShowsLevel(screen, level));
        EXPECT_FALSE(screen->m_bStarting);
    }
}

TEST_F(SelectLevelTest, PagingWrapsBothWaysWithAClickFirst) {
    struct Case {
        int        from;
        eng::Point button;
        int        to;
    };
    constexpr int LAST = LEVEL_COUNT - 1;
    // The first two cases wrap around and the rest step by one. They name levels up to 2, so the
    // table needs at least three rooms.
    const Case    cases[] = {{0, PREV, LAST}, {LAST, NEXT, 0}, {0, NEXT, 1},
                             {1, NEXT, 2},    {2, PREV, 1},    {1, PREV, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Relaunch();
        SelectLevel*     screen = Enter(c.from);
        // Taken before the tap, while m_spLevel is read afresh after it, so the checks also hold
        // if paging swaps the sprite for a new one: the new picture must keep the place and the
        // z-order.
        const eng::Point where = screen->m_spLevel->position();
        ClearAudio();
        Tap(c.button);
        EXPECT_EQ(Level(), c.to);
        EXPECT_TRUE(ShowsLevel(screen, c.to));
        EXPECT_EQ(screen->m_spLevel->position(), where);
        EXPECT_EQ(screen->m_spLevel->zOrder(), 1);
        EXPECT_EQ(Effects(), std::vector<std::string>{CLICK});
        EXPECT_EQ(eng::Director::shared().pendingScene(), nullptr);
    }
}

TEST_F(SelectLevelTest, ANextForEveryRoomReturnsToTheStart) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(level);
        Relaunch();
        SelectLevel* screen = Enter(level);
        // One step for each room is a full circle: with three rooms, starting from 1 goes 2, 0, 1.
        for (int i = 0; i < LEVEL_COUNT; ++i)
            Tap(NEXT);
        EXPECT_EQ(Level(), level);
        EXPECT_TRUE(ShowsLevel(screen, level));
    }
}

TEST_F(SelectLevelTest, ATapOnThePictureStartsExactlyOneRoomAndTheBackKeyIsIgnoredAfter) {
    // Everything queued for one frame, so that all of it reaches this screen before the room
    // takes over: two taps on the picture, then the back key.
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(level);
        Relaunch();
        SelectLevel* screen = Enter(level);
        ClearAudio();
        for (int tap = 0; tap < 2; ++tap) {
            Touches(eng::TouchPhase::Began, {TouchAt(0, PICTURE)});
            Touches(eng::TouchPhase::Ended, {TouchAt(0, PICTURE)});
        }
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        Frames(1);
        EXPECT_TRUE(screen->m_bStarting);
        // Three inputs but one click: the second tap and the back key must be dropped without a
        // sound.
        EXPECT_EQ(Effects(), std::vector<std::string>{CLICK}) << "one hit";
        // The main menu starts its music when it appears, so silence here shows that the back key
        // did not lead there.
        EXPECT_TRUE(Music("playMusic").empty()) << "no main menu was built";
        eng::Scene* pending = eng::Director::shared().pendingScene();
        ASSERT_NE(pending, nullptr);
        eng::Node* room = pending->childByTag(PLAY_LAYER_TAG);
        ASSERT_NE(dynamic_cast<GameLayer*>(room), nullptr);
        // The type name is mangled in a way that depends on the compiler but contains the class
        // name, hence a search and not a comparison. The check above has ruled out a null room,
        // for which typeid would throw.
        EXPECT_NE(std::string(typeid(*room).name()).find(ROOMS[level].name), std::string::npos)
            << "the room of that level: " << typeid(*room).name();
        // The pending scene takes over one frame after it was requested.
        Frames(1);
        EXPECT_EQ(Running(), pending);
    }
}

// The rooms come from the factory the app hands over at launch: without one, a tap starts nothing.
TEST_F(SelectLevelTest, WithoutTheAppsRoomFactoryATapStartsNothing) {
    SelectLevel::setRoomFactory(nullptr);
    SelectLevel* screen = Enter(0);
    Tap(PICTURE);
    // The flag marks a start under way, so it must stay false when there is no room to go to.
    EXPECT_FALSE(screen->m_bStarting);
    EXPECT_EQ(eng::Director::shared().pendingScene(), nullptr);
    EXPECT_NE(Top<SelectLevel>(), nullptr);
}

TEST_F(SelectLevelTest, BackPressedInTheFrameOfALevelStartKeepsTheMainMenu) {
    Enter(0);
    // The first finger's release on BACK is queued ahead of the second finger's touch on the
    // picture, so the main menu is requested first and the room must not replace it. The next test
    // queues the two the other way round.
    Down(BACK);
    Frames(1);
    Up(BACK);
    Touches(eng::TouchPhase::Began, {TouchAt(1, PICTURE)});
    Frames(1);
    EXPECT_NE(Pending<MainMenu>(), nullptr);
    Frames(1);
    EXPECT_NE(Top<MainMenu>(), nullptr);
}

// Previous or next released in the frame the picture starts a room: the room keeps its level.
TEST_F(SelectLevelTest, PagingReleasedInTheFrameOfALevelStartKeepsTheRoomsLevel) {
    for (const eng::Point button : {PREV, NEXT}) {
        SCOPED_TRACE(button.x);
        Relaunch();
        // Level 1 has a neighbour on both sides, so a late PREV would show as 0 and a late NEXT as
        // 2.
        Enter(1);
        Down(button, 0);
        Frames(1);
        // Queued before the button's release, so the room is already starting when PREV or NEXT
        // comes up. No end is sent for this touch: its start alone begins the room.
        Touches(eng::TouchPhase::Began, {TouchAt(1, PICTURE)});
        Up(button, 0);
        Frames(1);
        EXPECT_EQ(Level(), 1);
        ASSERT_NE(eng::Director::shared().pendingScene(), nullptr);
        EXPECT_NE(
            dynamic_cast<SingleDoor*>(eng::Director::shared().pendingScene()->childByTag(PLAY_LAYER_TAG)),
            nullptr);
        Frames(1);
        // Checked once the room runs: a level changed after the start could leave the room on
        // another level's track even though the right room was built.
        TrackMaker* tracks = TrackMaker::sharedInstance();
        EXPECT_EQ(tracks->m_pLevelInfo, tracks->m_pLevels[1]) << "the room plays level 2's track";
    }
}

TEST_F(SelectLevelTest, TouchesOffThePictureAndTheButtonsDoNothing) {
    struct Case {
        const char*             what;
        std::vector<eng::Point> touches;
    };
    const Case cases[] = {
        {"below the picture", {EMPTY}},
        {"between the previous button and the picture", {GAP}},
        {"a second finger on the picture", {EMPTY, PICTURE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        SelectLevel* screen = Enter(1);
        ClearAudio();
        eng::TouchList touches;
        // The touches go out in one list, numbered in order, so the finger on the empty spot is
        // the first and the one on the picture the second. Sent one by one, the picture's touch
        // would be first in its own list.
        for (size_t i = 0; i < c.touches.size(); ++i)
            touches.push_back(TouchAt(int(i), c.touches[i]));
        Touches(eng::TouchPhase::Began, touches);
        Frames(1);
        Touches(eng::TouchPhase::Ended, touches);
        // Two frames, because a room started by mistake would be only pending after the first and
        // running after the second.
        Frames(2);
        EXPECT_TRUE(Effects().empty());
        EXPECT_FALSE(screen->m_bStarting);
        EXPECT_EQ(Top<SelectLevel>(), screen);
        EXPECT_EQ(Level(), 1);
    }
}

TEST_F(SelectLevelTest, TheBackButtonAndTheBackKeyLeadToANewMainMenu) {
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "button" : "key");
        Relaunch();
        Enter(2);
        ClearAudio();
        if (button)
            Tap(BACK);
        else
            BackKey();
        // The button clicks and the key is silent.
        EXPECT_EQ(Effects(), button ? std::vector<std::string>{CLICK} : std::vector<std::string>{});
        // Lets the requested menu take over; its music must then have started exactly once.
        Frames(1);
        EXPECT_NE(Top<MainMenu>(), nullptr);
        EXPECT_EQ(Music("playMusic"), std::vector<std::string>{MENU_MUSIC});
        EXPECT_EQ(Level(), 2) << "the choice outlives the screen";
    }
}

} // namespace
