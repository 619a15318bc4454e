#pragma once
// Starts the platform for one run: renderer (window or offscreen), view size, frame clock,
// audio backend, asset root and settings file. One platform per process.

#include <cstdint>
#include <optional>
#include <string>

namespace eng {

class Renderer;
class VirtualClock;

struct PlatformOptions {
    bool                   headless = false; // offscreen software renderer + virtual clock, no display
    int                    width = 480;      // window or surface size in pixels
    int                    height = 800;
    bool                   fitToScreen = true; // window: shrink to the screen, keeping the shape
    bool                   fullscreen = false; // window: desktop full screen (F11 toggles)
    std::string            windowTitle = "Game";
    std::string            windowClass;         // window: X11 WM_CLASS / Wayland app id
    std::string            windowIcon;          // window: a PNG under the asset root; empty: none
    std::string            assetRoot;           // empty: FileSystem::findDefaultAssetRoot
    std::string            settingsPath;        // empty: Settings::defaultPath()
    bool                   silentAudio = false; // no sound device even if one exists
    std::optional<int64_t> wallClockStart;      // epoch seconds for wallTime(); none = system time
};

class Platform {
public:
    // False with a reason in `error` (e.g. no display for a window).
    static bool start(const PlatformOptions& options, std::string& error);
    static void stop();
    static bool isStarted();

    static Renderer&     renderer();
    static bool          isHeadless();
    static VirtualClock* virtualClock(); // null in a windowed run
};

} // namespace eng
