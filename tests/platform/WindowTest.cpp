// The window around the game: the letterbox and how window points map onto the picture, the
// frame pacer's rounding, deadlines and vsync check (values in, values out), and a window on
// SDL's dummy driver through the main loop: touches through the letterbox (a bar takes none, a
// drag that leaves the picture goes on at the finger's real place), focus loss that pauses nothing, a hidden
// window that is the background, a repaint asked for while paused, and a renderer that lost its
// device or a system short of memory, told to the game and to a recorder.

#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/MainLoop.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using platformtest::FRAME;

// The limiting side fills the window and the other follows the 480:800 shape. At 700 x 600 the
// height limits: 600 * 480 / 800 = 360 wide, and the 340 left over puts 170 on either side. At 360
// x 1100 the width limits: 600 tall, with 250 above and below.
TEST(Letterbox, TheLargestPictureOfItsShapeCentredInAnyWindow) {
    struct Case {
        int           w, h;
        eng::PixelBox box;
    } cases[] = {
        {480, 800, {0, 0, 480, 800}},    // its own size: no bars
        {700, 600, {170, 0, 360, 600}},  // wide: bars left and right
        {360, 1100, {0, 250, 360, 600}}, // tall: bars above and below
        {1920, 1080, {636, 0, 648, 1080}},
        {481, 800, {0, 0, 480, 800}}, // a pixel too wide: the odd one goes right
        {3, 5, {0, 0, 3, 5}},
        {1, 1, {0, 0, 1, 1}}, // never empty
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(eng::letterbox(c.w, c.h, 480, 800), c.box);
    }
}

TEST(Letterbox, WindowPointsMapOntoThePictureAndTheBarsTakeNone) {
    const eng::PixelBox box = eng::letterbox(700, 600, 480, 800); // 360 x 600 at x 170
    eng::Point          p;
    ASSERT_TRUE(eng::windowToPicture(box, 480, 800, {170, 0}, false, p));
    EXPECT_EQ(p, eng::Point(0, 0));
    ASSERT_TRUE(eng::windowToPicture(box, 480, 800, {350, 300}, false, p));
    EXPECT_EQ(p, eng::Point(240, 400)) << "the window's centre is the picture's";
    EXPECT_FALSE(eng::windowToPicture(box, 480, 800, {169, 300}, false, p)) << "the left bar";
    EXPECT_FALSE(eng::windowToPicture(box, 480, 800, {530, 300}, false, p)) << "the right bar";
    ASSERT_TRUE(eng::windowToPicture(box, 480, 800, {620, -30}, true, p)) << "beyond: its real place";
    EXPECT_EQ(p, eng::Point(600, -40));
    ASSERT_TRUE(eng::windowToPicture(box, 480, 800, {-1e9f, 1e9f}, true, p)) << "far beyond: within reach";
    EXPECT_EQ(p, eng::Point(-eng::TOUCH_REACH * 480, (1 + eng::TOUCH_REACH) * 800));
    EXPECT_FALSE(eng::windowToPicture({}, 480, 800, {0, 0}, true, p)) << "no picture, no point";
}

TEST(FramePacer, RealFrameTimesBecomeWholeIntervalsWithNothingLost) {
    // A steady 60 Hz whose frames start up to 3 ms off their grid either way: one tick every
    // frame, the difference carried.
    eng::TickRounder rounder;
    // These offsets cancel in pairs, so the carried difference peaks at 3 ms and returns to zero.
    // That stays below half an interval at 60 Hz, about 8.3 ms, so rounding has to give one tick.
    const double     jitter[] = {0.0, 0.0004, -0.0004, 0.002, -0.002, 0.003, -0.003, 0.0};
    for (int frame = 0; frame < 600; ++frame) {
        ASSERT_EQ(rounder.step(FRAME + jitter[frame % 8], FRAME), 1) << "frame " << frame;
    }
    // Frames of uneven length: the ticks add up to the time that passed.
    struct Case {
        const char* what;
        double      seconds;
        int64_t     ticks;
    } cases[] = {
        {"a frame of 1.4 intervals", 1.4 * FRAME, 1},  // 0.4 carried
        {"then one of 0.6: due once", 0.6 * FRAME, 1}, // carried 0.0
        {"a slow frame of 2.6", 2.6 * FRAME, 3},       // -0.4 carried
        {"then 1.4 evens out", 1.4 * FRAME, 1},        // 0.0
        {"an early frame still moves on", 0.1 * FRAME, 1},
        {"and the next pays it back", 1.9 * FRAME, 1},
        {"a stall of a minute: 10 s at most", 60.0, int64_t(10.0 / FRAME)},
        {"and nothing owed after it", FRAME, 1},
    };
    // One rounder runs through the whole table, so the order of the rows matters: each starts with
    // the remainder of the one before. The early frame of 0.1 still gives one tick and leaves
    // -0.9, which the following 1.9 brings back to exactly 1. The minute's stall must drop its
    // excess, or the last row would give more than one tick.
    eng::TickRounder one;
    for (const Case& c : cases) {
        EXPECT_EQ(one.step(c.seconds, FRAME), c.ticks) << c.what;
    }
    // The cap is cut down to whole ticks, not rounded, so that many intervals cannot add up to
    // more than 10 s.
    EXPECT_LE(double(int64_t(10.0 / FRAME)) * FRAME, 10.0) << "a replay's dt line takes at most 10 s";
}

TEST(FramePacer, DeadlinesKeepTheirGridAndSkipWhatWasMissed) {
    // Nanoseconds: a sixtieth of a second, rounded up to a whole number.
    constexpr int64_t I = 16'666'667;
    struct Case {
        const char* what;
        int64_t     now;
        int64_t     wake;
        int64_t     next;
    } cases[] = {
        {"early: wait for the deadline", 10 * I - 5'000'000, 10 * I, 11 * I},
        {"a little late: at once, the grid kept", 11 * I + 3'000'000, 11 * I, 12 * I},
        {"late by more than half: the next grid point", 12 * I + 12'000'000, 13 * I, 14 * I},
        {"three missed: the first ahead", 17 * I + 1, 18 * I, 19 * I},
    };
    eng::DeadlineGrid grid;
    grid.next = 10 * I;
    for (const Case& c : cases) {
        EXPECT_EQ(grid.wake(c.now, I), c.wake) << c.what;
        EXPECT_EQ(grid.next, c.next) << c.what;
    }
}

TEST(FramePacer, VsyncIsTrustedOnlyWhenPresentsKeepTheRefresh) {
    struct Case {
        const char* what;
        double      gapSeconds; // between presents
        double      period;     // the display's refresh
        bool        keeps;
    } cases[] = {
        {"a real 60 Hz display", 1.0 / 60.0, 1.0 / 60.0, true},
        {"a 59.94 Hz display", 1.0 / 59.94, 1.0 / 59.94, true},
        {"SDL's imitation: 16 ms timers", 0.016, 1.0 / 60.0, false},
        {"presents that do not wait at all", 0.002, 1.0 / 60.0, false},
        {"every other refresh: too slow to show each tick", 2.0 / 60.0, 1.0 / 60.0, false},
    };
    for (const Case& c : cases) {
        eng::VsyncCheck check;
        // Starting from Undecided means a check that never reaches a verdict fails its row,
        // whichever answer was expected.
        auto            verdict = eng::VsyncCheck::Verdict::Undecided;
        int64_t         at = 1'000'000'000;
        // The first presents load scenes: slow ones there do not count.
        for (int present = 0; present < 41; ++present) {
            // Five slow steps of 80 ms come first, then 36 at the case's own gap. If the slow ones
            // were counted, the displays that do keep their refresh could be turned down.
            at += present < 5 ? 80'000'000 : int64_t(c.gapSeconds * 1e9);
            verdict = check.add(at, c.period);
        }
        EXPECT_EQ(verdict, c.keeps ? eng::VsyncCheck::Verdict::Keeps : eng::VsyncCheck::Verdict::Fails)
            << c.what;
    }
}

// A layer that notes every touch it gets, in design units.
class TouchLayer : public eng::Layer {
public:
    static TouchLayer* create() { return eng::createZeroed<TouchLayer>(); }
    bool               init() override {
        if (!Layer::init()) {
                          return false;
        }
        setTouchEnabled(true);
        return true;
    }
    // Adds one entry per touch, so a list with two fingers gives two. Design units count y from
    // the bottom, the reverse of window points.
    void note(char phase, const eng::TouchList& touches) {
        for (const eng::Touch& touch : touches) {
            m_aTouches.push_back({phase, eng::Director::shared().convertToDesign(touch.location)});
        }
    }
    void onTouchesBegan(const eng::TouchList& touches) override { note('b', touches); }
    void onTouchesMoved(const eng::TouchList& touches) override { note('m', touches); }
    void onTouchesEnded(const eng::TouchList& touches) override { note('e', touches); }

    std::vector<std::pair<char, eng::Point>> m_aTouches;
};

// Logs the background and foreground calls as letters, in the order they come, and stops and
// restarts the animation with them, so a test can check both the sequence and the paused state.
class WindowApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        m_pLayer = TouchLayer::create();
        scene->addChild(m_pLayer);
        eng::Director::shared().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        m_sLifecycle += 'B';
        eng::Director::shared().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        m_sLifecycle += 'F';
        eng::Director::shared().startAnimation();
    }

    std::string m_sLifecycle;
    TouchLayer* m_pLayer = nullptr; // owned by the scene
};

// A 700 x 1000 window on SDL's dummy driver: the picture is 600 x 1000 at x 50, 1.25 pixels a unit.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the platform starts, because SDL chooses its video driver when
        // video is initialised.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        eng::PlatformOptions window;
        window.silentAudio = true;
        window.assetRoot = TP_ASSET_ROOT;
        window.width = 700;
        window.height = 1000;
        window.fitToScreen = false;
        std::string error;
        ASSERT_TRUE(eng::Platform::start(window, error)) << error;
        m_pWindow = eng::platformSdlRenderer();
        // A fatal failure in SetUp skips the test body, so the tests can use m_pWindow without
        // checking it again.
        ASSERT_TRUE(m_pWindow && m_pWindow->isWindow());
    }
    // The platform is shared by the whole process, so it is put back to headless for the tests
    // that follow, once the driver setting is gone.
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        platformtest::startHeadless();
    }

    // Queues a left-button mouse event at a window point, y counted from the top. It is handled
    // when the loop next pumps events, not during this call.
    static void push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union: the motion and button members share memory, so just the one that
        // belongs to the type is filled in.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    // Queues the notification alone; the window's real state does not change, unlike with
    // SDL_HideWindow.
    static void pushWindow(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    eng::SdlRenderer* m_pWindow = nullptr;
};

TEST_F(WindowTest, TouchesMapThroughTheLetterboxAndTheGameViewStaysItsOwnSize) {
    EXPECT_EQ(eng::View::shared().frameSize(), eng::Size(480, 800))
        << "the view is the picture, not the window";
    WindowApp                                app;
    std::vector<eng::WindowInput>            seen;
    std::vector<std::pair<char, eng::Point>> touches; // what the game's layer got
    eng::LoopOptions                         options;
    options.maxFrames = 4;
    options.afterFrame = [&](int64_t frame) {
        if (frame == 3) {
            touches = app.m_pLayer->m_aTouches;
        }
    };
    options.windowInput = [&seen](int64_t, const eng::WindowInput& input) { seen.push_back(input); };
    options.beforeFrame = [](int64_t frame) {
        if (frame == 0) {
            push(SDL_MOUSEBUTTONDOWN, 20, 500); // the left bar: no touch
            push(SDL_MOUSEMOTION, 60, 500);     // nor its drag onto the picture
            push(SDL_MOUSEBUTTONUP, 60, 500);
        } else if (frame == 1) {
            push(SDL_MOUSEBUTTONDOWN, 350, 500); // the centre: (240, 400)
            push(SDL_MOUSEMOTION, 100, 250);     // (40, 600)
        } else if (frame == 2) {
            push(SDL_MOUSEBUTTONUP, 690, 1200); // let go beyond the right bar: there
        }
        return true;
    };
    eng::MainLoop::run(app, options);
    const std::vector<std::pair<char, eng::Point>> expected = {
        {'b', {240, 400}}, {'m', {40, 600}}, {'e', {512, -160}}};
    ASSERT_EQ(touches.size(), expected.size());
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(touches[i].first, expected[i].first) << i;
        EXPECT_NEAR(touches[i].second.x, expected[i].second.x, 1e-3) << i;
        EXPECT_NEAR(touches[i].second.y, expected[i].second.y, 1e-3) << i;
        EXPECT_EQ(seen[i].kind, eng::WindowInput::Kind::Touch);
        EXPECT_EQ(seen[i].design, touches[i].second) << "the recorder sees what the game got, " << i;
    }
}

TEST_F(WindowTest, OnlyAHiddenWindowIsTheBackgroundAndItIsRepaintedWhilePaused) {
    WindowApp        app;
    std::string      atFrames;
    bool             repaintWhilePaused = false;
    eng::LoopOptions options;
    // Frame 7 is the last, and it is the one that pumps the window being shown again in frame 6.
    options.maxFrames = 8;
    options.beforeFrame = [this](int64_t frame) {
        switch (frame) {
        case 1:
            pushWindow(SDL_WINDOWEVENT_FOCUS_LOST); // another window took the focus
            break;
        case 3:
            SDL_HideWindow(m_pWindow->window()); // minimised, hidden
            break;
        case 5:
            pushWindow(SDL_WINDOWEVENT_EXPOSED);
            break;
        case 6:
            SDL_ShowWindow(m_pWindow->window());
            break;
        default:
            break;
        }
        return true;
    };
    options.afterFrame = [&](int64_t frame) {
        // One character per frame: the latest lifecycle letter, or '-' while there has been none.
        // Hiding in frame 3 therefore shows up as 'B' from frame 4 on.
        atFrames += app.m_sLifecycle.empty() ? '-' : app.m_sLifecycle.back();
        // At this point the expose from frame 5 has been pumped, while the show from this frame's
        // hook has not, so the animation must still be stopped with a picture waiting.
        if (frame == 6) {
            repaintWhilePaused = !eng::Director::shared().isAnimating() && m_pWindow->hasPictureToPresent();
        }
    };
    eng::MainLoop::run(app, options);
    EXPECT_EQ(app.m_sLifecycle, "BF") << "focus loss pauses nothing; hidden and shown again do";
    EXPECT_EQ(atFrames, "----BBBF") << "events of frame F's hook are pumped at frame F + 1";
    EXPECT_TRUE(repaintWhilePaused) << "an expose while paused shows the last picture again";
}

TEST_F(WindowTest, ALostDeviceIsTheSurfaceLostAndReadyAgainAndLowMemoryIsPassedOn) {
    WindowApp                     app;
    std::vector<eng::WindowInput> seen;
    bool                          backBeforeDrawn = false;
    eng::LoopOptions              options;
    options.maxFrames = 4;
    options.windowInput = [&seen](int64_t, const eng::WindowInput& input) { seen.push_back(input); };
    options.beforeFrame = [&](int64_t frame) {
        SDL_Event event{};
        if (frame == 1) {
            event.type = SDL_RENDER_DEVICE_RESET;
            SDL_PushEvent(&event);
        } else if (frame == 2) {
            // What the loop did with the events of frame 1's moment, before frame 2 is drawn.
            backBeforeDrawn = eng::Director::shared().hasSurface();
            event.type = SDL_APP_LOWMEMORY;
            SDL_PushEvent(&event);
        }
        return true;
    };
    eng::MainLoop::run(app, options);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, eng::WindowInput::Kind::SurfaceLost);
    EXPECT_EQ(seen[1].kind, eng::WindowInput::Kind::SurfaceReady);
    EXPECT_EQ(seen[1].width, 700) << "the window's own pixels, for a replay's surface";
    EXPECT_EQ(seen[1].height, 1000);
    EXPECT_EQ(seen[2].kind, eng::WindowInput::Kind::LowMemory);
    EXPECT_TRUE(backBeforeDrawn);
    EXPECT_EQ(eng::View::shared().frameSize(), eng::Size(480, 800)) << "a window's view stays its picture";
}

TEST_F(WindowTest, OneTouchAtATimeLeavesOutASecondFinger) {
    WindowApp                     app;
    std::vector<eng::WindowInput> seen;
    eng::LoopOptions              options;
    options.maxFrames = 3;
    options.oneTouchAtATime = true;
    options.windowInput = [&seen](int64_t, const eng::WindowInput& input) { seen.push_back(input); };
    options.beforeFrame = [](int64_t frame) {
        if (frame != 0) {
            return true;
        }
        push(SDL_MOUSEBUTTONDOWN, 350, 500);
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.fingerId = 7;
        // SDL gives finger positions as fractions of the window, so this is (350, 500), the same
        // point as the mouse. It lies on the picture, so it is not a bar that keeps the finger
        // out.
        finger.tfinger.x = 0.5f;
        finger.tfinger.y = 0.5f;
        SDL_PushEvent(&finger); // a second touch while the mouse is down: left out
        // SDL_PushEvent copied the event, so it can be reused; the finger id stays 7, making this
        // the release of that same finger.
        finger.type = SDL_FINGERUP;
        SDL_PushEvent(&finger);
        push(SDL_MOUSEBUTTONUP, 350, 500);
        return true;
    };
    eng::MainLoop::run(app, options);
    // The mouse's press and release alone. Had the finger's two events been let through, there
    // would be four.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(seen[1].phase, eng::TouchPhase::Ended);
}

} // namespace
