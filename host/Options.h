#pragma once
// The command line of the desktop host. Parsing only checks and stores: nothing is created or
// written until every flag and the whole script have been accepted.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Log.h"

namespace host {

struct Options {
    bool                         headless = false;
    int64_t                      frames = -1;        // --frames N; -1: no cap given
    std::string                  scriptPath;         // --script FILE; empty: no script
    std::string                  shotsDir = "shots"; // --shots DIR; created at the first shot
    std::string                  settingsPath;       // --settings PATH; empty: the store's default
    std::string                  assetsDir;          // --assets DIR; empty: found next to the program
    std::optional<int64_t>       clockStart;         // --clock EPOCH (seconds)
    std::optional<eng::LogLevel> logLevel;           // --log LEVEL
    bool                         printSave = false;  // --print-save: print the loaded progress and exit
    std::optional<std::string>   deviceKey;          // --device-key HEX; checked by host::Run, never echoed
    int                          level = 0;          // --level N: start in room 1..3; 0: the first screen
    std::string                  eventsPath;         // --events FILE: journal of the Java part's calls
    std::string                  throwsPath;         // --throws FILE: a CSV line per finished throw
    bool                         fast = false;       // --fast: headless, frames drawn only for shots
    std::optional<uint64_t>      monkeySeed;         // --monkey SEED: random play, reproducible
    bool                         fullscreen = false; // --fullscreen: desktop full screen (F11 toggles)
    int                          windowWidth = 0;    // --window-size WxH; 0: the default size
    int                          windowHeight = 0;
    bool                         javaKeys = false;     // --java-keys: the window's keys for the Java part
    std::string                  recordPath;           // --record FILE: the window session as a script
    bool                         pacingReport = false; // --pacing-report: frame times of a window run
};

enum class ParseResult { Run, Help, Version, Error };

// `error` gets one line naming the bad flag (no program name, no newline).
ParseResult parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

const char* helpText();
const char* versionText();

} // namespace host
