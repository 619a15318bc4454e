// Only engine/platform/ (and the host, the page, tests, benchmarks, tools) may include SDL, JNI or
// emscripten: the engine's other folders and the game see none of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Walks the listed source folders recursively, reads each C++ file line by line and fails for
// every line that includes a forbidden header.
TEST(BoundaryTest, NoSdlOrJniOutsideThePlatformFolder) {
    const fs::path   source = TP_SOURCE_ROOT;
    const char*      folders[] = {"engine/base", "engine/scene", "engine/action", "engine/runtime",
                                  "app",         "core",         "bridge",        "physics",
                                  "play",        "levels",       "sprites",       "screens"};
    // The name must begin right after the quote or bracket: <SDL2/SDL.h> matches, while
    // "engine/platform/Audio.h" does not. Spaces around the # are allowed, and a commented-out
    // include does not match because only spaces may come before the #.
    const std::regex forbidden(R"(^\s*#\s*include\s*[<"](SDL[^>"]*|jni\.h|jni_md\.h|emscripten[^>"]*)[>"])");
    int              checked = 0;
    for (const char* folder : folders) {
        // A folder that does not exist is skipped, because the directory iterator would throw on
        // it.
        if (!fs::is_directory(source / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".cc") {
                continue;
            }
            ++checked;
            std::ifstream in(entry.path());
            std::string   line;
            for (int number = 1; std::getline(in, line); ++number) {
                EXPECT_FALSE(std::regex_search(line, forbidden))
                    << entry.path().string() << ":" << number << ": " << line;
            }
        }
    }
    // Without this, a wrong source root would skip every folder and the test would pass having
    // read nothing.
    EXPECT_GT(checked, 10);
}

} // namespace
