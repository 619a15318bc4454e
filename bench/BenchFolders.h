#pragma once
// Where the benchmarks that save keep their files: a memory-backed folder keeps the disk out of a
// figure; a folder on a real disk shows what a player's machine pays, the syncs included.

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

inline bool memoryBacked(const fs::path& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) return true; // unknown: not a disk we can vouch for
    return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

inline const char* fileSystemName(const fs::path& folder) {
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
    case TMPFS_MAGIC:
        return "tmpfs";
    default:
        return "other";
    }
}

// A new, empty folder on a real disk, or nothing when none of the candidates is one.
inline std::optional<fs::path> diskFolder() {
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

// A new, empty folder in memory (/dev/shm where it is memory-backed, else the temporary folder).
inline std::optional<fs::path> memoryFolder() {
    const fs::path base =
        fs::is_directory("/dev/shm") && memoryBacked("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tp_bench_memory_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return fs::path(pattern);
}

} // namespace bench
