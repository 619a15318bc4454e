#pragma once
// The main loop shared by every host: the desktop window, the headless runner and the JVM
// launcher. Each iteration is one frame: platform events (window, mouse, touch, keys,
// minimise/restore mapped to background/foreground, touches still down then cancelled), the
// host's per-frame hook (input scripts), then Director::runFrame with the frame clock's delta,
// then the after-frame hook (screenshots). In a window the loop waits out the rest of the
// animation interval.

#include <cstdint>
#include <functional>

namespace eng {

class Application;

struct LoopOptions {
    int64_t maxFrames = -1; // stop after this many frames; -1: until the app ends
    // Called at the start of frame n (0-based), before input is delivered. Return false to stop.
    std::function<bool(int64_t frame)> beforeFrame;
    // Called after frame n was drawn.
    std::function<void(int64_t frame)> afterFrame;
    // A key released in the window that the engine itself does not use: '0'..'9' (keypad digits
    // too) and 'a'..'z' (letters in lower case, whatever the layout's shift state).
    std::function<void(char key)> hostKey;
};

class MainLoop {
public:
    // Calls the application's launch, then runs frames until the director ends, the window is
    // closed, or maxFrames is reached. Returns the number of frames run.
    static int64_t run(Application& application, const LoopOptions& options);
};

} // namespace eng
