// A window or a page decodes every picture before its first frame: the names the preload finds
// must be the names the screens ask for, or a screen would decode its pictures again, stalling
// the frame it first shows in. The demo visits every screen, so playing it after the preload
// must load nothing new.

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
#include "engine/scene/TextureCache.h"
#include "host/DesktopJavaPart.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"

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

} // namespace
