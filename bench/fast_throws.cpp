// Throws per second of a fast headless run (frames are not drawn, as with --fast), played by a
// thrower that swipes whenever the animal rests: every throw scores, and its score-up is saved as
// the game always saves (a temporary file written and fsynced, renamed over the settings file,
// the folder fsynced), with the Java part's journal written as --events writes it. Two figures:
//   memory    settings and journal in a memory-backed folder (/dev/shm), this thread's CPU time:
//             what the game itself costs. Goal: 30,000 throws a second.
//   disk      the same in a new folder on a real disk (the first of $TMPDIR, /var/tmp, /tmp and
//             the working folder that is not memory-backed), wall time: what a player's machine
//             pays, the fsyncs included. Goal: 3,000 throws a second.
// Beside the disk figure, the disk's own floor: the same durable replace of the settings file,
// alone, so the figure can be read against what one durable save costs there.
// Usage: tp_bench_fast_throws [MEMORY_THROWS [DISK_THROWS]]   (10,000 and 3,000). Exits 1 when
// the memory goal is missed, or the disk figure is below both its goal and 80% of its floor
// (the disk, not the game, then sets the pace).

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/AutoThrower.h"
#include "bench/BenchSupport.h"
#include "engine/platform/Settings.h"

namespace {

namespace fs = std::filesystem;

constexpr double MEMORY_GOAL = 30000.0;
constexpr double DISK_GOAL = 3000.0;

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool memoryBacked(const fs::path& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) return true; // unknown: not a disk we can vouch for
    return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

const char* fileSystemName(const fs::path& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) return "unknown";
    switch (info.f_type) {
    case EXT4_SUPER_MAGIC:
        return "ext2/3/4";
    case XFS_SUPER_MAGIC:
        return "xfs";
    case BTRFS_SUPER_MAGIC:
        return "btrfs";
    case OVERLAYFS_SUPER_MAGIC:
        return "overlayfs";
    default:
        return "other";
    }
}

// A new, empty folder on a real disk, or nothing when none of the candidates is one.
std::optional<fs::path> diskFolder() {
    std::vector<fs::path> candidates;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) candidates.emplace_back(tmp);
    candidates.insert(candidates.end(), {"/var/tmp", "/tmp", fs::current_path()});
    for (const fs::path& base : candidates) {
        std::error_code error;
        if (!fs::is_directory(base, error) || memoryBacked(base)) continue;
        std::string pattern = (base / "tp_bench_disk_XXXXXX").string();
        if (mkdtemp(pattern.data())) return fs::path(pattern);
    }
    return std::nullopt;
}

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
};

Run play(int throws) {
    bench::AutoThrower thrower;
    thrower.throwMore(20); // warm: the folder's files exist, atlases and labels are loaded
    const long   frames = eng::Director::shared().frameCount();
    const double cpu = bench::threadSeconds();
    const double wall = wallSeconds();
    thrower.throwMore(throws);
    return {bench::threadSeconds() - cpu, wallSeconds() - wall,
            eng::Director::shared().frameCount() - frames};
}

// The settings file's durable replace, alone, as the store does it: microseconds a save.
double durableReplaceMicros(const fs::path& folder, int count) {
    const std::string text(700, 'x'); // about the size of the game's settings file
    const std::string path = (folder / "floor.xml").string();
    const double      start = wallSeconds();
    for (int i = 0; i < count; ++i) {
        std::string temporary = path + ".tmp-XXXXXX";
        const int   fd = mkstemp(temporary.data());
        if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size()) || fsync(fd) != 0) {
            std::perror("bench: floor");
            std::exit(1);
        }
        close(fd);
        std::rename(temporary.c_str(), path.c_str());
        const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(folderFd);
        close(folderFd);
    }
    const double micros = (wallSeconds() - start) * 1e6 / double(count);
    fs::remove(path);
    return micros;
}

} // namespace

int main(int argc, char** argv) {
    const int memoryThrows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int diskThrows = argc > 2 ? std::atoi(argv[2]) : 3000;
    if (memoryThrows <= 0 || diskThrows < 0) {
        std::fprintf(stderr, "usage: tp_bench_fast_throws [MEMORY_THROWS [DISK_THROWS]]\n");
        return 2;
    }
    const fs::path memory = fs::is_directory("/dev/shm") && memoryBacked("/dev/shm")
                                ? fs::path("/dev/shm")
                                : fs::temp_directory_path();
    std::string    pattern = (memory / "tp_bench_memory_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench: memory folder");
        return 1;
    }
    const fs::path memoryFolder = pattern;
    bench::startRoom(memoryFolder.string());
    eng::Director::shared().setDrawOnlyWhenAsked(true);

    useFolder(memoryFolder);
    const Run    inMemory = play(memoryThrows);
    const double memoryRate = double(memoryThrows) / inMemory.cpu;
    std::printf("memory (%s): %d throws (%ld frames, %.0f game seconds) in %.3f s of CPU (%.3f s wall): "
                "%.0f throws a second (goal %.0f), %.2f us a frame\n",
                memory.c_str(), memoryThrows, inMemory.frames, double(inMemory.frames) / 60.0, inMemory.cpu,
                inMemory.wall, memoryRate, MEMORY_GOAL, inMemory.cpu * 1e6 / double(inMemory.frames));
    bool ok = memoryRate >= MEMORY_GOAL;

    const std::optional<fs::path> disk = diskThrows > 0 ? diskFolder() : std::nullopt;
    if (disk) {
        useFolder(*disk);
        const Run    onDisk = play(diskThrows);
        const double diskRate = double(diskThrows) / onDisk.wall;
        const double floor = durableReplaceMicros(*disk, 300);
        std::printf(
            "disk (%s, %s): %d throws in %.3f s wall (%.3f s of CPU): %.0f throws a second (goal %.0f), "
            "%.0f us a throw; one durable save alone takes %.0f us there (at most %.0f throws a "
            "second with one save each)\n",
            disk->c_str(), fileSystemName(*disk), diskThrows, onDisk.wall, onDisk.cpu, diskRate, DISK_GOAL,
            onDisk.wall * 1e6 / double(diskThrows), floor, 1e6 / floor);
        ok = ok && (diskRate >= DISK_GOAL || diskRate >= 0.8 * 1e6 / floor);
    } else if (diskThrows > 0) {
        std::printf("disk: no folder on a real disk found (TMPDIR, /var/tmp, /tmp, here): not measured\n");
    }

    eng::Settings::shared().open((memoryFolder / "settings.xml").string());
    fs::remove_all(memoryFolder);
    if (disk) fs::remove_all(*disk);
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
