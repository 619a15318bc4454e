#pragma once
// Where the game's files come from. Every resource path the game uses ("Resource/...",
// "sound/...", "fonts/...") is relative to the asset root, optionally looked up in a list of
// search paths (empty by default). Paths are never handed to a shell.

#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileSystem {
public:
    static FileSystem& shared();

    void               setAssetRoot(const std::string& directory);
    const std::string& assetRoot() const { return m_sAssetRoot; }
    // Folders under the asset root tried in order before the root itself.
    void                            setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const { return m_aSearchPaths; }

    // The full path of an existing file, or the plain root-relative path when none exists.
    std::string                fullPath(const std::string& relative) const;
    bool                       exists(const std::string& relative) const;
    std::optional<std::string> readText(const std::string& relative) const;
    // The regular files ending in `extension` anywhere under the root-relative `folder`, as
    // root-relative paths ("Resource/drawable/x.png"), sorted; empty when the folder is not there.
    std::vector<std::string> filesUnder(const std::string& folder, const std::string& extension) const;

    // The asset root next to the executable or in the working directory ("assets/").
    static std::string findDefaultAssetRoot(const char* argv0);
    // The same search from another file holding the game's code (the shared library a JVM
    // loaded, whose process is the JVM's): "assets/" beside it or up to three folders above.
    static std::string findAssetRootNear(const std::string& codeFile);

private:
    std::string              m_sAssetRoot = "assets";
    std::vector<std::string> m_aSearchPaths;
};

} // namespace eng
