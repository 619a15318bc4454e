#pragma once
// What the fuzz targets share: a scratch folder on a memory file system (the store flushes every
// write to disk, which would make a real disk the bottleneck), the fixed fallback device key the
// seeds are enciphered under, and the headless platform on the real assets, started once.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Platform.h"

namespace fuzz {

// The key of tests/fuzz/seeds/settings/*.xml; the key text itself never reaches a log.
constexpr const char* DEVICE_KEY = "2B7E151628AED2A6ABF7158809CF4F3C";

// A fresh, empty folder of this process for `name`, under $TP_FUZZ_SCRATCH (scripts/fuzz removes
// it afterwards, crash or not), else /dev/shm, else /tmp; removed at a normal exit. One per target.
inline std::string ScratchDir(const std::string& name) {
    const char*                 given = std::getenv("TP_FUZZ_SCRATCH");
    const std::filesystem::path base = given && *given                       ? given
                                       : std::filesystem::exists("/dev/shm") ? "/dev/shm"
                                                                             : "/tmp";
    const std::filesystem::path dir = base / ("tp_fuzz_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    static const struct Remover {
        std::filesystem::path dir;
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } s_remover{dir};
    return dir.string();
}

// Empties the folder again: what one input left (a file moved aside, a temporary) is gone.
inline void ClearDir(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The offscreen renderer, the virtual clock and the silent audio backend on the repo's assets.
inline void StartPlatform() {
    if (eng::Platform::isStarted()) return;
    eng::PlatformOptions options;
    options.headless = true;
    options.silentAudio = true;
    options.assetRoot = TP_ASSET_ROOT;
    std::string error;
    if (!eng::Platform::start(options, error)) {
        std::fprintf(stderr, "fuzz: the headless platform does not start: %s\n", error.c_str());
        std::abort();
    }
}

// A property the target checks failed: libFuzzer keeps the input as a crash. Standard output,
// because scripts/fuzz closes standard error to silence the game's log.
[[noreturn]] inline void Broken(const char* what) {
    std::printf("fuzz: %s\n", what);
    std::fflush(stdout);
    std::abort();
}

} // namespace fuzz
