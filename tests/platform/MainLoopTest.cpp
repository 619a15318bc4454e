// The main loop on the headless platform: launch, frame hooks, input delivered at the start of
// its frame, the virtual clock's one interval per frame and a slow frame's catch-up ticks; and in
// a window (SDL's dummy driver), the keys it hands to the host.

#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MainLoop.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using platformtest::FRAME;

// A layer with a 1/60 s timer that counts its ticks and notes the count at each touch.
class TickLayer : public eng::Layer {
public:
    static TickLayer* create() { return eng::createZeroed<TickLayer>(); }
    bool              init() override {
        if (!Layer::init()) {
                         return false;
        }
        setTouchEnabled(true);
        schedule(&TickLayer::tick, float(FRAME));
        return true;
    }
    void tick(float) { ++m_nTicks; }
    void onTouchesBegan(const eng::TouchList& touches) override {
        m_aTouchTicks.push_back(m_nTicks);
        m_ptTouch = eng::Director::shared().convertToDesign(touches[0].location);
        m_sPhases += 'b';
    }
    void onTouchesEnded(const eng::TouchList&) override { m_sPhases += 'e'; }
    void onTouchesCancelled(const eng::TouchList&) override { m_sPhases += 'c'; }

    int              m_nTicks = 0;
    std::vector<int> m_aTouchTicks;
    std::string      m_sPhases; // b began, e ended, c cancelled, in order
    eng::Point       m_ptTouch;
};

class TestApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        ++m_nLaunches;
        eng::Scene* scene = eng::Scene::create();
        m_pLayer = TickLayer::create();
        scene->addChild(m_pLayer);
        eng::Director::shared().runWithScene(scene);
        return m_bLaunchOk;
    }
    void applicationDidEnterBackground() override { eng::Director::shared().stopAnimation(); }
    void applicationWillEnterForeground() override { eng::Director::shared().startAnimation(); }

    int        m_nLaunches = 0;
    bool       m_bLaunchOk = true;
    TickLayer* m_pLayer = nullptr; // owned by the scene
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override { platformtest::startHeadless(); }

    // Runs `frames` frames with the given (frame -> delta) overrides and returns the ticks seen
    // after each frame.
    std::vector<int> ticksPerFrame(int frames, std::vector<std::pair<int, double>> slow = {}) {
        TestApp          app;
        std::vector<int> ticks;
        eng::LoopOptions options;
        options.maxFrames = frames;
        options.beforeFrame = [&](int64_t frame) {
            for (auto [at, delta] : slow) {
                if (at == frame) {
                    eng::Platform::virtualClock()->setNextDelta(delta);
                }
            }
            return true;
        };
        options.afterFrame = [&](int64_t) { ticks.push_back(app.m_pLayer->m_nTicks); };
        EXPECT_EQ(eng::MainLoop::run(app, options), frames);
        EXPECT_EQ(app.m_nLaunches, 1);
        return ticks;
    }
};

TEST_F(MainLoopTest, EveryFrameAdvancesOneIntervalAndASlowFrameCatchesUp) {
    const std::vector<int> steady = ticksPerFrame(20);
    ASSERT_EQ(steady.size(), 20u);
    for (size_t i = 1; i < steady.size(); ++i) {
        EXPECT_EQ(steady[i] - steady[i - 1], 1) << "frame " << i;
    }
    // 0.1 s is six intervals: frame 5 ticks six times, the others once.
    struct Slow {
        double delta;
        int    ticks;
    } slows[] = {{0.1, 6}, {0.05, 3}, {1.0 / 60.0, 1}, {0.0, 0}, {0.025, 1}};
    for (const Slow& slow : slows) {
        SCOPED_TRACE(slow.delta);
        const std::vector<int> ticks = ticksPerFrame(10, {{5, slow.delta}});
        EXPECT_EQ(ticks[5] - ticks[4], slow.ticks);
        EXPECT_EQ(ticks[4] - ticks[3], 1);
    }
    // The half interval left over by 0.025 s (1.5 intervals) is kept, not dropped or rounded up:
    // frames 5 to 7 add 3.5 intervals, so three ticks.
    const std::vector<int> ticks = ticksPerFrame(10, {{5, 0.025}});
    EXPECT_EQ(ticks[7] - ticks[4], 3);
}

TEST_F(MainLoopTest, HooksFrameByFrameAndStops) {
    TestApp          app;
    std::vector<int> order;
    eng::LoopOptions options;
    options.beforeFrame = [&](int64_t frame) {
        order.push_back(int(frame) * 10);
        if (frame == 3) {
            // Input of frame 3 is delivered at its start, before its timers advance.
            eng::Touch touch;
            touch.location = eng::View::shared().designToView({120, 200});
            touch.previous = touch.start = touch.location;
            eng::Director::shared().queueTouches(eng::TouchPhase::Began, {touch});
        }
        return frame < 7;
    };
    options.afterFrame = [&](int64_t frame) { order.push_back(int(frame) * 10 + 1); };
    EXPECT_EQ(eng::MainLoop::run(app, options), 7);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 61, 70}));
    EXPECT_EQ(eng::Director::shared().runningScene(), nullptr) << "the loop resets the director at the end";
}

TEST_F(MainLoopTest, InputArrivesBeforeTheTimersOfItsFrame) {
    TestApp          app;
    std::vector<int> touchTicks;
    eng::Point       touched;
    eng::LoopOptions options;
    options.maxFrames = 6;
    options.beforeFrame = [&](int64_t frame) {
        if (frame == 3) {
            eng::Touch touch;
            touch.location = eng::View::shared().designToView({120, 200});
            touch.previous = touch.start = touch.location;
            eng::Director::shared().queueTouches(eng::TouchPhase::Began, {touch});
        }
        return true;
    };
    options.afterFrame = [&](int64_t frame) {
        if (frame == 3) {
            touchTicks = app.m_pLayer->m_aTouchTicks;
            touched = app.m_pLayer->m_ptTouch;
        }
    };
    eng::MainLoop::run(app, options);
    // Frames 0, 1 and 2 ticked three times; frame 3's tick comes after the touch.
    EXPECT_EQ(touchTicks, std::vector<int>{3});
    EXPECT_NEAR(touched.x, 120.0f, 0.01f);
    EXPECT_NEAR(touched.y, 200.0f, 0.01f);
}

TEST_F(MainLoopTest, TheLoopEndsWithTheDirectorOrAFailedLaunch) {
    {
        TestApp          app;
        eng::LoopOptions options;
        options.afterFrame = [](int64_t frame) {
            if (frame == 4) {
                eng::Director::shared().end();
            }
        };
        EXPECT_EQ(eng::MainLoop::run(app, options), 5);
    }
    {
        TestApp app;
        app.m_bLaunchOk = false;
        eng::LoopOptions options;
        options.maxFrames = 10;
        EXPECT_EQ(eng::MainLoop::run(app, options), 0);
    }
}

TEST_F(MainLoopTest, TheWallClockCanBePinnedToTheFrameClock) {
    eng::VirtualClock clock;
    EXPECT_EQ(clock.frameDelta(0.02), 0.02);
    clock.setNextDelta(0.5);
    EXPECT_EQ(clock.frameDelta(0.02), 0.5);
    EXPECT_EQ(clock.frameDelta(0.02), 0.02) << "an override lasts one frame";
    EXPECT_DOUBLE_EQ(clock.elapsed(), 0.54);

    eng::setFrameClock(&clock);
    eng::setWallClockStart(1'700'000'000);
    EXPECT_EQ(eng::wallTime(), 1'700'000'000);
    clock.setNextDelta(1.47);
    clock.frameDelta(0.02);
    EXPECT_EQ(eng::wallTime(), 1'700'000'002) << "epoch + whole seconds elapsed (2.01 s)";
    // The range the wall clock needs, and no overflow past it (the sanitizers watch this too).
    const struct {
        int64_t start;
        double  elapsed; // seconds on the frame clock
        int64_t wall;
    } RANGE[] = {
        {eng::MAX_WALL_CLOCK_START, 2.5, eng::MAX_WALL_CLOCK_START + 2},
        {INT64_MAX, 0.0, eng::MAX_WALL_CLOCK_START},
        {-5, 0.0, 0},
        {0, 1e300, int64_t(1) << 52},
        {eng::MAX_WALL_CLOCK_START, std::numeric_limits<double>::infinity(),
         eng::MAX_WALL_CLOCK_START + (int64_t(1) << 52)},
    };
    for (const auto& r : RANGE) {
        SCOPED_TRACE(r.start);
        eng::VirtualClock far;
        eng::setFrameClock(&far);
        far.setNextDelta(r.elapsed);
        far.frameDelta(0.02);
        eng::setWallClockStart(r.start);
        EXPECT_EQ(eng::wallTime(), r.wall);
    }
    eng::clearWallClockStart();
    EXPECT_GT(eng::wallTime(), 1'600'000'000);
    platformtest::startHeadless(); // the platform's own clock again
}

// Keys the engine does not use reach the host by name, converted at the border; the back key
// stays the game's and keys without a name go nowhere.
TEST_F(MainLoopTest, AWindowHandsTheKeysItDoesNotUseToTheHost) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    eng::PlatformOptions window;
    window.silentAudio = true;
    window.assetRoot = TP_ASSET_ROOT;
    std::string error;
    ASSERT_TRUE(eng::Platform::start(window, error)) << error;
    TestApp          app;
    std::string      keys;
    eng::LoopOptions options;
    options.maxFrames = 3;
    options.hostKey = [&keys](char key) { keys += key; };
    options.beforeFrame = [](int64_t frame) {
        if (frame != 0) return true;
        const SDL_Scancode pressed[] = {SDL_SCANCODE_1, SDL_SCANCODE_G,    SDL_SCANCODE_KP_5,
                                        SDL_SCANCODE_0, SDL_SCANCODE_F1,   SDL_SCANCODE_ESCAPE,
                                        SDL_SCANCODE_Z, SDL_SCANCODE_SPACE};
        for (SDL_Scancode code : pressed) {
            SDL_Event event{};
            event.type = SDL_KEYUP;
            event.key.keysym.scancode = code;
            SDL_PushEvent(&event);
        }
        return true;
    };
    EXPECT_EQ(eng::MainLoop::run(app, options), 3);
    EXPECT_EQ(keys, "1g50z");
    unsetenv("SDL_VIDEODRIVER");
    platformtest::startHeadless();
}

// A finger and the mouse down when the window loses the focus: their ups go elsewhere, so both end
// as cancelled (delivered although the app is paused), and an up arriving later is ignored.
TEST_F(MainLoopTest, TouchesDownWhenTheWindowLosesTheFocusAreCancelled) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    eng::PlatformOptions window;
    window.silentAudio = true;
    window.assetRoot = TP_ASSET_ROOT;
    std::string error;
    ASSERT_TRUE(eng::Platform::start(window, error)) << error;
    TestApp          app;
    eng::LoopOptions options;
    options.maxFrames = 6;
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    options.beforeFrame = [&](int64_t frame) {
        SDL_Event event{};
        switch (frame) {
        case 0:
            event.type = SDL_FINGERDOWN;
            event.tfinger.fingerId = 7;
            event.tfinger.x = event.tfinger.y = 0.5f;
            push(event);
            event = {};
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.button = SDL_BUTTON_LEFT;
            push(event);
            break;
        case 1:
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            push(event);
            break;
        case 3:
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            push(event);
            event = {};
            event.type = SDL_FINGERUP;
            event.tfinger.fingerId = 7;
            push(event);
            break;
        default:
            break;
        }
        return true;
    };
    std::string phases;
    options.afterFrame = [&](int64_t) { phases = app.m_pLayer->m_sPhases; };
    EXPECT_EQ(eng::MainLoop::run(app, options), 6);
    EXPECT_EQ(phases, "bbcc");
    unsetenv("SDL_VIDEODRIVER");
    platformtest::startHeadless();
}

} // namespace
