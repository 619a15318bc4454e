// Throws per second of a fast headless run (frames are not drawn, as with --fast), each score-up
// saved as the game always saves (a temporary file written and its data synced, renamed over the
// settings file, the folder synced), with the Java part's journal written as --events writes it.
// Two throwers:
//   every throw scoring  the worst case: every throw is a score-up, so every throw is a save.
//   random angles        angles drawn from a fixed seed in the game's own wind: a stated share of
//                        the throws scores (printed), as in play; only those save.
// Each in two places:
//   memory    settings and journal in a memory-backed folder (/dev/shm), this thread's CPU time:
//             what the game itself costs. Goal: 30,000 throws a second.
//   disk      the same in a new folder on a real disk (the first of $TMPDIR, /var/tmp, /tmp and
//             the working folder that is not memory-backed), wall time: what a player's machine
//             pays, the syncs included. Goal: 3,000 throws a second.
// Beside each, the floor of its folder: the same durable replace of the settings file, alone, so
// the figure can be read against what one durable save costs there.
// Usage: tp_bench_fast_throws [MEMORY_THROWS [DISK_THROWS [RUNS]]]   (10,000, 3,000 and 1; each
// figure is the median of the runs). The goals are for play as it comes, so the random-angle
// thrower is judged against them; every throw scoring is the worst case, reported beside it (on a
// disk one durable save alone takes longer than a throw's share of the goal). Exits 1 when a
// random-angle figure misses its goal and the floor does not explain it: the throws a second are
// below both the goal and 80% of what the floor alone allows with the run's saves.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/AutoThrower.h"
#include "bench/BenchFolders.h"
#include "bench/BenchSupport.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Settings.h"

namespace {

namespace fs = std::filesystem;
using bench::diskFolder;
using bench::fileSystemName;
using bench::wallSeconds;

constexpr double MEMORY_GOAL = 30000.0;
constexpr double DISK_GOAL = 3000.0;

// Points the game's settings file and the journal at `folder`; the next save writes the whole state.
void useFolder(const fs::path& folder) {
    eng::Settings::shared().open((folder / "settings.xml").string());
    if (!bench::standIn().openJournal((folder / "journal.jsonl").string())) {
        std::fprintf(stderr, "bench: cannot open a journal in %s\n", folder.c_str());
        std::exit(1);
    }
}

struct Run {
    double cpu = 0.0;  // this thread's CPU seconds
    double wall = 0.0; // seconds
    long   frames = 0;
    int    scored = 0; // throws that scored, so saved
};

Run play(bool mixed, int throws) {
    static bench::AutoThrower s_thrower; // one thrower: its seed goes on from run to run
    bench::AutoThrower&       thrower = s_thrower;
    thrower.mixed = mixed;
    thrower.throwMore(20); // warm: the folder's files exist, atlases and labels are loaded
    const long   frames = eng::Director::shared().frameCount();
    const int    scored = thrower.scored;
    const double cpu = bench::threadSeconds();
    const double wall = wallSeconds();
    thrower.throwMore(throws);
    return {bench::threadSeconds() - cpu, wallSeconds() - wall, eng::Director::shared().frameCount() - frames,
            thrower.scored - scored};
}

// The settings file's durable replace, alone, as the store does it: microseconds a save.
double durableReplaceMicros(const fs::path& folder, int count) {
    const std::string       text(700, 'x'); // about the size of the game's settings file
    const std::string       path = (folder / "floor.xml").string();
    const eng::ReplaceRules rules{};
    eng::FileReplacer       replacer;
    std::string             reason;
    const double            start = wallSeconds();
    for (int i = 0; i < count; ++i) {
        if (!replacer.replace(path, text, rules, reason)) {
            std::fprintf(stderr, "bench: floor: %s\n", reason.c_str());
            std::exit(1);
        }
    }
    const double micros = (wallSeconds() - start) * 1e6 / double(count);
    fs::remove(path);
    return micros;
}

double medianOf(std::vector<double> values) {
    return bench::median(values);
}

// Plays `runs` runs of `throws` in `folder` with one thrower and prints the medians. True when the
// goal is met or the folder's floor explains the miss.
bool measure(const char* where, const fs::path& folder, bool memory, bool mixed, int throws, int runs) {
    std::vector<double> rates, cpus, walls, floors, shares;
    long                frames = 0;
    for (int run = 0; run < runs; ++run) {
        useFolder(folder);
        const Run    r = play(mixed, throws);
        const double seconds = memory ? r.cpu : r.wall;
        rates.push_back(double(throws) / seconds);
        cpus.push_back(r.cpu);
        walls.push_back(r.wall);
        shares.push_back(double(r.scored) / double(throws));
        frames = r.frames;
        floors.push_back(durableReplaceMicros(folder, memory ? 2000 : 300));
    }
    const double rate = medianOf(rates), floor = medianOf(floors), share = medianOf(shares);
    const double goal = memory ? MEMORY_GOAL : DISK_GOAL;
    // What the saves alone allow: one durable replace for each scoring throw.
    const double allowed = share > 0.0 ? 1e6 / (floor * share) : 0.0;
    std::printf("%s (%s, %s), %s (%.0f%% scoring, so saved): %d throws (%ld frames) in %.3f s of CPU, %.3f s "
                "wall: %.0f throws a second of %s (goal %.0f), %.2f us a frame; one durable save alone "
                "takes %.1f us there (the saves alone allow %.0f throws a second)%s\n",
                where, folder.c_str(), fileSystemName(folder),
                mixed ? "random angles" : "every throw scoring", share * 100.0, throws, frames,
                medianOf(cpus), medianOf(walls), rate, memory ? "CPU time" : "wall time", goal,
                medianOf(memory ? cpus : walls) * 1e6 / double(frames), floor, allowed,
                runs > 1 ? (" (medians of " + std::to_string(runs) + " runs)").c_str() : "");
    return rate >= goal || (allowed > 0.0 && rate >= 0.8 * allowed);
}

} // namespace

int main(int argc, char** argv) {
    const int memoryThrows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int diskThrows = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 1;
    if (memoryThrows <= 0 || diskThrows < 0 || runs <= 0) {
        std::fprintf(stderr, "usage: tp_bench_fast_throws [MEMORY_THROWS [DISK_THROWS [RUNS]]]\n");
        return 2;
    }
    const std::optional<fs::path> memory = bench::memoryFolder();
    if (!memory) {
        std::perror("bench: memory folder");
        return 1;
    }
    const fs::path memoryFolder = *memory;
    bench::startRoom(memoryFolder.string());
    eng::Director::shared().setDrawOnlyWhenAsked(true);

    bool ok = true;
    for (const bool mixed : {false, true}) {
        const bool met = measure("memory", memoryFolder, true, mixed, memoryThrows, runs);
        ok = (met || !mixed) && ok;
    }

    const std::optional<fs::path> disk = diskThrows > 0 ? diskFolder() : std::nullopt;
    if (disk) {
        for (const bool mixed : {false, true}) {
            const bool met = measure("disk", *disk, false, mixed, diskThrows, runs);
            ok = (met || !mixed) && ok;
        }
    } else if (diskThrows > 0) {
        std::printf("disk: no folder on a real disk found (TMPDIR, /var/tmp, /tmp, here): not measured\n");
    }

    eng::Settings::shared().open((memoryFolder / "settings.xml").string());
    fs::remove_all(memoryFolder);
    if (disk) fs::remove_all(*disk);
    std::printf("%s (the goals judged with random angles; every throw scoring is the worst case, a figure)\n",
                ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
