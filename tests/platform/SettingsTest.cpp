// The settings store against its real file: round trip in the shared-preferences format, a
// writer killed at random moments, and files that do not parse.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tp_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "nested" / "settings.xml").string();
    }
    void TearDown() override {
        eng::Settings::shared().open((m_dir / "unused.xml").string());
        fs::remove_all(m_dir);
    }

    std::string text() const {
        std::ifstream      in(m_path);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void writeFile(const std::string& contents) {
        fs::create_directories(fs::path(m_path).parent_path());
        std::ofstream(m_path) << contents;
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
    store.setInt("points", -2147483647 - 1);
    store.setInt("level", 2);
    store.setString("owned", "A1B2");
    store.setString("odd", odd);
    store.setString("empty", "");
    store.setString("we<ird\"key", "x");
    ASSERT_TRUE(store.lastWriteSucceeded());

    const std::string file = text();
    EXPECT_EQ(file.rfind("<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n", 0), 0u) << file;
    EXPECT_NE(file.find("    <boolean name=\"sound\" value=\"false\" />\n"), std::string::npos) << file;
    EXPECT_NE(file.find("    <int name=\"level\" value=\"2\" />\n"), std::string::npos) << file;
    EXPECT_NE(file.find("    <string name=\"owned\">A1B2</string>\n"), std::string::npos) << file;
    EXPECT_EQ(file.substr(file.size() - 7), "</map>\n");

    EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(fs::path(m_path).parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);

    store.open(m_path);
    EXPECT_FALSE(store.getBool("sound", true));
    EXPECT_EQ(store.getInt("points", 0), -2147483647 - 1);
    EXPECT_EQ(store.getInt("level", 0), 2);
    EXPECT_EQ(store.getString("owned", ""), "A1B2");
    EXPECT_EQ(store.getString("odd", ""), odd);
    EXPECT_TRUE(store.has("empty"));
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
    const auto inodeOf = [this] {
        struct stat info {};
        return stat(m_path.c_str(), &info) == 0 ? static_cast<long>(info.st_ino) : 0L;
    };
    const long first = inodeOf();

    store.setInt("best", 1); // same value: the file is left alone (a write renames a new file in)
    EXPECT_EQ(inodeOf(), first);

    {
        const eng::Settings::Batch batch(store);
        store.setInt("best", 2);
        store.setString("name", "tom");
        EXPECT_EQ(inodeOf(), first) << "nothing reaches the file inside the batch";
        EXPECT_EQ(store.getInt("best", 0), 2) << "but reads see the new values";
    }
    EXPECT_NE(inodeOf(), first);
    store.open(m_path);
    EXPECT_EQ(store.getInt("best", 0), 2);
    EXPECT_EQ(store.getString("name", ""), "tom");
}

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
    writeFile("<map><int name=\"good\" value=\"5\"/><int name=\"big\" value=\"99999999999\"/>"
              "<int name=\"word\" value=\"12abc\"/><int name=\"blank\" value=\"\"/>"
              "<boolean name=\"yes\" value=\"TRUE\"/><long name=\"l\" value=\"1\"/><int value=\"3\"/>"
              "<string name=\"s\">ok</string></map>");
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    EXPECT_EQ(store.getInt("good", 0), 5);
    EXPECT_EQ(store.getString("s", ""), "ok");
    for (const char* key : {"big", "word", "blank", "yes", "l"}) {
        EXPECT_FALSE(store.has(key)) << key;
    }
    EXPECT_FALSE(fs::exists(m_path + ".corrupt-1")) << "a readable file with bad entries stays";
}

TEST_F(SettingsTest, AFileThatDoesNotParseIsMovedAsideAndTheStoreStartsEmpty) {
    const char* broken[] = {"<map><int name=\"a\" value=\"1\"/>", "not xml at all", "", "<other/>"};
    int         n = 0;
    for (const char* contents : broken) {
        SCOPED_TRACE(contents);
        writeFile(contents);
        eng::Settings& store = eng::Settings::shared();
        store.open(m_path);
        ++n;
        EXPECT_FALSE(store.has("a"));
        EXPECT_FALSE(fs::exists(m_path));
        const std::string aside = m_path + ".corrupt-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << "each bad file gets the next free number";
        std::ifstream      in(aside);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), contents) << "nothing saved is lost";
        store.setInt("a", 2);
        store.open(m_path);
        EXPECT_EQ(store.getInt("a", 0), 2);
    }
}

TEST_F(SettingsTest, TheDefaultLocationFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string old = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(eng::Settings::defaultPath(), "/x/data/tumblepaw/settings.xml");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::Settings::defaultPath(),
              std::string(std::getenv("HOME")) + "/.local/share/tumblepaw/settings.xml");
    if (saved) {
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    }
}

// A child rewrites the store over and over (each set is one complete, consistent state); it is
// killed at a random moment. Whatever is on disk must parse and be one of those states.
TEST_F(SettingsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    eng::Settings& store = eng::Settings::shared();
    store.open(m_path);
    store.setInt("round", -1);
    store.setString("copy", "-1");
    std::mt19937 random(12345);
    int          lastSeen = -1;
    for (int trial = 0; trial < 30; ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::setLogLevel(eng::LogLevel::Silent);
            eng::Settings& mine = eng::Settings::shared();
            mine.open(m_path);
            for (int round = lastSeen + 1;; ++round) {
                // One state, written as a single set: the number twice, in two entries.
                mine.setString("copy", std::to_string(round) + std::string(200, 'x'));
                mine.setInt("round", round);
            }
        }
        usleep(useconds_t(std::uniform_int_distribution<int>(200, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        eng::setLogLevel(eng::LogLevel::Error);
        store.open(m_path);
        eng::setLogLevel(eng::LogLevel::Warn);
        EXPECT_FALSE(fs::exists(m_path + ".corrupt-1")) << "trial " << trial << " left a torn file";
        ASSERT_TRUE(store.has("round")) << "trial " << trial;
        const int         round = store.getInt("round", -99);
        const std::string copy = store.getString("copy", "");
        // "copy" is written first: it holds the same round or the next one.
        const std::string same = std::to_string(round) + std::string(200, 'x');
        const std::string next = std::to_string(round + 1) + std::string(200, 'x');
        EXPECT_TRUE(copy == same || copy == next || (round == -1 && copy == "-1")) << copy << " / " << round;
        EXPECT_GE(round, lastSeen);
        lastSeen = round;
    }
    EXPECT_GT(lastSeen, 0) << "the children never finished a write";
}

} // namespace
