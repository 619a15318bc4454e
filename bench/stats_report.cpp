// The throw report over large inputs: tumblepaw-stats reads 100,000 and 1,000,000 throw rows (made
// here with the game's own line format) on one core. Goal: 1,000,000 rows in under 5 s, and peak
// memory that does not grow with the rows (the 1,000,000-row run within 10% + 1 MB of the
// 100,000-row one). Prints the figures; exits 1 when a goal is missed.

#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/GameConstants.h"
#include "play/ThrowRecord.h"

namespace fs = std::filesystem;

namespace {

// Rows like a long session's: every room and animal of the catalog, every outcome, streaks and a
// growing balance.
void WriteRows(const fs::path& path, long rows) {
    std::FILE*      out = std::fopen(path.c_str(), "wb");
    std::mt19937_64 random(22);
    std::string     text = ThrowRecordCsvHeader() + THROW_CSV_LINE_END;
    ThrowRecord     r;
    int             streak[LEVEL_COUNT] = {}, best[LEVEL_COUNT] = {};
    for (long i = 0; i < rows; ++i) {
        const int level = int(random() % LEVEL_COUNT),
                  animal = int(random() % 100 < 70 ? 0 : random() % ANIMAL_COUNT);
        r.frame = 200 * (i + 1);
        r.wallSecond = 1767225600 + r.frame / 60;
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
        r.points += r.scored ? THROW_POINTS[animal * LEVEL_COUNT + level] : 0;
        text += ThrowRecordCsvRow(r) + THROW_CSV_LINE_END;
        if (text.size() > (1 << 20)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

struct Measured {
    bool   ok = false;
    double wallSeconds = 0, cpuSeconds = 0;
    long   peakKb = 0;
};

// Runs the report on one core (the first this process may use) and measures the child alone.
Measured RunReport(const fs::path& rows, const fs::path& folder) {
    std::fflush(stdout);
    const auto  start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t mine;
        if (sched_getaffinity(0, sizeof mine, &mine) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (!CPU_ISSET(cpu, &mine)) continue;
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                break;
            }
        }
        std::freopen("/dev/null", "w", stderr); // its progress lines would mix with the figures
        const std::string html = (folder / "report.html").string(), csv = (folder / "summary.csv").string();
        execl(TP_STATS_TOOL, TP_STATS_TOOL, "--html", html.c_str(), "--csv", csv.c_str(), "--assets",
              TP_ASSET_ROOT, rows.c_str(), static_cast<char*>(nullptr));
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

} // namespace

int main() {
    char pattern[] = "/tmp/tp_bench_stats_XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path folder = pattern;
    Measured       small, large;
    for (const long rows : {100'000L, 1'000'000L}) {
        const fs::path file = folder / ("rows-" + std::to_string(rows) + ".csv");
        WriteRows(file, rows);
        const Measured m = RunReport(file, folder);
        std::printf(
            "%8ld rows (%5.1f MB): %.2f s (%.2f s of CPU on one core), peak resident memory %ld kB%s\n", rows,
            double(fs::file_size(file)) / 1e6, m.wallSeconds, m.cpuSeconds, m.peakKb,
            m.ok ? "" : "  (the report failed)");
        (rows == 100'000L ? small : large) = m;
        fs::remove(file);
    }
    fs::remove_all(folder);
    const bool fast = large.ok && large.wallSeconds < 5.0;
    const bool flat = small.ok && large.ok && double(large.peakKb) <= double(small.peakKb) * 1.10 + 1024.0;
    std::printf("1,000,000 rows under 5 s: %s; memory independent of rows (%+.1f%%): %s\n",
                fast ? "yes" : "NO",
                small.peakKb ? 100.0 * double(large.peakKb - small.peakKb) / double(small.peakKb) : 0.0,
                flat ? "yes" : "NO");
    std::printf("%s\n", fast && flat ? "PASS" : "FAIL");
    return fast && flat ? 0 : 1;
}
