// The headless demo, run as scripts/play runs it: a new player goes from the main menu through
// the three rooms to an unlock. The journal of the Java part's calls and the progress
// --print-save reads back tell the same story, so the demo keeps playing what it says it plays;
// every throw gives the outcome its comment and its screenshots name, and the aim command
// (tumblepaw-aim, run by scripts/aim) finds nothing to turn.

#include <map>
#include <regex>
#include <sstream>

#include "play/ThrowRecord.h"
#include "tests/host/HostFixture.h"
#include "tests/support/Golden.h"

namespace {

class DemoTest : public HostRun {};

TEST_F(DemoTest, FromTheMainMenuToAnUnlockTheJournalAndTheSaveAgree) {
    const std::string        demo = std::string(TP_SOURCE_ROOT) + "/host/demo.script";
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     demo,
                                     "--shots",
                                     (m_dir / "shots").string(),
                                     "--settings",
                                     (m_dir / "settings.xml").string(),
                                     "--assets",
                                     TP_ASSET_ROOT,
                                     "--clock",
                                     "1767225600",
                                     "--events",
                                     (m_dir / "journal.jsonl").string()};
    const Result             played = run(args);
    ASSERT_EQ(played.status, 0) << played.err;

    std::vector<std::string> names;
    std::map<int, int>       best, streak; // by level
    int                      points = 0, throws = 0;
    const std::regex         event(R"re("name":"([a-z_0-9]+)","value":(-?[0-9]+),"data":"([a-z_]*)")re");
    std::istringstream       journal(readAll(m_dir / "journal.jsonl"));
    for (std::string line; std::getline(journal, line);) {
        std::smatch m;
        if (line.find(R"("call":"showAd")") != std::string::npos) ++throws;
        if (!std::regex_search(line, m, event)) continue;
        const std::string name = m[1];
        names.push_back(name);
        if (name.size() > 8 && name.compare(0, 6, "level_") == 0) {
            const int level = name[6] - '0';
            if (name.find("_point") != std::string::npos) {
                points += std::stoi(m[2]);
                best[level] = std::max(best[level], ++streak[level]);
            } else if (name.find("_miss") != std::string::npos) {
                streak[level] = 0;
            }
        }
    }
    // The screens in the order a player meets them.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "main");
    EXPECT_EQ(names[1], "info");
    EXPECT_EQ(names[2], "levelselect");
    EXPECT_EQ(names.back(), "main") << "back to the main menu before the back key ends the app";
    EXPECT_EQ(throws, 15);
    for (int level = 1; level <= 3; ++level)
        EXPECT_GE(best[level], 1) << "every room scores in the demo";

    // The Java part granted 150 and the dog cost 150: what is left is what the throws earned.
    const Result saved = run({"--print-save", "--settings", (m_dir / "settings.xml").string()});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("\"points\":" + std::to_string(points) + ","), std::string::npos) << saved.out;
    // The rooms' best scores in level order: the demo's three rooms, and 0 for any other.
    std::smatch       highscores;
    const std::string out = saved.out;
    ASSERT_TRUE(std::regex_search(out, highscores, std::regex(R"re("highscores":\[([0-9,]*)\])re"))) << out;
    std::string expected =
        std::to_string(best[1]) + "," + std::to_string(best[2]) + "," + std::to_string(best[3]);
    while (expected.size() < size_t(highscores[1].length()))
        expected += ",0";
    EXPECT_EQ(highscores[1], expected) << out;
    EXPECT_NE(saved.out.find("animal_dog"), std::string::npos) << saved.out;
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "41-not-enough.png"));
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "44-the-dog-flies.png"));

    // And the journal is the same, byte for byte, on every processor.
    golden::Hash journalHash;
    journalHash.text(readAll(m_dir / "journal.jsonl"));
    EXPECT_EQ(journalHash.value(), golden::DEMO_JOURNAL_HASH)
        << std::hex << std::showbase << journalHash.value();
}

// What a swipe of the demo is meant to show, from the first word of its comment and the words of
// the screenshots taken before the next swipe.
struct DemoThrow {
    int64_t                  frame = 0;
    std::string              intent;
    std::vector<std::string> shots;
};

std::vector<DemoThrow> DemoThrows(const std::string& script) {
    std::vector<DemoThrow> throws;
    std::istringstream     in(script);
    const std::regex swipe(R"(^at ([0-9]+) swipe [^#]*#\s*([a-z]+))"), shot(R"(^at [0-9]+ shot ([^ ]+))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, swipe))
            throws.push_back({std::stoll(m[1]), m[2], {}});
        else if (std::regex_search(line, m, shot) && !throws.empty())
            throws.back().shots.push_back(m[1]);
    }
    return throws;
}

// Whether a throw's record (outcome, scored, end frame) is what a word says: the comment's words
// of the aim command, the screenshots' own ("strike", "leaving").
bool Shows(const std::string& word, const std::vector<std::string>& record) {
    const std::string& outcome = record[7];
    const bool         toTheEnd = record[8] == "1" && record[9] == "51", atCheck = record[9] == "40";
    if (word == "clean" || word == "graze") return toTheEnd && outcome == word;
    if (word == "struck" || word == "post" || word == "strike") return outcome == "struck";
    if (word == "missed" || word == "miss" || word == "fixture") return outcome == "missed" && atCheck;
    if (word == "left" || word == "leaving") return outcome == "missed" && !atCheck;
    ADD_FAILURE() << "no outcome is called " << word;
    return false;
}

std::vector<std::vector<std::string>> Records(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream                    in(csv);
    std::string                           line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('\r'));
        std::vector<std::string> cells;
        std::istringstream       row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(DemoTest, EveryThrowGivesTheOutcomeItsCommentAndItsScreenshotsNameAndNeedsNoAiming) {
    const std::string demo = std::string(TP_SOURCE_ROOT) + "/host/demo.script";
    const std::string records = (m_dir / "throws.csv").string();
    const Result      played = run({"--headless", "--fast", "--script", demo, "--shots",
                                    (m_dir / "shots").string(), "--settings", (m_dir / "settings.xml").string(),
                                    "--assets", TP_ASSET_ROOT, "--clock", "1767225600", "--throws", records});
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<DemoThrow>                throws = DemoThrows(readAll(demo));
    const std::vector<std::vector<std::string>> rows = Records(readAll(records));
    ASSERT_EQ(throws.size(), rows.size()) << "every swipe of the demo throws and names its outcome";
    ASSERT_EQ(throws.size(), 15u);
    const std::vector<std::string> outcomeWords = {"clean", "graze", "strike", "miss", "leaving"};
    size_t                         named = 0;
    for (size_t i = 0; i < throws.size(); ++i) {
        SCOPED_TRACE("the swipe at frame " + std::to_string(throws[i].frame));
        ASSERT_EQ(rows[i].size(), size_t(THROW_COLUMN_COUNT));
        EXPECT_TRUE(Shows(throws[i].intent, rows[i])) << throws[i].intent << " but " << rows[i][7];
        for (const std::string& shot : throws[i].shots)
            for (const std::string& word : outcomeWords)
                if (std::regex_search(shot, std::regex("(^|-)" + word + "(-|\\.)"))) {
                    EXPECT_TRUE(Shows(word, rows[i])) << shot << " but " << rows[i][7];
                    ++named;
                }
    }
    EXPECT_GE(named, 14u) << "the screenshots name the outcomes";

    // The aim command turns nothing: the demo is aimed.
    const Result aimed =
        runProgram(TP_AIM_TOOL, {"--script", demo, "--throws", records, "--assets", TP_ASSET_ROOT});
    EXPECT_EQ(aimed.status, 0) << aimed.err;
    EXPECT_EQ(aimed.out, readAll(demo));
}

TEST_F(DemoTest, AThrowThatMissesItsOutcomeIsTurnedToTheNearestAngleThatGivesIt) {
    // The demo's first throw, meant to be clean, swiped as its miss is.
    std::string       script = readAll(std::string(TP_SOURCE_ROOT) + "/host/demo.script");
    const std::string clean = "at 320 swipe 240.0 108.33 258.71 196.36 4   # clean, 78.0 degrees";
    ASSERT_NE(script.find(clean), std::string::npos);
    script.replace(script.find(clean), clean.size(),
                   "at 320 swipe 240.0 108.33 203.39 190.55 4   # clean, 114.0 degrees");
    const fs::path    path = writeScript("wrong.script", script);
    const std::string records = (m_dir / "throws.csv").string();
    auto              play = [&] {
        fs::remove(records);
        fs::remove(m_dir / "settings.xml");
        return run({"--headless", "--fast", "--script", path.string(), "--settings",
                    (m_dir / "settings.xml").string(), "--assets", TP_ASSET_ROOT, "--clock", "1767225600",
                    "--throws", records});
    };
    ASSERT_EQ(play().status, 0);
    const Result turned =
        runProgram(TP_AIM_TOOL, {"--script", path.string(), "--throws", records, "--assets", TP_ASSET_ROOT});
    ASSERT_EQ(turned.status, 1) << turned.err;
    // The nearest half degree from 114 that throws clean in that wind; nothing else moves.
    std::string       expected = script;
    const std::string wrong = "at 320 swipe 240.0 108.33 203.39 190.55 4   # clean, 114.0 degrees";
    expected.replace(expected.find(wrong), wrong.size(),
                     "at 320 swipe 240.0 108.33 257.17 196.68 4   # clean, 79.0 degrees");
    EXPECT_EQ(turned.out, expected);

    writeScript("wrong.script", turned.out);
    ASSERT_EQ(play().status, 0);
    const Result settled =
        runProgram(TP_AIM_TOOL, {"--script", path.string(), "--throws", records, "--assets", TP_ASSET_ROOT});
    EXPECT_EQ(settled.status, 0) << settled.err;
    EXPECT_EQ(Records(readAll(records))[0][7], "clean");

    // Records of another script are refused, and so is an outcome no angle gives.
    const Result other =
        runProgram(TP_AIM_TOOL, {"--script", std::string(TP_SOURCE_ROOT) + "/host/demo.script", "--throws",
                                 records, "--assets", TP_ASSET_ROOT});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("records are of another script"), std::string::npos) << other.err;
    std::string       never = turned.out;
    const std::string first = "# clean, 79.0 degrees";
    never.replace(never.find(first), first.size(), "# left, 79.0 degrees"); // the first room has no edges
    writeScript("wrong.script", never);
    const Result impossible =
        runProgram(TP_AIM_TOOL, {"--script", path.string(), "--throws", records, "--assets", TP_ASSET_ROOT});
    EXPECT_EQ(impossible.status, 2);
    EXPECT_NE(impossible.err.find("meant to be left, and no angle gives it"), std::string::npos)
        << impossible.err;
}

} // namespace
