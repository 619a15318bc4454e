// tumblepaw: the desktop host. Parses the command line and the script first (a bad flag or line
// exits with status 2 before anything is written), starts the platform, hands over to the game.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "core/DeviceKey.h"
#include "core/SaveReport.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Application.h"
#include "host/JavaPartStandIn.h"
#include "host/NativeCalls.h"
#include "host/Options.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"

namespace {

constexpr int64_t HEADLESS_FRAMES = 600; // 10 s at 60 frames a second

int usageError(const std::string& message) {
    std::fprintf(stderr, "tumblepaw: %s\n", message.c_str());
    return 2;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    host::Options options;
    std::string   error;
    switch (host::parseOptions(argc, argv, options, error)) {
    case host::ParseResult::Help:
        std::fputs(host::helpText(), stdout);
        return 0;
    case host::ParseResult::Version:
        std::fputs(host::versionText(), stdout);
        return 0;
    case host::ParseResult::Error:
        return usageError(error);
    case host::ParseResult::Run:
        break;
    }

    host::Script script;
    if (!options.scriptPath.empty()) {
        std::string text;
        if (!readFile(options.scriptPath, text)) {
            return usageError("--script: cannot read '" + options.scriptPath + "'");
        }
        if (!host::parseScript(text, options.scriptPath, options.headless, script, error)) {
            return usageError(error);
        }
    }

    // The device key: the flag, else the environment. A bad key is named, never shown.
    std::optional<std::string> deviceKey = options.deviceKey;
    const char*                keySource = "--device-key";
    if (!deviceKey) {
        if (const char* fromEnvironment = std::getenv("TUMBLEPAW_DEVICE_KEY")) {
            deviceKey = std::string(fromEnvironment);
            keySource = "TUMBLEPAW_DEVICE_KEY";
        }
    }
    if (deviceKey && !isValidDeviceKeyText(*deviceKey)) {
        return usageError(std::string(keySource) + " must be 32 hexadecimal digits");
    }

    eng::setLogLevel(options.logLevel.value_or(options.headless || options.printSave ? eng::LogLevel::Warn
                                                                                     : eng::LogLevel::Info));
    if (deviceKey) {
        setFallbackDeviceKey(*deviceKey);
    }

    if (options.printSave) {
        // Read-only: an unreadable file is reported and left where it is, and no platform starts.
        eng::Settings::shared().openReadOnly(options.settingsPath.empty() ? eng::Settings::defaultPath()
                                                                          : options.settingsPath);
        std::printf("%s\n", saveReportJson().c_str());
        return 0;
    }

    // Without a JVM the host answers the Java part's static methods itself, at the bridge.
    host::JavaPartStandIn standIn;
    if (!options.eventsPath.empty() && !standIn.openJournal(options.eventsPath)) {
        std::fprintf(stderr, "tumblepaw: --events: cannot open '%s': %s\n", options.eventsPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    eng::java::setStandIn(&standIn);

    eng::PlatformOptions platform;
    platform.headless = options.headless;
    platform.windowTitle = "Tumblepaw";
    platform.assetRoot = options.assetsDir;
    platform.settingsPath = options.settingsPath;
    platform.wallClockStart = options.clockStart;
    if (!eng::Platform::start(platform, error)) {
        std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
        return 1;
    }

    GameApp::setStartLevel(options.level);

    eng_application_init(nullptr);
    eng::Application* application = eng::Application::shared();
    if (!application) {
        std::fprintf(stderr, "tumblepaw: the game created no application\n");
        eng::Platform::stop();
        return 1;
    }

    host::ScriptPlayer player(script, options.shotsDir, host::DeliverToNatives);
    eng::LoopOptions   loop;
    loop.maxFrames = options.frames;
    if (loop.maxFrames < 0 && options.headless && script.quitFrame < 0) {
        loop.maxFrames = HEADLESS_FRAMES;
    }
    loop.beforeFrame = [&player](int64_t frame) { return player.beforeFrame(frame); };
    loop.afterFrame = [&player](int64_t frame) { player.afterFrame(frame); };
    const int64_t frames = eng::MainLoop::run(*application, loop);
    eng::Settings::shared().flush(); // a save that failed gets a last try as the app ends
    ENG_LOGI("host", "%lld frames, %d screenshots", (long long)frames, player.shotsWritten());
    eng::Platform::stop();
    eng::java::setStandIn(nullptr);

    if (player.failed()) {
        std::fprintf(stderr, "tumblepaw: %s\n", player.error().c_str());
        return 1;
    }
    return 0;
}
