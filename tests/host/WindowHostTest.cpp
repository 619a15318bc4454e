// The host's window flags and what a recording relies on in its replay: flags that need a window
// or that a recording cannot go with are refused before anything is written; a script's
// '# clock' header is the replay's wall clock (the flag wins); 'background' pauses the game
// until 'foreground'. The window itself is driven under Xvfb by window_record_test.sh.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostFixture.h"

namespace {

class WindowHostTest : public HostRun {};

TEST_F(WindowHostTest, WindowFlagsAreCheckedBeforeAnythingIsWritten) {
    const fs::path good = writeScript("good.script", "at 1 shot x.png\n");
    const fs::path record = m_dir / "session.script";
    const fs::path precious = m_dir / "precious.xml";
    std::ofstream(precious) << "<map></map>\n";
    const fs::path fifo = m_dir / "session.fifo"; // would hold the game forever if it were opened
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        const char*              named;
    } cases[] = {
        {{"--headless", "--fullscreen"}, "--fullscreen"},
        {{"--headless", "--window-size", "600x1000"}, "--window-size"},
        {{"--headless", "--record", record.string()}, "--record"},
        {{"--headless", "--pacing-report"}, "--pacing-report"},
        {{"--window-size", "600"}, "--window-size"},
        {{"--window-size", "0x1000"}, "--window-size"},
        {{"--window-size", "600x1000x2"}, "--window-size"},
        {{"--window-size", "600x99999"}, "--window-size"},
        {{"--window-size", "x1000"}, "--window-size"},
        {{"--record", m_dir.string()}, "--record"},
        {{"--record", record.string(), "--script", good.string()}, "--record"},
        {{"--record", record.string(), "--monkey", "3"}, "--record"},
        {{"--java-keys=yes"}, "--java-keys"},
        {{"--record", precious.string()}, "is not a recording"},
        {{"--record", fifo.string()}, "is not a recording"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--settings", (m_dir / "settings.xml").string()});
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(record)) << "no recording begun";
        EXPECT_FALSE(fs::exists(m_dir / "settings.xml"));
        EXPECT_EQ(readAll(precious), "<map></map>\n") << "a file that is not a recording stays as it was";
    }
}

// The wind of the first throw shows in the room at once: the picture tells the clock apart.
TEST_F(WindowHostTest, AScriptsClockHeaderIsItsWallClockUnlessTheFlagSaysOtherwise) {
    const std::string body = "at 10 shot wind.png\nat 11 quit\n";
    const fs::path    header = writeScript("header.script", "# a recording\n# clock 1700000000\n" + body);
    const fs::path    late = writeScript("late.script", "at 0 shot first.png\n# clock 1700000000\n" + body);
    const fs::path    plain = writeScript("plain.script", body);
    const auto        wind = [&](const fs::path& script, std::vector<std::string> more) {
        fs::remove_all(m_dir / "shots");
        fs::remove(m_dir / "settings.xml");
        more.insert(more.end(), {"--level", "1"});
        const Result result = run(headless(script, more));
        EXPECT_EQ(result.status, 0) << result.err;
        return readAll(m_dir / "shots" / "wind.png");
    };
    const std::string byFlag = wind(plain, {"--clock", "1700000000"});
    const std::string other = wind(plain, {"--clock", "1600000003"});
    ASSERT_FALSE(byFlag.empty());
    ASSERT_NE(byFlag, other) << "two clocks, two winds: the test can tell them apart";
    EXPECT_EQ(wind(header, {}), byFlag);
    EXPECT_EQ(wind(header, {"--clock", "1600000003"}), other) << "the flag wins over the header";
    EXPECT_EQ(wind(late, {"--clock", "1600000003"}), other) << "a clock comment after a command is a comment";
}

// A recording's header carries what it started with and its throws are checked in the replay:
// the same start replays alike; another room (the flag wins over the header), a throw that comes
// out otherwise or one the recording never had are said once, and the run ends with 1. Both hosts.
TEST_F(WindowHostTest, AReplayStartsAsItsRecordingDidAndSaysWhereItGoesAnotherWay) {
    const std::string start = "# A window session recorded by tumblepaw.\n# clock 1767225600\n# level 1\n";
    const std::string swipe = "at 30 swipe 240 108.33 258.71 196.36 4\n";
    // What the recorder writes for the throw, taken from the throw's record of the same run.
    fs::create_directories(m_dir / "first");
    const fs::path played = writeScript("played.script", start + swipe + "at 200 quit\n");
    const Result   first = run({"--headless", "--fast", "--script", played.string(), "--settings",
                                (m_dir / "first" / "settings.xml").string(), "--assets", TP_ASSET_ROOT,
                                "--throws", (m_dir / "first" / "throws.csv").string()});
    ASSERT_EQ(first.status, 0) << first.err;
    std::istringstream records(readAll(m_dir / "first" / "throws.csv"));
    std::string        header, row;
    std::getline(records, header);
    std::getline(records, row);
    if (!row.empty() && row.back() == '\r') row.pop_back();
    // A recording expects the throw's own columns, not its run's (id, version, host).
    for (size_t at = 0, commas = 0; at < row.size(); ++at) {
        if (row[at] == ',' && ++commas == 13) {
            row.resize(at);
            break;
        }
    }
    const std::string frame = row.substr(0, row.find(','));
    ASSERT_EQ(row.substr(frame.size(), 14), ",1767225601,1,") << row;
    const std::string expect = "at " + frame + " expect throw " + row + "\n";
    std::string       other = row;
    other.back() = '9'; // another balance than the one booked

    const struct {
        const char*              name;
        std::string              script;
        std::vector<std::string> more;
        int                      status;
        const char*              says;
    } CASES[] = {
        {"the same start", start + swipe + expect + "at 200 expect throws 1\nat 200 quit\n", {}, 0, nullptr},
        {"another room by the flag",
         start + swipe + expect + "at 200 expect throws 1\nat 200 quit\n",
         {"--level", "2"},
         1,
         "the recording has the throw "},
        {"a throw that comes out otherwise",
         start + swipe + "at " + frame + " expect throw " + other + "\nat 200 quit\n",
         {},
         1,
         "the replay has the throw "},
        {"a throw the recording never had",
         start + swipe + "at 200 expect throws 0\nat 200 quit\n",
         {},
         1,
         "the recording has no throw, the replay has the throw "},
    };
    for (const std::string& program : {std::string(TP_TUMBLEPAW_EXE), std::string(TP_TUMBLEPAW_JVM)}) {
        for (const auto& c : CASES) {
            SCOPED_TRACE(program + ": " + c.name);
            fs::remove_all(m_dir / "replay");
            fs::create_directories(m_dir / "replay");
            const fs::path           script = writeScript("replay.script", c.script);
            std::vector<std::string> args = {"--headless",
                                             "--script",
                                             script.string(),
                                             "--settings",
                                             (m_dir / "replay" / "settings.xml").string(),
                                             "--assets",
                                             TP_ASSET_ROOT};
            args.insert(args.end(), c.more.begin(), c.more.end());
            const Result result = runProgram(program, args);
            EXPECT_EQ(result.status, c.status) << result.err;
            if (c.says) {
                EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
                EXPECT_NE(result.err.find("the replay diverges from its recording at frame " + frame + ": "),
                          std::string::npos)
                    << result.err;
                EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
            } else {
                EXPECT_EQ(result.err, "");
            }
        }
    }
}

// A header is read over its flag's range; a value outside it is an error, never a quiet comment.
TEST_F(WindowHostTest, AHeadersValueIsTakenOverItsFlagsRange) {
    const struct {
        const char* header;
        int         status;
    } CASES[] = {
        {"# clock 1099511627776", 0},
        {"# clock 0", 0},
        {"# clock 1099511627777", 2},
        {"# clock 99999999999999999999", 2},
        {"# clock -1", 2},
        {"# clock soon, as --clock", 0},
        {"# level 3", 0},
        {"# level 0", 2},
        {"# level 4", 2},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.header);
        const fs::path script = writeScript("header.script", std::string(c.header) + "\nat 3 quit\n");
        const Result   result = run(headless(script));
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 2) {
            EXPECT_NE(result.err.find("header.script:1: '" + std::string(c.header) + "'"), std::string::npos)
                << result.err;
            EXPECT_FALSE(fs::exists(m_dir / "settings.xml")) << "refused before anything is written";
        }
        fs::remove(m_dir / "settings.xml");
    }
}

TEST_F(WindowHostTest, BackgroundPausesTheGameUntilForeground) {
    // The fan turns every tick: frames that differ are frames that ran.
    const fs::path script = writeScript("pause.script", "at 20 shot before.png\n"
                                                        "at 30 background\n"
                                                        "at 40 shot paused-a.png\n"
                                                        "at 80 shot paused-b.png\n"
                                                        "at 100 foreground\n"
                                                        "at 120 shot after.png\n"
                                                        "at 121 quit\n");
    const Result   result = run(headless(script, {"--level", "1", "--clock", "1700000000"}));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto shot = [&](const char* name) { return readAll(m_dir / "shots" / name); };
    ASSERT_FALSE(shot("before.png").empty());
    EXPECT_NE(shot("before.png"), shot("paused-a.png")) << "the fan turned until the pause";
    EXPECT_EQ(shot("paused-a.png"), shot("paused-b.png")) << "nothing moves in the background";
    EXPECT_NE(shot("paused-b.png"), shot("after.png")) << "and everything again after it";
}

} // namespace
