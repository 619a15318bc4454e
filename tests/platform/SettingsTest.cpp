// The settings store against its real file: round trip in the shared-preferences format, entries
// of the app's other code kept byte for byte, failed writes retried, a writer killed at random
// moments, files that do not parse, and a read-only store that touches nothing.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under /tmp, but every one goes through the process-wide
// Settings::shared(). State would leak from test to test, so each test opens the store itself
// before using it. m_path lies in a "nested" folder that SetUp does not create, so a store that
// starts without a file also has to make its folder.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tp_settings_XXXXXX";
        // mkdtemp writes the final name over the six X characters, which is why pattern is a
        // writable array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "nested" / "settings.xml").string();
    }
    void TearDown() override {
        // The shared store outlives the test, so it is pointed at another path before the folder
        // goes. Otherwise it would still be bound to a file of the finished test.
        eng::Settings::shared().open((m_dir / "unused.xml").string());
        fs::remove_all(m_dir);
    }

    // Returns the file's bytes as they are on disk, past the store. A file that cannot be opened
    // gives an empty string, not a failure.
    std::string text() const {
        std::ifstream      in(m_path);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void writeFile(const std::string& contents) {
        fs::create_directories(fs::path(m_path).parent_path());
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before a test opens the store on it. Existing contents are
        // truncated.
        std::ofstream(m_path) << contents;
    }
    // The names in the store's folder.
    std::set<std::string> folderNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(m_path).parent_path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // Every path under the test folder with its bytes ("/" for a folder).
    std::map<std::string, std::string> snapshot() const {
        // Keys are paths relative to the test folder, so two snapshots compare equal when the same
        // names hold the same contents. Inode numbers, times and permissions are not part of it.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir)) {
            std::ostringstream bytes;
            // Links are tested first because is_regular_file() follows them: a link to a file
            // would otherwise be recorded as that file's bytes, and replacing the link by a copy
            // would go unnoticed.
            if (entry.is_symlink()) {
                bytes << "-> " << fs::read_symlink(entry.path()).string();
            } else if (entry.is_regular_file()) { // never opens a FIFO: that would wait for a writer
                // A file without read permission fails to open and is recorded as an empty string,
                // in the earlier snapshot as in the later one.
                std::ifstream in(entry.path(), std::ios::binary);
                bytes << in.rdbuf();
            }
            files[fs::relative(entry.path(), m_dir).string()] = entry.is_directory() ? "/" : bytes.str();
        }
        return files;
    }

    fs::path    m_dir;
    std::string m_path;
};

TEST_F(SettingsTest, ValuesSurviveAReopenInTheSharedPreferencesFormat) {
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    EXPECT_FALSE(store.has("sound")) << "a missing file is an empty store";
    EXPECT_FALSE(fs::exists(m_path)) << "nothing is written before the first set";

    // Text that needs escaping, whitespace, a line break and a non-ASCII letter.
    const std::string odd = "  <a & \"b\">\n\tc\r'\xC3\xA9' ";
    store.setBool("sound", false);
    // The smallest int has to be spelled this way: 2147483648 does not fit in an int, and the
    // minus sign would only be applied to it afterwards.
    store.setInt("points", -2147483647 - 1);
    store.setInt("level", 2);
    store.setString("owned", "A1B2");
    store.setString("odd", odd);
    store.setString("empty", "");
    store.setString("we<ird\"key", "x");
    ASSERT_TRUE(store.lastWriteSucceeded());

    const std::string file = text();
    // rfind with position 0 can match only at the very start, so this is a prefix test: 0 when the
    // file begins with the header, npos otherwise.
    EXPECT_EQ(file.rfind("<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n", 0), 0u) << file;
    EXPECT_NE(file.find("    <boolean name=\"sound\" value=\"false\" />\n"), std::string::npos) << file;
    EXPECT_NE(file.find("    <int name=\"level\" value=\"2\" />\n"), std::string::npos) << file;
    EXPECT_NE(file.find("    <string name=\"owned\">A1B2</string>\n"), std::string::npos) << file;
    // "</map>\n" is seven characters long, so this checks that nothing follows the closing tag and
    // its line break.
    EXPECT_EQ(file.substr(file.size() - 7), "</map>\n");

    // Masking with perms::all leaves the nine permission bits and the special ones: the file must
    // be 0600 and, below, its folder 0700, so no other user can read the settings.
    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(fs::path(m_path).parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);

    // Opening the same path again drops what memory held, so the reads below prove what the file
    // holds.
    store.open(m_path);
    // The default is the opposite of the stored value. A lost key would return true and fail here.
    EXPECT_FALSE(store.getBool("sound", true));
    EXPECT_EQ(store.getInt("points", 0), -2147483647 - 1);
    EXPECT_EQ(store.getInt("level", 0), 2);
    EXPECT_EQ(store.getString("owned", ""), "A1B2");
    EXPECT_EQ(store.getString("odd", ""), odd);
    EXPECT_TRUE(store.has("empty"));
    // The default differs from the stored empty string, which tells a key with an empty value from
    // a key that is absent.
    EXPECT_EQ(store.getString("empty", "fallback"), "");
    EXPECT_EQ(store.getString("we<ird\"key", ""), "x");
    // A value of another kind gives the caller's default.
    EXPECT_EQ(store.getInt("owned", 7), 7);
    EXPECT_TRUE(store.getBool("level", true));
    EXPECT_EQ(store.getString("missing", "d"), "d");
}

TEST_F(SettingsTest, ABatchWritesOnceAndAnUnchangedValueNotAtAll) {
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    store.setInt("best", 1);
    // The inode number stands for "was the file written": a save puts a new file in the old one's
    // place, so the number changes. 0 means there is no file. Compare only across a single save,
    // because a file system may hand out a freed number again.
    const auto inodeOf = [this] {
        struct stat info {};
        return stat(m_path.c_str(), &info) == 0 ? static_cast<long>(info.st_ino) : 0L;
    };
    const long first = inodeOf();

    store.setInt("best", 1); // same value: the file is left alone (a write renames a new file in)
    EXPECT_EQ(inodeOf(), first);

    {
        // The batch works through its lifetime alone: the sets inside the braces gather in memory,
        // and its destructor at the closing brace does the single write.
        const eng::Settings::Batch batch(store);
        store.setInt("best", 2);
        store.setString("name", "tom");
        EXPECT_EQ(inodeOf(), first) << "nothing reaches the file inside the batch";
        EXPECT_EQ(store.getInt("best", 0), 2) << "but reads see the new values";
        store.flush();
        EXPECT_EQ(inodeOf(), first) << "a flush waits for the batch, so the save stays whole";
    }
    // The batch has ended here, so both values have gone out together and the file is a new one.
    EXPECT_NE(inodeOf(), first);
    const long second = inodeOf();
    store.flush();
    EXPECT_EQ(inodeOf(), second) << "a flush with the file up to date writes nothing";
    store.open(m_path);
    EXPECT_EQ(store.getInt("best", 0), 2);
    EXPECT_EQ(store.getString("name", ""), "tom");
}

// The input is written by hand and not by the store, so a mistake shared by the store's writer and
// reader cannot hide.
TEST_F(SettingsTest, AFileWrittenByAndroidReads) {
    writeFile("<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n"
              "    <string name=\"k\">v &amp; w</string>\n    <int name=\"n\" value=\"42\" />\n"
              "    <boolean name=\"b\" value=\"true\" />\n</map>\n");
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    EXPECT_EQ(store.getString("k", ""), "v & w");
    EXPECT_EQ(store.getInt("n", 0), 42);
    EXPECT_TRUE(store.getBool("b", false));
}

TEST_F(SettingsTest, BadEntriesAreSkippedAndTheRestKept) {
    // Each bad entry fails in its own way: 99999999999 is beyond a 32-bit int, "12abc" has
    // characters after the digits, "blank" has none, <long> is not a kind the store reads, and one
    // <int> has no name. The good entries stand first and last, so a reader that stopped at the
    // first bad one would lose "s".
    writeFile("<map><int name=\"good\" value=\"5\"/><int name=\"big\" value=\"99999999999\"/>"
              "<int name=\"word\" value=\"12abc\"/><int name=\"blank\" value=\"\"/>"
              "<boolean name=\"yes\" value=\"TRUE\"/><long name=\"l\" value=\"1\"/><int value=\"3\"/>"
              "<string name=\"s\">ok</string></map>");
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    EXPECT_EQ(store.getInt("good", 0), 5);
    EXPECT_EQ(store.getString("s", ""), "ok");
    EXPECT_TRUE(store.getBool("yes", false)) << "booleans read in any case";
    // has() is asked and not getInt(), whose default would look the same as an entry that was read
    // as 0.
    for (const char* key : {"big", "word", "blank", "l"}) {
        EXPECT_FALSE(store.has(key)) << key;
    }
    EXPECT_FALSE(fs::exists(m_path + ".corrupt-1")) << "a readable file with bad entries stays";
}

TEST_F(SettingsTest, AFileThatDoesNotParseIsMovedAsideAndTheStoreStartsEmpty) {
    // Four ways not to be a settings file: the root is never closed, there is no markup, there are
    // no bytes at all, and the XML is well formed but has another root.
    const char* broken[] = {"<map><int name=\"a\" value=\"1\"/>", "not xml at all", "", "<other/>"};
    int         n = 0;
    // The folder is not cleared between rounds, so the copies pile up and the numbers must climb:
    // the empty file, third in the list, has to end up as ".corrupt-3". The valid file each round
    // leaves behind is overwritten by the next writeFile().
    for (const char* contents : broken) {
        SCOPED_TRACE(contents);
        writeFile(contents);
        eng::Settings& store = eng::Settings::shared();
        store.open(m_path);
        ++n;
        EXPECT_FALSE(store.has("a"));
        // Moving the file aside leaves its place empty; the store does not write a fresh file
        // until something is set.
        EXPECT_FALSE(fs::exists(m_path));
        const std::string aside = m_path + ".corrupt-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << "each bad file gets the next free number";
        std::ifstream      in(aside);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), contents) << "nothing saved is lost";
        // After the move the store must still save to the original path and not to the copy.
        store.setInt("a", 2);
        store.open(m_path);
        EXPECT_EQ(store.getInt("a", 0), 2);
    }
}

// The file as Android writes it, with every kind of entry the platform knows, entries that do not
// read, and a name given twice, around the game's own keys.
TEST_F(SettingsTest, EntriesTheGameDoesNotUseSurviveASaveByteForByteInTheirPlace) {
    // Odd spacing, single quotes, a comment and the nested tags are deliberate: parsing these
    // entries and printing them again would change their bytes, so the final comparison passes
    // only if the original text is carried over.
    const std::string before = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n"
                               "    <long name=\"install_time\" value=\"1700000000123\" />\n"
                               "    <boolean name=\"tumblepaw_sound\" value=\"true\" />\n"
                               "    <float name=\"volume\" value=\"0.75\" />\n"
                               "    <set name=\"seen_tips\">\n"
                               "        <string>first &amp; &lt;second&gt;</string>\n"
                               "        <string>third</string>\n"
                               "    </set>\n"
                               "    <int name=\"tumblepaw_highscore1\" value=\"3\" />\n"
                               "    <null name=\"token\" />\n"
                               "    <int name=\"x\" value=\"abc\"/>\n"
                               "    <boolean name='maybe' value='yes' />\n"
                               "    <widget name=\"w\" a=\"1 &gt; 0\">in <b>bold</b><!-- a > b --></widget>\n"
                               "    <string name=\"rich\">a<i/>b</string>\n"
                               "    <long name=\"best_time\" value=\"7\" />\n"
                               "    <int value=\"1\" />\n"
                               "    <int name=\"dup\" value=\"1\" />\n"
                               "    <string name=\"tumblepaw_points\">AB<![CDATA[<&>]]></string>\n"
                               "    <int name=\"dup\" value=\"2\" />\n"
                               "</map>\n";
    writeFile(before);
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    EXPECT_EQ(store.fileState(), eng::Settings::FileState::Read);
    EXPECT_TRUE(store.getBool("tumblepaw_sound", false));
    EXPECT_EQ(store.getInt("tumblepaw_highscore1", 0), 3);
    EXPECT_EQ(store.getString("tumblepaw_points", ""), "AB<&>");
    EXPECT_EQ(store.getInt("dup", 0), 2) << "the later of two entries counts, as for every reader";
    // None of these counts as a value: they are kinds the store does not read, values that do not
    // parse ("abc", "yes"), or a string with an element inside it.
    for (const char* unused : {"install_time", "volume", "seen_tips", "token", "x", "maybe", "w", "rich"}) {
        EXPECT_FALSE(store.has(unused)) << unused;
    }

    {
        const eng::Settings::Batch save(store);
        store.setBool("tumblepaw_sound", false);
        store.setInt("tumblepaw_highscore1", 9);
        store.setInt("best_time", 8); // the game's set wins over the <long>, in its place
        store.setString("added", "new");
    }
    ASSERT_TRUE(store.lastWriteSucceeded());
    std::string expected = before;
    // Edits the expected text the way the save should edit the file, at the first match only. The
    // ASSERT leaves just this lambda, so the test runs on with the text unchanged. Anything not
    // passed through here, both "dup" entries included, must match the original byte for byte.
    const auto  replace = [&expected](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("<boolean name=\"tumblepaw_sound\" value=\"true\" />",
            "<boolean name=\"tumblepaw_sound\" value=\"false\" />");
    replace("\"tumblepaw_highscore1\" value=\"3\"", "\"tumblepaw_highscore1\" value=\"9\"");
    replace("<long name=\"best_time\" value=\"7\" />", "<int name=\"best_time\" value=\"8\" />");
    // This key was never set in the test. It is still written anew, because the store reads it as
    // a value: the text AB<&> is the same, but CDATA becomes escapes.
    replace("AB<![CDATA[<&>]]>", "AB&lt;&amp;&gt;"); // the game's own entries are in the store's format
    // A key the file did not have goes last, just before the closing tag.
    replace("</map>\n", "    <string name=\"added\">new</string>\n</map>\n");
    EXPECT_EQ(text(), expected);

    // This round starts from the store's own output, so anything that shifts a little on each
    // save, such as indentation, would show up here.
    store.open(m_path);
    store.setInt("tumblepaw_highscore1", 10);
    replace("\"tumblepaw_highscore1\" value=\"9\"", "\"tumblepaw_highscore1\" value=\"10\"");
    EXPECT_EQ(text(), expected) << "a second round trip changes only what was set";
}

TEST_F(SettingsTest, BooleansReadInAnyCaseAndAreWrittenInLowerCase) {
    const struct {
        const char* text;
        bool        value;
    } cases[] = {{"true", true},   {"True", true},   {"TRUE", true},   {"tRuE", true},
                 {"false", false}, {"False", false}, {"FALSE", false}, {"fALSE", false}};
    std::string file = "<map>";
    for (size_t i = 0; i < std::size(cases); ++i) {
        file += "<boolean name=\"b" + std::to_string(i) + "\" value=\"" + cases[i].text + "\"/>";
    }
    writeFile(file + "<boolean name=\"other\" value=\"yes\"/></map>");
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The default is the negation of the expected value, so a boolean that was not read fails
        // whichever way it should have come out.
        EXPECT_EQ(store.getBool("b" + std::to_string(i), !cases[i].value), cases[i].value) << cases[i].text;
    }
    EXPECT_FALSE(store.has("other")) << "only true and false are booleans";

    // An unrelated set is enough to make the store write the whole file, and with it the booleans
    // it read in other spellings.
    store.setInt("n", 1);
    const std::string written = text();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = "<boolean name=\"b" + std::to_string(i) + "\" value=\"" +
                                 (cases[i].value ? "true" : "false") + "\" />";
        EXPECT_NE(written.find(line), std::string::npos) << cases[i].text << "\n" << written;
    }
    // The entry that did not read as a boolean keeps its own bytes, down to the missing space
    // before the slash, where the store's own entries end in " />".
    EXPECT_NE(written.find("<boolean name=\"other\" value=\"yes\"/>"), std::string::npos) << written;
}

// Files are limited to `bytes` while it lives; SIGXFSZ is ignored, so a longer write fails with
// EFBIG the way a full disk fails one.
class FileSizeLimit {
public:
    // The signal has to be ignored before the limit drops, because the default action of SIGXFSZ
    // ends the process. The limit holds for the whole process, so keep the object's scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. With the hard limit untouched, an ordinary user may
        // raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit is lifted while the signal is still ignored, so no
        // write can hit the limit with the default action back in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would put the old limit and handler back when it died, while the original still
    // relied on them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit       m_old{};
    sighandler_t m_oldHandler = SIG_DFL;
};

// Counts occurrences of piece in text. The search resumes one character after each hit, so
// overlapping ones count too: "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// A score-up whose write fails must still reach the file: every later save retries, whatever it
// sets, until the file holds what memory holds.
TEST_F(SettingsTest, AFailedWriteIsRetriedByEveryLaterSaveUntilTheFileCatchesUp) {
    const std::string padding(64 * 1024, 'p'); // the file outgrows the limit; the log lines do not
    // Each row is a different call that must notice the store is behind and write again, even when
    // it changes no value itself. It runs once while writes still fail and once after they work.
    const struct {
        const char*                         name;
        std::function<void(eng::Settings&)> retry;
    } retries[] = {
        {"a set of the same value", [](eng::Settings& s) { s.setInt("best", 2); }},
        {"a set of another key", [](eng::Settings& s) { s.setBool("sound", true); }},
        {"a batch that changes nothing",
         [](eng::Settings& s) {
             // The batch sets "best" to the value memory already has, so only the unsaved earlier
             // change can be the reason for a write when it ends.
             const eng::Settings::Batch batch(s);
             s.setInt("best", 2);
         }},
        {"a flush", [](eng::Settings& s) { s.flush(); }},
    };
    for (const auto& c : retries) {
        SCOPED_TRACE(c.name);
        // Every row starts without a file. Otherwise "best" and "sound" from the row before would
        // still be there, and a set meant to change something might not.
        fs::remove_all(fs::path(m_path).parent_path());
        eng::Settings& store = eng::Settings::shared();
        store.open(m_path);
        store.setString("padding", padding);
        store.setInt("best", 1);
        ASSERT_TRUE(store.lastWriteSucceeded());
        const std::string saved = text();

        ::testing::internal::CaptureStderr();
        {
            // 16 KiB lies well below the 65,536 bytes of padding, so any save of the whole store
            // fails, whichever key was set.
            const FileSizeLimit full(16 * 1024);
            // Memory takes the 2 while the file keeps the 1. That difference is what isBehind()
            // reports and what the later saves must remove.
            store.setInt("best", 2);
            EXPECT_FALSE(store.lastWriteSucceeded());
            EXPECT_TRUE(store.isBehind());
            c.retry(store); // still failing
            store.setInt("best", 2);
            EXPECT_TRUE(store.isBehind());
        }
        EXPECT_EQ(text(), saved) << "a failed write leaves the old file whole";
        EXPECT_EQ(folderNames(), std::set<std::string>{"settings.xml"}) << "and no temporary file";

        // The limit is gone once the block above ends, so the same call that just failed must now
        // bring the file up to date.
        c.retry(store);
        // The capture spans the first failure, the failed retries and the success, so the counts
        // below cover the whole episode: one line when saving breaks and one when it works again.
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store.isBehind());
        EXPECT_TRUE(store.lastWriteSucceeded());
        EXPECT_NE(text().find("<int name=\"best\" value=\"2\" />"), std::string::npos);
        EXPECT_EQ(count(log, "cannot save"), 1u) << "one line for the failure, not one a retry\n" << log;
        EXPECT_EQ(count(log, std::strerror(EFBIG)), 1u) << "with the reason\n" << log;
        EXPECT_EQ(count(log, "caught up"), 1u) << log;

        // Reopening shows that the file holds both the new value and the large old one, and not
        // merely that the store believes so.
        store.open(m_path);
        EXPECT_EQ(store.getInt("best", 0), 2);
        EXPECT_EQ(store.getString("padding", ""), padding);
    }
}

// --print-save's way in: whatever the file holds, nothing on disk changes, whatever is set.
TEST_F(SettingsTest, AReadOnlyStoreTouchesNothingOnDisk) {
    const struct {
        const char*              name;
        const char*              contents; // nullptr: no file, nor its folder
        eng::Settings::FileState state;
    } cases[] = {
        {"missing", nullptr, eng::Settings::FileState::Missing},
        {"readable", "<map><int name=\"best\" value=\"4\"/><long name=\"l\" value=\"1\"/></map>",
         eng::Settings::FileState::Read},
        {"unreadable", "<map><int name=\"best\" value=\"4\"/>", eng::Settings::FileState::Unreadable},
        {"not xml", "\x01\x02 not xml", eng::Settings::FileState::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(m_path).parent_path());
        if (c.contents) {
            writeFile(c.contents);
            // The name has the shape of a killed writer's temporary file, which a normal open
            // would delete. Here it has to survive.
            std::ofstream(m_path + ".tmp-Ab12Cd") << "a stray temporary file";
        }
        // Taken before the open, so it also catches a folder created for the "missing" row, where
        // the store's folder does not exist.
        const auto     before = snapshot();
        eng::Settings& store = eng::Settings::shared();
        store.openReadOnly(m_path);
        EXPECT_TRUE(store.isReadOnly());
        EXPECT_EQ(store.fileState(), c.state);
        // Only the file that parses supplies the 4. The broken one also contains it, but nothing
        // is taken from a file that fails as a whole.
        EXPECT_EQ(store.getInt("best", 0), c.state == eng::Settings::FileState::Read ? 4 : 0);
        store.setInt("best", 5);
        {
            const eng::Settings::Batch batch(store);
            store.setString("name", "tom");
        }
        store.flush();
        EXPECT_EQ(store.getInt("best", 0), 5) << "sets are kept in memory";
        // A read-only store never catches up: the sets stay in memory, and neither the end of the
        // batch nor the flush changes that.
        EXPECT_TRUE(store.isBehind());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(SettingsTest, OpeningRemovesOnlyTheTemporaryFilesOfAKilledWriter) {
    writeFile("<map><int name=\"best\" value=\"4\"/></map>");
    const fs::path folder = fs::path(m_path).parent_path();
    // A stray is the store's own file name, ".tmp-" and exactly six letters or digits. The others
    // each miss by one thing: five or seven characters, an underscore, another file's name,
    // another suffix, or extra text in front.
    const struct {
        const char* name;
        bool        stray;
    } files[] = {
        {"settings.xml.tmp-Ab12Cd", true},  {"settings.xml.tmp-zzzzzz", true},
        {"settings.xml.tmp-Ab12C", false},  {"settings.xml.tmp-Ab12Cd7", false},
        {"settings.xml.tmp-Ab_2Cd", false}, {"other.xml.tmp-Ab12Cd", false},
        {"settings.xml.corrupt-1", false},  {"xsettings.xml.tmp-Ab12Cd", false},
    };
    // The folder's name ends in six letters, so it fits the pattern, and only its being a folder
    // keeps it. It is created below, outside the loop that fills in the files.
    std::set<std::string> kept = {"settings.xml", "settings.xml.tmp-Folder"};
    fs::create_directory(folder / "settings.xml.tmp-Folder"); // the shape, but not a file
    for (const auto& f : files) {
        std::ofstream(folder / f.name) << "half a save";
        if (!f.stray) {
            kept.insert(f.name);
        }
    }
    const std::set<std::string> all = folderNames();

    eng::Settings& store = eng::Settings::shared();
    // The read-only open must come first: the normal open removes the strays, and nothing would be
    // left to show that this one spares them.
    store.openReadOnly(m_path);
    EXPECT_EQ(folderNames(), all) << "a read-only open cleans nothing";
    store.open(m_path);
    EXPECT_EQ(folderNames(), kept);
    EXPECT_EQ(store.getInt("best", 0), 4);
}

TEST_F(SettingsTest, TheDefaultLocationFollowsXdgDataHome) {
    // The text is copied on the next line because the setenv below may invalidate the pointer.
    // After that, saved only tells whether the variable was set at all.
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string old = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(eng::Settings::defaultPath(), "/x/data/tumblepaw/settings.xml");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::Settings::defaultPath(),
              std::string(std::getenv("HOME")) + "/.local/share/tumblepaw/settings.xml");
    // Without HOME (a service, a cron job): the home the password database gives the user.
    const std::string home = std::getenv("HOME");
    unsetenv("HOME");
    const passwd* user = getpwuid(geteuid());
    // When the database has no entry for the user, or a home that is not an absolute path, the
    // expected answer is an empty path and not one relative to the current folder.
    EXPECT_EQ(eng::Settings::defaultPath(),
              user && user->pw_dir[0] == '/'
                  ? std::string(user->pw_dir) + "/.local/share/tumblepaw/settings.xml"
                  : std::string());
    // The environment belongs to the whole process, so both variables are put back for the tests
    // that run after this one. XDG_DATA_HOME stays unset if it was unset at the start.
    setenv("HOME", home.c_str(), 1);
    if (saved) {
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    }
}

// Whatever is in the file's place but cannot be read is never saved over: the store says once
// that the session's progress will not be saved and why, never waits on it, and changes nothing
// on disk however much is set; once the fault is gone the next open saves again.
TEST_F(SettingsTest, WhatCannotBeReadIsNeverSavedOver) {
    const std::string broken = "<map><int name=\"best\" value=\"4\"/>";
    // Each row puts one obstacle at the store's path with make, and says is the part of the log
    // line that must name the reason.
    const struct {
        const char*                             name;
        std::function<void(const std::string&)> make;
        const char*                             says;
    } CASES[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "(not a regular file)"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "(a folder, not a regular file)"},
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "(not a regular file)"},
        {"larger than 16 MiB",
         [](const std::string& p) {
             // The text alone is 16 << 20 = 16,777,216 characters, exactly 16 MiB, so the
             // surrounding tags are what push the file over the limit.
             std::ofstream(p) << "<map><string name=\"k\">" << std::string(16 << 20, 'x')
                              << "</string></map>";
         },
         "(larger than 16 MiB)"},
        {"a file that does not parse, every name for a copy taken",
         [&](const std::string& p) {
             std::ofstream(p) << broken;
             // Fills the numbers 1 to 9999, after which the store finds no free name for the copy.
             // The broken file must then stay where it is.
             for (int n = 1; n < 10000; ++n)
                 std::ofstream(p + ".corrupt-" + std::to_string(n));
         },
         "and cannot be moved aside (every name for a copy is taken)"},
        {"a file it may not open",
         [&](const std::string& p) {
             std::ofstream(p) << broken;
             fs::permissions(p, fs::perms::none);
         },
         "(Permission denied)"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        if (geteuid() == 0 && std::string(c.name) == "a file it may not open") {
            continue; // root opens it anyway; the host tests run this one as another user
        }
        fs::remove_all(fs::path(m_path).parent_path());
        fs::create_directories(fs::path(m_path).parent_path());
        c.make(m_path);
        // Taken after make(), so the obstacle itself is part of what has to stay unchanged.
        const auto before = snapshot();

        ::testing::internal::CaptureStderr();
        eng::Settings& store = eng::Settings::shared();
        store.open(m_path);
        EXPECT_TRUE(store.savesHeld());
        EXPECT_EQ(store.fileState(), eng::Settings::FileState::Unreadable);
        store.setInt("best", 5);
        {
            // The end of a batch and the flush after it are further points where a save could go
            // out, so the hold is tried there as well as on a plain set.
            const eng::Settings::Batch batch(store);
            store.setString("name", "tom");
        }
        store.flush();
        EXPECT_EQ(store.getInt("best", 0), 5) << "the session plays on from memory";
        EXPECT_FALSE(store.savesReachedFile());
        const std::string log = ::testing::internal::GetCapturedStderr();
        // The closing quote and the space belong to the pattern, so only a message about this very
        // path counts. Three attempts to save must still give one line.
        EXPECT_EQ(count(log, "\"" + m_path + "\" "), 1u) << log;
        EXPECT_EQ(count(log, c.says), 1u) << log;
        EXPECT_EQ(count(log, "this session's progress will not be saved"), 1u) << log;
        EXPECT_EQ(snapshot(), before) << "nothing written, moved or removed";

        // Deleting a file takes write permission on its folder and not on the file, so this also
        // clears the row whose file has no permissions at all.
        fs::permissions(fs::path(m_path).parent_path(), fs::perms::owner_all);
        fs::remove_all(fs::path(m_path).parent_path());
        // The hold is decided anew at each open. With the folder gone the store starts empty, and
        // the next set creates the folder and the file.
        store.open(m_path);
        EXPECT_FALSE(store.savesHeld());
        store.setInt("best", 6);
        EXPECT_TRUE(store.savesReachedFile());
        EXPECT_NE(text().find("<int name=\"best\" value=\"6\" />"), std::string::npos);
    }
    // The host's own reasons (a key that cannot be read, no lock): the same, from the start.
    writeFile("<map><int name=\"best\" value=\"4\"/></map>");
    std::ofstream(m_path + ".tmp-Ab12Cd") << "not ours to clean";
    const auto     before = snapshot();
    eng::Settings& store = eng::Settings::shared();
    ::testing::internal::CaptureStderr();
    // Here the caller supplies the reason and the file itself is fine: its values are read, but
    // sets stay in memory, and the stray temporary file is left alone because this store may not
    // touch the folder.
    store.openHeld(m_path, "\"/x/device.key\" cannot be read (Permission denied)");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "[E] Settings: \"/x/device.key\" cannot be read (Permission denied): this session's progress will "
        "not be saved\n");
    EXPECT_EQ(store.getInt("best", 0), 4) << "read as ever";
    store.setInt("best", 9);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(store.savesReachedFile());
}

// A settings file that is a link (to a file or to another link, absolute or relative, even to a
// file not made yet) is replaced in its target's folder; the link stays, nothing stray is left.
TEST_F(SettingsTest, ALinkedFileIsWrittenThroughToItsTarget) {
    // The two folders are siblings, and a relative link counts from the folder it lies in:
    // "../other/real.xml" seen from "nested" leads to "other/real.xml".
    const fs::path folder = fs::path(m_path).parent_path();
    const fs::path other = m_dir / "other";
    // In the row with a middle link the chain is settings.xml to other/middle.xml to real.xml, and
    // the last step counts from "other", not from "nested".
    const struct {
        const char* name;
        std::string link;   // what settings.xml points at
        std::string middle; // a second link on the way, if any: other/middle.xml -> this
        bool        made;   // the target exists before the first set
    } CASES[] = {
        {"relative", "../other/real.xml", "", true},
        {"absolute", (m_dir / "other" / "real.xml").string(), "", true},
        {"through a second link", "../other/middle.xml", "real.xml", true},
        {"to a file not made yet", "../other/real.xml", "", false},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::remove_all(other);
        fs::create_directories(folder);
        fs::create_directories(other);
        // Without this file the link dangles. The store must take that as an empty start, and the
        // first set must create the target.
        if (c.made) {
            std::ofstream(other / "real.xml") << "<map><int name=\"best\" value=\"4\"/></map>";
        }
        if (!c.middle.empty()) {
            fs::create_symlink(c.middle, other / "middle.xml");
        }
        fs::create_symlink(c.link, m_path);
        eng::Settings& store = eng::Settings::shared();
        store.open(m_path);
        EXPECT_EQ(store.getInt("best", 0), c.made ? 4 : 0);
        store.setInt("best", 7);
        EXPECT_TRUE(store.savesReachedFile());
        EXPECT_TRUE(fs::is_symlink(m_path)) << "the link stays";
        if (!c.middle.empty()) {
            EXPECT_TRUE(fs::is_symlink(other / "middle.xml"));
        }
        // Read under the target's own name: going through m_path would also succeed if the link
        // had been replaced by a plain file.
        std::ifstream      in(other / "real.xml");
        std::ostringstream target;
        target << in.rdbuf();
        EXPECT_NE(target.str().find("<int name=\"best\" value=\"7\" />"), std::string::npos) << target.str();
        // The temporary file must not be left beside the link. The loop below checks the target's
        // folder for the same.
        EXPECT_EQ(folderNames(), std::set<std::string>{"settings.xml"});
        for (const auto& entry : fs::directory_iterator(other))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        store.open(m_path);
        EXPECT_EQ(store.getInt("best", 0), 7);
    }
    // A target that does not parse goes aside beside the target; the link still leads to the store.
    std::ofstream(other / "real.xml") << "not xml";
    // The link from the last row is still in place and points at other/real.xml, which now holds
    // text that does not parse.
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    EXPECT_FALSE(store.savesHeld());
    store.setInt("best", 8);
    EXPECT_TRUE(fs::is_symlink(m_path));
    // The copy takes the target's name, real.xml, and not the name of the link that led there.
    EXPECT_TRUE(fs::exists(other / "real.xml.corrupt-1"));
    store.open(m_path);
    EXPECT_EQ(store.getInt("best", 0), 8);
}

// keys() lists what the store holds in file order; erase() removes one value like a set writes
// one, and leaves the entries the store does not use where they are.
TEST_F(SettingsTest, EraseRemovesOneValueAndKeepsTheRestInPlace) {
    writeFile("<map><int name=\"a\" value=\"1\"/><long name=\"l\" value=\"2\"/>"
              "<string name=\"b\">x</string><int name=\"a\" value=\"3\"/></map>");
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    store.setBool("c", true);
    // "a" takes the place of its second entry, after "b", and "c" was set last, so it is at the
    // end.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"b", "a", "c"})) << "a name given twice: the later";
    store.erase("l"); // not a value the store uses
    store.erase("missing");
    store.erase("b");
    EXPECT_FALSE(store.has("b"));
    EXPECT_TRUE(store.savesReachedFile());
    store.open(m_path);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(store.getInt("a", 0), 3);
    EXPECT_NE(text().find("<long name=\"l\" value=\"2\"/>"), std::string::npos) << text();
    // A key that was erased can be set again, and after the reopen it must read 5, neither the 1
    // nor the 3 the file started with.
    store.erase("a");
    store.setInt("a", 5);
    store.open(m_path);
    EXPECT_EQ(store.getInt("a", 0), 5);
}

// A child rewrites the store over and over (each set is one complete, consistent state); it is
// killed at a random moment. Whatever is on disk must parse and be one of those states.
TEST_F(SettingsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    // A valid starting state with round -1, so a child killed before its first save still leaves
    // something the checks below accept.
    store.setInt("round", -1);
    store.setString("copy", "-1");
    // The fixed seed repeats the same series of delays on each run, though the point a child has
    // reached by then still depends on scheduling.
    std::mt19937 random(12345);
    int          lastSeen = -1;
    for (int trial = 0; trial < 30; ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child inherits the test's stderr, so it is silenced to keep its messages out of
            // the test output.
            eng::setLogLevel(eng::LogLevel::Silent);
            eng::Settings& mine = eng::Settings::shared();
            mine.open(m_path);
            // There is no way out of this loop, so the child never returns into the test
            // framework; only the kill ends it. Counting on from lastSeen makes the rounds rise
            // across all trials, which the check against lastSeen below relies on.
            for (int round = lastSeen + 1;; ++round) {
                // One state, written as a single set: the number twice, in two entries.
                mine.setString("copy", std::to_string(round) + std::string(200, 'x'));
                // This has to come after "copy". A kill between the two sets then leaves "copy"
                // one round ahead, never behind, and that is the only mismatch accepted below.
                mine.setInt("round", round);
            }
        }
        // Between 0.2 and 20 milliseconds: short waits can hit a child that is still opening the
        // store, long ones a child that has already saved.
        usleep(useconds_t(std::uniform_int_distribution<int>(200, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the parent opens the same file, and leaves
        // no zombie behind.
        waitpid(child, &status, 0);
        // True only if a signal ended the child. A child that had stopped in any other way would
        // make the trial meaningless.
        ASSERT_TRUE(WIFSIGNALED(status));

        eng::setLogLevel(eng::LogLevel::Error);
        store.open(m_path);
        eng::setLogLevel(eng::LogLevel::Warn);
        EXPECT_FALSE(fs::exists(m_path + ".corrupt-1")) << "trial " << trial << " left a torn file";
        EXPECT_EQ(folderNames(), std::set<std::string>{"settings.xml"})
            << "the open cleans what the kill left";
        ASSERT_TRUE(store.has("round")) << "trial " << trial;
        const int         round = store.getInt("round", -99);
        const std::string copy = store.getString("copy", "");
        // "copy" is written first: it holds the same round or the next one.
        const std::string same = std::to_string(round) + std::string(200, 'x');
        const std::string next = std::to_string(round + 1) + std::string(200, 'x');
        // With round 7 on disk, "copy" may be 7 or 8 followed by 200 x characters. Anything else
        // would be a mix of states that never existed. The last alternative is the starting state
        // from before the loop.
        EXPECT_TRUE(copy == same || copy == next || (round == -1 && copy == "-1")) << copy << " / " << round;
        // The kill may lose the save in progress but not an earlier one, so the number never falls
        // from one trial to the next.
        EXPECT_GE(round, lastSeen);
        lastSeen = round;
    }
    // Guards against a hollow pass: if every child were killed before it saved anything, each
    // trial would only have checked the starting state.
    EXPECT_GT(lastSeen, 0) << "the children never finished a write";
}

} // namespace
