// A page decodes every picture before its first frame: the names the preload finds must be the
// names the screens ask for, or a screen would decode its pictures again, stalling the frame it
// first shows in. The demo visits every screen, so playing it after the preload must load nothing
// new. A window decodes ahead only the pictures of the screens one step away from the showing one
// and lets the others go: every picture a screen asks for must be one of those, and the demo must
// show the same pixels as a run that keeps everything.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ScreenPictures.h"
#include "engine/scene/TextureCache.h"
#include "host/DesktopJavaPart.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"
#include "tests/host/HostFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(PicturesTest, TheDemoShowsNoPictureThePreloadMissed) {
    std::ifstream      in(std::string(TP_SOURCE_ROOT) + "/host/demo.script", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    host::Script script;
    std::string  error;
    ASSERT_TRUE(host::parseScript(text.str(), "demo.script", true, script, error)) << error;

    const fs::path        folder = fs::temp_directory_path() / ("tp_pictures_" + std::to_string(::getpid()));
    host::DesktopJavaPart javaPart;
    host::JavaPartSetup   setup;
    setup.dataFolder = folder.string();
    setup.deviceKey = "000102030405060708090A0B0C0D0E0F";
    ASSERT_TRUE(javaPart.start(setup, error)) << error;
    eng::PlatformOptions platform;
    platform.headless = true;
    platform.assetRoot = TP_ASSET_ROOT;
    platform.settingsPath = (folder / "settings.xml").string();
    platform.wallClockStart = 1767225600;
    ASSERT_TRUE(eng::Platform::start(platform, error)) << error;

    eng::TextureCache& cache = eng::TextureCache::shared();
    const size_t       pictures = eng::FileSystem::shared().filesUnder("Resource", ".png").size();
    ASSERT_GT(pictures, 50u);
    EXPECT_EQ(cache.addImagesUnder("Resource"), pictures) << "every picture decodes";
    const size_t held = cache.size();

    eng_application_init(nullptr);
    host::ScriptPlayer player(script, (folder / "shots").string(),
                              [&javaPart](const host::Step& step) { javaPart.deliver(step); });
    eng::LoopOptions   loop;
    loop.maxFrames = script.quitFrame + 1;
    loop.beforeFrame = [&](int64_t frame) { return player.beforeFrame(frame); };
    eng::MainLoop::run(*eng::Application::shared(), loop);
    EXPECT_EQ(cache.size(), held) << "a screen asked for a picture under a name the preload did not use";

    eng::Platform::stop();
    javaPart.stop();
    fs::remove_all(folder);
}

class PlannedPicturesTest : public HostRun {};

TEST_F(PlannedPicturesTest, EveryPictureAScreenAsksForWasPlannedAheadAndTheDemoLooksTheSame) {
    const std::string demo = std::string(TP_SOURCE_ROOT) + "/host/demo.script";
    const Result      plain =
        run(headless(demo, {"--clock", "1767225600", "--device-key", "000102030405060708090A0B0C0D0E0F"}));
    ASSERT_EQ(plain.status, 0) << plain.err;
    fs::rename(m_dir / "shots", m_dir / "plain");
    fs::remove(m_dir / "settings.xml");

    host::Script script;
    std::string  error;
    ASSERT_TRUE(host::parseScript(readAll(demo), "demo.script", true, script, error)) << error;
    eng::setLogLevel(eng::LogLevel::Warn);
    host::DesktopJavaPart javaPart;
    host::JavaPartSetup   setup;
    setup.dataFolder = m_dir.string();
    setup.deviceKey = "000102030405060708090A0B0C0D0E0F";
    ASSERT_TRUE(javaPart.start(setup, error)) << error;
    eng::PlatformOptions platform;
    platform.headless = true;
    platform.assetRoot = TP_ASSET_ROOT;
    platform.settingsPath = (m_dir / "settings.xml").string();
    platform.wallClockStart = 1767225600;
    ASSERT_TRUE(eng::Platform::start(platform, error)) << error;
    eng::ScreenPictures& plan = eng::ScreenPictures::shared();
    ASSERT_TRUE(plan.setPlanning(true));
    eng_application_init(nullptr);

    // A picture first asked for in a frame must be near the screen showing as the frame began
    // (where the tap that builds the next screen arrives), or made ahead for the one showing at
    // its end; else it was never decoded ahead.
    eng::TextureCache&    cache = eng::TextureCache::shared();
    std::set<std::string> known;
    std::string           showing;
    size_t                checked = 0;
    const auto            check = [&](int64_t frame) {
        std::vector<std::string> near = plan.picturesNear(showing.empty() ? plan.showing() : showing);
        for (const std::string& name : plan.picturesNear(plan.showing()))
            near.push_back(name);
        cache.forEach([&](const std::string& name, const eng::Texture&) {
            if (!known.insert(name).second) return;
            ++checked;
            EXPECT_NE(std::find(near.begin(), near.end(), name), near.end())
                << name << " was asked for at frame " << frame << " from \"" << showing << "\" unplanned";
        });
    };
    host::ScriptPlayer player(script, (m_dir / "planned").string(),
                              [&javaPart](const host::Step& step) { javaPart.deliver(step); });
    eng::LoopOptions   loop;
    loop.maxFrames = script.quitFrame + 1;
    loop.beforeFrame = [&](int64_t frame) {
        showing = plan.showing();
        return player.beforeFrame(frame);
    };
    loop.afterFrame = [&](int64_t frame) {
        check(frame);
        player.afterFrame(frame);
    };
    eng::MainLoop::run(*eng::Application::shared(), loop);
    plan.clear();
    eng::Platform::stop();
    javaPart.stop();
    EXPECT_GT(checked, 50u) << "the demo asks for nearly every picture";

    size_t shots = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "plain")) {
        ++shots;
        EXPECT_TRUE(readAll(entry.path()) == readAll(m_dir / "planned" / entry.path().filename()))
            << entry.path().filename();
    }
    EXPECT_GT(shots, 30u);
}

} // namespace
