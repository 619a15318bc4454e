#include "host/Host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/GameApp.h"
#include "core/DeviceKey.h"
#include "core/SaveReport.h"
#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ScreenPictures.h"
#include "engine/scene/TextureCache.h"
#include "host/EndingSignals.h"
#include "host/FolderLock.h"
#include "host/KeyMap.h"
#include "host/Monkey.h"
#include "host/Options.h"
#include "host/PacingReport.h"
#include "host/Recorder.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"
#include "host/ThrowFile.h"
#include "play/ThrowRecord.h"

namespace host {

namespace {

constexpr int64_t HEADLESS_FRAMES = 600;              // 10 s at 60 frames a second
constexpr int64_t MONKEY_CLOCK = 1'767'225'600;       // 2026-01-01, the wall clock of random play
const char* const WINDOW_ICON = "icon/tumblepaw.png"; // under the asset root
const char* const PICTURES = "Resource";              // every picture the screens draw
constexpr size_t  MAX_SCRIPT_BYTES = size_t(16) << 20;

int usageError(const std::string& message) {
    std::fprintf(stderr, "tumblepaw: %s\n", message.c_str());
    return 2;
}

int runError(const std::string& message) {
    std::fprintf(stderr, "tumblepaw: %s\n", message.c_str());
    return 1;
}

// The settings file when --settings is not given: in the folder the app handed over before the
// start (nativeSetDataFolder), else in the store's default folder.
std::string defaultSettingsPath(const std::string& appFolder) {
    return appFolder.empty() ? eng::Settings::defaultPath() : appFolder + "/settings.xml";
}

// The folder of the settings file: the per-install key lives beside it.
std::string dataFolder(const std::string& settingsPath) {
    return eng::folderOf(settingsPath);
}

// The folder of the file a save really writes (a settings file may be a link): its one owner
// holds the lock there, whichever folder's link led to it.
std::string writtenFolder(const std::string& settingsPath) {
    std::string target, ignored;
    return eng::followLinks(settingsPath, target, ignored) ? eng::folderOf(target) : dataFolder(settingsPath);
}

// That folder as a person would name it, without the "../" a relative link leaves in it.
std::string shownFolder(const std::string& settingsPath) {
    std::string folder = writtenFolder(settingsPath);
    if (folder == dataFolder(settingsPath)) return folder;
    std::error_code             failed;
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, failed);
    return failed ? folder : real.string();
}

// Stops the Java part on every way out once it has started.
struct StartedJavaPart {
    JavaPart& part;
    bool      stopped = false;

    void stop() {
        if (!stopped) part.stop();
        stopped = true;
    }
    ~StartedJavaPart() { stop(); }
};

// Random play without --settings gets a fresh store of its own, never the player's progress: a
// temporary folder (the install key goes there too), removed when the run ends. A signal ends the
// desktop host's run as usual (EndingSignals.h); the JVM ends its process itself on a signal, with
// the game's thread still in the run, so the folder is also removed as the process exits.
struct MonkeyStore {
    std::string folder;          // empty: none made, or removed
    bool        removed = false; // one was made and is gone

    bool make(std::string& error) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/tumblepaw-monkey-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error = "--monkey: cannot make a temporary folder for its store: " +
                    std::string(std::strerror(errno));
            return false;
        }
        folder = pattern;
        s_atExit = folder;
        static const bool registered = std::atexit([] { removeFolder(s_atExit); }) == 0;
        (void)registered;
        return true;
    }
    void remove() {
        if (folder.empty()) return;
        removeFolder(folder);
        s_atExit.clear();
        removed = true;
    }
    ~MonkeyStore() { remove(); }

private:
    static void removeFolder(std::string& path) {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        path.clear();
    }
    static inline std::string s_atExit; // the folder while it is there
};

// The end of a run: what went to standard output must have reached it (a reader that left fails
// the write, SIGPIPE being ignored), and a standard error that could not be written fails the run
// too, although it could not say so.
int finished(int status) {
    const bool flushed = std::fflush(stdout) == 0;
    const int  error = errno;
    if (!flushed || std::ferror(stdout)) {
        eng::writeErrorLine(std::string("tumblepaw: standard output: cannot write: ") +
                            (flushed ? "a write failed" : std::strerror(error)));
        if (status == 0) status = 1;
    }
    if (eng::standardErrorFailed() && status == 0) status = 1;
    return status;
}

// Every requested output that could not be written said so once, when it failed; any of them
// makes the run end with status 1. The Java part is asked after it has stopped (its journal closed).
bool anOutputFailed(JavaPart& javaPart, const ScriptPlayer& player) {
    return javaPart.outputFailed() || player.outputFailed();
}

} // namespace

int Run(int argc, const char* const* argv, JavaPart& javaPart, const std::string& codeFile,
        const RunObserver* observer) {
    Options     options;
    std::string error;
    switch (parseOptions(argc, argv, options, error)) {
    case ParseResult::Help:
        std::fputs(helpText(), stdout);
        return finished(0);
    case ParseResult::Version:
        std::fputs(versionText(), stdout);
        return finished(0);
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
    if (options.headless) {
        for (const auto& [given, flag] : {std::pair{options.fullscreen, "--fullscreen"},
                                          std::pair{options.windowWidth > 0, "--window-size"},
                                          std::pair{!options.recordPath.empty(), "--record"},
                                          std::pair{options.pacingReport, "--pacing-report"}}) {
            if (given) {
                return usageError(std::string(flag) + " needs a window (not --headless)");
            }
        }
    }
    if (!options.recordPath.empty() && (!options.scriptPath.empty() || options.monkeySeed)) {
        return usageError(
            "--record writes down a player's own session: give it without --script or --monkey");
    }
    if (!options.recordPath.empty() && !mayRecordOver(options.recordPath)) {
        return usageError("--record: '" + options.recordPath +
                          "' is there and is not a recording; give a new file (nothing was written)");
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

    MonkeyStore monkeyStore;
    if (options.monkeySeed && options.settingsPath.empty() && !options.printSave) {
        if (!monkeyStore.make(error)) {
            return runError(error);
        }
        options.settingsPath = monkeyStore.folder + "/settings.xml";
    }

    // One owner per data folder, taken before the key or the store is read: a second instance
    // would save over the first one's progress. --print-save only looks, so it needs none.
    const std::string appFolder = eng::takeAppDataFolder(); // from here on the game's files stay put
    const std::string settingsPath =
        options.settingsPath.empty() ? defaultSettingsPath(appFolder) : options.settingsPath;
    if (settingsPath.empty()) {
        return usageError("no home folder to keep the progress in: HOME and XDG_DATA_HOME are not set and "
                          "the password database gives none; give --settings PATH");
    }
    FolderLock  lock;
    std::string holdSaves; // why nothing of this session may be saved
    if (!options.printSave) {
        switch (lock.take(writtenFolder(settingsPath))) {
        case FolderLock::Result::Taken:
            break;
        case FolderLock::Result::Busy:
            return usageError("the data folder '" + shownFolder(settingsPath) +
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
    StartedJavaPart started{javaPart};

    if (options.printSave) {
        // Read-only: an unreadable file is reported and left where it is, and no platform starts.
        if (const std::string key = javaPart.unreadableInstallKey(); !key.empty()) {
            ENG_LOGW("host", "%s: the values saved under it do not show", key.c_str());
        }
        eng::Settings::shared().openReadOnly(settingsPath);
        std::printf("%s\n", saveReportJson().c_str());
        return finished(0);
    }

    ThrowFile throws; // before the platform: a file it cannot use ends the run before the game starts
    if (!options.throwsPath.empty() && !throws.open(options.throwsPath, NewThrowRun(javaPart), error)) {
        return runError(error);
    }

    eng::PlatformOptions platform;
    platform.headless = options.headless;
    platform.windowTitle = "tumblepaw";
    platform.windowClass = "tumblepaw";
    platform.windowIcon = WINDOW_ICON;
    platform.fullscreen = options.fullscreen;
    if (options.windowWidth > 0) {
        platform.width = options.windowWidth;
        platform.height = options.windowHeight;
        platform.fitToScreen = false;
    }
    platform.assetRoot = options.assetsDir;
    if (platform.assetRoot.empty() && !codeFile.empty()) {
        platform.assetRoot = eng::FileSystem::findAssetRootNear(codeFile);
    }
    platform.settingsPath.clear(); // opened below, once the key is known to read
    platform.wallClockStart = options.clockStart ? options.clockStart : script.clockStart;
    if (options.monkeySeed && !platform.wallClockStart) {
        platform.wallClockStart = MONKEY_CLOCK; // the winds too must repeat with the seed
    }
    // A recording pins the wall clock to the frame clock, so the replay draws the same winds.
    if (!options.recordPath.empty() && !platform.wallClockStart) {
        platform.wallClockStart = int64_t(std::time(nullptr));
    }
    if (!eng::Platform::start(platform, error)) {
        return runError(error);
    }
    // A player sees a screen stall while its pictures decode the first time it shows (30 to 50 ms
    // for a room). A window decodes those of the screens one step away from the showing one on a
    // thread, and lets go of the others; a page, without threads, decodes them all before the
    // first frame. Headless runs load them as they come: same pixels, and a test starts at once.
    if (!options.headless && !eng::ScreenPictures::shared().setPlanning(true)) {
        eng::TextureCache::shared().addImagesUnder(PICTURES);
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
    Recorder recorder;
    if (!options.recordPath.empty() &&
        !recorder.open(options.recordPath, *platform.wallClockStart, options.level, error)) {
        eng::Platform::stop();
        return runError(error);
    }

    GameApp::setStartLevel(options.level ? options.level : script.startLevel); // the flag wins

    eng_application_init(eng::java::currentEnv()); // this thread's JNIEnv* under a JVM, else null
    eng::Application* application = eng::Application::shared();
    if (!application) {
        eng::Platform::stop();
        return runError("the game created no application");
    }

    eng::Director::shared().setDrawOnlyWhenAsked(options.fast);
    const ScriptPlayer::JavaDelivery deliver = [&javaPart](const Step& step) { javaPart.deliver(step); };
    ScriptPlayer                     player(script, options.shotsDir, deliver);
    player.setActivityDelivery([&javaPart](const Step& step) { return javaPart.deliverActivity(step); });
    std::optional<Monkey> monkey;
    if (options.monkeySeed) {
        monkey.emplace(*options.monkeySeed, deliver);
    }
    std::optional<PacingReport> pacing;
    if (options.pacingReport) {
        pacing.emplace();
    }
    eng::LoopOptions loop;
    loop.maxFrames = options.frames;
    if (loop.maxFrames < 0 && ((options.headless && script.quitFrame < 0) || pacing)) {
        loop.maxFrames = HEADLESS_FRAMES;
    }
    int64_t nextFrame = 0; // the frame the window's events of this moment belong to
    // Every throw booked goes to the --throws file, a recording and a replay that checks them.
    struct SinkInstalled {
        bool installed = false;
        ~SinkInstalled() {
            if (installed) SetThrowRecordSink(nullptr);
        }
    } sinkInstalled;
    if (recorder.isOpen() || script.checked) {
        SetThrowRecordSink(
            [toFile = InstalledThrowRecordSink(), &recorder, &player, &nextFrame](const ThrowRecord& record) {
                if (toFile) toFile(record);
                const std::string row = ThrowRecordCsvRowBeforeRun(record);
                recorder.thrown(nextFrame, row);
                player.thrown(row);
            });
        sinkInstalled.installed = true;
    }
    loop.beforeFrame = [&player, &monkey, &pacing, observer](int64_t frame) {
        if (observer && observer->frameBegins) {
            observer->frameBegins(frame);
        }
        if (EndingSignal() != 0 || !player.beforeFrame(frame)) {
            return false;
        }
        if (monkey) {
            monkey->beforeFrame(frame);
        }
        if (pacing) {
            pacing->beforeFrame();
        }
        return true;
    };
    loop.afterFrame = [&player, &javaPart, &pacing, &nextFrame, observer](int64_t frame) {
        player.afterFrame(frame);
        javaPart.endFrame();
        if (pacing) {
            pacing->afterFrame(frame);
        }
        nextFrame = frame + 1;
        if (observer && observer->frameEnds) {
            observer->frameEnds(frame);
        }
    };
    // The Java part's keys only when asked for: a stray key must not hand out points.
    if (options.javaKeys) {
        loop.hostKey = [&javaPart, &recorder, &nextFrame](char key) {
            if (const std::optional<Step> step = KeyStep(key)) {
                recorder.java(nextFrame, *step);
                javaPart.deliver(*step);
            }
        };
    }
    if (recorder.isOpen()) {
        loop.oneTouchAtATime = true; // a script has one touch
        loop.windowInput = [&recorder](int64_t frame, const eng::WindowInput& input) {
            recorder.input(frame, input);
        };
        loop.frameDelta = [&recorder](int64_t frame, double delta) { recorder.delta(frame, delta); };
    }
    if (pacing || (observer && observer->presented)) {
        loop.presented = [&pacing, observer](int64_t frame) {
            if (pacing) {
                pacing->presented(frame);
            }
            if (observer && observer->presented) {
                observer->presented(frame);
            }
        };
    }
    const int64_t frames = eng::MainLoop::run(*application, loop);
    if (const int signal = EndingSignal()) {
        ENG_LOGI("host", "%s ended the game after frame %lld; what it booked is saved", strsignal(signal),
                 (long long)frames - 1);
    }
    eng::Settings::shared().flush(); // a save that failed gets a last try as the app ends
    ENG_LOGI("host", "%lld frames, %d screenshots", (long long)frames, player.shotsWritten());
    eng::Director::shared().setDrawOnlyWhenAsked(false);
    if (pacing) {
        const eng::FramePacer* pacer = eng::platformFramePacer();
        std::fputs(pacing->summary(pacer && pacer->pacedByDisplay()).c_str(), stdout);
    }
    eng::Platform::stop();
    started.stop();
    throws.close(); // a failure was said when it happened
    monkeyStore.remove();
    if (monkey) {
        std::printf("monkey: %lld frames, %lld inputs%s\n", (long long)frames, (long long)monkey->inputs(),
                    monkeyStore.removed ? ", on a fresh store in a temporary folder, now removed" : "");
    }
    if (!recorder.finish(frames, error)) {
        return runError(error);
    }
    // A session whose saves did not all reach the file (held, or a write that never caught up:
    // the store has said why) ends with 1, so a wrapper sees it, as does one whose journal,
    // screenshots or throw records could not be written.
    // So does a replay that went another way than its recording.
    const bool savesReachedFile = eng::Settings::shared().savesReachedFile();
    const bool failed =
        anOutputFailed(javaPart, player) || throws.failed() || !savesReachedFile || player.diverged();
    return finished(failed ? 1 : 0);
}

} // namespace host
