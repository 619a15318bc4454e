#include "host/Script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/Catalog.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Letterbox.h"

namespace host {

namespace {

constexpr float   DESIGN_WIDTH = 480.0f;
constexpr float   DESIGN_HEIGHT = 800.0f;
constexpr int64_t MAX_FRAME = 100'000'000;  // about 19 days at 60 frames a second
constexpr double  MAX_DELTA = 10.0;         // seconds; a longer frame is surely a typo
constexpr int64_t MAX_SWIPE = 600;          // frames, one step each; a longer drag is surely a typo
constexpr int64_t MAX_SURFACE_SIDE = 16384; // pixels; a larger surface is surely a typo
// Steps of a whole script: 100,000 throws of 4 steps fit; a small file of long swipes cannot
// grow to gigabytes (each step takes some 80 bytes).
constexpr size_t MAX_STEPS = 1'000'000;

// The whole text has to be a finite number: '12px' stops short of the end, '1e999' sets errno, and
// 'inf' and 'nan' fail isfinite. The empty text needs its own test, since strtod then leaves end
// on the terminator as if all had been read.
bool parseNumber(const std::string& text, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && *end == '\0' && std::isfinite(out);
}

bool parseFrame(const std::string& text, int64_t& out) {
    // Digits alone rule out signs, spaces and fractions, and at most 12 of them cannot overflow
    // strtoll. The range is checked after the conversion, so out may be set even when the result
    // is false.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) {
        return false;
    }
    out = std::strtoll(text.c_str(), nullptr, 10);
    return out <= MAX_FRAME;
}

// A header comment: "NAME VALUE" with spaces around, VALUE a whole number (a sign allowed, so that
// a negative one is refused rather than taken for a comment). Anything else is a plain comment.
bool headerValue(const std::string& comment, std::string& name, std::string& value) {
    std::istringstream words(comment);
    std::string        more;
    if (!(words >> name) || !(words >> value) || (words >> more)) {
        return false;
    }
    const size_t digits = value[0] == '-' || value[0] == '+' ? 1 : 0;
    return value.size() > digits && value.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Reads the header "clock EPOCH" or "level N" into the script; false with `error` for one whose
// value is out of the range its flag takes. Other comments are left alone.
bool readHeader(const std::string& comment, Script& script, std::string& error) {
    std::string name, value;
    if (!headerValue(comment, name, value) || (name != "clock" && name != "level")) {
        return true;
    }
    errno = 0;
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    const bool      tooLarge = errno == ERANGE;
    if (name == "clock") {
        if (tooLarge || number < 0 || number > eng::MAX_WALL_CLOCK_START) {
            error = "'# clock " + value + "': give a whole number of seconds since 1970, from 0 to " +
                    std::to_string(eng::MAX_WALL_CLOCK_START) + " (as --clock)";
            return false;
        }
        script.clockStart = number;
    } else {
        if (tooLarge || number < 1 || number > LEVEL_COUNT) {
            error = "'# level " + value + "': give a room number from 1 to " + std::to_string(LEVEL_COUNT) +
                    " (as --level)";
            return false;
        }
        script.startLevel = int(number);
    }
    return true;
}

bool plainPngName(const std::string& name) {
    // The length test has to come first: for a name under 4 characters size() - 4 would wrap round
    // and compare would throw. Five characters leave at least one before '.png', and a leading dot
    // is refused.
    if (name.size() < 5 || name.size() > 200 || name.compare(name.size() - 4, 4, ".png") != 0 ||
        name[0] == '.') {
        return false;
    }
    // With no slash among the allowed characters, the name cannot lead out of the folder the
    // player puts in front of it.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// One line's parser: reads the words and reports the first thing wrong.
class Line {
public:
    // Holds references, so the words and the error string must outlive the object; parseLine keeps
    // it as a local.
    Line(const std::vector<std::string>& words, std::string& error) : m_words(words), m_error(error) {}

    bool count(size_t expected, const char* usage) {
        if (m_words.size() != expected) {
            m_error = std::string("'") + m_words[2] + "' takes " + usage;
            return false;
        }
        return true;
    }
    // A touch begins in the design space; once down it may go on beyond it, as a finger that
    // leaves the picture for a bar does, up to the reach a window follows it to.
    bool point(size_t at, eng::Point& out, bool beyond = false) {
        double x = 0.0, y = 0.0;
        if (!parseNumber(m_words[at], x) || !parseNumber(m_words[at + 1], y)) {
            m_error = "'" + m_words[at] + " " + m_words[at + 1] + "' is not a point (two numbers)";
            return false;
        }
        const double reach = beyond ? double(eng::TOUCH_REACH) : 0.0;
        if (x < -reach * DESIGN_WIDTH || x > (1.0 + reach) * DESIGN_WIDTH || y < -reach * DESIGN_HEIGHT ||
            y > (1.0 + reach) * DESIGN_HEIGHT) {
            m_error = "point (" + m_words[at] + ", " + m_words[at + 1] + ") is outside the design space" +
                      (beyond ? " and the reach of a touch beyond it (-3840..4320, -6400..7200)"
                              : " (0..480, 0..800)");
            return false;
        }
        out = {float(x), float(y)};
        return true;
    }

private:
    const std::vector<std::string>& m_words;
    std::string&                    m_error;
};

bool parseLine(const std::vector<std::string>& words, bool headless, std::vector<Step>& steps,
               std::map<std::string, int64_t>& shots, std::map<int64_t, bool>& deltas, Script& script,
               std::string& error) {
    if (words[0] != "at") {
        error = "a command starts with 'at FRAME', not '" + words[0] + "'";
        return false;
    }
    if (words.size() < 3) {
        error = "'at' needs a frame and a command";
        return false;
    }
    int64_t frame = 0;
    if (!parseFrame(words[1], frame)) {
        error = "'" + words[1] + "' is not a frame number (0 or more)";
        return false;
    }
    const std::string& command = words[2];
    Line               line(words, error);
    Step               step;
    step.frame = frame;

    if (command == "down" || command == "move" || command == "up" || command == "cancel" ||
        command == "tap") {
        const bool begins = command == "down" || command == "tap";
        if (!line.count(5, "X Y") || !line.point(3, step.design, !begins)) {
            return false;
        }
        step.phase = command == "move"     ? eng::TouchPhase::Moved
                     : command == "up"     ? eng::TouchPhase::Ended
                     : command == "cancel" ? eng::TouchPhase::Cancelled
                                           : eng::TouchPhase::Began;
        steps.push_back(step);
        if (command == "tap") {
            step.frame = frame + 1;
            step.phase = eng::TouchPhase::Ended;
            steps.push_back(step);
        }
        return true;
    }
    if (command == "swipe") {
        eng::Point from, to;
        int64_t    span = 0;
        if (!line.count(8, "X1 Y1 X2 Y2 FRAMES") || !line.point(3, from) || !line.point(5, to, true)) {
            return false;
        }
        if (!parseFrame(words[7], span) || span < 1 || span > MAX_SWIPE) {
            error = "'" + words[7] + "' is not a number of frames (1 to 600)";
            return false;
        }
        // Down at F, moves spread evenly over the frames between, up at F + FRAMES.
        for (int64_t k = 0; k <= span; ++k) {
            const float t = float(k) / float(span);
            step.frame = frame + k;
            step.phase = k == 0 ? eng::TouchPhase::Began
                                : (k == span ? eng::TouchPhase::Ended : eng::TouchPhase::Moved);
            step.design = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (k == span) {
                step.design = to;
            }
            steps.push_back(step);
        }
        return true;
    }
    if (command == "key") {
        if (!line.count(4, "one key name: back")) {
            return false;
        }
        if (words[3] != "back") {
            error = "unknown key '" + words[3] + "' (the only key is 'back')";
            return false;
        }
        step.kind = Step::Kind::BackKey;
        steps.push_back(step);
        return true;
    }
    if (command == "shot") {
        if (!line.count(4, "a file name: NAME.png")) {
            return false;
        }
        if (!plainPngName(words[3])) {
            error =
                "'" + words[3] + "' is not a plain file name ending in .png (letters, digits, '-', '_', '.')";
            return false;
        }
        if (auto it = shots.find(words[3]); it != shots.end()) {
            error = "'" + words[3] + "' is already shot at frame " + std::to_string(it->second);
            return false;
        }
        shots[words[3]] = frame;
        step.kind = Step::Kind::Shot;
        step.text = words[3];
        script.hasShots = true;
        steps.push_back(step);
        return true;
    }
    if (command == "dt") {
        if (!line.count(4, "SECONDS")) {
            return false;
        }
        if (!headless) {
            error = "'dt' needs --headless (a window runs on the real clock)";
            return false;
        }
        if (!parseNumber(words[3], step.seconds) || step.seconds <= 0.0 || step.seconds > MAX_DELTA) {
            error = "'" + words[3] + "' is not a time step in seconds (more than 0, at most 10)";
            return false;
        }
        if (deltas.count(frame)) {
            error = "frame " + words[1] + " already has a 'dt'";
            return false;
        }
        deltas[frame] = true;
        step.kind = Step::Kind::Delta;
        steps.push_back(step);
        return true;
    }
    if (command == "java") {
        // What the Java part's screens would send: java scene TYPE AMOUNT INDEX | java alerts COUNT
        // | java clickid 0|1. Any int32 is taken: the game must cope with whatever arrives.
        const std::string what = words.size() > 3 ? words[3] : "";
        size_t            count = 0;
        if (what == "scene") {
            step.javaCall = Step::JavaCall::Scene;
            count = 3;
        } else if (what == "alerts") {
            step.javaCall = Step::JavaCall::Alerts;
            count = 1;
        } else if (what == "clickid") {
            step.javaCall = Step::JavaCall::ClickId;
            count = 1;
        } else {
            error = "'java' takes scene TYPE AMOUNT INDEX, alerts COUNT or clickid 0|1";
            return false;
        }
        if (words.size() != 4 + count) {
            error = "'java " + what + "' takes " +
                    (count == 3         ? "TYPE AMOUNT INDEX"
                     : what == "alerts" ? "COUNT"
                                        : "0 or 1");
            return false;
        }
        for (size_t k = 0; k < count; ++k) {
            errno = 0;
            char*           end = nullptr;
            const long long v = std::strtoll(words[4 + k].c_str(), &end, 10);
            if (words[4 + k].empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
                error = "'" + words[4 + k] + "' is not a whole number (32 bits)";
                return false;
            }
            step.javaArgs[k] = int32_t(v);
        }
        if (step.javaCall == Step::JavaCall::ClickId && step.javaArgs[0] != 0 && step.javaArgs[0] != 1) {
            error = "'java clickid' takes 0 or 1";
            return false;
        }
        step.kind = Step::Kind::Java;
        steps.push_back(step);
        return true;
    }
    if (command == "background" || command == "foreground") {
        // The window was hidden or shown again: what the game is told then.
        if (!line.count(3, "nothing more")) {
            return false;
        }
        step.kind = command == "background" ? Step::Kind::Background : Step::Kind::Foreground;
        steps.push_back(step);
        return true;
    }
    if (command == "surface-lost" || command == "low-memory") {
        // The surface went (every texture with it) / the system asks for memory back.
        if (!line.count(3, "nothing more")) {
            return false;
        }
        step.kind = command == "surface-lost" ? Step::Kind::SurfaceLost : Step::Kind::LowMemory;
        steps.push_back(step);
        return true;
    }
    if (command == "surface-ready") {
        // A new surface of W x H pixels; the game's view is letterboxed in it.
        if (!line.count(5, "WIDTH HEIGHT (pixels)")) {
            return false;
        }
        int64_t side[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            if (!parseFrame(words[3 + k], side[k]) || side[k] < 1 || side[k] > MAX_SURFACE_SIDE) {
                error = "'" + words[3 + k] + "' is not a surface side in pixels (1 to 16384)";
                return false;
            }
        }
        step.kind = Step::Kind::SurfaceReady;
        step.surfaceWidth = int(side[0]);
        step.surfaceHeight = int(side[1]);
        steps.push_back(step);
        return true;
    }
    if (command == "expect") {
        // What a recording booked, for its replay to compare: "expect throw ROW" (the throw's record,
        // as --throws writes it) and "expect throws N" (how many throws by the end of the frame).
        const std::string what = words.size() > 3 ? words[3] : "";
        if (words.size() != 5 || (what != "throw" && what != "throws")) {
            error = "'expect' takes throw ROW or throws COUNT";
            return false;
        }
        if (what == "throw") {
            step.kind = Step::Kind::ExpectThrow;
            step.text = words[4];
        } else {
            if (!parseFrame(words[4], step.count)) {
                error = "'" + words[4] + "' is not a number of throws";
                return false;
            }
            step.kind = Step::Kind::ExpectThrows;
        }
        script.checked = true;
        steps.push_back(step);
        return true;
    }
    if (command == "quit") {
        if (!line.count(3, "nothing more")) {
            return false;
        }
        if (script.quitFrame < 0 || frame < script.quitFrame) {
            script.quitFrame = frame;
        }
        step.kind = Step::Kind::Quit;
        steps.push_back(step);
        return true;
    }
    error = "unknown command '" + command +
            "' (down, move, up, tap, swipe, key, shot, dt, java, background, foreground, surface-lost, "
            "surface-ready, low-memory, expect or quit)";
    return false;
}

} // namespace

bool parseScript(const std::string& text, const std::string& fileName, bool headless, Script& script,
                 std::string& error) {
    script = {};
    std::map<std::string, int64_t> shots;
    std::map<int64_t, bool>        deltas;
    std::istringstream             lines(text);
    std::string                    raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        if (const size_t hash = raw.find('#'); hash != std::string::npos) {
            // A recording names what it started with, for the replay: "# clock EPOCH", "# level N".
            std::string message;
            if (script.steps.empty() && raw.find_first_not_of(" \t") == hash &&
                !readHeader(raw.substr(hash + 1), script, message)) {
                error = fileName + ":" + std::to_string(number) + ": " + message;
                script = {};
                return false;
            }
            raw.erase(hash);
        }
        std::istringstream       wordStream(raw);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        std::string message;
        if (!parseLine(words, headless, script.steps, shots, deltas, script, message)) {
            error = fileName + ":" + std::to_string(number) + ": " + message;
            return false;
        }
        if (script.steps.size() > MAX_STEPS) {
            error = fileName + ":" + std::to_string(number) + ": the script makes more than " +
                    std::to_string(MAX_STEPS) + " input steps (a swipe makes one a frame)";
            script = {};
            return false;
        }
    }
    std::stable_sort(script.steps.begin(), script.steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return true;
}

} // namespace host
