#pragma once
// The main loop shared by every host: the desktop window, the headless runner and the JVM
// launcher. Each iteration is one frame: platform events (window, mouse, touch, keys, a hidden
// or minimised window mapped to background/foreground, touches still down then cancelled, a
// renderer that lost its device mapped to the surface lost and ready again, the system's low
// memory), the
// host's per-frame hook (input scripts), then Director::runFrame with the frame clock's delta,
// then the after-frame hook (screenshots). In a window the frame pacer then waits for the frame's
// moment and presents it.

#include <cstdint>
#include <functional>

#include "engine/runtime/Input.h"

namespace eng {

class Application;

// What a window handed the game, as it arrived: for a recorder.
struct WindowInput {
    enum class Kind { Touch, Key, Background, Foreground, SurfaceLost, SurfaceReady, LowMemory };
    Kind       kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began; // Touch
    Point      design;                    // Touch: design units, as a script would give them
    int        keyCode = 0;               // Key
    int        width = 0;                 // SurfaceReady: the window's pixels
    int        height = 0;
};

struct LoopOptions {
    int64_t maxFrames = -1; // stop after this many frames; -1: until the app ends
    // Called at the start of frame n (0-based), before input is delivered. Return false to stop.
    std::function<bool(int64_t frame)> beforeFrame;
    // Called after frame n was drawn.
    std::function<void(int64_t frame)> afterFrame;
    // A key released in the window that the engine itself does not use: '0'..'9' (keypad digits
    // too) and 'a'..'z' (letters in lower case, whatever the layout's shift state).
    std::function<void(char key)> hostKey;
    // A window's touches, keys and background/foreground, at the frame they reach the game.
    std::function<void(int64_t frame, const WindowInput& input)> windowInput;
    // Frame n's time step as the director gets it, seconds.
    std::function<void(int64_t frame, double delta)> frameDelta;
    // A window showed frame n (after its deadline or the display's refresh).
    std::function<void(int64_t frame)> presented;
    // A window passes one touch at a time, always touch 0, as a script plays them: a touch that
    // begins while another is down is left out.
    bool oneTouchAtATime = false;
};

class MainLoop {
public:
    // Calls the application's launch, then runs frames until the director ends, the window is
    // closed, or maxFrames is reached. Returns the number of frames run.
    static int64_t run(Application& application, const LoopOptions& options);
    // A desktop window is drawn through a picture of the game's shape, presented letterboxed and
    // kept for repaints; a page keeps its canvas in the game's shape and what was drawn on it, so
    // the game draws straight into it.
    static bool drawsThroughPicture();
};

} // namespace eng
