#include "engine/platform/MainLoop.h"

#include <SDL.h>

#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"

namespace eng {

namespace {
// Turns SDL's window, mouse, finger and key events into the engine's touches, keys and
// lifecycle calls. The mouse is touch 0; fingers get ids from 1 on (or share touch 0, one at a
// time, when the host asks). Touches map through the window's letterbox onto the game's view: one
// that begins outside the picture is left out; one that leaves it ends on its edge.
class EventPump {
public:
    EventPump(Application& application, SdlRenderer& renderer, const LoopOptions& options)
        : m_app(application), m_renderer(renderer), m_options(options) {}

    // False when the window was closed.
    bool pump(int64_t frame) {
        m_nFrame = frame;
        SDL_Event event;
        bool      open = true;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                window(event.window);
                break;
            case SDL_RENDER_TARGETS_RESET:
                m_renderer.requestRepaint();
                break;
            case SDL_RENDER_DEVICE_RESET:
                deviceReset();
                break;
            case SDL_APP_LOWMEMORY: {
                Director::shared().lowMemory();
                WindowInput input;
                input.kind = WindowInput::Kind::LowMemory;
                report(input);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    mouse(event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                          event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if ((event.motion.state & SDL_BUTTON_LMASK) && event.motion.which != SDL_TOUCH_MOUSEID) {
                    mouse(TouchPhase::Moved, event.motion.x, event.motion.y);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(event.tfinger, event.type);
                break;
            case SDL_KEYDOWN:
                // Alt+F4 closes the window where no window manager does it for us.
                if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT)) {
                    open = false;
                }
                break;
            case SDL_KEYUP:
                key(event.key.keysym);
                break;
            default:
                break;
            }
        }
        return open;
    }

private:
    struct Active {
        Point start;
        Point previous;
    };

    void report(const WindowInput& input) const {
        if (m_options.windowInput) {
            m_options.windowInput(m_nFrame, input);
        }
    }

    void mouse(TouchPhase phase, int x, int y) {
        if (phase != TouchPhase::Began && !m_bMouseDown) {
            return; // a move or an end without a start (the press began outside the picture)
        }
        Point view;
        if (!m_renderer.windowToView(float(x), float(y), phase != TouchPhase::Began, view)) {
            return;
        }
        const bool delivered = touch(0, phase, view);
        if (phase == TouchPhase::Began) {
            m_bMouseDown = delivered;
        } else if (phase == TouchPhase::Ended) {
            m_bMouseDown = false;
        }
    }

    void finger(const SDL_TouchFingerEvent& event, Uint32 type) {
        const TouchPhase phase = type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
        auto             it = m_aFingers.find(event.fingerId);
        if (phase != TouchPhase::Began && it == m_aFingers.end()) {
            return;
        }
        Point view;
        if (!m_renderer.fingerToView(event.x, event.y, phase != TouchPhase::Began, view)) {
            return;
        }
        if (phase == TouchPhase::Began) {
            const int id = m_options.oneTouchAtATime ? 0 : m_nNextFinger;
            if (!touch(id, phase, view)) {
                return;
            }
            m_nNextFinger += m_options.oneTouchAtATime ? 0 : 1;
            m_aFingers[event.fingerId] = id;
            return;
        }
        touch(it->second, phase, view);
        if (phase == TouchPhase::Ended) {
            m_aFingers.erase(it);
        }
    }

    // Delivers touch `id` at a point of the view (pixels); false when it was left out.
    bool touch(int id, TouchPhase phase, Point view) {
        // Through design units and back, exactly as a script's point arrives, so a recorded
        // session replays to the same touches.
        const Point design = View::shared().viewToDesign(view);
        const Point location = View::shared().designToView(design);
        auto        it = m_aActive.find(id);
        if (phase == TouchPhase::Began) {
            if (it != m_aActive.end() || (m_options.oneTouchAtATime && !m_aActive.empty())) {
                return false;
            }
            it = m_aActive.emplace(id, Active{location, location}).first;
        } else if (it == m_aActive.end()) {
            return false;
        }
        Touch one;
        one.id = id;
        one.location = location;
        one.previous = it->second.previous;
        one.start = it->second.start;
        it->second.previous = location;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            m_aActive.erase(it);
        }
        Director::shared().queueTouches(phase, TouchList{one});
        WindowInput input;
        input.phase = phase;
        input.design = design;
        report(input);
        return true;
    }

    // The renderer lost its device and every texture with it: the surface went and came back at once.
    void deviceReset() {
        Director& director = Director::shared();
        director.surfaceLost();
        WindowInput lost;
        lost.kind = WindowInput::Kind::SurfaceLost;
        report(lost);
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(m_renderer.sdlRenderer(), &width, &height) != 0 || width <= 0 ||
            height <= 0) {
            width = m_renderer.outputWidth(); // the game's picture, as a replay's surface
            height = m_renderer.outputHeight();
        }
        director.surfaceReady(width, height);
        WindowInput ready;
        ready.kind = WindowInput::Kind::SurfaceReady;
        ready.width = width;
        ready.height = height;
        report(ready);
        m_renderer.requestRepaint();
    }

    // Every touch still down ends as cancelled: their ups go to whatever has the focus now, and a
    // late up or move of one of them is ignored.
    void cancelTouches() {
        for (const auto& [id, active] : m_aActive) {
            Touch one;
            one.id = id;
            one.location = one.previous = active.previous;
            one.start = active.start;
            Director::shared().queueTouches(TouchPhase::Cancelled, TouchList{one});
            WindowInput input;
            input.phase = TouchPhase::Cancelled;
            input.design = View::shared().viewToDesign(active.previous);
            report(input);
        }
        m_aActive.clear();
        m_aFingers.clear();
        m_bMouseDown = false;
    }

    void key(const SDL_Keysym& keysym) {
        switch (keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_AC_BACK: {
            Director::shared().queueKeyReleased(Key::BACK());
            WindowInput input;
            input.kind = WindowInput::Kind::Key;
            input.keyCode = Key::BACK();
            report(input);
            break;
        }
        case SDL_SCANCODE_MENU:
            Director::shared().queueKeyReleased(Key::MENU());
            break;
        case SDL_SCANCODE_F11:
            m_renderer.toggleFullscreen();
            break;
        default:
            if (const char name = hostKeyName(keysym.scancode); name && m_options.hostKey) {
                m_options.hostKey(name);
            }
            break;
        }
    }

    // Scancodes name the key's place, so the map is the same on every keyboard layout.
    static char hostKeyName(SDL_Scancode code) {
        if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
            return char('a' + (code - SDL_SCANCODE_A));
        }
        if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
            return char('1' + (code - SDL_SCANCODE_1));
        }
        if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
            return char('1' + (code - SDL_SCANCODE_KP_1));
        }
        if (code == SDL_SCANCODE_0 || code == SDL_SCANCODE_KP_0) {
            return '0';
        }
        return 0;
    }

    void window(const SDL_WindowEvent& event) {
        switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_renderer.refreshOutputSize(); // the letterbox moves; the game's view stays
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m_renderer.requestRepaint(); // also while paused: the last picture, not what covered it
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            cancelTouches();
            break;
        default:
            break;
        }
        // Only a window the player cannot see is the background; losing the focus to another
        // window pauses nothing. Read from the window's state, which every way of hiding and
        // showing it ends in, whatever order the events come in.
        const Uint32 flags = SDL_GetWindowFlags(m_renderer.window());
        const bool   hidden = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
        if (hidden == m_bBackground) {
            return;
        }
        m_bBackground = hidden;
        WindowInput input;
        input.kind = hidden ? WindowInput::Kind::Background : WindowInput::Kind::Foreground;
        if (hidden) {
            m_app.applicationDidEnterBackground();
        } else {
            m_app.applicationWillEnterForeground();
            m_renderer.requestRepaint(); // the last picture at once, until the next is drawn
        }
        report(input);
    }

    Application&                m_app;
    SdlRenderer&                m_renderer;
    const LoopOptions&          m_options;
    std::map<int, Active>       m_aActive;  // touch id -> where it began and was last (view pixels)
    std::map<SDL_FingerID, int> m_aFingers; // SDL finger -> touch id
    int                         m_nNextFinger = 1;
    bool                        m_bMouseDown = false; // the mouse holds touch 0
    bool                        m_bBackground = false;
    int64_t                     m_nFrame = 0; // the frame whose events are being pumped
};
} // namespace

bool MainLoop::drawsThroughPicture() {
    return true;
}

int64_t MainLoop::run(Application& application, const LoopOptions& options) {
    Director& director = Director::shared();
    director.becomeMainThread(); // the thread the host called in on: a JVM host's render thread
    GameLock& gameLock = director.gameLock();
    gameLock.lock(); // released between frames, so another thread may apply a call then
    if (!application.applicationDidFinishLaunching()) {
        ENG_LOGE("MainLoop", "the application did not finish launching");
        director.finish();
        director.reset();
        gameLock.unlock();
        return 0;
    }
    SdlRenderer* window = platformSdlRenderer();
    if (window && !window->isWindow()) {
        window = nullptr;
    }
    std::unique_ptr<EventPump> pump;
    FramePacer*                pacer = window ? platformFramePacer() : nullptr;
    if (window) {
        pump = std::make_unique<EventPump>(application, *window, options);
    }

    int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (pump && !pump->pump(frames)) {
            break;
        }
        if (options.beforeFrame && !options.beforeFrame(frames)) {
            break;
        }
        const double interval = director.animationInterval();
        const double delta = frameClock().frameDelta(interval);
        if (options.frameDelta) {
            options.frameDelta(frames, delta);
        }
        director.runFrame(delta);
        if (options.afterFrame) {
            options.afterFrame(frames);
        }
        ++frames;
        if (director.hasEnded()) {
            break;
        }
        gameLock.unlock();
        gameLock.yieldToWaiters();
        if (window && pacer) {
            pacer->present(*window, interval);
            if (options.presented) {
                options.presented(frames - 1);
            }
        }
        gameLock.lock();
    }
    director.finish(); // from here on a call is refused; one posted and not yet run keeps its save
    director.reset();
    gameLock.unlock();
    return frames;
}

} // namespace eng
