// The shared state: ownership rule, throw points, layout scaling, the sound switch and the refresh
// of a running play screen, observed through the real settings file, audio journal and scene graph.
#include <gtest/gtest.h>

#include <climits>

#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "play/GameLayer.h"
#include "tests/core/GameFixture.h"

namespace {

using GlobalTest = GameFixture;

// A new Global starts with its flags unset, so animal 3 is refused until its flag is set. Animal 0
// ignores its flag, and an index on either side of the table, -1 or ANIMAL_COUNT, counts as not
// owned.
TEST_F(GlobalTest, AnimalZeroIsAlwaysOwnedOthersFollowTheirFlag) {
    Global* g = Global::sharedInstance();
    g->m_bOwned[0] = false;
    EXPECT_TRUE(Global::isOwned(0));
    EXPECT_FALSE(Global::isOwned(3));
    g->m_bOwned[3] = true;
    EXPECT_TRUE(Global::isOwned(3));
    EXPECT_FALSE(Global::isOwned(-1));
    EXPECT_FALSE(Global::isOwned(ANIMAL_COUNT));
}

TEST_F(GlobalTest, ItemNamesAndTheDefaultForAnyOtherIndex) {
    const char* NAMES[] = {"yellow_cat", "black_cat", "christmas_cat", "animal_dog", "animal_rat"};
    for (int i = 0; i < 5; ++i) // the game's five
        EXPECT_STREQ(Constants::ITEM_ANIMALS(i), NAMES[i]);
    // ANIMAL_COUNT is the first index past the last name; negative and far-off values get the same
    // default name, so callers have a usable string for these too.
    for (int i : {ANIMAL_COUNT, -1, 1000})
        EXPECT_STREQ(Constants::ITEM_ANIMALS(i), "yellow_cat") << i;
}

// The points are spelled out because no single step fits each row: animal 3 gains 2 per room (4,
// 6, 8), while animal 4 gains 3 and then 2 (5, 8, 10).
TEST_F(GlobalTest, ThrowPointsFollowTheTable) {
    // The game's five animals in its three rooms.
    const int EXPECTED[5][3] = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 6, 8}, {5, 8, 10}};
    Global*   g = Global::sharedInstance();
    for (int a = 0; a < 5; ++a)
        for (int l = 0; l < 3; ++l) {
            g->m_nAnimal = a;
            g->m_nLevel = l;
            EXPECT_EQ(Global::getThrowPoints(), EXPECTED[a][l]) << a << "," << l;
            // Both entry points must give the same number for the same animal and room.
            EXPECT_EQ(Points::getThrowPoints(), EXPECTED[a][l]);
        }
    // m_nLevel is still 2 from the loop, a valid room, so the 0 comes from the animal index alone.
    g->m_nAnimal = ANIMAL_COUNT + 2; // from a misbehaving Java part
    EXPECT_EQ(Global::getThrowPoints(), 0);
}

// The axes scale separately: x by 1.5 (160 to 240, 320 to 480) and y by 5/3 (240 to 400, 480 to
// 800).
TEST_F(GlobalTest, LayoutCentreMapsToDesignCentre) {
    Global::sharedInstance();
    eng::Node* node = eng::Node::create();
    Global::setPosition(node, eng::Point(160.0f, 240.0f));
    EXPECT_EQ(node->position(), eng::Point(240.0f, 400.0f));
    Global::setPosition(node, eng::Point(320.0f, 480.0f));
    EXPECT_FLOAT_EQ(node->position().x, 480.0f);
    EXPECT_FLOAT_EQ(node->position().y, 800.0f);
    // The scale stays exactly 1 here, although positions are stretched by 1.5 and 5/3.
    Global::setScale(node, true);
    EXPECT_EQ(node->scale(), 1.0f);
}

TEST_F(GlobalTest, SoundSwitchTouchesTheMusicVolumeOnlyWhenItChanges) {
    Global* g = Global::sharedInstance();
    ASSERT_TRUE(g->isSoundOn());
    g->setSound(true);
    EXPECT_TRUE(eng::Audio::shared().journal().empty());

    g->setSound(false);
    // The second call finds the switch already off and must add no entry, hence a journal of one.
    g->setSound(false);
    ASSERT_EQ(eng::Audio::shared().journal().size(), 1u);
    EXPECT_EQ(eng::Audio::shared().journal()[0].op, "setMusicVolume");
    EXPECT_EQ(eng::Audio::shared().journal()[0].value, 0.0f);
    EXPECT_FALSE(g->isSoundOn());

    g->setSound(true);
    EXPECT_EQ(eng::Audio::shared().journal().back().value, 1.0f);
}

TEST_F(GlobalTest, EffectsAreSilentWhileSoundIsOffMusicIsNot) {
    Global* g = Global::sharedInstance();
    g->setSound(false);
    // Switching the sound off has itself journalled a music volume change; clearing it leaves just
    // what the next calls add.
    eng::Audio::shared().clearJournal();
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    EXPECT_TRUE(eng::Audio::shared().journal().empty());

    Global::playBackgroundSound(Constants::SND_MENU_MUSIC(), true);
    // This reference is read again after the journal is cleared and refilled below, so it has to
    // be the live journal and not a copy.
    const auto& journal = eng::Audio::shared().journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].op, "stopMusic");
    EXPECT_EQ(journal[1].op, "playMusic");
    EXPECT_EQ(journal[1].file, "sound/menu_music.mp3");
    EXPECT_EQ(journal[1].value, 1.0f); // looped

    g->setSound(true);
    eng::Audio::shared().clearJournal();
    Global::playEffect(Constants::EFFECT_SCORE_UP());
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].op, "setEffectsVolume");
    EXPECT_EQ(journal[0].value, 1.0f);
    EXPECT_EQ(journal[1].op, "playEffect");
    EXPECT_EQ(journal[1].file, "sound/score_up.mp3");
    EXPECT_EQ(journal[1].value, 0.0f); // not looped
}

TEST_F(GlobalTest, PointsMayGoBelowZero) {
    Global::sharedInstance()->m_nTotalPoints = 30;
    Global::minusPoints(100);
    EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, -70);
    Global::addPoints(5);
    EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, -65);
    EXPECT_FALSE(eng::Settings::shared().has("tumblepaw_points")) << "points change in memory only";
}

// Each step starts from the previous result, so the order matters. Subtracting INT_MIN from 0
// would give 2147483648, one past INT_MAX, and stops there. Negating INT_MIN as an int would
// overflow, so the sum needs a wider type or a range check.
TEST_F(GlobalTest, PointsStopAtTheIntRangeWhateverTheJavaPartSends) {
    Global* g = Global::sharedInstance();
    g->m_nTotalPoints = 0;
    Global::minusPoints(INT_MIN);
    EXPECT_EQ(g->m_nTotalPoints, INT_MAX);
    Global::addPoints(1);
    EXPECT_EQ(g->m_nTotalPoints, INT_MAX);
    Global::minusPoints(-5);
    EXPECT_EQ(g->m_nTotalPoints, INT_MAX);
    // INT_MAX + INT_MIN is exactly -1, in range and so not clamped; adding INT_MIN once more
    // passes the lower end and stops at INT_MIN.
    Global::addPoints(INT_MIN);
    EXPECT_EQ(g->m_nTotalPoints, -1);
    Global::addPoints(INT_MIN);
    EXPECT_EQ(g->m_nTotalPoints, INT_MIN);
    Global::minusPoints(INT_MAX);
    EXPECT_EQ(g->m_nTotalPoints, INT_MIN);
    Global::addPoints(INT_MAX);
    EXPECT_EQ(g->m_nTotalPoints, -1);
}

// The fixture has reset the director, so no scene is running. The changed best score would show up
// in the store if the refresh saved anyway.
TEST_F(GlobalTest, RefreshWithoutARunningSceneSavesNothing) {
    Global::sharedInstance()->m_aHighScore[0] = 9;
    Global::refreshScene();
    EXPECT_FALSE(eng::Settings::shared().has("tumblepaw_highscore1"));
}

TEST_F(GlobalTest, RefreshOnAScreenThatIsNotAPlayScreenSaves) {
    eng::Scene* menu = eng::Scene::create();
    // A plain Layer, not a GameLayer, makes this a screen without a play layer to refresh.
    menu->addChild(eng::Layer::create(), 0, 7);
    eng::Director::shared().runWithScene(menu);
    // One frame is run before the check that the menu is the running scene, which the refresh
    // depends on.
    eng::Director::shared().runFrame(1.0 / 60.0);
    ASSERT_EQ(eng::Director::shared().runningScene(), menu);

    Global::sharedInstance()->m_nAlertCount = 4;
    Global::refreshScene();
    // The default of -1 tells a missing entry from the saved 4. Points and animals were not
    // touched, yet their keys exist too, so the refresh writes more than the changed value.
    EXPECT_EQ(eng::Settings::shared().getInt("tumblepaw_sm_alert_count", -1), 4);
    EXPECT_TRUE(eng::Settings::shared().has("tumblepaw_points"));
    EXPECT_TRUE(eng::Settings::shared().has("tumblepaw_animals_owned"));
}

} // namespace
