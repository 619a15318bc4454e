#include "engine/platform/MainLoop.h"

#include <SDL.h>

#include <chrono>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"

namespace eng {

namespace {
// Turns SDL's window, mouse, finger and key events into the engine's touches, keys and
// lifecycle calls. The mouse is touch 0; fingers get ids from 1 on.
class EventPump {
public:
    EventPump(Application& application, SdlRenderer& renderer, std::function<void(char)> hostKey)
        : m_app(application), m_renderer(renderer), m_hostKey(std::move(hostKey)) {}

    // False when the window was closed.
    bool pump() {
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
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    touch(0, event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                          mouseToView(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if ((event.motion.state & SDL_BUTTON_LMASK) && event.motion.which != SDL_TOUCH_MOUSEID &&
                    m_aActive.count(0)) {
                    touch(0, TouchPhase::Moved, mouseToView(event.motion.x, event.motion.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(event.tfinger, event.type);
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

    Point mouseToView(int x, int y) const {
        // Window coordinates differ from output pixels on high-density screens.
        int w = 0, h = 0;
        SDL_GetWindowSize(m_renderer.window(), &w, &h);
        const float fx = w > 0 ? float(m_renderer.outputWidth()) / float(w) : 1.0f;
        const float fy = h > 0 ? float(m_renderer.outputHeight()) / float(h) : 1.0f;
        return {float(x) * fx, float(y) * fy};
    }

    void touch(int id, TouchPhase phase, Point location) {
        auto it = m_aActive.find(id);
        if (phase == TouchPhase::Began) {
            m_aActive[id] = {location, location};
            it = m_aActive.find(id);
        } else if (it == m_aActive.end()) {
            return; // a move or an end without a start (the press began outside the window)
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
    }

    // Every touch still down ends as cancelled; a late up or move of one of them is ignored.
    void cancelTouches() {
        for (const auto& [id, active] : m_aActive) {
            Touch one;
            one.id = id;
            one.location = one.previous = active.previous;
            one.start = active.start;
            Director::shared().queueTouches(TouchPhase::Cancelled, TouchList{one});
        }
        m_aActive.clear();
        m_aFingers.clear();
    }

    void finger(const SDL_TouchFingerEvent& event, Uint32 type) {
        int id = 0;
        if (type == SDL_FINGERDOWN) {
            id = m_nNextFinger++;
            m_aFingers[event.fingerId] = id;
        } else {
            auto it = m_aFingers.find(event.fingerId);
            if (it == m_aFingers.end()) {
                return;
            }
            id = it->second;
            if (type == SDL_FINGERUP) {
                m_aFingers.erase(it);
            }
        }
        const Point location{event.x * float(m_renderer.outputWidth()),
                             event.y * float(m_renderer.outputHeight())};
        touch(id,
              type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : (type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved),
              location);
    }

    void key(const SDL_Keysym& keysym) {
        switch (keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_AC_BACK:
            Director::shared().queueKeyReleased(Key::BACK());
            break;
        case SDL_SCANCODE_MENU:
            Director::shared().queueKeyReleased(Key::MENU());
            break;
        default:
            if (const char name = hostKeyName(keysym.scancode); name && m_hostKey) {
                m_hostKey(name);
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
            m_renderer.refreshOutputSize();
            View::shared().setFrameSize({float(m_renderer.outputWidth()), float(m_renderer.outputHeight())});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelTouches(); // their ups go to whatever has the focus now
            if (!m_bBackground) {
                m_bBackground = true;
                m_app.applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (m_bBackground) {
                m_bBackground = false;
                m_app.applicationWillEnterForeground();
            }
            break;
        default:
            break;
        }
    }

    Application&                m_app;
    SdlRenderer&                m_renderer;
    std::function<void(char)>   m_hostKey;  // may be empty
    std::map<int, Active>       m_aActive;  // touch id -> where it began and was last
    std::map<SDL_FingerID, int> m_aFingers; // SDL finger -> touch id
    int                         m_nNextFinger = 1;
    bool                        m_bBackground = false;
};
} // namespace

int64_t MainLoop::run(Application& application, const LoopOptions& options) {
    Director& director = Director::shared();
    director.becomeMainThread(); // the thread the host called in on: the JVM's, under a JVM
    if (!application.applicationDidFinishLaunching()) {
        ENG_LOGE("MainLoop", "the application did not finish launching");
        director.reset();
        return 0;
    }
    SdlRenderer* window = platformSdlRenderer();
    if (window && !window->isWindow()) {
        window = nullptr;
    }
    std::unique_ptr<EventPump> pump;
    if (window) {
        pump = std::make_unique<EventPump>(application, *window, options.hostKey);
    }

    int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        // Only a window waits out the interval: a headless run reads no clock of its own.
        const auto started =
            window ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        if (pump && !pump->pump()) {
            break;
        }
        if (options.beforeFrame && !options.beforeFrame(frames)) {
            break;
        }
        const double interval = director.animationInterval();
        director.runFrame(frameClock().frameDelta(interval));
        if (options.afterFrame) {
            options.afterFrame(frames);
        }
        ++frames;
        if (director.hasEnded()) {
            break;
        }
        if (window) {
            // Wait out the rest of the interval; the real clock measures what really passed.
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const double rest = interval - spent;
            if (rest > 0.001) {
                SDL_Delay(Uint32(rest * 1000.0));
            }
        }
    }
    director.reset();
    return frames;
}

} // namespace eng
