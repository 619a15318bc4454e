// Sequences that random taps do not reach: the back key in the frame a press on the animal list is
// released, the Java part clearing the dialog flag while the list is still shown, a second store
// press, fingers that rest or get cancelled across the list, and a callback during a flight. Each
// must leave a room that plays on, throw nothing from a touch that began before or under the list,
// and save what it shows.

#include "bridge/JavaCallbacks.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "screens/AnimalListLayer.h"
#include "screens/CustomAlertLayer.h"
#include "screens/SelectLevel.h"
#include "tests/support/PlayWorld.h"

namespace {

class RacesTest : public PlayWorld {
protected:
    static eng::Point L(float x, float y) { return {x * 1.5f, y * 5.0f / 3.0f}; } // layout -> design
    static eng::Point Store() { return L(52.0f, 48.6f); }
    static eng::Point Close() { return L(282.0f, 435.5f); }
    static eng::Point Row(int animal) {
        const float y[] = {260.0f, 0.0f, 191.0f, 122.0f, 53.0f};
        return L(160.0f, y[animal]);
    }
    static eng::Point           Yes() { return L(105.0f, 200.0f); }
    static constexpr eng::Point WALL{240.0f, 560.0f};

    // What the Java part sends when the player comes back from one of its own screens.
    static void JavaSceneBack() {
        Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, -1, 0, 0);
    }
    // A press on `p` whose release arrives in the same frame as the back key, after it.
    static void ReleasedWithBack(eng::Point p) {
        Down(p);
        Frames(1);
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        Up(p);
        Frames(1);
    }
    static int ListsIn(GameLayer* room) {
        int lists = 0;
        for (eng::Node* child : room->children())
            if (dynamic_cast<AnimalListLayer*>(child)) ++lists;
        return lists;
    }
    int Throws() const { return int(JavaCalls("showAd").size()); }
};

// Each sequence starts in level 1 with 200 saved points and the animal resting.
TEST_F(RacesTest, NoSequenceCrashesLocksOrThrowsFromATouchUnderTheList) {
    struct Case {
        const char* what;
        void (*play)(GameLayer* room);
        bool leaves; // the room is left by the sequence
    };
    const Case cases[] = {
        {"back in the frame the list's close is released",
         [](GameLayer*) {
             Tap(Store());
             JavaSceneBack();
             ReleasedWithBack(Close());
         },
         true},
        {"back in the frame an owned row is released",
         [](GameLayer*) {
             Tap(Store());
             JavaSceneBack();
             ReleasedWithBack(Row(0));
         },
         true},
        {"back in the frame YES of an unlock is released",
         [](GameLayer* room) {
             Tap(Store());
             Tap(Row(3)); // the dog, 150: the balance covers it
             ASSERT_NE(room->m_pAnimalList->m_pAlert, nullptr);
             JavaSceneBack();
             ReleasedWithBack(Yes());
         },
         true},
        {"the store pressed again where the list leaves it uncovered",
         [](GameLayer* room) {
             Tap(Store());
             AnimalListLayer* first = room->m_pAnimalList;
             JavaSceneBack();
             Tap({36.0f, 81.0f}); // the store, in the strip beside the rat's row
             EXPECT_EQ(room->m_pAnimalList, first);
             EXPECT_EQ(ListsIn(room), 1);
             Tap(Close());
         },
         false},
        {"a finger resting on the animal while a second one opens and closes the list",
         [](GameLayer*) {
             Down(REST, 0);
             Frames(1);
             Down(Store(), 1);
             Frames(1);
             Up(Store(), 1);
             Frames(1);
             for (eng::Point p : {Close(), WALL}) { // the wall: a plain tap must not end the first swipe
                 Down(p, 2);
                 Frames(1);
                 Up(p, 2);
                 Frames(1);
             }
             Up({REST.x, REST.y + 90.0f}, 0);
             Frames(1);
         },
         false},
        {"a touch on the animal that the system cancels",
         [](GameLayer*) {
             Down(REST, 0);
             Frames(1);
             Touches(eng::TouchPhase::Cancelled, {TouchAt(0, REST)});
             Frames(1);
             Tap(WALL);
         },
         false},
        {"a swipe begun on the animal while the list is still shown",
         [](GameLayer* room) {
             Tap(Store());
             JavaSceneBack();
             // Between the rows of the rat and the dog, on the animal: under the list, on no button.
             const eng::Point gap{REST.x, 145.8f};
             EXPECT_TRUE(Cat()->boundingBox().containsPoint(gap));
             for (int animal : {3, 4})
                 EXPECT_FALSE(
                     room->m_pAnimalList->m_aAnimalButtons[animal]->boundingBox().containsPoint(gap));
             Down(gap);
             Frames(1);
             Tap(Close());
             Up({REST.x, REST.y + 90.0f});
             Frames(1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global::sharedInstance()->m_nTotalPoints = 200;
        Global::sharedInstance()->SaveGameInfo();
        GameLayer* room = EnterRoom(1);
        WaitForRest();
        m_standIn.clear();

        c.play(room);
        Frames(2);
        EXPECT_EQ(Throws(), 0) << "no throw from a touch that began before or under the list";
        if (c.leaves) {
            EXPECT_NE(dynamic_cast<SelectLevel*>(Running()->children().front()), nullptr);
            room = EnterRoom(1);
        } else {
            EXPECT_EQ(Room(), room);
            EXPECT_EQ(ListsIn(room), 0);
            EXPECT_EQ(GameLayer::m_ShowDialog, 0);
        }
        EXPECT_EQ(AnimalListLayer::m_ShowDialog, 0);

        // The room plays on: a swipe from the resting animal throws and is booked.
        ThrowAt(75.0, -1, 1.0f);
        EXPECT_TRUE(room->m_bThrown);
        WaitForBooking();
        WaitForScoreUp();
        EXPECT_EQ(Throws(), 1);

        // What the room shows is what is saved: points and owned animals.
        Global*   global = Global::sharedInstance();
        const int points = global->m_nTotalPoints;
        EXPECT_EQ(points, 200 + (global->m_aHighScore[0] > 0 ? 1 : 0)) << "nothing was bought";
        EXPECT_EQ(room->m_lblPoints->text(), std::to_string(points));
        EXPECT_FALSE(global->m_bOwned[3]);
        Global* saved = Relaunch();
        EXPECT_EQ(saved->m_nTotalPoints, points);
        for (int animal = 1; animal < ANIMAL_COUNT; ++animal)
            EXPECT_FALSE(saved->m_bOwned[animal]) << animal;
        eng::Director::shared().reset();
        DropGame();
    }
}

// Every callback of the Java part runs the idle animation again; during a throw the flight keeps
// its frames and the idle loop comes back when the throw ends. The grant is booked at once.
TEST_F(RacesTest, ACallbackDuringAFlightKeepsTheFlightsFrames) {
    auto frameName = [](const char* prefix, int i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d.png", prefix, i);
        return eng::SpriteFrameCache::shared().spriteFrameByName(name);
    };
    auto showsOneOf = [&](const char* prefix, int count) {
        for (int i = 0; i < count; ++i)
            if (Cat()->displayedFrame() == frameName(prefix, i)) return true;
        return false;
    };
    for (int type : {-1, 0, 1, 2}) {
        SCOPED_TRACE(type);
        GameLayer* room = EnterRoom(1);
        ThrowAt(95.0, -1, 1.0f);
        Frames(15);
        ASSERT_EQ(CatAniSprite::sharedCat()->m_nState, 1);
        const int before = Global::sharedInstance()->m_nTotalPoints; // what earlier rounds' throws saved
        Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, type, type == 1 ? 5 : 0, 0);
        for (int i = 0; i < 8; ++i) {
            Frames(1);
            EXPECT_TRUE(showsOneOf("yellowcat_fly", 5)) << "flight frame " << i;
        }
        if (type == 1) {
            EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, before + 5) << "booked at once";
        }
        WaitForBooking();
        WaitForRest();
        Frames(3);
        EXPECT_TRUE(showsOneOf("yellowcat_nor", 12)) << "the idle loop is back after the throw";
        EXPECT_EQ(room->m_pCat->sprite()->runningActionCount(), 1);
        eng::Director::shared().reset();
        DropGame();
    }
}

} // namespace
