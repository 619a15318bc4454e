/*
 * Turns the argument list into an Options in one pass, then checks what can only be judged once
 * every argument is known. Each argument is either a file or an option, and an option that takes a
 * value moves the loop index past it. Files and their label indexes are appended together, so the
 * two lists stay parallel. The first problem found ends the parse with its message in error, and a
 * help request ends it too, before the final checks.
 */
#include "Options.h"

#include <sys/stat.h>

#include "Numbers.h"

// The defaults named in this text repeat the initial values in Options, and the time forms repeat
// what ParseWallTime accepts; a change to either belongs here as well.
const char* const USAGE =
    "usage: tumblepaw-stats [OPTIONS] FILE...\n"
    "       tumblepaw-stats [OPTIONS] --label NAME=FILE [FILE...] [--label NAME=FILE [FILE...]]\n"
    "\n"
    "Reads throw records (the CSV files --throws writes; '-' reads standard input) and writes a report\n"
    "of how the rooms are played: a room comparison (hit rate with its 95% Wilson score interval, the\n"
    "share of runs that never score there); per run of the game the time and throws to each unlock\n"
    "(median and quartiles, the share of runs that got there); the hit rate by throw number within a\n"
    "visit to a room; per room and animal the throws, the share of each outcome and the streaks; the\n"
    "hit rate per bin of wind strength beside the share of angles that score in that wind on the\n"
    "room's outcome map (the track tool's map: the game's tracks and the rooms' own decisions); the\n"
    "angles thrown on that map; the balance of a sample of runs over their play time.\n"
    "\n"
    "  --html FILE     the report page, one file with its plots inline (default throws-report.html)\n"
    "  --csv FILE      the summary, a number a row: section,level,animal,group,measure,value\n"
    "                  (default throws-summary.csv), with a row per run (section runs)\n"
    "  --wide FILE     a row per room and animal, a column per figure (default throws-wide.csv)\n"
    "                  '-' for any one of the three writes it to standard output\n"
    "  --since TIME    only throws at TIME or later: 2026-01-31, 2026-01-31T12:30[:05] (UTC) or\n"
    "                  seconds since 1970\n"
    "  --until TIME    only throws at TIME or earlier (a day alone: to its end)\n"
    "  --label NAME=FILE [FILE...]\n"
    "                  names FILE and the files after it, up to the next --label; given twice,\n"
    "                  the two are compared side by side (two builds): the second less the first,\n"
    "                  with its 95% interval and whether it is beyond chance (p < 0.05)\n"
    "  -j N, --jobs N  read N files at once (default 1)\n"
    "  --assets DIR    asset root holding Resource/, for the animals' widths (default: the assets/\n"
    "                  folder found above the program or the current directory; 112 without it)\n"
    "  --help          this text\n"
    "\n"
    "A run of the game is told apart by its id (run_id) and, in files written before it, by the\n"
    "file and by a frame count that starts again. A file given twice is read once. Rows that are not\n"
    "throws are counted and named (file and line) on the page, in the summary and on standard error;\n"
    "large inputs show their progress there. An output may not be an input, nor anything but a\n"
    "regular file. The outputs are written whole, all of them or none: input that gives no throw\n"
    "at all leaves any earlier report as it was. Exit status: 0 done, 1 an input could not be read,\n"
    "gave no throws, or an output could not be written, 2 bad arguments.\n";

namespace {

// A lone "-" is not an option but the name for standard input, so it is taken as a file.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// At most three digits reach stoi, so it can't overflow or throw. A number outside 1 to 256 is
// still stored in jobs, so the result has to be checked before jobs is used.
bool ParseJobs(const std::string& text, int& jobs) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    jobs = std::stoi(text);
    return jobs >= 1 && jobs <= 256;
}

// The limit of 40 counts bytes, not letters. The cast to unsigned char lets the bytes of UTF-8
// names through where char is signed; without it they would compare as less than 0x20.
bool GoodLabel(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ',' || c == '"') return false;
    return true;
}

} // namespace

Parsed ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    bool onlyFiles = false;
    int  label = -1; // the label the next files go under; -1: none given yet
    // Fetches the argument after the option and leaves i on it, so the loop goes on behind it. A
    // missing or empty value is an error, but one that starts with a dash is accepted, which is
    // what makes "--csv -" work.
    auto value = [&](int& i, const std::string& arg, std::string& out) {
        if (i + 1 >= argc || !*argv[i + 1]) {
            error = arg + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (onlyFiles || !IsOption(arg)) {
            if (!options.labels.empty() && label < 0) label = int(options.labels.size()) - 1;
            options.files.push_back(arg);
            // Without any label, files go under index 0, so every file has a valid entry.
            options.fileLabels.push_back(label < 0 ? 0 : label);
            continue;
        }
        // Returns at once: arguments after it are not looked at, while an error in an earlier one
        // has already been reported.
        if (arg == "--help" || arg == "-h") return Parsed::Help;
        if (arg == "--") {
            // From here on every argument is a file, even one that starts with a dash.
            onlyFiles = true;
            continue;
        }
        // The chain of conditions picks the member to assign to, so a repeated option keeps its
        // last value.
        if (arg == "--html" || arg == "--csv" || arg == "--wide" || arg == "--assets") {
            std::string text;
            if (!value(i, arg, text)) return Parsed::Error;
            (arg == "--html"   ? options.html
             : arg == "--csv"  ? options.csv
             : arg == "--wide" ? options.wide
                               : options.assets) = text;
            continue;
        }
        if (arg == "--since" || arg == "--until") {
            std::string text;
            if (!value(i, arg, text)) return Parsed::Error;
            // A day alone means its last second for --until and its first for --since, so giving
            // both the same day covers that whole day.
            const bool until = arg == "--until";
            int64_t    second = 0;
            if (!ParseWallTime(text, until, second)) {
                error = arg + " '" + text +
                        "' is not a time (2026-01-31, 2026-01-31T12:30:05 or seconds since 1970)";
                return Parsed::Error;
            }
            (until ? options.period.until : options.period.since) = second;
            (until ? options.until : options.since) = true;
            continue;
        }
        if (arg == "-j" || arg == "--jobs" || (arg.rfind("-j", 0) == 0 && arg.size() > 2)) {
            // The number may be attached or follow as its own argument: "-j4" gives "4" here,
            // while "-j" and "--jobs" leave text empty and fetch the next argument.
            std::string text = arg.size() > 2 && arg[1] == 'j' ? arg.substr(2) : "";
            if (text.empty() && !value(i, arg, text)) return Parsed::Error;
            if (!ParseJobs(text, options.jobs)) {
                error = "-j '" + text + "' is not a number of threads from 1 to 256";
                return Parsed::Error;
            }
            continue;
        }
        if (arg == "--label") {
            std::string text;
            if (!value(i, arg, text)) return Parsed::Error;
            // Splits at the first equals sign, so a file name may hold more of them: "new=a=b.csv"
            // is the label new and the file a=b.csv.
            const size_t equals = text.find('=');
            if (equals == std::string::npos || !GoodLabel(text.substr(0, equals)) ||
                equals + 1 == text.size()) {
                error = "--label '" + text +
                        "' is not NAME=FILE (a name of 1 to 40 printable characters, no comma)";
                return Parsed::Error;
            }
            if (options.labels.size() == 2) {
                error = "--label is given at most twice (two sets of files side by side)";
                return Parsed::Error;
            }
            const std::string name = text.substr(0, equals);
            // At most one label exists at this point, so comparing with the first is enough to
            // find a duplicate.
            if (!options.labels.empty() && options.labels[0] == name) {
                error = "--label '" + name + "' is given twice";
                return Parsed::Error;
            }
            // Files already read were stored under index 0, which is about to become this label's
            // index; they would silently count as its own.
            if (options.labels.empty() && !options.files.empty()) {
                error = "with --label every file goes under one: '" + options.files[0] +
                        "' comes before the first";
                return Parsed::Error;
            }
            options.labels.push_back(name);
            // Later files take this index until the next label: "--label a=1.csv 2.csv --label
            // b=3.csv" gives the file labels 0, 0, 1.
            label = int(options.labels.size()) - 1;
            options.files.push_back(text.substr(equals + 1));
            options.fileLabels.push_back(label);
            continue;
        }
        error = "unknown option '" + arg + "' (see --help)";
        return Parsed::Error;
    }
    if (options.files.empty()) {
        error = "give one or more files of throw records (see --help)";
        return Parsed::Error;
    }
    struct stat info {};
    if (!options.assets.empty() && (stat(options.assets.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
        error = "--assets '" + options.assets + "' is not a folder";
        return Parsed::Error;
    }
    // Waits until after the loop because the two options may come in either order. Equal times
    // pass.
    if (options.since && options.until && options.period.since > options.period.until) {
        error = "--since is later than --until";
        return Parsed::Error;
    }
    return Parsed::Run;
}
