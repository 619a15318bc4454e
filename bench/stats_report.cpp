// The throw report over large inputs, beside plain references measured in the same run on the same
// files (each on one core, the first this process may use; the page cache warm):
//   - one file of 4,000,000 rows: tumblepaw-stats, goal 0.3 us a row or better; a plain C++ pass
//     that splits each line at its commas and converts its numbers with the C library (strtoll,
//     strtod), the cost of reading the records at all; Python's csv module counting the hits of
//     each room over the first 500,000 rows; and DuckDB on one thread doing the same over the whole
//     file where npm installed @duckdb/node-api ($TP_DUCKDB_NODE, else ~/.cache/tumblepaw/duckdb-node;
//     see bench/duckdb_count.mjs), each whole program timed, goal: tumblepaw-stats at least as fast;
//   - 8 files of 500,000 rows with -j 1 and -j 4 (not pinned): goal at least 2.5 times as fast;
//   - peak memory of 400,000 rows against 4,000,000: goal within 10% + 1 MB (independent of rows).
// The rows are made with the game's own line format: every room and animal of the catalog, every outcome,
// streaks, a growing balance and 40 runs a file. Prints the figures; exits 1 when a goal is missed.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/GameConstants.h"
#include "play/ThrowRecord.h"

namespace fs = std::filesystem;

namespace {

constexpr long RUNS = 40; // a file's: as many for few rows as for many, so memory tells the rows

void WriteRows(const fs::path& path, long rows, uint64_t seed) {
    std::FILE*      out = std::fopen(path.c_str(), "wb");
    std::mt19937_64 random(seed);
    std::string     text = ThrowRecordCsvHeader() + THROW_CSV_LINE_END;
    ThrowRecord     r;
    ThrowRun        run{"", "0.1.0", "desktop"};
    int             streak[LEVEL_COUNT] = {}, best[LEVEL_COUNT] = {};
    for (long i = 0; i < rows; ++i) {
        if (i % (rows / RUNS) == 0) { // a new run: its frames start again, its id is new
            char id[32];
            std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(random()));
            run.id = id;
            r.frame = 0;
            r.points = 0;
        }
        const int level = int(random() % LEVEL_COUNT),
                  animal = int(random() % 100 < 70 ? 0 : random() % ANIMAL_COUNT);
        r.frame += 150 + int64_t(random() % 200);
        r.wallSecond = 1767225600 + i / 3;
        r.level = level + 1;
        r.item = ANIMALS[animal].item;
        r.angle = float((40.1 + double(random() % 10000) / 100.0) * 3.141592653589793 / 180.0);
        r.windDir = random() % 2 ? 1 : -1;
        r.windSpeed = float(random() % 6) + float(random() % 100) / 100.0f;
        r.windFactor = ANIMALS[animal].windFactor;
        r.outcome = ThrowOutcome(random() % 4);
        r.scored = r.outcome == ThrowOutcome::Clean || r.outcome == ThrowOutcome::Graze;
        r.endFrame = r.scored ? 51 : 40;
        streak[level] = r.scored ? streak[level] + 1 : 0;
        best[level] = std::max(best[level], streak[level]);
        r.streak = streak[level];
        r.best = best[level];
        r.points += r.scored ? ANIMALS[animal].points[level] : 0;
        text += ThrowRecordCsvRow(r, run) + THROW_CSV_LINE_END;
        if (text.size() > (1 << 20)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// The cost of one report run. The figures are filled in even when the tool fails, so read ok
// first.
struct Measured {
    bool   ok = false;
    double wallSeconds = 0, cpuSeconds = 0;
    long   peakKb = 0;
};

// The cores this process may use when it starts; children not pinned get them all.
cpu_set_t& Allowed() {
    static cpu_set_t s_allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    return s_allowed;
}

void PinToOneCore() {
    const cpu_set_t mine = Allowed();
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &mine)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

// Runs `args` as a child (pinned to one core when asked), its output thrown away, and measures it alone.
Measured Run(const std::vector<std::string>& args, bool pinned, const std::vector<std::string>& env = {}) {
    std::fflush(stdout);
    const auto  start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (pinned)
            PinToOneCore();
        else
            sched_setaffinity(0, sizeof(cpu_set_t), &Allowed());
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int           status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    Measured m;
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// The best of three: the machine is shared.
Measured Best(const std::vector<std::string>& args, bool pinned, const std::vector<std::string>& env = {}) {
    Measured best;
    for (int i = 0; i < 3; ++i) {
        const Measured m = Run(args, pinned, env);
        if (!m.ok) return m;
        if (i == 0 || m.wallSeconds < best.wallSeconds) best = m;
    }
    return best;
}

std::vector<std::string> Report(const fs::path& folder, const std::vector<fs::path>& files, int jobs) {
    std::vector<std::string> args = {TP_STATS_TOOL,
                                     "-j",
                                     std::to_string(jobs),
                                     "--html",
                                     (folder / "report.html").string(),
                                     "--csv",
                                     (folder / "summary.csv").string(),
                                     "--wide",
                                     (folder / "wide.csv").string(),
                                     "--assets",
                                     TP_ASSET_ROOT};
    for (const fs::path& f : files)
        args.push_back(f.string());
    return args;
}

// The plain pass: every line split at its commas, every number converted by the C library, the hits
// of each room counted. The floor a straightforward reader of these files stands on.
Measured PlainPass(const fs::path& file, long& rows) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(file.c_str(), "rb");
    char       line[512];
    long       hits[LEVEL_COUNT + 1] = {}, count = 0;
    double     angles = 0;
    if (in && std::fgets(line, sizeof line, in)) // the header
        while (std::fgets(line, sizeof line, in)) {
            char* fields[THROW_COLUMN_COUNT] = {};
            int   n = 0;
            for (char *p = line, *from = line; n < THROW_COLUMN_COUNT; ++p)
                if (*p == ',' || *p == '\r' || *p == '\n' || *p == 0) {
                    const bool end = *p != ',';
                    *p = 0;
                    fields[n++] = from;
                    from = p + 1;
                    if (end) break;
                }
            if (n != THROW_COLUMN_COUNT) continue;
            const long level = std::strtol(fields[2], nullptr, 10);
            angles += std::strtod(fields[4], nullptr) +
                      std::strtod(fields[5], nullptr) * std::strtod(fields[6], nullptr);
            if (level >= 1 && level <= LEVEL_COUNT) hits[level] += std::strtol(fields[8], nullptr, 10);
            count += std::strtoll(fields[0], nullptr, 10) > 0 && std::strtoll(fields[12], nullptr, 10) >= 0;
        }
    if (in) std::fclose(in);
    rows = count;
    Measured m;
    m.ok = in != nullptr && angles != 0.5; // keeps the conversions
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return m;
}

} // namespace

int main() {
    Allowed();
    char pattern[] = "/tmp/tp_bench_stats_XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path folder = pattern;
    constexpr long LARGE = 4'000'000, SMALL = 400'000, PYTHON_ROWS = 500'000, EACH = 500'000;
    const fs::path large = folder / "large.csv", small = folder / "small.csv";
    WriteRows(large, LARGE, 22);
    WriteRows(small, SMALL, 22);
    std::printf("rows: %ld in one file (%.0f MB), %ld in another, 8 files of %ld\n", LARGE,
                double(fs::file_size(large)) / 1e6, SMALL, EACH);

    // One core: the report, the plain pass, Python, DuckDB.
    const Measured report = Best(Report(folder, {large}, 1), true);
    const double   perRow = report.wallSeconds / double(LARGE) * 1e6;
    std::printf("tumblepaw-stats, one core:    %6.2f s, %.3f us a row (%.2f s of CPU), peak %ld kB%s\n",
                report.wallSeconds, perRow, report.cpuSeconds, report.peakKb, report.ok ? "" : "  (FAILED)");
    PinToOneCore(); // the plain pass runs here
    long     plainRows = 0;
    Measured plain = PlainPass(large, plainRows);
    for (int i = 0; i < 2; ++i) {
        long           again = 0;
        const Measured m = PlainPass(large, again);
        if (m.wallSeconds < plain.wallSeconds) plain = m;
    }
    std::printf("plain C++ pass (strtod...):   %6.2f s, %.3f us a row (%ld rows)\n", plain.wallSeconds,
                plain.wallSeconds / double(LARGE) * 1e6, plainRows);
    const std::string python = "import csv,sys\n"
                               "hits=[0]*4\n"
                               "with open(sys.argv[1],newline='') as f:\n"
                               "  r=csv.reader(f); h=next(r); L=h.index('level'); S=h.index('scored')\n"
                               "  for i,row in zip(range(" +
                               std::to_string(PYTHON_ROWS) +
                               "),r):\n"
                               "    hits[int(row[L])]+=int(row[S])\n";
    const Measured py = Best({"python3", "-c", python, large.string()}, true);
    if (py.ok)
        std::printf("Python csv module:            %6.2f s for %ld rows, %.3f us a row\n", py.wallSeconds,
                    PYTHON_ROWS, py.wallSeconds / double(PYTHON_ROWS) * 1e6);
    else
        std::printf("Python csv module:            not run (no python3)\n");
    bool duckdbFaster = false; // measured only where DuckDB is there
    // DuckDB where npm put it: $TP_DUCKDB_NODE, else the project's cache (see bench/duckdb_count.mjs).
    std::string duckdbFolder = std::getenv("TP_DUCKDB_NODE") ? std::getenv("TP_DUCKDB_NODE") : "";
    if (duckdbFolder.empty() && std::getenv("HOME")) {
        const fs::path cached = fs::path(std::getenv("HOME")) / ".cache/tumblepaw/duckdb-node";
        if (fs::is_directory(cached / "node_modules/@duckdb/node-api")) duckdbFolder = cached.string();
    }
    const char* duckdb = duckdbFolder.c_str();
    if (duckdb && *duckdb) {
        const Measured d =
            Best({"node", std::string(TP_SOURCE_ROOT) + "/bench/duckdb_count.mjs", large.string()}, true,
                 {"NODE_PATH=" + std::string(duckdb) + "/node_modules"});
        if (d.ok) {
            std::printf(
                "DuckDB, one thread:           %6.2f s, %.3f us a row (count and hits by room and animal)\n",
                d.wallSeconds, d.wallSeconds / double(LARGE) * 1e6);
            duckdbFaster = d.wallSeconds < report.wallSeconds;
        } else {
            std::printf("DuckDB, one thread:           failed (is @duckdb/node-api installed in %s?)\n",
                        duckdb);
        }
    } else {
        std::printf(
            "DuckDB, one thread:           not run (no @duckdb/node-api: see bench/duckdb_count.mjs)\n");
    }

    // Memory: a tenth of the rows.
    const Measured tenth = Run(Report(folder, {small}, 1), true);
    const bool flat = tenth.ok && report.ok && double(report.peakKb) <= double(tenth.peakKb) * 1.10 + 1024.0;
    std::printf("peak memory: %ld kB for %ld rows, %ld kB for %ld (%+.1f%%)\n", tenth.peakKb, SMALL,
                report.peakKb, LARGE,
                tenth.peakKb ? 100.0 * double(report.peakKb - tenth.peakKb) / double(tenth.peakKb) : 0.0);
    fs::remove(small);

    // Files across cores.
    std::vector<fs::path> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(folder / ("player" + std::to_string(i) + ".csv"));
        WriteRows(files.back(), EACH, 100 + uint64_t(i));
    }
    const Measured one = Best(Report(folder, files, 1), false), four = Best(Report(folder, files, 4), false);
    const double   speedup = four.wallSeconds > 0 ? one.wallSeconds / four.wallSeconds : 0;
    std::printf("8 files: -j 1 %.2f s, -j 4 %.2f s (%.2f times as fast)%s\n", one.wallSeconds,
                four.wallSeconds, speedup, one.ok && four.ok ? "" : "  (FAILED)");
    fs::remove_all(folder);

    const bool fast = report.ok && perRow <= 0.3;
    const bool scales = one.ok && four.ok && speedup >= 2.5;
    std::printf("0.3 us a row on one core: %s; as fast as DuckDB: %s; -j 4 at least 2.5 times -j 1: %s; "
                "memory independent of rows: %s\n",
                fast ? "yes" : "NO", duckdb && *duckdb ? (duckdbFaster ? "NO" : "yes") : "not measured",
                scales ? "yes" : "NO", flat ? "yes" : "NO");
    const bool pass = fast && scales && flat && !duckdbFaster;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
