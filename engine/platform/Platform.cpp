#include "engine/platform/Platform.h"

#include <cassert>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/ScreenPictures.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {
struct State {
    std::unique_ptr<SdlRenderer>  renderer;
    std::unique_ptr<VirtualClock> virtualClock;
    std::unique_ptr<FramePacer>   pacer; // a window's frame clock
    bool                          headless = false;
};
State& state() {
    static State* s_pState = new State();
    return *s_pState;
}

// A window lets go of the pictures no screen near the showing one needs, and the system should
// get that memory back: the C library would keep a large block it freed for later ones (its
// threshold for giving blocks their own pages follows the largest freed), so the process would
// hold on to its largest set of pictures for good. With the threshold fixed, every picture's
// pixels have pages of their own, returned as the picture goes.
void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    constexpr int LARGE = 128 * 1024; // bytes: a 180 x 180 picture
    mallopt(M_MMAP_THRESHOLD, LARGE);
#endif
}
} // namespace

// Borrowed pointer: null before start(), and dead after stop().
SdlRenderer* platformSdlRenderer() {
    return state().renderer.get();
}

FramePacer* platformFramePacer() {
    return state().pacer.get();
}

bool Platform::start(const PlatformOptions& options, std::string& error) {
    if (isStarted()) {
        stop();
    }
    State& s = state();
    if (options.headless) {
        s.renderer = SdlRenderer::createOffscreen(options.width, options.height, error);
    } else {
        keepLargeBlocksApart();
        WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.fitToScreen = options.fitToScreen;
        window.fullscreen = options.fullscreen;
        window.title = options.windowTitle;
        window.className = options.windowClass;
        window.throughPicture = MainLoop::drawsThroughPicture();
        s.renderer = SdlRenderer::createWindow(window, error);
    }
    if (!s.renderer) {
        return false;
    }
    s.headless = options.headless;

    View::shared().setFrameSize({float(s.renderer->outputWidth()), float(s.renderer->outputHeight())});
    Director::shared().setRenderer(s.renderer.get());
    Director::shared().setView(&View::shared());

    if (options.headless) {
        s.virtualClock = std::make_unique<VirtualClock>();
        setFrameClock(s.virtualClock.get());
    } else {
        s.pacer = std::make_unique<FramePacer>();
        setFrameClock(s.pacer.get());
    }
    if (options.wallClockStart) {
        setWallClockStart(*options.wallClockStart);
    } else {
        clearWallClockStart();
    }

    // Headless runs stay silent unless a driver was asked for (e.g. the disk driver in tests).
    const bool silent = options.silentAudio || (options.headless && !std::getenv("SDL_AUDIODRIVER"));
    Audio::shared().setBackend(silent || options.headless ? makeAudioBackend(silent)
                                                          : makeOpeningAudioBackend());

    FileSystem::shared().setAssetRoot(options.assetRoot.empty() ? FileSystem::findDefaultAssetRoot(nullptr)
                                                                : options.assetRoot);
    if (!options.headless && !options.windowIcon.empty()) {
        s.renderer->setIcon(FileSystem::shared().fullPath(options.windowIcon));
    }
    if (!options.settingsPath.empty()) {
        Settings::shared().open(options.settingsPath);
    }
    ENG_LOGD("Platform", "%s %dx%d, audio %s, assets \"%s\"", options.headless ? "offscreen" : "window",
             s.renderer->outputWidth(), s.renderer->outputHeight(), Audio::shared().backend().name(),
             FileSystem::shared().assetRoot().c_str());
    return true;
}

void Platform::stop() {
    State& s = state();
    if (!s.renderer) {
        return;
    }
    // Cached pictures belong to this renderer, as does what it decodes ahead.
    ScreenPictures::shared().setPlanning(false);
    SpriteFrameCache::shared().removeAll();
    TextureCache::shared().removeAll();
    if (Director::shared().renderer() == s.renderer.get()) {
        Director::shared().setRenderer(nullptr);
    }
    s.renderer.reset();
    Audio::shared().setBackend(makeSilentAudioBackend());
    setFrameClock(nullptr);
    clearWallClockStart();
    s.virtualClock.reset();
    s.pacer.reset();
    s.headless = false;
}

bool Platform::isStarted() {
    return state().renderer != nullptr;
}

// Call only while started; the reference ends with stop().
Renderer& Platform::renderer() {
    assert(state().renderer && "Platform::start() has not run");
    return *state().renderer;
}

// Also false when nothing is started.
bool Platform::isHeadless() {
    return state().headless;
}

VirtualClock* Platform::virtualClock() {
    return state().virtualClock.get();
}

} // namespace eng
