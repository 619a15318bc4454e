/*
 * Turns root-relative resource names into paths on disk. exists() and readText() go through
 * fullPath(), which refuses unsuitable names and then tries the search paths before the root;
 * filesUnder() walks the root alone. No result is cached, so a new root or new search paths count
 * from the next call. The static finders only return a root, which the caller passes to
 * setAssetRoot().
 */
#include "engine/platform/FileSystem.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
// The game's paths are internal and relative; anything absolute or climbing out of the root
// is refused so the engine never opens a file chosen from outside the asset tree.
bool isSafeRelative(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') {
        return false;
    }
    // No ".." between slashes (or the ends): a scan, since every sound and picture comes here.
    for (size_t start = 0; start <= relative.size();) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        // Compares whole segments: "a/.." is refused, while "a..b" and "..." pass.
        if (relative.compare(start, end - start, "..") == 0) {
            return false;
        }
        // When no slash is left, end is the size, so start passes it and the loop stops.
        start = end + 1;
    }
    return true;
}

std::string join(const std::string& folder, const std::string& relative) {
    if (folder.empty()) {
        return relative;
    }
    // A folder that already ends in a slash gets no second one. An empty search path relies on
    // this: "assets" and "" give "assets/", then "assets/x.png".
    return folder.back() == '/' ? folder + relative : folder + "/" + relative;
}

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}
} // namespace

FileSystem& FileSystem::shared() {
    static FileSystem* s_pShared = new FileSystem();
    return *s_pShared;
}

void FileSystem::setAssetRoot(const std::string& directory) {
    m_sAssetRoot = directory;
}

void FileSystem::setSearchPaths(const std::vector<std::string>& paths) {
    m_aSearchPaths.clear();
    for (const std::string& path : paths) {
        // An empty path is allowed and stands for the root itself, so the root can be tried ahead
        // of other folders.
        if (path.empty() || isSafeRelative(path)) {
            m_aSearchPaths.push_back(path);
        } else {
            ENG_LOGW("FileSystem", "search path \"%s\" refused: not inside the asset root", path.c_str());
        }
    }
}

std::string FileSystem::fullPath(const std::string& relative) const {
    if (!isSafeRelative(relative)) {
        ENG_LOGW("FileSystem", "path \"%s\" refused: not inside the asset root", relative.c_str());
        return {}; // opens nothing
    }
    for (const std::string& search : m_aSearchPaths) {
        std::string candidate = join(join(m_sAssetRoot, search), relative);
        if (isFile(candidate)) {
            return candidate;
        }
    }
    return join(m_sAssetRoot, relative);
}

bool FileSystem::exists(const std::string& relative) const {
    const std::string path = fullPath(relative);
    // fullPath() also returns a path for a file that is not there, hence the second check.
    return !path.empty() && isFile(path);
}

std::vector<std::string> FileSystem::filesUnder(const std::string& folder,
                                                const std::string& extension) const {
    std::vector<std::string> files;
    if (!isSafeRelative(folder)) {
        return files;
    }
    const fs::path  top = join(m_sAssetRoot, folder);
    std::error_code error;
    // With the error code, a missing folder gives an empty list instead of an exception; a failure
    // further on ends the walk and keeps what was found so far.
    for (fs::recursive_directory_iterator it(top, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than the extension, so a file called just ".png" is left out.
        if (it->is_regular_file(error) && name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            // With root "assets" and folder "sound", assets/sound/a/b.mp3 becomes "a/b.mp3" and
            // then "sound/a/b.mp3", a name fullPath() accepts.
            files.push_back(join(folder, it->path().lexically_relative(top).generic_string()));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> FileSystem::readText(const std::string& relative) const {
    const std::string path = fullPath(relative);
    if (path.empty() || !isFile(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // A block at a time: a stream copied into a string stream goes a character at a time.
    std::string text;
    char        block[16384];
    // The last, short block makes read() fail but still leaves a count: 20000 bytes arrive as
    // 16384 and 3616. An empty file gives an empty text, not nullopt.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, size_t(in.gcount()));
    }
    return text;
}

std::string FileSystem::findDefaultAssetRoot(const char* argv0) {
    std::error_code error;
    fs::path        exe = fs::read_symlink("/proc/self/exe", error);
    if (error && argv0) {
        exe = fs::absolute(argv0, error);
    }
    return findAssetRootNear(exe.string());
}

std::string FileSystem::findAssetRootNear(const std::string& codeFile) {
    std::error_code error;
    if (!codeFile.empty()) {
        // build/bin/tumblepaw -> build/bin/../../assets, or an install's bin/../assets.
        fs::path folder = fs::absolute(codeFile, error).parent_path();
        // For /x/build/bin/app the tries are /x/build/bin/assets, /x/build/assets and /x/assets.
        // The count also ends the climb at "/", whose parent is itself.
        for (int up = 0; up < 3 && !folder.empty(); ++up) {
            fs::path candidate = folder / "assets";
            if (fs::is_directory(candidate, error)) {
                return candidate.lexically_normal().string();
            }
            folder = folder.parent_path();
        }
    }
    return "assets";
}

} // namespace eng
