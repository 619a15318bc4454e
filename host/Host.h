#pragma once
// The whole host as one function, for both mains: the desktop `tumblepaw` (with the stand-in for
// the Java part) and the JVM host's render thread (GameActivity.nativeStart, with the real Java
// part). Parses the command line and the script first (a bad flag or line: status 2 before
// anything is written), sets up the Java part, starts the platform, runs the game's main loop on
// the calling thread and returns the exit status.

#include <cstdint>
#include <functional>
#include <string>

#include "host/JavaPart.h"

namespace host {

// What a benchmark watches of a run, on the game's thread; any call may be left empty.
struct RunObserver {
    std::function<void(int64_t frame)> frameBegins; // before the frame's input is delivered
    std::function<void(int64_t frame)> frameEnds;   // once it was drawn (and shot)
    std::function<void(int64_t frame)> presented;   // a window showed it
};

// `codeFile`: the file holding the game's code, near which the assets are looked for when
// --assets is not given; empty for the running executable.
int Run(int argc, const char* const* argv, JavaPart& javaPart, const std::string& codeFile = {},
        const RunObserver* observer = nullptr);

} // namespace host
