// The one file helper of the settings store, the install key, the hosts and the report tool, on real
// folders: what is read and what is refused (without waiting, without opening a device), folders
// made with their parents, and replaces that leave the old file or the new one and nothing else,
// also when the folder they keep open is removed, or moved and replaced by another, between two.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/platform/RegularFile.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own, made before it and removed with everything in it
// after, so the real files, links and FIFOs of one test never meet those of another. The helpers
// read, write and list with the standard library alone, so what eng's functions did is checked by
// something other than eng's functions.
class RegularFileTest : public ::testing::Test {
protected:
    // mkdtemp makes the folder with a unique name and writes that name over the six X characters
    // in place. That is why the pattern is a modifiable string, and why m_dir is taken from it
    // only after the call.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tp_regular_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A missing file gives an empty string just as an empty file does, so a comparison with
    // non-empty text also proves that the file is there. Links are followed.
    static std::string contents(const fs::path& path) {
        std::ifstream      in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the caller's next line. An existing file is cut to nothing first; the
    // folder must already exist.
    static void put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Lists one level only, names without their folder. Comparing the whole set, not looking for
    // one name, is what exposes a temporary file left behind.
    static std::set<std::string> names(const fs::path& folder) {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }

    fs::path m_dir;
};

// The default rules. The tests below expect them to make missing folders with mode 0700 and to
// give the file mode 0600.
const eng::ReplaceRules REPLACE{};
// The values are matched to the fields of ReplaceRules by position. Swapping its two flags, or its
// two modes, would still compile here and in the other lists below, but change their meaning.
const eng::ReplaceRules CREATE{eng::ReplaceRules::Place::Create, 0600, false, 0700, false};

TEST_F(RegularFileTest, WhatIsReadAndWhatIsRefused) {
    put(m_dir / "file", "twelve bytes");
    // One byte more than the limit of 4096 passed below, so this is the smallest file that has to
    // be refused for its size.
    put(m_dir / "big", std::string(4097, 'x'));
    fs::create_directory(m_dir / "folder");
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0); // no writer: a reader that opened it would wait
    fs::create_symlink(m_dir / "file", m_dir / "link");
    struct Case {
        const char*   name;
        fs::path      path;
        bool          noFollow;
        eng::ReadFile result;
        const char*   reason; // empty: not checked
        const char*   text;
    };
    // Missing and Refused are kept apart even below the last folder: "none/file" has no parent at
    // all and counts as missing, while "file/x" has a plain file where a folder is needed and is
    // refused with the system's own message.
    const Case cases[] = {
        {"a regular file", m_dir / "file", false, eng::ReadFile::Read, "", "twelve bytes"},
        {"nothing there", m_dir / "none", false, eng::ReadFile::Missing, "", ""},
        {"under a missing folder", m_dir / "none" / "file", false, eng::ReadFile::Missing, "", ""},
        {"over the limit", m_dir / "big", false, eng::ReadFile::TooLarge, "larger than 4 KiB", ""},
        {"a folder", m_dir / "folder", false, eng::ReadFile::Refused, "a folder, not a regular file", ""},
        {"a FIFO", m_dir / "fifo", false, eng::ReadFile::Refused, "not a regular file", ""},
        {"a device", "/dev/null", false, eng::ReadFile::Refused, "not a regular file", ""},
        {"a link, followed", m_dir / "link", false, eng::ReadFile::Read, "", "twelve bytes"},
        {"a link, not followed", m_dir / "link", true, eng::ReadFile::Refused,
         "a symbolic link, not a regular file", ""},
        {"a file below a file", m_dir / "file" / "x", false, eng::ReadFile::Refused, "Not a directory", ""},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the cases expecting "" prove that the text is cleared when
        // nothing is read, not merely left alone.
        std::string text = "left over";
        std::string reason;
        EXPECT_EQ(
            eng::readWholeFile(c.path.string(), 4096, text, reason, eng::AlsoAccept::Nothing, c.noFollow),
            c.result)
            << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        if (*c.reason) {
            EXPECT_EQ(reason, c.reason) << c.name;
        }
    }
    mode_t      permissions = 0;
    std::string text, reason;
    // 0640 is neither the 0600 of the settings rules nor the 0644 a new file usually gets, so the
    // value reported below must come from this file.
    fs::permissions(m_dir / "file", fs::perms(0640));
    ASSERT_EQ(eng::readWholeFile((m_dir / "file").string(), 100, text, reason, eng::AlsoAccept::Nothing, true,
                                 &permissions),
              eng::ReadFile::Read);
    // Only the permission bits are expected. The full mode of a regular file also carries its
    // type, 0100640 here, and would not compare equal.
    EXPECT_EQ(permissions, mode_t(0640));
}

TEST_F(RegularFileTest, FoldersAreMadeWithTheirParentsAndNeverThroughAFile) {
    // The umask belongs to the whole process and is taken off the modes asked for. 022 leaves 0700
    // and 0755 as they are, so the results do not depend on who runs the test; the old mask is put
    // back at the end.
    const mode_t mask = umask(022);
    EXPECT_TRUE(eng::makeFolders((m_dir / "a" / "b" / "c").string(), 0700));
    EXPECT_TRUE(fs::is_directory(m_dir / "a" / "b" / "c"));
    // Looks at the topmost of the three new folders: the mode applies to the parents made on the
    // way, not just to the last one.
    EXPECT_EQ(fs::status(m_dir / "a").permissions() & fs::perms::all, fs::perms(0700));
    EXPECT_TRUE(eng::makeFolders((m_dir / "a" / "b").string(), 0700)) << "a folder that is there already";
    EXPECT_TRUE(eng::makeFolders((m_dir / "shots").string(), 0755));
    EXPECT_EQ(fs::status(m_dir / "shots").permissions() & fs::perms::all, fs::perms(0755));
    put(m_dir / "file", "x");
    // Cleared so that the ENOTDIR below can only have been set by this call.
    errno = 0;
    EXPECT_FALSE(eng::makeFolders((m_dir / "file").string(), 0700));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(eng::makeFolders((m_dir / "file" / "below").string(), 0700));
    EXPECT_EQ(contents(m_dir / "file"), "x");
    umask(mask);
}

TEST_F(RegularFileTest, AReplaceLeavesTheNewFileAloneInItsFolder) {
    const mode_t      mask = umask(022);
    eng::FileReplacer replacer;
    const std::string path = (m_dir / "new" / "settings.xml").string();
    std::string       reason;
    ASSERT_TRUE(replacer.replace(path, "first", REPLACE, reason)) << reason; // the folder is made
    EXPECT_EQ(fs::status(m_dir / "new").permissions() & fs::perms::all, fs::perms(0700));
    // One replacer saves again and again into the same folder. The last pass has i = 49, hence
    // "save 49", and a temporary left by any of the fifty would show up in the listing.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(replacer.replace(path, "save " + std::to_string(i), REPLACE, reason)) << reason;
    EXPECT_EQ(contents(path), "save 49");
    EXPECT_EQ(names(m_dir / "new"), std::set<std::string>{"settings.xml"});
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));

    // A report: an ordinary file, the umask's.
    const eng::ReplaceRules report{eng::ReplaceRules::Place::Replace, 0666, false, 0755, false};
    ASSERT_TRUE(eng::replaceFile((m_dir / "report.html").string(), "<p>", report, reason)) << reason;
    // The mode asked for goes through the umask: 0666 without 022 is 0644.
    EXPECT_EQ(fs::status(m_dir / "report.html").permissions() & fs::perms::all, fs::perms(0644));
    umask(mask);
}

TEST_F(RegularFileTest, AReplaceThatFailsChangesNothingAndLeavesNothing) {
    std::string reason;
    // A folder in the file's place: the rename fails.
    fs::create_directories(m_dir / "settings.xml" / "inside");
    // A regular file cannot be renamed over a folder, so this fails at the last step, when the
    // temporary file is already written. The listing below then proves that it was removed again.
    EXPECT_FALSE(eng::replaceFile((m_dir / "settings.xml").string(), "text", REPLACE, reason));
    EXPECT_NE(reason.find("cannot rename the temporary file over it"), std::string::npos) << reason;
    EXPECT_EQ(names(m_dir), std::set<std::string>{"settings.xml"});
    // A file where the folder should be.
    put(m_dir / "plain", "kept");
    EXPECT_FALSE(eng::replaceFile((m_dir / "plain" / "settings.xml").string(), "text", REPLACE, reason));
    EXPECT_EQ(contents(m_dir / "plain"), "kept");
    // No folder and none to be made.
    const eng::ReplaceRules noFolders{eng::ReplaceRules::Place::Replace, 0600, false, 0700, false};
    EXPECT_FALSE(eng::replaceFile((m_dir / "absent" / "file").string(), "text", noFolders, reason));
    EXPECT_FALSE(fs::exists(m_dir / "absent"));
}

TEST_F(RegularFileTest, CreateNeverReplaces) {
    const std::string path = (m_dir / "device.key").string();
    std::string       reason;
    ASSERT_TRUE(eng::replaceFile(path, "first\n", CREATE, reason)) << reason;
    // Callers can tell "already there" from other failures by errno, so it must still hold EEXIST
    // after the call has cleaned up its temporary file.
    errno = 0;
    EXPECT_FALSE(eng::replaceFile(path, "second\n", CREATE, reason));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(path), "first\n");
    EXPECT_EQ(names(m_dir), std::set<std::string>{"device.key"});
}

TEST_F(RegularFileTest, TheFolderKeptOpenIsTheOneAtThePath) {
    // The same replacer serves the whole test, because the folder it keeps open from one save to
    // the next is what is being tried.
    eng::FileReplacer replacer;
    const fs::path    folder = m_dir / "data";
    const std::string path = (folder / "settings.xml").string();
    std::string       reason;
    ASSERT_TRUE(replacer.replace(path, "one", REPLACE, reason)) << reason;

    // Removed between two saves: made again.
    fs::remove_all(folder);
    // A folder held open outlives its removal, but no new file can be made in it, so the replacer
    // has to notice and make the path afresh.
    ASSERT_TRUE(replacer.replace(path, "two", REPLACE, reason)) << reason;
    EXPECT_EQ(contents(path), "two");

    // Moved away and another folder put in its place (a backup put back): the save goes to the
    // folder at the path, the moved one keeps what it had.
    fs::rename(folder, m_dir / "moved");
    fs::create_directory(folder);
    // An open folder stays the same folder when it is renamed. A save that trusted it without
    // checking the path would land in "moved".
    ASSERT_TRUE(replacer.replace(path, "three", REPLACE, reason)) << reason;
    EXPECT_EQ(contents(path), "three");
    EXPECT_EQ(contents(m_dir / "moved" / "settings.xml"), "two");

    // Another folder between two saves and back: each save where its path says.
    const std::string other = (m_dir / "other" / "settings.xml").string();
    ASSERT_TRUE(replacer.replace(other, "elsewhere", REPLACE, reason)) << reason;
    ASSERT_TRUE(replacer.replace(path, "four", REPLACE, reason)) << reason;
    EXPECT_EQ(contents(other), "elsewhere");
    EXPECT_EQ(contents(path), "four");

    // Replaced by a folder whose file is a link: the save goes through the new folder's link.
    eng::ReplaceRules through = REPLACE;
    through.followLinks = true;
    ASSERT_TRUE(replacer.replace(path, "five", through, reason)) << reason;
    fs::rename(folder, m_dir / "moved again");
    fs::create_directories(m_dir / "real");
    fs::create_directory(folder);
    // A relative link is resolved from the folder that holds it, so this one leads to
    // real/target.xml. The target does not exist yet; the save has to create it.
    fs::create_symlink("../real/target.xml", folder / "settings.xml");
    ASSERT_TRUE(replacer.replace(path, "six", through, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(folder / "settings.xml"));
    EXPECT_EQ(contents(m_dir / "real" / "target.xml"), "six");
    EXPECT_EQ(contents(m_dir / "moved again" / "settings.xml"), "five");
}

TEST_F(RegularFileTest, ALinkIsWrittenThroughOnlyWhenAsked) {
    fs::create_directory(m_dir / "real");
    put(m_dir / "real" / "target.xml", "old");
    fs::create_symlink("real/target.xml", m_dir / "settings.xml");
    eng::ReplaceRules through = REPLACE;
    through.followLinks = true;
    eng::FileReplacer replacer;
    std::string       reason;
    for (const char* text : {"new", "newer"}) { // the second with the folder held open
        ASSERT_TRUE(replacer.replace((m_dir / "settings.xml").string(), text, through, reason)) << reason;
        // A rename straight onto the path would put a regular file in the link's place, with the
        // right contents but the target left old. Both the link and the target are therefore
        // checked.
        EXPECT_TRUE(fs::is_symlink(m_dir / "settings.xml"));
        EXPECT_EQ(contents(m_dir / "real" / "target.xml"), text);
    }
    EXPECT_EQ(names(m_dir / "real"), std::set<std::string>{"target.xml"});
    // Without: the link itself is replaced, its target stays.
    ASSERT_TRUE(replacer.replace((m_dir / "settings.xml").string(), "own", REPLACE, reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(m_dir / "settings.xml"));
    EXPECT_EQ(contents(m_dir / "real" / "target.xml"), "newer");
}

TEST_F(RegularFileTest, OnlyTheTemporariesOfTheFileAreStrays) {
    // Only the first name is a stray: the file's own name, ".tmp-" and six letters or digits. The
    // others each miss in one way: five characters, a dash among the six, another file's name, the
    // file itself, a different suffix.
    for (const char* name : {"settings.xml.tmp-a1B2c3", "settings.xml.tmp-short", "settings.xml.tmp-abc-12",
                             "device.key.tmp-XYZ789", "settings.xml", "settings.xml.corrupt-1"})
        put(m_dir / name, "x");
    fs::create_directory(m_dir / "settings.xml.tmp-folder"); // right length, but a folder
    const eng::StrayRemoval removal = eng::removeStrayTemporaries(m_dir.string(), "settings.xml");
    // Removed files are reported with their full paths, not as bare names.
    EXPECT_EQ(removal.removed, std::vector<std::string>{(m_dir / "settings.xml.tmp-a1B2c3").string()});
    EXPECT_TRUE(removal.failed.empty());
    EXPECT_EQ(names(m_dir), (std::set<std::string>{"settings.xml.tmp-short", "settings.xml.tmp-abc-12",
                                                   "device.key.tmp-XYZ789", "settings.xml",
                                                   "settings.xml.corrupt-1", "settings.xml.tmp-folder"}));
    // A folder that does not exist has no strays and simply gives an empty list.
    EXPECT_TRUE(eng::removeStrayTemporaries((m_dir / "none").string(), "settings.xml").removed.empty());
}

} // namespace
