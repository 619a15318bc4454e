// The main loop in a page. The browser owns the loop: MainLoop::run hands the frames to
// requestAnimationFrame (emscripten_set_main_loop, no blocking loop, no ASYNCIFY) and does not
// return; the caller's stack stays as it is, so what the host set up for the loop lives on.
//
// The page's script is the input border here (web/site/page.js): it maps the touches of each touch
// event (mouse as touch 0) through the letterbox and hands them over together, the back key, and
// the page's visibility, which is the app's background and foreground. SDL's own input handlers
// are switched off so nothing arrives twice.
//
// Time: frames come at the display's rate (60, 90, 120 Hz, or throttled); the game's timers keep
// their 1/60 s ticks through the scheduler's catch-up, as in the native loop. A page that comes
// back from the background starts counting afresh, so it never fast-forwards over the time it was
// hidden; one frame counts at most MAX_DELTA. A scripted run steps exactly one 1/60 s tick a
// frame, as the headless host does, so its throws come at the desktop's frames. Tests can drive
// the frames themselves with a fixed step instead (eng_page_frames), when the page asks for it
// before the start.
//
// The page's assets come in stages (the main menu's first): the pictures of a stage that arrives
// while the game runs are decoded a few a frame, so no screen stalls on them later, then the rest
// of what the game listed to prepare ahead (PrepareAhead: fonts, sheets) the same way, from the
// second frame on (the first of it before the first frame: the code it runs is compiled then);
// music that was asked for before its file came plays once it is there, and effects the browser
// decoded are played from their samples.

#include <SDL.h>
#include <emscripten.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"
#include "engine/scene/PrepareAhead.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {
const char* const TAG = "PageLoop";

constexpr double  MAX_DELTA = 0.25;       // seconds: a stalled page slows down rather than jumps
constexpr double  TICK = 1.0 / 60.0;      // a scripted run's frame
constexpr double  DECODE_BUDGET_MS = 3.0; // pictures decoded ahead in one frame, after the first
const char* const PICTURES = "Resource";

// The page's frame clock: the time between frames as measured, or the step a test gives.
// elapsed() is the sum of the deltas handed out, so the wall clock of a run (--clock) advances
// with the game's time and not while the page was in the background.
class PageClock final : public Clock {
public:
    double frameDelta(double animationInterval) override {
        double       delta = animationInterval;
        const double now = emscripten_get_now() / 1000.0;
        if (m_fNextDelta >= 0.0) {
            delta = m_fNextDelta;
            m_fNextDelta = -1.0;
        } else if (!m_bFirst) {
            delta = std::clamp(now - m_fLast, 0.0, MAX_DELTA);
        }
        m_bFirst = false;
        m_fLast = now;
        m_fElapsed += delta;
        return delta;
    }
    double elapsed() const override { return m_fElapsed; }
    void   setNextDelta(double seconds) { m_fNextDelta = seconds; }
    void   restart() { m_bFirst = true; } // the next frame counts one interval

private:
    double m_fElapsed = 0.0;
    double m_fLast = 0.0;
    double m_fNextDelta = -1.0;
    bool   m_bFirst = true;
};

struct ActiveTouch {
    Point start;
    Point previous;
};

struct PageLoop {
    PageLoop(Application& application, const LoopOptions& loopOptions)
        : app(application), options(loopOptions) {}
    Application&               app;
    LoopOptions                options;
    PageClock                  clock;
    int64_t                    frames = 0;
    bool                       manual = false;     // frames only through eng_page_frames
    bool                       ticks = false;      // one 1/60 s tick a frame (a scripted run)
    bool                       background = false; // the page is hidden
    bool                       ended = false;
    double                     lastFrameMs = 0.0; // the last frame's cost, for the benchmark
    std::map<int, ActiveTouch> touches;           // page touch id -> where it began and was last
    std::deque<std::string>    toDecode;          // pictures of a stage that arrived, not yet decoded
};

PageLoop* s_pLoop = nullptr; // lives until the page goes

void finish(PageLoop& loop) {
    if (loop.ended) {
        return;
    }
    loop.ended = true;
    if (!loop.manual) {
        emscripten_cancel_main_loop();
    }
    Director::shared().finish(); // a call from the page's Java part is refused from now on
    Settings::shared().flush();  // a save that failed gets a last try
    ENG_LOGI(TAG, "the app ended after %lld frames", (long long)loop.frames);
    Director::shared().reset();
    EM_ASM({
        if (Module["onAppEnded"]) Module["onAppEnded"]();
    });
}

// The view follows the canvas's backing store, which the page resizes with the letterbox.
void followOutputSize() {
    SdlRenderer* renderer = platformSdlRenderer();
    if (!renderer) {
        return;
    }
    renderer->refreshOutputSize();
    const Size size{float(renderer->outputWidth()), float(renderer->outputHeight())};
    if (size.width != View::shared().frameSize().width || size.height != View::shared().frameSize().height) {
        View::shared().setFrameSize(size);
    }
}

// Decodes pictures waiting since their stage arrived: at least one, then while the budget lasts.
// With none waiting, the game's other work ahead (fonts, sheets) the same way.
void decodeAhead(PageLoop& loop, double budgetMs) {
    const double started = emscripten_get_now();
    while (!loop.toDecode.empty()) {
        TextureCache::shared().addImage(loop.toDecode.front());
        loop.toDecode.pop_front();
        if (emscripten_get_now() - started >= budgetMs) {
            return;
        }
    }
    while (PrepareAhead::shared().next()) {
        if (emscripten_get_now() - started >= budgetMs) {
            return;
        }
    }
}

void runOne(PageLoop& loop) {
    if (loop.ended) {
        return;
    }
    const double started = emscripten_get_now(); // what the page's frame costs, work ahead included
    // The first frame has enough to do: the work ahead waits for the next.
    if (loop.frames > 0) {
        decodeAhead(loop, DECODE_BUDGET_MS);
    }
    if (loop.options.maxFrames >= 0 && loop.frames >= loop.options.maxFrames) {
        finish(loop);
        return;
    }
    // SDL's input is off; what it still queues (window events) is of no use here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    followOutputSize();
    if (loop.options.beforeFrame && !loop.options.beforeFrame(loop.frames)) {
        finish(loop);
        return;
    }
    Director& director = Director::shared();
    if (loop.ticks) {
        loop.clock.setNextDelta(TICK);
    }
    director.runFrame(frameClock().frameDelta(director.animationInterval()));
    if (loop.options.afterFrame) {
        loop.options.afterFrame(loop.frames);
    }
    // The frame was drawn into the picture; the canvas shows it now (the browser paces us).
    if (SdlRenderer* renderer = platformSdlRenderer(); renderer && renderer->isWindow()) {
        renderer->present();
    }
    loop.lastFrameMs = emscripten_get_now() - started;
    if (++loop.frames == 1) {
        EM_ASM({
            if (Module["onFirstFrame"]) Module["onFirstFrame"]();
        });
    }
    if (director.hasEnded()) {
        finish(loop);
    }
}

void onAnimationFrame(void* loop) {
    PageLoop& page = *static_cast<PageLoop*>(loop);
    if (!page.background) {
        runOne(page);
    }
}

// The first frame draws through code and shaders that run for the first time, which the browser
// compiles then: once before it, a picture that shows nothing (the first frame clears it).
void warmDrawing() {
    SdlRenderer* renderer = platformSdlRenderer();
    if (!renderer || !renderer->isWindow()) {
        return;
    }
    SDL_Surface* clear = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32); // zeroed
    if (!clear) {
        return;
    }
    Texture* texture = renderer->textureFromSurface(clear);
    SDL_FreeSurface(clear);
    if (!texture) {
        return;
    }
    renderer->beginFrame({0, 0, 0, 255});
    Quad quad;
    quad.texture = texture;
    quad.source = {0.0f, 0.0f, 2.0f, 2.0f};
    quad.size = {2.0f, 2.0f};
    quad.opacity = 1;
    renderer->drawQuad(quad);
    SDL_RenderFlush(renderer->sdlRenderer());
    texture->release();
}

// The first save replaces its file through code that never ran before: once ahead, a scratch file
// in the page's own memory (never kept in the browser's storage), written over and removed.
void warmSaving() {
    const std::string  folder = "/tmp/tumblepaw-ahead";
    const std::string  file = folder + "/scratch.xml";
    FileReplacer       replacer;
    std::string        reason;
    const ReplaceRules rules{ReplaceRules::Place::Replace, 0600, true, 0700, false};
    if (replacer.replace(file, "<map />\n", rules, reason)) {
        replacer.replace(file, "<map></map>\n", rules, reason);
    }
    replacer.close();
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

// Input from SDL would arrive beside the page's own (and SDL would keep it queued).
void silenceSdlInput() {
    for (Uint32 type :
         {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
          SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTINPUT}) {
        SDL_EventState(type, SDL_IGNORE);
    }
}
} // namespace

bool MainLoop::drawsThroughPicture() {
    return false;
}

int64_t MainLoop::run(Application& application, const LoopOptions& options) {
    Director& director = Director::shared();
    director.becomeMainThread();
    if (!application.applicationDidFinishLaunching()) {
        ENG_LOGE("MainLoop", "the application did not finish launching");
        director.finish();
        director.reset();
        return 0;
    }
    silenceSdlInput();
    s_pLoop = new PageLoop(application, options);
    s_pLoop->manual = EM_ASM_INT({ return Module["manualFrames"] ? 1 : 0; }) != 0;
    s_pLoop->ticks = EM_ASM_INT({ return Module["fixedTicks"] ? 1 : 0; }) != 0;
    setFrameClock(&s_pLoop->clock);
    // The first of the work ahead runs the code it needs for the first time (the fonts' above
    // all), which the browser compiles then: before the first frame rather than in a frame.
    decodeAhead(*s_pLoop, DECODE_BUDGET_MS); // nothing to decode yet: the work ahead
    warmDrawing();
    warmSaving();
    EM_ASM({
        if (Module["onLoopStarted"]) Module["onLoopStarted"]();
    });
    if (s_pLoop->manual) {
        emscripten_exit_with_live_runtime(); // the test steps the frames
    }
    emscripten_set_main_loop_arg(onAnimationFrame, s_pLoop, 0, 1); // does not return
    return 0;
}

} // namespace eng

// [the page's input and lifecycle] -------------------------------------------------------------

using eng::s_pLoop;

// One touch event: `count` touches, ids[i] and their places xy[2i], xy[2i+1] as fractions of the
// canvas (0..1 on it, origin top left; beyond it on the bars around). Phase 0 began, 1 moved,
// 2 ended, 3 cancelled.
extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_touches(int phase, int count, const int* ids, const float* xy) {
    if (!s_pLoop || s_pLoop->ended || count <= 0 || phase < 0 || phase > 3 || !ids || !xy) {
        return;
    }
    eng::SdlRenderer* renderer = eng::platformSdlRenderer();
    if (!renderer) {
        return;
    }
    const auto     touchPhase = static_cast<eng::TouchPhase>(phase);
    eng::TouchList list;
    const float    width = float(renderer->outputWidth()), height = float(renderer->outputHeight());
    const auto     within = [](float fraction) {
        return std::clamp(std::isfinite(fraction) ? fraction : 0.0f, -eng::TOUCH_REACH,
                          1.0f + eng::TOUCH_REACH);
    };
    for (int i = 0; i < count; ++i) {
        const eng::Point location{within(xy[2 * i]) * width, within(xy[2 * i + 1]) * height};
        auto             it = s_pLoop->touches.find(ids[i]);
        if (touchPhase == eng::TouchPhase::Began) {
            it = s_pLoop->touches.insert_or_assign(ids[i], eng::ActiveTouch{location, location}).first;
        } else if (it == s_pLoop->touches.end()) {
            continue; // a move or an end of a touch that began elsewhere
        }
        eng::Touch touch;
        touch.id = ids[i];
        touch.location = location;
        touch.previous = it->second.previous;
        touch.start = it->second.start;
        it->second.previous = location;
        if (touchPhase == eng::TouchPhase::Ended || touchPhase == eng::TouchPhase::Cancelled) {
            s_pLoop->touches.erase(it);
        }
        list.push_back(touch);
    }
    eng::Director::shared().queueTouches(touchPhase, list);
}

extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_back_key() {
    if (s_pLoop && !s_pLoop->ended) {
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
    }
}

// The page was hidden (1) or shown again (0): the app's background and foreground.
extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_visibility(int hidden) {
    if (!s_pLoop || s_pLoop->ended || (hidden != 0) == s_pLoop->background) {
        return;
    }
    s_pLoop->background = hidden != 0;
    if (s_pLoop->background) {
        s_pLoop->app.applicationDidEnterBackground();
        s_pLoop->touches.clear(); // their ends will not come
    } else {
        s_pLoop->clock.restart();
        s_pLoop->app.applicationWillEnterForeground();
    }
}

// A test's frames: `count` frames of `seconds` each, at once. Only when the page asked for
// manual frames; returns the frames run (fewer once the app ends, or while hidden: none).
extern "C" EMSCRIPTEN_KEEPALIVE int eng_page_frames(int count, double seconds) {
    if (!s_pLoop || !s_pLoop->manual || s_pLoop->background || !(seconds > 0.0 && seconds <= 1.0)) {
        return 0;
    }
    int run = 0;
    for (; run < count && !s_pLoop->ended; ++run) {
        s_pLoop->clock.setNextDelta(seconds);
        runOne(*s_pLoop);
    }
    return run;
}

extern "C" EMSCRIPTEN_KEEPALIVE double eng_page_frame_count() {
    return s_pLoop ? double(s_pLoop->frames) : 0.0;
}

extern "C" EMSCRIPTEN_KEEPALIVE double eng_page_last_frame_ms() {
    return s_pLoop ? s_pLoop->lastFrameMs : 0.0;
}

// A stage of the assets is in the page's files now: its pictures are decoded ahead (all at once
// when the test steps the frames, so every run draws alike), and with the music (`music` 1), the
// music asked for before it came plays.
extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_assets_arrived(int music) {
    if (!s_pLoop || s_pLoop->ended) {
        return;
    }
    s_pLoop->toDecode.clear();
    for (std::string& file : eng::FileSystem::shared().filesUnder(eng::PICTURES, ".png")) {
        if (!eng::TextureCache::shared().find(file)) {
            s_pLoop->toDecode.push_back(std::move(file));
        }
    }
    if (s_pLoop->manual) {
        eng::decodeAhead(*s_pLoop, 1e9);
    }
    if (music) {
        eng::Audio::shared().replayBackgroundMusic();
    }
}

// An effect of an arrived stage (`file`, asset-relative), decoded by the browser: `frames` frames of
// `channels` interleaved samples at `rate` Hz. 1 when the game plays it from these from now on.
extern "C" EMSCRIPTEN_KEEPALIVE int eng_page_effect_decoded(const char* file, const float* samples,
                                                            int frames, int channels, int rate) {
    if (!s_pLoop || s_pLoop->ended || !file) {
        return 0;
    }
    return eng::Audio::shared().takeDecodedEffect(file, samples, frames, channels, rate) ? 1 : 0;
}

// Pictures of arrived stages not yet decoded: the page holds a tap's end until none are left.
extern "C" EMSCRIPTEN_KEEPALIVE int eng_page_pictures_pending() {
    return s_pLoop ? int(s_pLoop->toDecode.size()) : 0;
}

// The game's time so far: the sum of the frames' deltas (what the wall clock of --clock follows).
extern "C" EMSCRIPTEN_KEEPALIVE double eng_page_game_seconds() {
    return s_pLoop ? s_pLoop->clock.elapsed() : 0.0;
}
