// tumblepaw-stats run as a program: its numbers for a small hand-checked file, the rows it refuses
// (named by file and line on the page, in the summary and on stderr), input that holds no throws,
// and outputs that are written whole or not at all.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/core/RunProgram.h"
#include "tests/host/HostFixture.h"

namespace {

// Runs the statistics program as a separate process on fixture files and judges it from outside,
// by its exit status, stderr, CSV summary and HTML page. The tests call stats, which directs both
// outputs to the test's folder; ReadSummary then turns the summary into a map and number takes
// single figures from it. The expected status is 0 for input that could be read, even without
// throws, 1 when an input is not throw records or an output cannot be written, and 2 when no files
// are given.
const std::string FIXTURES = std::string(TP_SOURCE_ROOT) + "/tests/tools/stats/fixtures/";

// The summary's rows by "section|level|animal|group|measure".
std::map<std::string, std::string> ReadSummary(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream                 in(text);
    std::string                        line;
    // Takes the header off before the loop, so it never becomes an entry. getline cuts at the line
    // feed only, which is why the expected header still ends in a carriage return and the rows
    // below have theirs removed.
    std::getline(in, line);
    EXPECT_EQ(line, "section,level,animal,group,measure,value\r");
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::string              cell;
        bool                     quoted = false;
        // Commas split cells only outside quotes, and the quotes themselves are dropped. The
        // reason "outcome 'hit' is not clean, graze, struck or missed" has two commas, so a plain
        // split would make eight cells of its row instead of six.
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.push_back(cell), cell.clear();
            else
                cell += c;
        }
        // The last cell has no comma after it, so the loop has not stored it yet.
        cells.push_back(cell);
        EXPECT_EQ(cells.size(), 6u) << line;
        // A failed EXPECT lets the function go on, so the size is tested again before the cells
        // are indexed. An empty group stays in the key as two bars in a row, as in
        // "input|all|all||throws".
        if (cells.size() == 6)
            values[cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3] + "|" + cells[4]] = cells[5];
    }
    return values;
}

// Adds the program's command line and the lookup of figures to HostRun. Both output names are
// fixed, so a second call of stats in one test writes to the same two paths as the first.
class StatsToolTest : public HostRun {
protected:
    ProgramResult stats(std::vector<std::string> files) {
        std::vector<std::string> args = {TP_STATS_TOOL,
                                         "--html",
                                         (m_dir / "report.html").string(),
                                         "--csv",
                                         (m_dir / "summary.csv").string(),
                                         "--assets",
                                         TP_ASSET_ROOT};
        args.insert(args.end(), files.begin(), files.end());
        return RunProgram(args, m_dir.string());
    }
    // A missing key fails the test with its name and gives NAN, which equals nothing, so the
    // caller's comparison fails as well instead of passing on a made-up zero. std::stod throws on
    // text that does not begin with a number, so this is for numeric measures only.
    double number(const std::map<std::string, std::string>& values, const std::string& key) {
        const auto found = values.find(key);
        EXPECT_NE(found, values.end()) << key;
        return found == values.end() ? NAN : std::stod(found->second);
    }
};

TEST_F(StatsToolTest, ADozenThrowsGiveTheNumbersWorkedOutByHand) {
    const ProgramResult run = stats({FIXTURES + "dozen.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto v = ReadSummary(readAll(m_dir / "summary.csv"));
    EXPECT_EQ(number(v, "input|all|all||throws"), 12);
    EXPECT_EQ(number(v, "input|all|all||bad_rows"), 0);
    EXPECT_EQ(number(v, "input|all|all||runs"), 1);
    EXPECT_NEAR(number(v, "input|all|all||play_seconds"), 20.0, 1e-4); // frame 1200 at 60 a second

    // Room 1 with the yellow cat: 4 of 6 score (clean, graze, clean, -, -, clean).
    EXPECT_EQ(number(v, "throws|1|yellow_cat||throws"), 6);
    EXPECT_EQ(number(v, "throws|1|yellow_cat||scored"), 4);
    EXPECT_NEAR(number(v, "throws|1|yellow_cat||hit_rate_low"), 0.3000, 5e-4); // Wilson, 4 of 6
    EXPECT_NEAR(number(v, "throws|1|yellow_cat||hit_rate_high"), 0.9032, 5e-4);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|clean|throws"), 3);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|graze|throws"), 1);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|struck|throws"), 1);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|missed|throws"), 1);
    // The share is taken within the same room and animal: 3 clean of 6 throws.
    EXPECT_NEAR(number(v, "outcomes|1|yellow_cat|clean|share"), 0.5, 1e-6);
    // Streaks of 3 (ended by the strike) and of 1 (ended by the change of room).
    EXPECT_EQ(number(v, "throws|1|yellow_cat||longest_streak"), 3);
    EXPECT_EQ(number(v, "throws|1|yellow_cat||streaks"), 2);
    EXPECT_EQ(number(v, "streak_lengths|1|yellow_cat|1|streaks"), 1);
    EXPECT_EQ(number(v, "streak_lengths|1|yellow_cat|3|streaks"), 1);

    // Room 2: the black cat takes over in the middle of the game's streak of 3.
    EXPECT_EQ(number(v, "throws|2|yellow_cat||longest_streak"), 2);
    EXPECT_EQ(number(v, "throws|2|black_cat||longest_streak"), 1);
    // Not the larger of the two animals' figures above: the room's streak runs on through the
    // change of animal, 2 + 1 = 3.
    EXPECT_EQ(number(v, "throws|2|all||longest_streak"), 3);
    EXPECT_EQ(number(v, "throws|2|all||throws"), 5);
    EXPECT_EQ(number(v, "throws|3|black_cat||scored"), 0);
    // A streak length that did not occur has no row at all, so its absence is checked with count;
    // number would report the missing key as a failure.
    EXPECT_EQ(v.count("streak_lengths|3|black_cat|1|streaks"), 0u);

    // Everything: 7 of 12, streaks 3, 1 and 3.
    EXPECT_EQ(number(v, "throws|all|all||scored"), 7);
    EXPECT_NEAR(number(v, "throws|all|all||hit_rate_low"), 0.3195, 5e-4);
    EXPECT_NEAR(number(v, "throws|all|all||hit_rate_high"), 0.8067, 5e-4);
    // The streaks of 3 are the one in room 1 and the one in room 2 that two animals share. Counted
    // by animal, the second would fall apart into 2 and 1.
    EXPECT_EQ(number(v, "streak_lengths|all|all|3|streaks"), 2);
    EXPECT_EQ(number(v, "streak_lengths|all|all|1|streaks"), 1);

    // Wind bins of speed x factor: -2.5 three times (two score), 1.2 twice (one), 5.99 once;
    // the black cat's 3 x 0.7 = 2.1 and -2.1, and -0.01 x 0.7 in room 3.
    EXPECT_EQ(number(v, "wind|1|yellow_cat|-3|throws"), 3);
    EXPECT_EQ(number(v, "wind|1|yellow_cat|-3|scored"), 2);
    EXPECT_EQ(number(v, "wind|1|yellow_cat|1|throws"), 2);
    EXPECT_EQ(number(v, "wind|1|yellow_cat|5|scored"), 1);
    EXPECT_EQ(number(v, "wind|2|black_cat|2|throws"), 1);
    EXPECT_EQ(number(v, "wind|2|black_cat|-3|throws"), 1);
    EXPECT_EQ(number(v, "wind|3|black_cat|-1|throws"), 1);
    const double share = number(v, "wind|1|yellow_cat|-3|map_share");
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 1.0);

    // The black cat's 50 points: reached after throw 8 (frame 800), first thrown at throw 10.
    EXPECT_EQ(number(v, "unlocks|all|black_cat||reached_throw"), 8);
    EXPECT_NEAR(number(v, "unlocks|all|black_cat||reached_seconds"), 800.0 / 60.0, 1e-4);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||first_thrown_throw"), 10);
    // An animal whose points were not reached gets no row, rather than a row with zero.
    EXPECT_EQ(v.count("unlocks|all|christmas_cat||reached_throw"), 0u);

    const std::string page = readAll(m_dir / "report.html");
    EXPECT_EQ(page.find("http://", page.find("<body")), std::string::npos) << "nothing fetched";
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("12 throws in 1 run(s)"), std::string::npos);
    EXPECT_NE(page.find("66.7%"), std::string::npos); // room 1's hit rate
    // The same moment as reached_seconds above, 800 / 60 = 13.33, shown in whole seconds.
    EXPECT_NE(page.find("after throw 8, 13 s"), std::string::npos);
}

TEST_F(StatsToolTest, BadRowsAreCountedAndNamedByFileAndLine) {
    const std::string   bad = FIXTURES + "malformed.csv";
    // All four files go into one run, which shows that a refused file does not keep the others
    // from being read or the two outputs from being written.
    const ProgramResult run =
        stats({bad, FIXTURES + "header-only.csv", FIXTURES + "empty.csv", FIXTURES + "no-header.csv"});
    EXPECT_EQ(run.status, 1) << "a file that is not throw records is input not read";
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "10 fields where the header has 13"},
        {4, "frame 'abc' is not a frame number"},
        {5, "level '4' is not a level number 1 to 3"},
        {6, "angle '1e2' is not an angle in degrees"},
        {7, "animal 'grey_cat' is not an animal's item name"},
        {8, "scored 1 does not go with the outcome missed"},
        {9, "outcome 'hit' is not clean, graze, struck or missed"},
        {11, "a quote inside a field that is not quoted as a whole"},
        {12, "frame '?[2J' is not a frame number"}, // no escape reaches the terminal
    };
    const std::string page = readAll(m_dir / "report.html");
    const auto        v = ReadSummary(readAll(m_dir / "summary.csv"));
    for (const auto& [line, reason] : expected) {
        SCOPED_TRACE(reason);
        EXPECT_NE(run.err.find(bad + ", line " + std::to_string(line) + ": " + reason), std::string::npos)
            << run.err;
        // The page is searched for the very text of stderr, so the apostrophes in the reasons have
        // to stand in the HTML as they are, not as entities.
        EXPECT_NE(page.find(bad + ", line " + std::to_string(line) + ": " + reason), std::string::npos);
        const auto found = v.find("bad_rows|all|all|" + bad + ":" + std::to_string(line) + "|reason");
        // ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(found, v.end());
        // rfind with position 0 looks only at the start of the cell, so text after the reason is
        // allowed.
        EXPECT_EQ(found->second.rfind(reason, 0), 0u) << found->second;
    }
    // The total equals the malformed file's own count below: the file without a header is reported
    // as a whole and adds no bad rows.
    EXPECT_EQ(number(v, "input|all|all||bad_rows"), 9);
    EXPECT_EQ(number(v, "input|all|all||throws"), 2); // lines 2 and 10
    EXPECT_EQ(number(v, "files|all|all|" + bad + "|bad_rows"), 9);
    EXPECT_EQ(run.err.find('\033'), std::string::npos);
    EXPECT_NE(run.err.find("header-only.csv: a header only: no throws"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("empty.csv: empty: no header, no throws"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no-header.csv: line 1: the first line is not the header of throw records"),
              std::string::npos)
        << run.err;
    EXPECT_NE(page.find("9 row(s) could not be read"), std::string::npos);
}

TEST_F(StatsToolTest, InputWithoutThrowsGivesAPageThatSaysSo) {
    // The first vector is written with its type because the loop deduces the list's element type
    // from it; a bare braced list could not supply one.
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{FIXTURES + "header-only.csv"}, {FIXTURES + "empty.csv"}}) {
        const ProgramResult run = stats(files);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string page = readAll(m_dir / "report.html");
        EXPECT_NE(page.find("No throws in the input."), std::string::npos) << files[0];
        EXPECT_EQ(number(ReadSummary(readAll(m_dir / "summary.csv")), "input|all|all||throws"), 0);
    }
}

TEST_F(StatsToolTest, AnOutputThatCannotBeWrittenLeavesNoPartOfIt) {
    // A folder where the page should go: the summary is written, the page is not, and nothing is left half.
    fs::create_directories(m_dir / "report.html");
    // A directory cannot be replaced by a regular file of the same name, so writing the page fails
    // whatever rights the test runs with.
    const ProgramResult run = stats({FIXTURES + "dozen.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write '" + (m_dir / "report.html").string() + "'"), std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_regular_file(m_dir / "summary.csv"));
    // Looks for leftovers of either output, the one that succeeded and the one that failed.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // With no arguments beyond its own name the program stops at the command line, and status 2
    // sets this apart from the failed write above.
    const ProgramResult none = RunProgram({TP_STATS_TOOL}, m_dir.string());
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("give one or more files"), std::string::npos);
}

} // namespace
