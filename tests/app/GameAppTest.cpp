// Launch and the background/foreground cycle through the real director, view and audio journal.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/platform/FileSystem.h"
#include "engine/runtime/View.h"
#include "tests/core/GameFixture.h"

namespace {

using GameAppTest = GameFixture;

// Gives the tests the shared application after checking that it is a GameApp. The check is an
// EXPECT because the ASSERT macros return without a value and so do not compile in a function that
// returns one.
eng::Application& TheApp() {
    eng_application_init(nullptr);
    eng_application_init(nullptr); // a second call must not make a second application
    eng::Application* app = eng::Application::shared();
    EXPECT_NE(dynamic_cast<GameApp*>(app), nullptr);
    return *app;
}

TEST_F(GameAppTest, LaunchSetsUpTheViewLoadsTheStateAndPlaysTheIntro) {
    // Search paths and statistics start out different from what launch should leave, so the checks
    // below show that launch resets them and did not just find them that way.
    eng::FileSystem::shared().setSearchPaths({"somewhere"});
    eng::Director::shared().setDisplayStats(true);

    EXPECT_TRUE(TheApp().applicationDidFinishLaunching());

    eng::Director& director = eng::Director::shared();
    EXPECT_EQ(director.view(), &eng::View::shared());
    EXPECT_EQ(eng::View::shared().designSize(), eng::Size(480.0f, 800.0f));
    EXPECT_EQ(eng::View::shared().policy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director.contentScaleFactor(), 1.0f);
    EXPECT_TRUE(eng::FileSystem::shared().searchPaths().empty());
    EXPECT_FALSE(director.displayStats());
    // The interval is a float widened to double. 1.0 / 60.0 computed in double is a slightly
    // different number, so the exact comparison needs the same cast.
    EXPECT_EQ(director.animationInterval(), static_cast<double>(1.0f / 60.0f));
    // Launch only leaves the scene pending; the runFrame() further down makes it the running one.
    EXPECT_NE(director.pendingScene(), nullptr);
    EXPECT_NE(Global::s_SharedInstance, nullptr);

    // The main menu is built first and starts its music; then the intro plays.
    const auto& journal = eng::Audio::shared().journal();
    // An ASSERT, because the lines below index the journal up to entry 3.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].op, "stopMusic");
    EXPECT_EQ(journal[1].op, "playMusic");
    EXPECT_EQ(journal[1].file, "sound/menu_music.mp3");
    EXPECT_EQ(journal[2].op, "setEffectsVolume");
    EXPECT_EQ(journal[3].op, "playEffect");
    EXPECT_EQ(journal[3].file, "sound/cat_meow_intro.mp3");

    director.runFrame(1.0 / 60.0);
    EXPECT_NE(director.runningScene(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_path)) << "launching saves nothing";
}

TEST_F(GameAppTest, IntroIsSilentWhenTheStoredSwitchIsOff) {
    // Has to be stored before the launch, which decides about the intro sound.
    eng::Settings::shared().setBool("tumblepaw_sound", false);
    EXPECT_TRUE(TheApp().applicationDidFinishLaunching());
    for (const eng::AudioCall& call : eng::Audio::shared().journal())
        EXPECT_NE(call.op, "playEffect") << "the music starts, silent; no effect plays";
}

TEST_F(GameAppTest, BackgroundStopsTheLoopAndPausesMusicForegroundResumesBoth) {
    eng::Application& app = TheApp();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::Director& director = eng::Director::shared();
    director.runFrame(1.0 / 60.0);
    // Taken after the first frame, so the comparison at the end covers only the background cycles.
    const std::string before = FileText();

    // The second round shows that coming back to the foreground leaves everything ready for
    // another pause. The journal is cleared each time, so exactly one pause and one resume must
    // appear in each round.
    for (int cycle = 0; cycle < 2; ++cycle) {
        eng::Audio::shared().clearJournal();
        app.applicationDidEnterBackground();
        EXPECT_FALSE(director.isAnimating());
        const long frames = director.frameCount();
        // Drives a frame by hand while the loop is stopped; the director must ignore it, so the
        // count stays the same.
        director.runFrame(1.0 / 60.0);
        EXPECT_EQ(director.frameCount(), frames) << "no frame while in the background";

        app.applicationWillEnterForeground();
        EXPECT_TRUE(director.isAnimating());
        const auto& journal = eng::Audio::shared().journal();
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal[0].op, "pauseMusic");
        EXPECT_EQ(journal[1].op, "resumeMusic");
    }
    EXPECT_EQ(FileText(), before) << "nothing is saved around the background";
}

} // namespace
