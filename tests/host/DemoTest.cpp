// The headless demo, run as scripts/play runs it: a new player goes from the main menu through
// the three rooms to an unlock. The journal of the Java part's calls and the progress
// --print-save reads back tell the same story, so the demo keeps playing what it says it plays.

#include <map>
#include <regex>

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
    EXPECT_NE(saved.out.find("\"highscores\":[" + std::to_string(best[1]) + "," + std::to_string(best[2]) +
                             "," + std::to_string(best[3]) + "]"),
              std::string::npos)
        << saved.out;
    EXPECT_NE(saved.out.find("animal_dog"), std::string::npos) << saved.out;
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "41-not-enough.png"));
    EXPECT_TRUE(fs::exists(m_dir / "shots" / "44-the-dog-flies.png"));

    // And the journal is the same, byte for byte, on every processor.
    golden::Hash journalHash;
    journalHash.text(readAll(m_dir / "journal.jsonl"));
    EXPECT_EQ(journalHash.value(), golden::DEMO_JOURNAL_HASH)
        << std::hex << std::showbase << journalHash.value();
}

} // namespace
