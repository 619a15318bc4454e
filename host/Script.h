#pragma once
// Input scripts: one command a line, '#' starts a comment, coordinates in design units
// (480 x 800, origin bottom left). Taps and swipes are expanded into single steps here, so the
// player only delivers steps frame by frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runtime/Input.h"

namespace host {

struct Step {
    enum class Kind {
        Touch,
        BackKey,
        Shot,
        Delta,
        Quit,
        Java,
        Background,
        Foreground,
        SurfaceLost,
        SurfaceReady,
        LowMemory,
        ExpectThrow,
        ExpectThrows
    };
    // What the Java part's own screens send (Java): the three natives and their arguments.
    enum class JavaCall { Scene, Alerts, ClickId };
    int64_t         frame = 0;
    Kind            kind = Kind::Touch;
    eng::TouchPhase phase = eng::TouchPhase::Began; // Touch
    eng::Point      design;                         // Touch: design units
    std::string     text;                           // Shot: a plain file name ending in .png;
                                                    // ExpectThrow: the throw's record as a CSV row
    int64_t         count = 0;                      // ExpectThrows: throws booked by the end of the frame
    double          seconds = 0.0;                  // Delta: that frame's time step
    JavaCall        javaCall = JavaCall::Scene;     // Java
    int32_t         javaArgs[3] = {0, 0, 0};        // Java: type amount index | count | flag
    int             surfaceWidth = 0;               // SurfaceReady: the new surface, pixels
    int             surfaceHeight = 0;
};

struct Script {
    std::vector<Step>      steps;          // by frame; equal frames in script order
    int64_t                quitFrame = -1; // the first 'quit', or -1
    bool                   hasShots = false;
    std::optional<int64_t> clockStart;      // '# clock EPOCH' among the comments before the first command
    int                    startLevel = 0;  // '# level N' there: start in room N, as --level does; 0: none
    bool                   checked = false; // it has 'expect' lines: a replay compares its throws with them
};

// `headless` allows 'dt'. On failure `error` is "FILE:LINE: message". The comments before the first
// command may set what the recording started with: '# clock EPOCH' (0 to 2^40, as --clock) and
// '# level N' (a room's number, as --level); a header with a value out of its range is an error.
bool parseScript(const std::string& text, const std::string& fileName, bool headless, Script& script,
                 std::string& error);

} // namespace host
