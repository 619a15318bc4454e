// tumblepaw-stats: reads throw records (the --throws files of the game's hosts) in one streaming
// pass and writes a self-contained HTML report and a CSV summary of how the rooms are played,
// beside what each room allows (its outcome map).

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CsvReader.h"
#include "Report.h"
#include "RoomArt.h"
#include "engine/platform/RegularFile.h"

namespace {

constexpr int     EXIT_INCOMPLETE = 1; // some input could not be read, or an output not written
constexpr int     EXIT_BAD_ARGUMENT = 2;
constexpr int64_t PROGRESS_BYTES = 8 << 20; // inputs above this show their progress

const char* const USAGE =
    "usage: tumblepaw-stats [--html FILE] [--csv FILE] [--assets DIR] FILE...\n"
    "\n"
    "Reads throw records (the CSV files --throws writes; '-' reads standard input) and writes a report\n"
    "of how the rooms are played: per room and animal the throws, the hit rate with its 95% Wilson score\n"
    "interval, the share of each outcome, the longest streak and the lengths of streaks; the hit rate\n"
    "per bin of wind strength beside the share of angles that score in that wind on the room's outcome\n"
    "map (the track tool's map: the game's tracks and the rooms' own decisions); the angles thrown on\n"
    "that map; the balance over play time and when each animal's price was reached.\n"
    "\n"
    "  --html FILE   the report page, one file with its plots inline (default throws-report.html)\n"
    "  --csv FILE    the summary, a number a row: section,level,animal,group,measure,value\n"
    "                (default throws-summary.csv)\n"
    "  --assets DIR  asset root holding Resource/, for the animals' widths (default: the assets/\n"
    "                folder found above the program or the current directory; 112 without it)\n"
    "  --help        this text\n"
    "\n"
    "Rows that are not throws are counted and named (file and line) on the page, in the summary and\n"
    "on standard error; large inputs show their progress there. Both outputs are written whole or\n"
    "not at all. Exit status: 0 done, 1 an input could not be read or an output not written (the rest\n"
    "was done), 2 bad arguments.\n";

struct Options {
    std::vector<std::string> files;
    std::string              html = "throws-report.html";
    std::string              csv = "throws-summary.csv";
    std::string              assets;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "tumblepaw-stats: %s\n", message.c_str());
    return EXIT_BAD_ARGUMENT;
}

// Reads the arguments left to right and stops at the first fault or --help. True with help set
// means the rest was never checked: --help --bogus prints the help, --bogus --help fails. On
// false, error holds the message and no input has been opened.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error, bool& help) {
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!onlyFiles && (arg == "--help" || arg == "-h")) {
            help = true;
            return true;
        }
        // Lets files whose names begin with a dash be given after it. A lone - still means
        // standard input there.
        if (!onlyFiles && arg == "--") {
            onlyFiles = true;
            continue;
        }
        // The next argument is taken as the value whatever it looks like; only an empty or absent
        // one is refused. Given twice, the last wins.
        if (!onlyFiles && (arg == "--html" || arg == "--csv" || arg == "--assets")) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                error = arg + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            (arg == "--html" ? options.html : arg == "--csv" ? options.csv : options.assets) = value;
            continue;
        }
        // The length test lets a lone - through as a file name.
        if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
        options.files.push_back(arg);
    }
    if (options.files.empty()) {
        error = "give one or more files of throw records (see --help)";
        return false;
    }
    // Checked up front, before a long read, since the folder is first needed after all rows are
    // in.
    struct stat info {};
    if (!options.assets.empty() && (stat(options.assets.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
        error = "--assets '" + options.assets + "' is not a folder";
        return false;
    }
    // The page is written after the summary and would replace it.
    if (options.html == options.csv) {
        error = "--html and --csv name the same file";
        return false;
    }
    return true;
}

// Progress on standard error for large inputs: one line rewritten on a terminal, else a line a tenth.
class Progress {
public:
    // Only regular files count towards the total, so piped input alone stays silent. Showing
    // nothing at or below PROGRESS_BYTES also keeps the divisions in update() from a total of 0.
    explicit Progress(int64_t totalBytes)
        : m_nTotal(totalBytes), m_bShow(totalBytes > PROGRESS_BYTES), m_bTerminal(isatty(2) == 1) {}
    // Limited twice: at most one report in 250 ms, and off a terminal only when a new tenth is
    // reached. At 5 of 20 million bytes the tenth is 2 and the line says 25%; a log then hears
    // nothing more until 30%.
    void update(int64_t bytes, int64_t rows) {
        if (!m_bShow) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(250)) return;
        m_last = now;
        const int tenth = int(bytes * 10 / m_nTotal);
        if (!m_bTerminal && tenth <= m_nTenth) return;
        m_nTenth = tenth;
        std::fprintf(stderr, "%stumblepaw-stats: %3d%% read, %lld rows%s", m_bTerminal ? "\r" : "",
                     int(bytes * 100 / m_nTotal), static_cast<long long>(rows), m_bTerminal ? "" : "\n");
        // On a terminal the line has no newline yet; done() adds it, so later messages start on a
        // line of their own.
        m_bLine = m_bTerminal;
    }
    void done() {
        if (m_bLine) std::fputc('\n', stderr);
        m_bLine = false;
    }

private:
    int64_t                               m_nTotal;
    bool                                  m_bShow, m_bTerminal, m_bLine = false;
    int                                   m_nTenth = -1;
    std::chrono::steady_clock::time_point m_last{};
};

// Reads one file into the tally.
void ReadFile(std::FILE* in, size_t index, Report& report, Progress& progress, int64_t& bytesBefore) {
    InputFile& file = report.files[index];
    Tally&     tally = report.tally;
    CsvReader  reader(in);
    // Marks a new run even when this file's frames go on above the last one's, so no streak
    // crosses from file to file.
    tally.startRun();
    ThrowColumns columns;
    bool         haveHeader = false;
    std::string  error;
    ThrowRow     row;
    for (CsvReader::Status status; (status = reader.next()) != CsvReader::Status::End;) {
        if (status == CsvReader::Status::Bad) {
            // Until a header is found, a malformed line ends the file, as nothing says which field
            // is which. After it, such a line is one bad row and reading goes on.
            if (!haveHeader) {
                file.problem = "line " + std::to_string(reader.line()) + ": " + reader.badReason() +
                               "; not read as throw records";
                file.unreadable = true;
                return;
            }
            ++file.bad;
            tally.badRow(index, reader.line(), reader.badReason());
            continue;
        }
        if (reader.blankLine()) continue;
        if (!haveHeader) {
            if (!columns.readHeader(reader.fields(), error)) {
                file.problem =
                    "line " + std::to_string(reader.line()) + ": " + error + "; not read as throw records";
                file.unreadable = true;
                return;
            }
            haveHeader = true;
            continue;
        }
        // Tested before readRow(), which would refuse the line as a bad row. The file joined on
        // here has its own frame count, hence the new run.
        if (columns.isHeader(reader.fields())) {
            ++file.repeatedHeaders;
            tally.startRun();
            continue;
        }
        if (columns.readRow(reader.fields(), row, error)) {
            ++file.rows;
            tally.add(row);
        } else {
            ++file.bad;
            tally.badRow(index, reader.line(), error);
        }
        // Asked only at multiples of 16384 rows, good and refused together, so the clock is not
        // read for each one.
        if (((file.rows + file.bad) & 0x3FFF) == 0)
            progress.update(bytesBefore + reader.bytesRead(), tally.throws());
    }
    bytesBefore += reader.bytesRead();
    // Rows read before the error stay in the tally. An empty file or a lone header gets a problem
    // to print but is not marked unreadable, so by itself it leaves the exit status at 0.
    if (reader.readError()) {
        file.problem =
            "read error after " + std::to_string(reader.bytesRead()) + " bytes: " + std::strerror(errno);
        file.unreadable = true;
    } else if (!haveHeader) {
        file.problem = "empty: no header, no throws";
    } else if (file.rows == 0 && file.bad == 0) {
        file.problem = "a header only: no throws";
    }
}

// Writes `text` to `path` through a temporary file in the same folder, so the file is whole or
// unchanged. A report is an ordinary file (0666 less the umask), not one as private as the game's.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    const eng::ReplaceRules rules{eng::ReplaceRules::Place::Replace, 0666, false, 0755, false};
    std::string             why;
    if (eng::replaceFile(path, text, rules, why)) return true;
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
}

} // namespace

// Runs in fixed stages: options, all inputs into one tally, both texts, messages, then the output
// files. An input that fails is noted and the next one is read.
int main(int argc, char** argv) {
    Options     options;
    std::string error;
    bool        help = false;
    if (!ParseOptions(argc, argv, options, error, help)) return Fail(error);
    if (help) {
        std::fputs(USAGE, stdout);
        return 0;
    }

    Report  report;
    int64_t totalBytes = 0;
    // First pass: lists every input and adds up sizes for the progress. A path that cannot be
    // examined adds nothing here and is reported when it is opened.
    for (const std::string& path : options.files) {
        InputFile file;
        file.path = path;
        report.files.push_back(file);
        struct stat info {};
        if (path != "-" && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            totalBytes += info.st_size;
    }
    Progress progress(totalBytes);
    int64_t  bytesRead = 0;
    // Order matters: the tally's first and last balance and its milestones follow the files as
    // given.
    for (size_t i = 0; i < report.files.size(); ++i) {
        InputFile& file = report.files[i];
        if (file.path == "-") {
            ReadFile(stdin, i, report, progress, bytesRead);
            continue;
        }
        // On Linux fopen() can open a folder for reading and only the reads then fail, so folders
        // are caught here. info starts zeroed, so after a failed stat() the path isn't taken for a
        // folder and the message comes from errno.
        struct stat info {};
        std::FILE*  in = stat(file.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                             ? nullptr
                             : std::fopen(file.path.c_str(), "rb");
        if (!in) {
            file.problem =
                std::string("cannot read: ") + (S_ISDIR(info.st_mode) ? "a folder" : std::strerror(errno));
            file.unreadable = true;
            continue;
        }
        ReadFile(in, i, report, progress, bytesRead);
        std::fclose(in);
    }
    // Must come before the texts are made: streaks still open after the last row are counted only
    // here.
    report.tally.finish();
    progress.done();

    // One RoomMaps serves both texts, so a map made for the first is there for the second. Its
    // note is complete only once both are made.
    RoomMaps          maps(options.assets.empty() ? FindAssetRoot() : options.assets);
    const std::string summary = CsvSummary(report, maps);
    const std::string page = HtmlReport(report, maps);

    bool incomplete = false;
    for (const InputFile& file : report.files) {
        if (!file.problem.empty())
            std::fprintf(stderr, "tumblepaw-stats: %s: %s\n", file.path.c_str(), file.problem.c_str());
        incomplete |= file.unreadable;
    }
    const Tally& tally = report.tally;
    for (const BadRow& bad : tally.badRows())
        std::fprintf(stderr, "tumblepaw-stats: %s, line %lld: %s\n", report.files[bad.file].path.c_str(),
                     static_cast<long long>(bad.line), bad.reason.c_str());
    // With 130 bad rows, 100 are named above and this line tells of 30 more.
    if (tally.bad() > int64_t(tally.badRows().size()))
        std::fprintf(stderr, "tumblepaw-stats: ... and %lld more bad rows\n",
                     static_cast<long long>(tally.bad() - int64_t(tally.badRows().size())));
    if (!maps.note().empty()) std::fprintf(stderr, "tumblepaw-stats: %s\n", maps.note().c_str());

    // Each is tried on its own: a summary that cannot be written does not keep the page from being
    // written.
    for (const auto& [path, text] : {std::pair{options.csv, &summary}, std::pair{options.html, &page}}) {
        if (!WriteWhole(path, *text, error)) {
            std::fprintf(stderr, "tumblepaw-stats: %s\n", error.c_str());
            incomplete = true;
        }
    }
    std::fprintf(stderr, "tumblepaw-stats: %lld throws, %lld bad rows, from %zu file(s): %s, %s\n",
                 static_cast<long long>(tally.throws()), static_cast<long long>(tally.bad()),
                 report.files.size(), options.html.c_str(), options.csv.c_str());
    // Bad rows alone leave the status at 0: they were read and refused, not lost.
    return incomplete ? EXIT_INCOMPLETE : 0;
}
