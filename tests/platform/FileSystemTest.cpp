// Asset paths: search paths in order, then the root; nothing outside the root is reachable.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// Exercises the shared FileSystem against a throwaway directory tree and against a made-up root.
// The first test writes files of the same name at two levels, so the text read back tells which
// copy was found. It then asks for paths that leave the root and lists pictures by extension. Root
// and search paths live in one shared object, so tests that change the root save the old one first
// and put it back last.
TEST(FileSystemTest, SearchPathsComeFirstAndNothingEscapesTheRoot) {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/tp_fs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "hd" / "Resource");
    fs::create_directories(root / "Resource");
    std::ofstream(root / "hd" / "Resource" / "a.png") << "hd";
    std::ofstream(root / "Resource" / "a.png") << "sd";
    std::ofstream(root / "Resource" / "b.png") << "b";
    // A real file just outside the root: the refusals below can't be explained by it being absent.
    std::ofstream(root.parent_path() / "tp_fs_outside.txt") << "secret";

    eng::FileSystem&  files = eng::FileSystem::shared();
    const std::string oldRoot = files.assetRoot();
    files.setAssetRoot(root.string());
    files.setSearchPaths({"hd"});
    EXPECT_EQ(files.readText("Resource/a.png"), "hd");
    EXPECT_EQ(files.readText("Resource/b.png"), "b") << "falls back to the root";
    // A missing file still gets a path under the root, so a non-empty fullPath is no proof that
    // the file exists.
    EXPECT_EQ(files.fullPath("Resource/none.png"), (root / "Resource" / "none.png").string());
    EXPECT_FALSE(files.exists("Resource/none.png"));
    files.setSearchPaths({});
    EXPECT_EQ(files.readText("Resource/a.png"), "sd");
    // Longer than a block, with every byte value: read whole and as it is.
    std::string large;
    // 7 shares no factor with 256, so each run of 256 steps yields every byte value once: 0, 7,
    // ... 252, then 3.
    for (int i = 0; i < 40000; ++i)
        large += char(i * 7 % 256);
    std::ofstream(root / "Resource" / "large.plist", std::ios::binary) << large;
    EXPECT_EQ(files.readText("Resource/large.plist"), large);

    const std::string outside = "../" + fs::path("tp_fs_outside.txt").string();
    for (const std::string& bad : {outside, std::string("Resource/../../tp_fs_outside.txt"),
                                   (root.parent_path() / "tp_fs_outside.txt").string(), std::string("")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(files.fullPath(bad), "");
        EXPECT_FALSE(files.exists(bad));
        EXPECT_FALSE(files.readText(bad).has_value());
    }
    files.setSearchPaths({"../"});
    EXPECT_TRUE(files.searchPaths().empty()) << "a search path outside the root is refused";

    // Every picture under a folder, by the names the game asks for, whatever the search paths.
    fs::create_directories(root / "Resource" / "drawable");
    std::ofstream(root / "Resource" / "drawable" / "x.png") << "x";
    std::ofstream(root / "Resource" / "drawable" / "x.plist") << "x";
    std::ofstream(root / "Resource" / "png") << "no extension";
    fs::create_directories(root / "Resource" / "folder.png");
    const std::vector<std::string> pictures{"Resource/a.png", "Resource/b.png", "Resource/drawable/x.png"};
    EXPECT_EQ(files.filesUnder("Resource", ".png"), pictures);
    EXPECT_EQ(files.filesUnder("Resource/", ".png"), pictures);
    EXPECT_TRUE(files.filesUnder("none", ".png").empty());
    // The parent holds tp_fs_outside.txt, which would match this extension.
    EXPECT_TRUE(files.filesUnder("..", ".txt").empty()) << "nothing outside the root is listed";

    files.setAssetRoot(oldRoot);
    fs::remove(root.parent_path() / "tp_fs_outside.txt");
    fs::remove_all(root);
}

// Only a whole ".." part climbs: names that merely contain two dots stay inside.
TEST(FileSystemTest, OnlyAWholeDotDotPartIsRefused) {
    eng::FileSystem&  files = eng::FileSystem::shared();
    const std::string oldRoot = files.assetRoot();
    files.setAssetRoot("/root-of-assets");
    // Position doesn't matter: "a/../b" would end up inside the root and is still refused.
    for (const char* bad : {"..", "../a", "a/..", "a/../b", "a//../b", "a/b/../../..", "/a"})
        EXPECT_EQ(files.fullPath(bad), "") << bad;
    // Accepted names are appended as written, so "a/./b" keeps its dot and "a//b" both slashes.
    for (const char* good : {"a..b/c", "a/b..", "..a/b", ".hidden/x", "a/./b", "a//b", "a/"})
        EXPECT_EQ(files.fullPath(good), std::string("/root-of-assets/") + good) << good;
    files.setAssetRoot(oldRoot);
}

// canonical resolves ".." and symlinks on both sides, so two spellings of one folder compare
// equal; it throws if either doesn't exist.
TEST(FileSystemTest, TheDefaultRootIsTheAssetsFolderAboveTheProgram) {
    // This test program lives in build*/bin: build*/bin/../../assets is the repository's.
    EXPECT_EQ(fs::canonical(eng::FileSystem::findDefaultAssetRoot(nullptr)), fs::canonical(TP_ASSET_ROOT));
}

} // namespace
