// The cost of every frame of the demo, drawn on the offscreen software renderer: the native side of
// the browser's frame-cost comparison (scripts/test-web --bench runs the same script, clock and
// frames in Chromium and compares frame by frame). Prints one line of JSON: {"ms":[...]} with the
// milliseconds of each frame (input, timers, actions, drawing), frame 0 first. The pictures are
// decoded before the first frame, as the page decodes them.
//   tp_bench_demo_frames SCRIPT [CLOCK]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/scene/TextureCache.h"
#include "host/DesktopJavaPart.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tp_bench_demo_frames SCRIPT [CLOCK]\n");
        return 2;
    }
    std::ifstream      in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    host::Script script;
    std::string  error;
    if (!in || !host::parseScript(text.str(), argv[1], true, script, error)) {
        std::fprintf(stderr, "tp_bench_demo_frames: %s\n",
                     error.empty() ? "cannot read the script" : error.c_str());
        return 2;
    }
    eng::setLogLevel(eng::LogLevel::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tp_demo_frames_" + std::to_string(::getpid()));
    host::DesktopJavaPart javaPart;
    host::JavaPartSetup   setup;
    setup.dataFolder = folder.string();
    setup.deviceKey = "000102030405060708090A0B0C0D0E0F";
    if (!javaPart.start(setup, error)) return 1;

    eng::PlatformOptions platform;
    platform.headless = true;
    platform.assetRoot = TP_ASSET_ROOT;
    platform.settingsPath = (folder / "settings.xml").string();
    platform.wallClockStart = argc > 2 ? std::atoll(argv[2]) : 1767225600;
    if (!eng::Platform::start(platform, error)) {
        std::fprintf(stderr, "tp_bench_demo_frames: %s\n", error.c_str());
        return 1;
    }
    eng::TextureCache::shared().addImagesUnder("Resource"); // as the page does
    eng_application_init(nullptr);
    host::ScriptPlayer  player(script, (folder / "shots").string(),
                               [&javaPart](const host::Step& step) { javaPart.deliver(step); });
    std::vector<double> ms;
    auto                started = std::chrono::steady_clock::now();
    eng::LoopOptions    loop;
    loop.maxFrames = script.quitFrame >= 0 ? script.quitFrame + 1 : 600;
    loop.beforeFrame = [&](int64_t frame) {
        const bool go = player.beforeFrame(frame);
        started = std::chrono::steady_clock::now();
        return go;
    };
    loop.afterFrame = [&](int64_t) {
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    };
    eng::MainLoop::run(*eng::Application::shared(), loop);
    eng::Platform::stop();
    javaPart.stop();
    std::filesystem::remove_all(folder);
    std::printf("{\"ms\":[");
    for (size_t i = 0; i < ms.size(); ++i)
        std::printf("%s%.4f", i ? "," : "", ms[i]);
    std::printf("]}\n");
    return 0;
}
