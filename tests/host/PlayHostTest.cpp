// A room played through the host with a fixed wall clock: the journal of the Java part's calls
// and the progress --print-save reads back tell the same story as the throws, and a replay writes
// the same journal again.

#include <cmath>
#include <regex>

#include "core/Catalog.h"
#include "tests/host/HostFixture.h"

namespace {

// Common ground for the tests below: one helper writes a script of evenly spaced swipes, the other
// two take a journal apart, so a test can recount the game from its lines and compare that with
// the save.
class PlayHostTest : public HostRun {
protected:
    // Swipes from the resting animal at these angles, one every 200 frames (a throw takes < 150).
    fs::path throwsScript(const std::vector<double>& degrees) {
        std::ostringstream text;
        text << "# level 1, one swipe every 200 frames\n";
        // The frames run 40, 240, 440 and so on, and the quit falls 200 frames after the last
        // swipe, so that throw also has time to finish. Ten angles put the last swipe at 1840 and
        // the quit at 2040.
        int frame = 40;
        for (double d : degrees) {
            // Each swipe ends 90 units from its start at (240, 108.33), in the direction of the
            // angle. 90 degrees points straight up the y axis, to (240, 198.33); 75 degrees ends
            // near (263.29, 195.26).
            const double rad = d * M_PI / 180.0;
            text << "at " << frame << " swipe 240 108.33 " << 240.0 + 90.0 * std::cos(rad) << " "
                 << 108.33 + 90.0 * std::sin(rad) << " 4\n";
            frame += 200;
        }
        text << "at " << frame << " quit\n";
        return writeScript("throws.script", text.str());
    }
    // Splits at newlines and drops them. A last line without a newline still counts, and empty
    // text gives no lines.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream       in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Reads the first whole number stored under the quoted key. The opening quote keeps "count"
    // from matching inside a longer key such as "alert_count". A missing key, or a value in
    // quotes, gives -1, so a check against an expected value of 0 or more fails instead of passing
    // by accident.
    static int field(const std::string& line, const char* name) {
        const std::regex re(std::string("\"") + name + "\":(-?[0-9]+)");
        std::smatch      m;
        return std::regex_search(line, m, re) ? std::stoi(m[1]) : -1;
    }
};

// Recounts throws, points and streaks from the journal alone, then holds that tally against what a
// separate --print-save run reads from the settings file, and last replays the script to compare
// the journals.
TEST_F(PlayHostTest, TheJournalAndTheSavedProgressAgreeWithTheThrows) {
    const fs::path                 script = throwsScript({75, 84, 91, 70, 50, 75, 95, 60, 76, 89.5});
    const std::string              key = "000102030405060708090A0B0C0D0E0F";
    // The order matters: the --print-save call below skips the first four entries and keeps only
    // the device key and its flag.
    const std::vector<std::string> common = {"--level", "1", "--clock", "1700000000", "--device-key", key};
    std::vector<std::string>       args = headless(script, common);
    // The journal's path has to stay the last argument, since the replay below swaps it through
    // args.back().
    args.insert(args.end(), {"--events", (m_dir / "journal.jsonl").string()});
    const Result played = run(args);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string journal = readAll(m_dir / "journal.jsonl");
    EXPECT_EQ(journal.find(key), std::string::npos) << "never the key";

    // lastFrame starts at -1 so that a call in frame 0 is accepted. Several calls may share a
    // frame, but none may go back, and a later line without a frame reads as -1 and fails.
    int throws = 0, points = 0, streak = 0, best = 0, lastBest = 0, lastFrame = -1;
    for (const std::string& line : lines(journal)) {
        const int frame = field(line, "frame");
        EXPECT_GE(frame, lastFrame) << "in the order made";
        lastFrame = frame;
        if (line.find(R"("call":"showAd")") != std::string::npos) {
            // Compared before the increment, because showAd carries the number of throws finished
            // earlier: the first must say 0 and the tenth 9.
            EXPECT_EQ(field(line, "count"), throws) << "finished throws before this one";
            ++throws;
        } else if (line.find(R"("name":"level_1_point")") != std::string::npos) {
            EXPECT_EQ(field(line, "value"), 1) << "the yellow cat earns 1 in level 1";
            EXPECT_NE(line.find(R"("data":"yellow_cat","flag":true)"), std::string::npos);
            points += 1;
            // Pass, pass, miss, pass gives streaks of 1, 2, 0, 1, and best stays 2.
            best = std::max(best, ++streak);
        } else if (line.find(R"("name":"level_1_miss")") != std::string::npos) {
            EXPECT_EQ(field(line, "value"), 0);
            streak = 0;
        } else if (line.find(R"("name":"level_1_best_score")") != std::string::npos) {
            // A streak grows by one pass at a time, so the announced bests must be exactly 1, 2, 3
            // and so on: a repeat or a gap fails here, and a missing last one fails the comparison
            // with best after the loop.
            EXPECT_EQ(field(line, "value"), ++lastBest) << "each new best one above the last";
        }
    }
    EXPECT_EQ(throws, 10);
    EXPECT_GT(points, 0);
    EXPECT_LT(points, throws) << "the script mixes passes and misses";
    EXPECT_EQ(lastBest, best);

    std::vector<std::string> print = {"--print-save", "--settings", (m_dir / "settings.xml").string()};
    // Leaves "--device-key" and its value: progress is kept per key, so the save has to be read
    // under the key that wrote it.
    print.insert(print.end(), common.begin() + 4, common.end());
    const Result saved = run(print);
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The comma closes the number, so 5 points cannot match a saved 50.
    EXPECT_NE(saved.out.find("\"points\":" + std::to_string(points) + ","), std::string::npos) << saved.out;
    std::string others; // the other rooms' best scores
    // Starts at 1 because room 1's score is written separately. With three rooms and a best of 4
    // the expected list is [4,0,0].
    for (int level = 1; level < LEVEL_COUNT; ++level)
        others += ",0";
    EXPECT_NE(saved.out.find("\"highscores\":[" + std::to_string(best) + others + "]"), std::string::npos)
        << saved.out;

    // The same clock, script and settings: the same run.
    fs::remove(m_dir / "settings.xml");
    args.back() = (m_dir / "again.jsonl").string();
    ASSERT_EQ(run(args).status, 0);
    EXPECT_EQ(readAll(m_dir / "again.jsonl"), journal);
}

TEST_F(PlayHostTest, AJournalThatCannotBeOpenedStopsTheRunBeforeTheGame) {
    const fs::path script = writeScript("quit.script", "at 5 quit\n");
    // The folders "no" and "such" are never made, so opening the journal fails whatever user runs
    // the test.
    const Result   result =
        run(headless(script, {"--events", (m_dir / "no" / "such" / "folder.jsonl").string()}));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("folder.jsonl"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(m_dir / "settings.xml")) << "the game did not start";

    // The same script without the flag ends with 0, which pins the failure above on the journal.
    const Result withoutEvents = run(headless(script));
    EXPECT_EQ(withoutEvents.status, 0);
    for (const auto& name : written())
        EXPECT_EQ(name.find("jsonl"), std::string::npos) << "no journal without --events";
}

// A journal on a full device and a screenshot whose name is taken by a folder: each is said once,
// with its path and the system's reason, the game plays on (later shots, a throw, the save), and
// the run exits 1.
TEST_F(PlayHostTest, OutputsThatCannotBeWrittenAreSaidOnceAndTheRunExitsOne) {
    const fs::path script = writeScript("outputs.script", "at 2 shot blocked.png\nat 3 shot later.png\n"
                                                          "at 40 swipe 240 108.33 263 195 4\n"
                                                          "at 250 shot end.png\nat 251 quit\n");
    // A folder under the screenshot's own name makes that one write fail while its neighbours in
    // the same folder still succeed.
    fs::create_directories(m_dir / "shots" / "blocked.png");
    const Result result = run(headless(script, {"--level", "1", "--events", "/dev/full"}));
    EXPECT_EQ(result.status, 1);
    // The whole of standard error is compared, so a repeated message, an extra warning or another
    // order of the two fails. /dev/full opens normally and refuses the writes, which is why the
    // journal's failure comes during play and not at the start.
    EXPECT_EQ(result.err, "tumblepaw: --events: cannot write '/dev/full': No space left on device; the game "
                          "goes on, the run will exit with status 1\n"
                          "tumblepaw: --shots: cannot write '" +
                              (m_dir / "shots" / "blocked.png").string() +
                              "': Is a directory; the game goes on, the run will exit with status 1\n");
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "later.png"));
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "end.png"));
    EXPECT_TRUE(fs::exists(m_dir / "settings.xml")) << "the throw was booked and saved";
    EXPECT_TRUE(result.out.empty()) << result.out;
}

// Random play without --settings never touches the player's progress: it plays on a fresh store in
// a temporary folder, removed at the end, and says so.
TEST_F(PlayHostTest, TheMonkeyWithoutSettingsPlaysOnAFreshStoreItRemoves) {
    // Plays the part of the player's own data folder, with a best score of 9 already in it that
    // must survive byte for byte.
    const fs::path own = m_dir / "xdg" / "tumblepaw";
    fs::create_directories(own);
    std::ofstream(own / "settings.xml") << "<map><int name=\"tumblepaw_highscore1\" value=\"9\"/></map>\n";
    const std::string before = readAll(own / "settings.xml");
    fs::create_directories(m_dir / "tmp");
    // Points temporary files at an empty folder of the test's own, so anything the run leaves
    // behind shows up in the is_empty check.
    setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
    const Result result =
        run({"--headless", "--fast", "--monkey", "5", "--frames", "3000", "--assets", TP_ASSET_ROOT,
             "--events", (m_dir / "journal.jsonl").string(), "--log", "error"});
    unsetenv("TMPDIR");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("on a fresh store in a temporary folder, now removed"), std::string::npos)
        << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1)
        << "only the summary: " << result.out;
    EXPECT_EQ(readAll(own / "settings.xml"), before);
    // The one entry is the settings file written above; a key or a lock file beside it would make
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 1) << "no key made there";
    EXPECT_TRUE(fs::is_empty(m_dir / "tmp")) << "the store's folder is gone";
    // The first digit may not be 0, so a key request in frame 0, at startup, does not count as
    // proof of play.
    const std::regex later(R"("frame":[1-9][0-9]*,"call":"getUUIDKey")");
    EXPECT_TRUE(std::regex_search(readAll(m_dir / "journal.jsonl"), later)) << "it played and saved";
}

// --fast draws only the frames a shot asks for; everything else is the same run.
TEST_F(PlayHostTest, AFastRunIsTheDrawnRunWithoutTheDrawing) {
    const std::string demo = std::string(TP_SOURCE_ROOT) + "/host/demo.script";
    // Each name gets its own shots, settings and journal, so the second run starts from nothing
    // and not from the first one's progress. Clock and key are fixed because the files are
    // compared byte for byte.
    auto              play = [&](const std::string& name, bool fast) {
        std::vector<std::string> args = {"--headless",
                                         "--script",
                                         demo,
                                         "--shots",
                                         (m_dir / (name + "-shots")).string(),
                                         "--settings",
                                         (m_dir / (name + ".xml")).string(),
                                         "--assets",
                                         TP_ASSET_ROOT,
                                         "--clock",
                                         "1767225600",
                                         "--device-key",
                                         "000102030405060708090A0B0C0D0E0F",
                                         "--events",
                                         (m_dir / (name + ".jsonl")).string()};
        if (fast) args.push_back("--fast");
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
    };
    play("drawn", false);
    play("fast", true);
    EXPECT_EQ(readAll(m_dir / "fast.jsonl"), readAll(m_dir / "drawn.jsonl"));
    EXPECT_EQ(readAll(m_dir / "fast.xml"), readAll(m_dir / "drawn.xml"));
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "drawn-shots")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(readAll(m_dir / "fast-shots" / name), readAll(entry.path())) << name;
        ++shots;
    }
    // Guards the loop above, which would pass without comparing anything if the drawn run had left
    // no shots.
    EXPECT_GT(shots, 30);
    EXPECT_EQ(run({"--fast", "--frames", "3"}).status, 2) << "a window draws every frame";
}

// Random play is reproducible from its seed, across every screen, and never ends the app.
TEST_F(PlayHostTest, TheSameMonkeySeedPlaysTheSameGame) {
    // Plays one seed on a settings file of its own and returns the journal. The frame count is
    // also spelled out in the expected summary, so the two must change together.
    auto play = [&](const std::string& name, const char* seed) {
        const Result result = run({"--headless", "--fast", "--monkey", seed, "--frames", "40000",
                                   "--settings", (m_dir / (name + ".xml")).string(), "--assets",
                                   TP_ASSET_ROOT, "--device-key", "000102030405060708090A0B0C0D0E0F",
                                   "--events", (m_dir / (name + ".jsonl")).string(), "--log", "error"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("monkey: 40000 frames"), std::string::npos) << result.out;
        return readAll(m_dir / (name + ".jsonl"));
    };
    const std::string first = play("one", "7"), again = play("again", "7"), other = play("other", "8");
    EXPECT_EQ(first, again);
    // Without a second seed that differs, a monkey that ignored its seed would pass the equality
    // above.
    EXPECT_NE(first, other);
    // Seed 7 has to reach the main screen, the level selection and a finished throw within its
    // 40000 frames, so another seed or a shorter run may need checking against these three.
    for (const char* screen : {R"("name":"main")", R"("name":"levelselect")", R"("call":"showAd")"})
        EXPECT_NE(first.find(screen), std::string::npos) << screen;
}

} // namespace
