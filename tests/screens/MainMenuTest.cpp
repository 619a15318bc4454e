// The main menu and its information overlay: the events of entering and of the information
// button, the overlay over disabled buttons, the sound switch and its click, the first touch only,
// and the back key.

#include "screens/MainMenu.h"
#include "engine/scene/Button.h"
#include "screens/InformationLayer.h"
#include "screens/SelectLevel.h"
#include "tests/screens/ScreensWorld.h"

namespace {

// Drives the main menu with touches and keys and checks what they leave behind: the analytics
// events, the audio journal, the sound setting in Global, and the state of the controls. Enter()
// builds a fresh menu, a test then presses points on it, and ClearAudio() cuts off what was logged
// before the step being checked. Tests that loop over cases call Relaunch() at the top of each
// round, because the sound setting and the ended state live outside the menu.
class MainMenuTest : public ScreensWorld {
protected:
    // Design units of the controls.
    const eng::Point SWITCH = L(35.2f, 44.6f);
    // L() scales layout units to design units, so this point becomes about (236.6, 384.3): 157.7 *
    // 1.5 and 230.6 * 5 / 3.
    const eng::Point PLAY = L(157.7f, 230.6f);
    const eng::Point INFO = L(94.7f, 44.6f);
    const eng::Point CLOSE = L(273.0f, 402.5f);
    const eng::Point GAP = L(64.5f, 44.6f);    // between the switch and the information button
    const eng::Point EMPTY = L(270.0f, 44.6f); // on the background only

    // The result is null when the running scene's first child is not a MainMenu. The pointer is
    // good only while that scene runs, so a test that leaves the menu has to fetch it again.
    static MainMenu* Enter() {
        Run(MainMenu::scene());
        return Top<MainMenu>();
    }
    static bool SoundOn() { return Global::sharedInstance()->isSoundOn(); }
};

TEST_F(MainMenuTest, EnteringReportsMainAndTheInformationButtonOpensTheOverlayAndReportsInfo) {
    MainMenu* menu = Enter();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"main"});
    EXPECT_TRUE(EventSentPlainly("main"));
    EXPECT_EQ(Music("playMusic"), std::vector<std::string>{MENU_MUSIC});
    EXPECT_FALSE(menu->m_pInfoLayer->isVisible());

    ClearAudio();
    Tap(INFO);
    // ClearAudio() empties the audio journal only, so the "main" event from entering is still in
    // the list ahead of "info".
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"main", "info"}));
    EXPECT_TRUE(EventSentPlainly("info"));
    EXPECT_EQ(Effects(), std::vector<std::string>{CLICK});
    EXPECT_TRUE(menu->m_bInfoOpen);
    EXPECT_TRUE(menu->m_pInfoLayer->isVisible());
    EXPECT_FALSE(menu->m_btnPlay->isEnabled());
    EXPECT_FALSE(menu->m_btnInfo->isEnabled());
}

TEST_F(MainMenuTest, UnderTheOverlayTheButtonsAreDeadWhileTheSwitchAndCloseAnswer) {
    MainMenu* menu = Enter();
    Tap(INFO);
    ClearAudio();
    m_standIn.clear();

    Tap(PLAY);
    Tap(INFO);
    // A scene change requested by a tap takes over one frame later, so without this frame a
    // wrongly working play button could go unnoticed by the Top() check.
    Frames(1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(EventNames().empty());
    EXPECT_EQ(Top<MainMenu>(), menu) << "no scene change";
    EXPECT_TRUE(menu->m_bInfoOpen);

    Tap(SWITCH);
    EXPECT_FALSE(SoundOn()) << "the switch is not covered by the overlay";
    EXPECT_EQ(Effects(), std::vector<std::string>{CLICK});
    // Turns the sound back on, so that the click of the close button below is checked under the
    // same setting as at the start.
    Tap(SWITCH);
    ASSERT_TRUE(SoundOn());

    ClearAudio();
    Tap(CLOSE);
    EXPECT_EQ(Effects(), std::vector<std::string>{CLICK}) << "one click, one notice";
    EXPECT_FALSE(menu->m_bInfoOpen);
    EXPECT_FALSE(menu->m_pInfoLayer->isVisible());
    EXPECT_TRUE(menu->m_btnPlay->isEnabled());
    EXPECT_TRUE(menu->m_btnInfo->isEnabled());

    Tap(PLAY);
    Frames(1);
    EXPECT_NE(Top<SelectLevel>(), nullptr);
}

TEST_F(MainMenuTest, TheHiddenOverlayIgnoresItsClose) {
    MainMenu* menu = Enter();
    ClearAudio();
    Tap(CLOSE);
    menu->m_pInfoLayer->m_btnClose->activate(); // even a press delivered to it
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(menu->m_pInfoLayer->isVisible());
    EXPECT_TRUE(menu->m_btnPlay->isEnabled());
}

TEST_F(MainMenuTest, TheSwitchClicksWhenTurningSoundOffAndIsSilentTurningItOn) {
    struct Case {
        bool                     startOn;
        const char*              pictureBefore;
        const char*              pictureAfter;
        std::vector<std::string> effects;
        const char*              musicOp; // what the music does
    };
    const Case cases[] = {
        {true,
         "Resource/main/main_btn_soundon.png",
         "Resource/main/main_btn_soundoff.png",
         {CLICK},
         "stopMusic"},
        {false, "Resource/main/main_btn_soundoff.png", "Resource/main/main_btn_soundon.png", {}, "playMusic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startOn ? "from on" : "from off");
        Relaunch()->setSound(c.startOn);
        MainMenu* menu = Enter();
        EXPECT_TRUE(Shows(menu->m_spSoundToggle, c.pictureBefore));
        // Entering has already logged menu music when the sound is on. Clearing here makes the
        // single music call counted below the switch's own.
        ClearAudio();
        Tap(SWITCH);
        EXPECT_EQ(SoundOn(), !c.startOn);
        EXPECT_TRUE(Shows(menu->m_spSoundToggle, c.pictureAfter));
        EXPECT_EQ(Effects(), c.effects);
        EXPECT_EQ(Music(c.musicOp).size(), 1u);
        if (!c.startOn) {
            EXPECT_EQ(Music("playMusic"), std::vector<std::string>{MENU_MUSIC});
        }
    }
}

TEST_F(MainMenuTest, BackFromTheLevelSelectShowsTheSwitchAsLeft) {
    Enter();
    Tap(SWITCH);
    Tap(PLAY);
    Frames(1);
    ASSERT_NE(Top<SelectLevel>(), nullptr);
    BackKey();
    Frames(1);
    // The level select replaced the first menu, so this is a new object; its picture can match
    // only if it was built from the setting kept in Global.
    MainMenu* menu = Top<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(SoundOn());
    EXPECT_TRUE(Shows(menu->m_spSoundToggle, "Resource/main/main_btn_soundoff.png"));
}

TEST_F(MainMenuTest, OnlyTheEventsFirstTouchCanToggleTheSwitch) {
    struct Case {
        const char*             what;
        std::vector<eng::Point> touches; // ids 0, 1, ... in this order
        bool                    toggles;
    };
    const Case cases[] = {
        {"the switch alone", {SWITCH}, true},
        {"first on the switch, second elsewhere", {SWITCH, EMPTY}, true},
        {"first elsewhere, second on the switch", {EMPTY, SWITCH}, false},
        {"first on the play button, second on the switch", {PLAY, SWITCH}, false},
        {"between the switch and the information button", {GAP}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        MainMenu* menu = Enter();
        ClearAudio();
        eng::TouchList down, up;
        for (size_t i = 0; i < c.touches.size(); ++i) {
            down.push_back(TouchAt(int(i), c.touches[i]));
            // The lift is away from the buttons so that none of them fires. In the play button
            // case this keeps the level select from opening, which leaves the switch as the only
            // thing that could react.
            up.push_back(TouchAt(int(i), EMPTY)); // released off every button
        }
        // All touches travel in one event, in list order. Sending them one by one would make each
        // the first of its own event and defeat the test.
        Touches(eng::TouchPhase::Began, down);
        Frames(1);
        Touches(eng::TouchPhase::Ended, up);
        // The first frame handles the release, and the second would bring in any scene that it had
        // requested.
        Frames(2);
        // The sound is on after a relaunch, so a toggle always goes from on to off, the direction
        // that clicks. That is why one effect is expected with a toggle and none without.
        EXPECT_EQ(SoundOn(), !c.toggles);
        EXPECT_EQ(Effects().size(), c.toggles ? 1u : 0u);
        EXPECT_EQ(Top<MainMenu>(), menu);
    }
}

TEST_F(MainMenuTest, TheBackKeyEndsTheAppWithOrWithoutTheOverlay) {
    for (const bool infoOpen : {false, true}) {
        SCOPED_TRACE(infoOpen ? "overlay open" : "menu");
        Relaunch();
        Enter();
        if (infoOpen) Tap(INFO);
        // The round before ended the app, so this also checks that Relaunch() cleared that state;
        // otherwise the last check would pass without any key.
        ASSERT_FALSE(eng::Director::shared().hasEnded());
        eng::Director::shared().queueKeyReleased(eng::Key::MENU());
        Frames(1);
        EXPECT_FALSE(eng::Director::shared().hasEnded()) << "other keys do nothing";
        // No frame follows, unlike after queueKeyReleased() above: the key is expected to have
        // been handled by the time BackKey() returns.
        BackKey();
        EXPECT_TRUE(eng::Director::shared().hasEnded());
    }
}

} // namespace
