#include "host/Host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/GameApp.h"
#include "core/DeviceKey.h"
#include "core/SaveReport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "host/FolderLock.h"
#include "host/KeyMap.h"
#include "host/Monkey.h"
#include "host/Options.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"

namespace host {

namespace {

constexpr int64_t HEADLESS_FRAMES = 600;        // 10 s at 60 frames a second
constexpr int64_t MONKEY_CLOCK = 1'767'225'600; // 2026-01-01, the wall clock of random play
constexpr size_t  MAX_SCRIPT_BYTES = size_t(16) << 20;

int usageError(const std::string& message) {
    std::fprintf(stderr, "tumblepaw: %s\n", message.c_str());
    return 2;
}

int runError(const std::string& message) {
    std::fprintf(stderr, "tumblepaw: %s\n", message.c_str());
    return 1;
}

// The folder of the settings file: the per-install key lives beside it.
std::string dataFolder(const std::string& settingsPath) {
    const std::filesystem::path settings = settingsPath.empty() ? eng::Settings::defaultPath() : settingsPath;
    const std::string           folder = settings.parent_path().string();
    return folder.empty() ? "." : folder;
}

// Stops the Java part on every way out once it has started.
struct StartedJavaPart {
    JavaPart& part;
    ~StartedJavaPart() { part.stop(); }
};

} // namespace

int Run(int argc, const char* const* argv, JavaPart& javaPart, const std::string& codeFile) {
    Options     options;
    std::string error;
    switch (parseOptions(argc, argv, options, error)) {
    case ParseResult::Help:
        std::fputs(helpText(), stdout);
        return 0;
    case ParseResult::Version:
        std::fputs(versionText(), stdout);
        return 0;
    case ParseResult::Error:
        return usageError(error);
    case ParseResult::Run:
        break;
    }

    Script script;
    if (!options.scriptPath.empty()) {
        std::string text, reason = "No such file or directory";
        if (eng::readWholeFile(options.scriptPath, MAX_SCRIPT_BYTES, text, reason, eng::AlsoAccept::Pipes) !=
            eng::ReadFile::Read) {
            return usageError("--script: cannot read '" + options.scriptPath + "': " + reason);
        }
        if (!parseScript(text, options.scriptPath, options.headless, script, error)) {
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
    if (options.fast && !options.headless) {
        return usageError("--fast needs --headless (a window draws every frame)");
    }
    if (deviceKey && !isValidDeviceKeyText(*deviceKey)) {
        return usageError(std::string(keySource) + " must be 32 hexadecimal digits");
    }

    eng::setLogLevel(options.logLevel.value_or(options.headless || options.printSave ? eng::LogLevel::Warn
                                                                                     : eng::LogLevel::Info));
    // An override is the key in use and the fallback alike, so progress saved under it reads.
    if (deviceKey) {
        setFallbackDeviceKey(*deviceKey);
    }

    // One owner per data folder, taken before the key or the store is read: a second instance
    // would save over the first one's progress. --print-save only looks, so it needs none.
    const std::string settingsPath =
        options.settingsPath.empty() ? eng::Settings::defaultPath() : options.settingsPath;
    FolderLock  lock;
    std::string holdSaves; // why nothing of this session may be saved
    if (!options.printSave) {
        switch (lock.take(dataFolder(settingsPath))) {
        case FolderLock::Result::Taken:
            break;
        case FolderLock::Result::Busy:
            return usageError("the data folder '" + dataFolder(settingsPath) +
                              "' is in use by another instance of the game" +
                              (lock.holder() ? " (process " + std::to_string(lock.holder()) + ")" : "") +
                              ": quit that one first");
        case FolderLock::Result::Failed:
            holdSaves = lock.problem();
            break;
        }
    }

    JavaPartSetup setup;
    setup.dataFolder = dataFolder(settingsPath);
    setup.eventsPath = options.printSave ? "" : options.eventsPath;
    setup.deviceKey = deviceKey;
    setup.readOnly = options.printSave || !holdSaves.empty(); // no key is made without the lock
    setup.logLevel = eng::logLevel();
    if (!javaPart.start(setup, error)) {
        return runError(error);
    }
    const StartedJavaPart started{javaPart};

    if (options.printSave) {
        // Read-only: an unreadable file is reported and left where it is, and no platform starts.
        if (const std::string key = javaPart.unreadableInstallKey(); !key.empty()) {
            ENG_LOGW("host", "%s: the values saved under it do not show", key.c_str());
        }
        eng::Settings::shared().openReadOnly(settingsPath);
        std::printf("%s\n", saveReportJson().c_str());
        return 0;
    }

    eng::PlatformOptions platform;
    platform.headless = options.headless;
    platform.windowTitle = "Tumblepaw";
    platform.assetRoot = options.assetsDir;
    if (platform.assetRoot.empty() && !codeFile.empty()) {
        platform.assetRoot = eng::FileSystem::findAssetRootNear(codeFile);
    }
    platform.settingsPath.clear(); // opened below, once the key is known to read
    platform.wallClockStart = options.clockStart;
    if (options.monkeySeed && !platform.wallClockStart) {
        platform.wallClockStart = MONKEY_CLOCK; // the winds too must repeat with the seed
    }
    if (!eng::Platform::start(platform, error)) {
        return runError(error);
    }
    // Never save over what could not be read: a key file that is there but does not read leaves
    // the progress under it untouched for the next run, as does an unreadable settings file.
    if (holdSaves.empty()) {
        holdSaves = javaPart.unreadableInstallKey();
    }
    if (holdSaves.empty()) {
        eng::Settings::shared().open(settingsPath);
    } else {
        eng::Settings::shared().openHeld(settingsPath, holdSaves);
    }

    GameApp::setStartLevel(options.level);

    eng_application_init(eng::java::currentEnv()); // this thread's JNIEnv* under a JVM, else null
    eng::Application* application = eng::Application::shared();
    if (!application) {
        eng::Platform::stop();
        return runError("the game created no application");
    }

    eng::Director::shared().setDrawOnlyWhenAsked(options.fast);
    const ScriptPlayer::JavaDelivery deliver = [&javaPart](const Step& step) { javaPart.deliver(step); };
    ScriptPlayer                     player(script, options.shotsDir, deliver);
    std::optional<Monkey>            monkey;
    if (options.monkeySeed) {
        monkey.emplace(*options.monkeySeed, deliver);
    }
    eng::LoopOptions loop;
    loop.maxFrames = options.frames;
    if (loop.maxFrames < 0 && options.headless && script.quitFrame < 0) {
        loop.maxFrames = HEADLESS_FRAMES;
    }
    loop.beforeFrame = [&player, &monkey](int64_t frame) {
        if (!player.beforeFrame(frame)) {
            return false;
        }
        if (monkey) {
            monkey->beforeFrame(frame);
        }
        return true;
    };
    loop.afterFrame = [&player](int64_t frame) { player.afterFrame(frame); };
    loop.hostKey = [&javaPart](char key) {
        if (const std::optional<Step> step = KeyStep(key)) {
            javaPart.deliver(*step);
        }
    };
    const int64_t frames = eng::MainLoop::run(*application, loop);
    eng::Settings::shared().flush(); // a save that failed gets a last try as the app ends
    ENG_LOGI("host", "%lld frames, %d screenshots", (long long)frames, player.shotsWritten());
    eng::Director::shared().setDrawOnlyWhenAsked(false);
    if (monkey) {
        std::printf("monkey: %lld frames, %lld inputs\n", (long long)frames, (long long)monkey->inputs());
    }
    eng::Platform::stop();

    if (player.failed()) {
        return runError(player.error());
    }
    // A session whose saves did not all reach the file (held, or a write that never caught up:
    // the store has said why) ends with 1, so a wrapper sees it.
    return eng::Settings::shared().savesReachedFile() ? 0 : 1;
}

} // namespace host
