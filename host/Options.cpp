/*
 * Turns the command line into an Options value and builds the help and version texts. parseOptions
 * walks the words from left to right, looks each one up in the FLAGS table and hands its value to
 * that row's handler, which checks it and either stores it or leaves one line in the error string.
 * A word that matches no row goes to argumentError, which words the refusal without showing text
 * that might be a key. Paths are only examined with stat here; nothing is opened or created. The
 * help joins two fixed texts around an entry for the rooms that is made from the catalog.
 */
#include "host/Options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/Catalog.h"

#include "engine/platform/Clock.h"

namespace host {

namespace {

// Accepts a decimal number only if it fills the text up to its end and lies in minimum..maximum,
// both included. On failure `out` keeps its old value, so a handler may pass an Options field
// directly. "12x" fails because strtoll stops at the 'x'; null and empty text fail before it is
// called.
bool parseWhole(const char* text, int64_t minimum, int64_t& out, int64_t maximum = INT64_MAX) {
    if (!text || !*text) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number look bad without this reset.
    errno = 0;
    char*     end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > maximum) {
        return false;
    }
    out = v;
    return true;
}

// stat follows links, so a link to a folder counts as one. A path that is missing or cannot be
// examined gives false.
bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Also false for a link whose target is gone, since stat looks at the target.
bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Something is there (after links) and it is not a regular file: a device, a FIFO, a socket.
bool isSpecial(const std::string& path) {
    // A missing path gives false here, which lets a new settings path through.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

constexpr int64_t MAX_WINDOW = 16384; // pixels a side; larger than any screen

using Handler = bool (*)(Options& options, const char* value, std::string& error);

// One row per flag: add new flags here.
struct Flag {
    // The full name with its dashes, compared exactly with the word up to its '='. argumentError
    // also compares it as a prefix, in table order, so a name that begins another flag's name
    // would be suggested first.
    const char* name;
    // Decides whether parseOptions may take the next word as the value; a flag without one refuses
    // "--flag=value".
    bool        takesValue;
    // Returns false after filling `error`. The value is never null ("" for a flag that takes
    // none), but it may point into a string that lives for one turn of the parsing loop, so a
    // handler must copy what it keeps.
    Handler     handle;
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// Handler. A row makes a flag parse and be suggested for near misses; its help text is typed
// separately below.
const Flag FLAGS[] = {
    {"--headless", false,
     [](Options& o, const char*, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--frames", true,
     [](Options& o, const char* v, std::string& e) {
         // Zero and negative counts are refused, so the field's default of -1 can only mean that
         // no cap was given.
         if (!parseWhole(v, 1, o.frames)) {
             e = "--frames: give a whole number of frames (1 or more)";
             return false;
         }
         return true;
     }},
    {"--script", true,
     [](Options& o, const char* v, std::string& e) {
         if (!*v) {
             e = "--script: the file name is empty";
             return false;
         }
         o.scriptPath = v;
         return true;
     }},
    {"--shots", true,
     [](Options& o, const char* v, std::string& e) {
         // A path where nothing exists yet passes, since the folder is created at the first shot;
         // something there that is not a folder is refused.
         if (!*v || (exists(v) && !isFolder(v))) {
             e = "--shots: give a folder (it may not exist yet, but it is not a file)";
             return false;
         }
         o.shotsDir = v;
         return true;
     }},
    {"--settings", true,
     [](Options& o, const char* v, std::string& e) {
         // The folder test comes first so that a folder gets this message; the next check lets
         // folders pass.
         if (!*v || isFolder(v)) {
             e = "--settings: give a file path (not empty, not a folder)";
             return false;
         }
         // Refused before its folder gets a lock and a key: /dev/null would get them in /dev.
         if (isSpecial(v)) {
             e = "--settings: '" + std::string(v) +
                 "' is not a regular file (a device, a FIFO or a socket); give a settings file or a new path";
             return false;
         }
         o.settingsPath = v;
         return true;
     }},
    {"--assets", true,
     [](Options& o, const char* v, std::string& e) {
         if (!isFolder(v)) {
             e = "--assets: give an existing folder";
             return false;
         }
         o.assetsDir = v;
         return true;
     }},
    {"--clock", true,
     [](Options& o, const char* v, std::string& e) {
         int64_t epoch = 0;
         // The number goes through a local because the field is an optional, which stays empty
         // unless the flag is given and valid.
         if (!parseWhole(v, 0, epoch, eng::MAX_WALL_CLOCK_START)) {
             e = "--clock: give a whole number of seconds since 1970, from 0 to " +
                 std::to_string(eng::MAX_WALL_CLOCK_START);
             return false;
         }
         o.clockStart = epoch;
         return true;
     }},
    {"--log", true,
     [](Options& o, const char* v, std::string& e) {
         eng::LogLevel level = eng::LogLevel::Warn;
         if (!eng::parseLogLevel(v, level)) {
             e = "--log: give one of debug, info, warn, error, silent";
             return false;
         }
         o.logLevel = level;
         return true;
     }},
    {"--print-save", false,
     [](Options& o, const char*, std::string&) {
         o.printSave = true;
         return true;
     }},
    {"--level", true,
     [](Options& o, const char* v, std::string& e) {
         int64_t level = 0;
         // The upper bound is tested while the number is still 64 bits wide, so the narrowing to
         // int further down cannot turn a huge value into a valid room.
         if (!parseWhole(v, 1, level) || level > LEVEL_COUNT) {
             e = "--level: give a room number from 1 to " + std::to_string(LEVEL_COUNT);
             return false;
         }
         o.level = int(level);
         return true;
     }},
    {"--events", true,
     [](Options& o, const char* v, std::string& e) {
         // A file that does not exist yet passes; whether it can be written shows only when it is
         // opened.
         if (!*v || isFolder(v)) {
             e = "--events: give a file to append the journal to";
             return false;
         }
         o.eventsPath = v;
         return true;
     }},
    {"--throws", true,
     [](Options& o, const char* v, std::string& e) {
         if (!*v || isFolder(v)) {
             e = "--throws: give a file to append the throw records to";
             return false;
         }
         o.throwsPath = v;
         return true;
     }},
    {"--fast", false,
     [](Options& o, const char*, std::string&) {
         o.fast = true;
         return true;
     }},
    {"--monkey", true,
     [](Options& o, const char* v, std::string& e) {
         int64_t seed = 0;
         // Seeds run from 0 to INT64_MAX, the range of the signed parse, so the cast to unsigned
         // never changes the number.
         if (!parseWhole(v, 0, seed)) {
             e = "--monkey: give a seed, a whole number (0 or more)";
             return false;
         }
         o.monkeySeed = uint64_t(seed);
         return true;
     }},
    {"--fullscreen", false,
     [](Options& o, const char*, std::string&) {
         o.fullscreen = true;
         return true;
     }},
    {"--window-size", true,
     [](Options& o, const char* v, std::string& e) {
         // A view has no terminator at the cut, so each side is copied into its own string before
         // parseWhole reads it. "600x1000" gives 600 and 1000; "600x" fails on the empty height,
         // and "600x10x5" fails because the text after the first 'x' is "10x5", which is not a
         // whole number.
         const std::string_view text = v;
         const size_t           x = text.find('x');
         int64_t                w = 0, h = 0;
         if (x == std::string_view::npos || !parseWhole(std::string(text.substr(0, x)).c_str(), 1, w) ||
             !parseWhole(std::string(text.substr(x + 1)).c_str(), 1, h) || w > MAX_WINDOW || h > MAX_WINDOW) {
             // The 16384 is typed out here and must follow MAX_WINDOW if that changes.
             e = "--window-size: give WIDTHxHEIGHT in pixels, e.g. 600x1000 (1 to 16384 each)";
             return false;
         }
         o.windowWidth = int(w);
         o.windowHeight = int(h);
         return true;
     }},
    {"--java-keys", false,
     [](Options& o, const char*, std::string&) {
         o.javaKeys = true;
         return true;
     }},
    {"--record", true,
     [](Options& o, const char* v, std::string& e) {
         if (!*v || isFolder(v)) {
             e = "--record: give a file to write the session's script to";
             return false;
         }
         o.recordPath = v;
         return true;
     }},
    {"--pacing-report", false,
     [](Options& o, const char*, std::string&) {
         o.pacingReport = true;
         return true;
     }},
    {"--device-key", true,
     [](Options& o, const char* v, std::string&) {
         // Any text passes at this point, even an empty one, and the optional then counts as
         // given.
         o.deviceKey = std::string(v); // host::Run checks it, so the message never has to show it
         return true;
     }},
};

// The flag whose name is `text` up to its first '=', if any.
const Flag* flagNamed(std::string_view text) {
    // Without a '=' find returns npos and substr keeps the whole word, so both "--log" and
    // "--log=info" find the --log row.
    text = text.substr(0, text.find('='));
    for (const Flag& candidate : FLAGS) {
        if (text == candidate.name) {
            return &candidate;
        }
    }
    return nullptr;
}

// Dashes and lower-case letters only, as flags are written: such a word is no device key and can
// be named as it stands (its value after a '=' never is).
bool looksLikeFlagName(std::string_view text) {
    // The length test must stay first: it guarantees that text[2] exists. The letter asked for
    // there also keeps out words made only of dashes.
    if (text.size() < 3 || text.size() > 32 || text.rfind("--", 0) != 0 || text[2] < 'a' || text[2] > 'z') {
        return false;
    }
    // One digit, capital or other sign anywhere is enough to refuse the word, so "--colour" may be
    // quoted but "--colour2" may not.
    for (const char c : text) {
        if (c != '-' && (c < 'a' || c > 'z')) {
            return false;
        }
    }
    return true;
}

// A stray argument is named by its place, never shown: it may be a device key that lost its flag
// ("--device-key= KEY", "--device-keyKEY"). Only our own flag names and words written like a flag
// name are quoted.
std::string argumentError(int i, const char* const* argv) {
    // Expects argv[i] to be a word that parseOptions found in no row. The place is the index in
    // argv, so the first word after the program name is argument 1.
    const std::string_view arg = argv[i];
    const std::string      place = "argument " + std::to_string(i);
    if (arg.rfind('-', 0) != 0) {
        // argv[0] is the program's name, so only from the second argument on is there an earlier
        // option to look at.
        const std::string_view previous = i > 1 ? argv[i - 1] : "";
        // For "--device-key= KEY" the first word was accepted with an empty value and KEY arrives
        // here as argument 2. The previous word ends in '=', so the message can name the flag and
        // tell where the value belongs. A flag that was found means `previous` is not empty, which
        // back() needs.
        if (const Flag* flag = flagNamed(previous); flag && previous.back() == '=') {
            return place + " is unexpected: write the value of " + flag->name +
                   " right after its '=' (see --help)";
        }
        return place + " is unexpected: only options are taken (see --help)";
    }
    // Must run before the check for flag-like words: "--device-keyabcd" has only dashes and
    // lower-case letters, so that check would quote it whole, key letters included. Here it
    // matches the start of a known name and only that name is printed.
    for (const Flag& candidate : FLAGS) {
        if (arg.rfind(candidate.name, 0) == 0) {
            return place + " is not an option; did you mean " + candidate.name +
                   (candidate.takesValue ? " with a space or '=' before its value?" : "?") + " (see --help)";
        }
    }
    // Only the part before the '=' is tested and quoted: "--colour=red" is reported as "--colour".
    if (const std::string_view name = arg.substr(0, arg.find('=')); looksLikeFlagName(name)) {
        return "unknown option " + std::string(name) + " (see --help)";
    }
    // What is left, such as "-x" or "--Colour", is named by its place alone.
    return place + " is not an option (see --help)";
}

} // namespace

// Stores each flag as it is accepted, so after Error, Help or Version the options may be partly
// filled and should not be used for a run. --help and --version return at once: a bad flag before
// them is still reported, one after them is never looked at. Handlers overwrite their fields, so a
// repeated flag keeps its last value.
ParseResult parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return ParseResult::Help;
        }
        if (arg == "--version") {
            return ParseResult::Version;
        }
        // "--flag value" or "--flag=value"
        std::string_view name = arg;
        // Null means that no value was written with the flag; "--flag=" gives a pointer to an
        // empty string instead. The tests below depend on that difference.
        const char*      value = nullptr;
        // Holds the text that `value` points to for the "--flag=value" form, so it must outlive
        // the handler call at the end of this turn.
        std::string      inlineValue;
        // Splits at the first '=' only, so "--script=a=b.txt" gives the value "a=b.txt". Words
        // that do not start with "--" are not split and go on to be refused as a whole.
        if (const size_t equals = arg.find('=');
            arg.rfind("--", 0) == 0 && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            inlineValue = std::string(arg.substr(equals + 1));
            value = inlineValue.c_str();
        }
        const Flag* flag = nullptr;
        for (const Flag& candidate : FLAGS) {
            if (name == candidate.name) {
                flag = &candidate;
            }
        }
        // A failed lookup must end the parse here, because everything below reads the row.
        if (!flag) {
            error = argumentError(i, argv);
            return ParseResult::Error;
        }
        // Only a missing value takes the next word. With "--frames= 5" the value is already there,
        // though empty, so the handler refuses it and the 5 is not reached.
        if (flag->takesValue && !value) {
            if (i + 1 >= argc) {
                error = std::string(flag->name) + " needs a value (see --help)";
                return ParseResult::Error;
            }
            // Moves i past the value so that the loop does not read it again as an argument.
            value = argv[++i];
            // A value that is another option means this flag's value is missing; taking it would
            // swallow that option (and might show its value in a message).
            if (std::string_view(value).rfind("--", 0) == 0) {
                // Only the two-dash start is refused: "--clock -5" still reaches its handler,
                // which rejects it as below 0. A file name that starts with "--" can be given in
                // the '=' form, which skips this test.
                error = std::string(flag->name) + " needs a value before the next option (see --help)";
                return ParseResult::Error;
            }
        } else if (!flag->takesValue && value) {
            // "--fast=1" ends here, and so does "--fast=", whose value is empty but not null.
            error = std::string(flag->name) + " takes no value";
            return ParseResult::Error;
        }
        if (!flag->handle(options, value ? value : "", error)) {
            return ParseResult::Error;
        }
    }
    // Reached with no arguments too, leaving the defaults as they were. Flags are checked one by
    // one and not against each other: --fast without --headless passes here.
    return ParseResult::Run;
}

namespace {

// An option's text after its name, in the help's column, words wrapped before the line would pass
// HELP_WIDTH; a room's number and name stay on one line.
constexpr size_t HELP_WIDTH = 84;
// The fixed help texts are indented by hand to this same column, so a change here means
// re-indenting them as well.
constexpr size_t HELP_COLUMN = 20;

// The name may have at most 18 characters: two spaces go before it, and the unsigned subtraction
// that works out the padding would wrap beyond that. "--level N" makes 11 characters and gets 9
// spaces. Each finished line is moved from `line` to `text`.
std::string HelpEntry(const std::string& name, const std::vector<std::string>& words) {
    std::string text = "  " + name, line;
    text.append(HELP_COLUMN - text.size(), ' ');
    for (const std::string& word : words) {
        // Counts the indent, the line so far, one space and the new word. With 60 characters in
        // the line, a word of 3 gives 84 and stays, while a word of 4 gives 85 and wraps. The test
        // for an empty line gives an overlong word a line to itself instead of leaving a blank one
        // before it.
        if (!line.empty() && HELP_COLUMN + line.size() + 1 + word.size() > HELP_WIDTH) {
            text += line + "\n" + std::string(HELP_COLUMN, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line never went through the wrap above, so it is added here.
    return text + line + "\n";
}

// "--level N": the rooms by number, as the catalog names them.
std::string LevelHelp() {
    // Plain words are listed one by one so that HelpEntry may break between them, while each room
    // goes in as a single entry with its inner spaces, which keeps it whole.
    std::vector<std::string> words;
    for (const char* word : {"start", "in", "room", "N", "instead", "of", "the", "main", "menu"})
        words.emplace_back(word);
    // The brackets come from the level numbers, not from the position in the loop: level 1 opens
    // them and level LEVEL_COUNT closes them. The list therefore reads properly only while ROOMS
    // runs in order from 1 to LEVEL_COUNT.
    for (const RoomRow& room : ROOMS)
        words.push_back(std::string(room.level == 1 ? "(" : "") + std::to_string(room.level) + " " +
                        room.cardName + (room.level == LEVEL_COUNT ? ");" : ","));
    for (const char* word : {"back", "still", "leads", "to", "the", "level", "select"})
        words.emplace_back(word);
    return HelpEntry("--level N", words);
}

// Before --level.
const char* HelpBeforeTheRooms() {
    // One literal joined from many, so each line needs its own "\n". Defaults and limits are typed
    // in by hand: the "shots" folder, for example, repeats the default in Options and has to
    // change with it.
    return "Usage: tumblepaw [options]\n"
           "       tumblepaw-jvm [options]   (the same game inside a JVM, with the real Java part)\n"
           "\n"
           "Without options the game runs in a window (mouse and touch become touches; Escape\n"
           "or Backspace is the back key; F11 toggles full screen). The picture keeps its shape\n"
           "in any window size, with bars around it.\n"
           "\n"
           "  --headless        no display: offscreen renderer, virtual clock (every frame is\n"
           "                    exactly 1/60 s unless the script says otherwise), no sound;\n"
           "                    runs 600 frames unless --frames or a 'quit' line ends it\n"
           "  --frames N        stop after N frames\n"
           "  --script FILE     input script, one command a line, '#' starts a comment:\n"
           "                      at F down X Y | at F move X Y | at F up X Y | at F tap X Y\n"
           "                      at F cancel X Y   (the system took the touch back)\n"
           "                      at F swipe X1 Y1 X2 Y2 FRAMES | at F key back\n"
           "                      at F shot NAME.png | at F dt SECONDS | at F quit\n"
           "                      at F background | at F foreground   (window hidden, shown)\n"
           "                      at F surface-lost | at F surface-ready W H | at F low-memory\n"
           "                        (every texture gone; a W x H surface, the picture letterboxed\n"
           "                        in it; the system asks for memory back)\n"
           "                      at F java scene TYPE AMOUNT INDEX | at F java alerts COUNT\n"
           "                      at F java clickid 0|1   (what the Java part's screens send)\n"
           "                      at F expect throw ROW | at F expect throws COUNT\n"
           "                    F counts frames from 0; input of frame F arrives at its start;\n"
           "                    X Y are design units (480 x 800, origin bottom left); a touch\n"
           "                    down may move, end or a swipe end beyond them (a finger off the\n"
           "                    picture); a tap is down at F and up at F+1; 'dt' (headless only)\n"
           "                    sets that frame's time step; 'shot' writes the frame once\n"
           "                    drawn; 'quit' ends after frame F; 'expect' says what frame F\n"
           "                    books (a throw's --throws row; the throws so far): a run that\n"
           "                    books otherwise says so once and exits with status 1; comments\n"
           "                    before the first command '# clock EPOCH' and '# level N' start\n"
           "                    the run as --clock and --level do (the flags win)\n"
           "  --shots DIR       folder for the script's screenshots (default: shots)\n"
           "  --settings PATH   settings file (default: $XDG_DATA_HOME/tumblepaw/settings.xml,\n"
           "                    else ~/.local/share/tumblepaw/settings.xml, the home from $HOME or\n"
           "                    the password database); a regular file or a new path, never a\n"
           "                    device or a FIFO\n"
           "  --assets DIR      asset root (default: the assets folder above the program)\n"
           "  --clock EPOCH     wall clock at the start, in seconds since 1970, up to 2^40\n"
           "                    (replays a run)\n"
           "  --log LEVEL       debug, info, warn, error or silent (default: warn; info in a window)\n"
           "  --print-save      print the saved progress (read with --settings and the device\n"
           "                    key) as one line of JSON and exit, changing nothing; values\n"
           "                    that decipher under no key are named in \"undeciphered\"\n"
           "  --device-key HEX  the device key the saved progress is enciphered with, instead\n"
           "                    of this install's own (device.key beside the settings file,\n"
           "                    made at the first run): 32 hexadecimal digits (also\n"
           "                    $TUMBLEPAW_DEVICE_KEY; the flag wins); never printed\n";
}

// After --level, which names the rooms.
const char* HelpAfterTheRooms() {
    // Continues straight after the rooms entry, which already ends in a newline. The flags
    // described here are not read from FLAGS, so a new row there needs its lines added by hand.
    return "  --events FILE     append a journal of the game's calls to the Java part, one\n"
           "                    JSON object a line with its frame number (never the key)\n"
           "  --throws FILE     append a CSV line per finished throw (RFC 4180, header first):\n"
           "                    frame,wall_second,level,animal,angle,wind,wind_factor,outcome,\n"
           "                    scored,end_frame,streak,best,points,run_id,version,platform;\n"
           "                    angle in degrees, wind the fan's signed speed (negative blows\n"
           "                    toward -x), run_id random for each run; see tumblepaw-stats\n"
           "  --fast            (with --headless) run the whole game but draw only the frames a\n"
           "                    'shot' asks for: thousands of throws in seconds, the same run\n"
           "  --monkey SEED     random play on every screen: touches, swipes from the animal,\n"
           "                    fingers held across frames, the back key and the Java part's\n"
           "                    callbacks; the same seed (and clock, fixed unless --clock) gives\n"
           "                    the same run; without --settings it plays on a fresh store in a\n"
           "                    temporary folder, removed at the end, never on your progress\n"
           "  --fullscreen      start in desktop full screen (F11 toggles it in the window)\n"
           "  --window-size WxH the window's size in pixels, e.g. 600x1000 (default 480x800,\n"
           "                    smaller when the screen is)\n"
           "  --java-keys       keys in the window send what the Java part's own screens would,\n"
           "                    like the script's java lines (off unless given):\n"
           "                      1-5  select animal 1 to 5    G  grant 50 points\n"
           "                      C    toggle the click flag   A  one more alert\n"
           "                                                   R  the idle animation again\n"
           "  --record FILE     write the window session to FILE as a script: every touch (design\n"
           "                    units), back key, Java-part key, hide and show, lost renderer\n"
           "                    device and low memory at its frame, each frame's real time step\n"
           "                    as a 'dt' line, the wall clock and the --level in '# clock' and\n"
           "                    '# level' headers, and every throw booked as an 'expect' line;\n"
           "                    'tumblepaw --headless --script FILE' replays it to the same journal\n"
           "                    and saved progress when it starts from the same settings file and\n"
           "                    device key, and says where it goes another way; one touch at a time\n"
           "                    while recording\n"
           "  --pacing-report   (window) run 600 frames unless --frames, then print the times\n"
           "                    between frames shown (median, 99th percentile) and the share of\n"
           "                    frames whose 1/60 s timer ticked 0 or 2 times\n"
           "  --help            this text\n"
           "  --version         the version\n"
           "\n"
           "A flag given twice keeps its last value. Bad flags or script lines exit with status 2\n"
           "before anything is written. An output asked for that cannot be written (the --events\n"
           "journal, a --shots screenshot, the --throws records, the settings file, standard\n"
           "output or error, a pipe whose reader has gone) is named once on standard error with\n"
           "the system's reason; the game goes on and the run exits with status 1. Outputs are\n"
           "opened for writing only, and never waited on: a FIFO no process reads is refused.\n"
           "A point a throw books is saved at once, with the best score it raises: ending the\n"
           "game in any way (quit, the window closed, SIGTERM, SIGINT, SIGHUP, a kill) keeps it.\n"
           "In tumblepaw, SIGTERM, SIGINT and SIGHUP end the game after the frame under way (its\n"
           "outputs closed), then the run by the same signal; in tumblepaw-jvm the JVM ends on them.\n"
           "A saved value that does not decipher under the key in use is kept in the settings file\n"
           "as <key>.undeciphered-<n>, never overwritten, and comes back when the game runs with the\n"
           "key it was saved under.\n"
           "\n"
           "One game at a time per data folder (the folder of the settings file): a run locks\n"
           "tumblepaw.lock there, and a second one exits with status 2 naming the first.\n"
           "--print-save needs no lock. A device.key or settings file that is there but cannot\n"
           "be read is never saved over: the game plays, says so once and exits with status 1,\n"
           "as it does when its saves did not reach the file.\n";
}

} // namespace

const char* helpText() {
    // Built at the first call and kept in a static, so the returned pointer stays good after the
    // call and the caller must not free it.
    static const std::string text = std::string(HelpBeforeTheRooms()) + LevelHelp() + HelpAfterTheRooms();
    return text.c_str();
}

const char* versionText() {
    // TP_VERSION has to be a macro for a string literal, since it is joined to its neighbours at
    // compile time.
    return "tumblepaw " TP_VERSION "\n";
}

} // namespace host
