// tumblepaw-stats run as a program: its numbers for a small hand-checked file, the rows it refuses
// (named by file and line on the page, in the summary and on stderr), input that holds no throws,
// a file given twice, and outputs that are checked before anything is read and written whole, all
// of them or none.

#include <sys/stat.h>

#include <algorithm>

#include "tests/tools/stats/StatsFixture.h"

namespace {

// Runs the statistics tool as a separate process and judges it by what a caller could see: its
// exit status, its stdout and stderr, and the three files it leaves in the test's folder,
// report.html, summary.csv and wide.csv. Most checks go through the summary, read back as a map
// whose keys join section, level, animal, group and measure with bars, so summary() has to follow
// the stats() call whose figures it should hold. The statuses tested are 0 for a full report, 1
// for input that could not be read or an output that could not be written, and 2 for a refused
// command line.
class StatsToolTest : public StatsRun {};

TEST_F(StatsToolTest, ADozenThrowsGiveTheNumbersWorkedOutByHand) {
    // A file written before the run's columns: one run, its frames rising.
    const ProgramResult run = stats({STATS_FIXTURES + "dozen.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto v = summary();
    EXPECT_EQ(number(v, "input|all|all||throws"), 12);
    EXPECT_EQ(number(v, "input|all|all||bad_rows"), 0);
    EXPECT_EQ(number(v, "input|all|all||runs"), 1);
    // Without the id columns all 12 rows count as lacking a run, yet they still form one run,
    // because the frame number never starts again.
    EXPECT_EQ(number(v, "input|all|all||rows_without_run"), 12);
    EXPECT_EQ(v.at("input|all|all||play_seconds"), "20"); // frame 1200 at 60 a second, in full
    EXPECT_EQ(v.at("input|all|all||wall_first"), "1767225601");
    EXPECT_EQ(v.at("input|all|all||wall_last"), "1767225620");

    // Room 1 with the yellow cat: 4 of 6 score (clean, graze, clean, -, -, clean).
    EXPECT_EQ(number(v, "throws|1|yellow_cat||throws"), 6);
    EXPECT_EQ(number(v, "throws|1|yellow_cat||scored"), 4);
    // Compared as text, not as a number, so the digits are pinned too: 4/6 has to be written in
    // full, not rounded.
    EXPECT_EQ(v.at("throws|1|yellow_cat||hit_rate"), "0.6666666666666666");
    // At 95% (z = 1.96) the centre is (4/6 + z²/12) / (1 + z²/6) = 0.6016 and the half width
    // 0.3016, which gives 0.3000 and 0.9032.
    EXPECT_NEAR(number(v, "throws|1|yellow_cat||hit_rate_low"), 0.3000, 5e-4); // Wilson, 4 of 6
    EXPECT_NEAR(number(v, "throws|1|yellow_cat||hit_rate_high"), 0.9032, 5e-4);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|clean|throws"), 3);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|graze|throws"), 1);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|struck|throws"), 1);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|missed|throws"), 1);
    EXPECT_EQ(number(v, "outcomes|1|yellow_cat|clean|share"), 0.5);
    // Streaks of 3 (ended by the strike) and of 1 (ended by the change of room).
    EXPECT_EQ(number(v, "throws|1|yellow_cat||longest_streak"), 3);
    EXPECT_EQ(number(v, "throws|1|yellow_cat||streaks"), 2);
    EXPECT_EQ(number(v, "streak_lengths|1|yellow_cat|1|streaks"), 1);
    EXPECT_EQ(number(v, "streak_lengths|1|yellow_cat|3|streaks"), 1);

    // Room 2: the black cat takes over in the middle of the game's streak of 3.
    EXPECT_EQ(number(v, "throws|2|yellow_cat||longest_streak"), 2);
    EXPECT_EQ(number(v, "throws|2|black_cat||longest_streak"), 1);
    EXPECT_EQ(number(v, "throws|2|all||longest_streak"), 3);
    EXPECT_EQ(number(v, "throws|2|all||throws"), 5);
    EXPECT_EQ(number(v, "throws|3|black_cat||scored"), 0);
    // With no scoring throw the two terms of Wilson's lower bound are equal and cancel, but
    // floating point can leave a tiny remainder. Comparing the text rules out something like
    // 1e-17.
    EXPECT_EQ(v.at("throws|3|black_cat||hit_rate_low"), "0") << "exactly, none scored";
    // A streak length that never occurred has no row at all, so the key is looked for with
    // count(); at() would throw.
    EXPECT_EQ(v.count("streak_lengths|3|black_cat|1|streaks"), 0u);
    // The one run never scored in room 3.
    EXPECT_EQ(number(v, "throws|3|all||runs"), 1);
    EXPECT_EQ(number(v, "throws|3|all||runs_never_scored"), 1);
    EXPECT_EQ(number(v, "throws|1|all||runs_never_scored"), 0);

    // Everything: 7 of 12, streaks 3, 1 and 3.
    EXPECT_EQ(number(v, "throws|all|all||scored"), 7);
    EXPECT_NEAR(number(v, "throws|all|all||hit_rate_low"), 0.3195, 5e-4);
    EXPECT_NEAR(number(v, "throws|all|all||hit_rate_high"), 0.8067, 5e-4);
    // Across rooms and animals the black cat's takeover no longer cuts the streak in room 2, so
    // the lengths are 3, 1 and 3, which add up to the 7 scoring throws.
    EXPECT_EQ(number(v, "streak_lengths|all|all|3|streaks"), 2);
    EXPECT_EQ(number(v, "streak_lengths|all|all|1|streaks"), 1);

    // The visits: six throws in room 1, five in room 2, one in room 3.
    EXPECT_EQ(number(v, "learning|all|all|1|throws"), 3);
    EXPECT_EQ(number(v, "learning|all|all|1|scored"), 1);
    EXPECT_EQ(number(v, "learning|1|all|6|scored"), 1);
    EXPECT_EQ(v.count("learning|2|all|6|throws"), 0u);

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

    // The black cat's 50 points: the run had 45 before its first throw, reached them at throw 8
    // (frame 800); it first threw the black cat at throw 10.
    EXPECT_EQ(number(v, "unlocks|all|black_cat||runs"), 1);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||runs_reached"), 1);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||reached_throws_median"), 8);
    // Play time comes from frames, not from the wall clock: 800 / 60 = 13.33 s, written with all
    // the digits of the double.
    EXPECT_EQ(v.at("unlocks|all|black_cat||reached_seconds_median"), "13.333333333333334");
    EXPECT_EQ(number(v, "unlocks|all|black_cat||first_thrown_throws_median"), 10);
    EXPECT_EQ(number(v, "unlocks|all|christmas_cat||runs_reached"), 0);
    // A price that was never reached leaves the median out, since a 0 would read as reached at
    // once.
    EXPECT_EQ(v.count("unlocks|all|christmas_cat||reached_throws_median"), 0u);
    const std::string name = STATS_FIXTURES + "dozen.csv:2";
    EXPECT_EQ(number(v, "runs|all|all|" + name + "|throws"), 12);
    EXPECT_EQ(number(v, "runs|2|all|" + name + "|scored"), 3);
    EXPECT_EQ(number(v, "runs|all|black_cat|" + name + "|reached_throw"), 8);

    // The wide table: a row per room and animal, a column per figure.
    const std::string wide = readAll(m_dir / "wide.csv");
    EXPECT_EQ(wide.substr(0, wide.find("\r\n")),
              "label,level,room,animal,animal_name,throws,scored,hit_rate,hit_rate_low,hit_rate_high,clean,"
              "graze,struck,missed,longest_streak,streaks,runs,runs_never_scored");
    // The row starts with a comma because the label column is empty when no --label is given.
    EXPECT_NE(wide.find("\r\n,1,the double door,yellow_cat,yellow cat,6,4,0.6666666666666666,"),
              std::string::npos)
        << wide;
    EXPECT_NE(wide.find("\r\n,all,every room,all,every animal,12,7,"), std::string::npos) << wide;
    // The tail of the yellow cat's row in room 1, in header order: 3 clean, 1 graze, 1 struck, 1
    // missed, longest streak 3, 2 streaks, 1 run, 0 runs that never scored.
    EXPECT_NE(wide.find(",3,1,1,1,3,2,1,0\r\n"), std::string::npos) << wide; // outcomes, streaks, runs

    const std::string page = readAll(m_dir / "report.html");
    // The search starts at the body, so an address in the head would not count.
    EXPECT_EQ(page.find("http://", page.find("<body")), std::string::npos) << "nothing fetched";
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("12 throws in 1 run of the game from 1 file,"), std::string::npos);
    EXPECT_NE(page.find("2026-01-01 00:00:01 to 2026-01-01 00:00:20 UTC"), std::string::npos)
        << "wall clock shown";
    EXPECT_NE(page.find("66.7%"), std::string::npos); // room 1's hit rate
}

TEST_F(StatsToolTest, BadRowsAreCountedAndNamedByFileAndLine) {
    // A NUL inside a number, which a reader of C strings would stop at and accept ('@' here).
    auto nulled = [](std::string text) {
        // The NUL is put in after the string is built, because a std::string made from a literal
        // ends at the first NUL and would lose the rest of the row.
        std::replace(text.begin(), text.end(), '@', '\0');
        return text;
    };
    const fs::path nul =
        file("nul.csv",
             Header() + Row{}.line("00ab") +
                 nulled("100@1,1767225600,1,yellow_cat,80,-2.5,1,missed,0,40,0,0,0,00ab,0.1.0,desktop\r\n") +
                 nulled("200,1767225600,1,yellow_cat,80,-2.5,1,missed,0,40,0,0,7@0,00ab,0.1.0,desktop\r\n") +
                 Row{}.line("00ab", "0.1.0", "desk top"));
    const std::string   bad = STATS_FIXTURES + "malformed.csv";
    const ProgramResult run = stats({bad, STATS_FIXTURES + "header-only.csv", STATS_FIXTURES + "empty.csv",
                                     STATS_FIXTURES + "no-header.csv", nul.string()});
    // The status is 1 although a report is written: the good rows still count, and the page and
    // summary read below come from this same run.
    EXPECT_EQ(run.status, 1) << "a file that is not throw records is input not read";
    const std::vector<std::tuple<std::string, int, std::string>> expected = {
        {bad, 3, "10 fields where the header has 13"},
        {bad, 4, "frame 'abc' is not a frame number"},
        {bad, 5, "level '4' is not a level number 1 to 3"},
        {bad, 6, "angle '1e2' is not an angle in degrees"},
        {bad, 7, "animal 'grey_cat' is not an animal's item name"},
        {bad, 8, "scored 1 does not go with the outcome missed"},
        {bad, 9, "outcome 'hit' is not clean, graze, struck or missed"},
        {bad, 11, "a quote inside a field that is not quoted as a whole"},
        {bad, 12, "frame '?[2J' is not a frame number"}, // no escape reaches the terminal
        {nul.string(), 3, "frame '100?1' is not a frame number"},
        {nul.string(), 4, "points '7?0' is not a balance of points"},
        {nul.string(), 5, "platform 'desk top' is not a platform's name"},
    };
    const std::string page = readAll(m_dir / "report.html");
    const auto        v = summary();
    for (const auto& [path, line, reason] : expected) {
        SCOPED_TRACE(reason);
        EXPECT_NE(run.err.find(path + ", line " + std::to_string(line) + ": " + reason), std::string::npos)
            << run.err;
        EXPECT_NE(page.find(path + ", line " + std::to_string(line) + ": " + reason), std::string::npos);
        const auto found = v.find("bad_rows|all|all|" + path + ":" + std::to_string(line) + "|reason");
        // An ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(found, v.end());
        // Compares the start alone, so the summary may add more after the reason.
        EXPECT_EQ(found->second.rfind(reason, 0), 0u) << found->second;
    }
    EXPECT_EQ(number(v, "input|all|all||bad_rows"), 12);
    EXPECT_EQ(number(v, "input|all|all||throws"), 3); // lines 2 and 10, and nul.csv's line 2
    EXPECT_EQ(number(v, "files|all|all|" + bad + "|bad_rows"), 9);
    // An escape byte copied from a record could drive the terminal that shows stderr, so none may
    // appear anywhere in it.
    EXPECT_EQ(run.err.find('\033'), std::string::npos);
    EXPECT_NE(run.err.find("header-only.csv: a header only: no throws"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("empty.csv: empty: no header, no throws"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no-header.csv: line 1: the first line is not the header of throw records"),
              std::string::npos)
        << run.err;
    EXPECT_NE(page.find("12 row(s) could not be read"), std::string::npos);
}

TEST_F(StatsToolTest, InputWithoutThrowsLeavesTheEarlierReportAsItWas) {
    const fs::path onlyBad = file("bad.csv", Header() + "1,2,3\r\n");
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{STATS_FIXTURES + "header-only.csv"},
          {STATS_FIXTURES + "empty.csv", onlyBad.string()},
          {(m_dir / "missing.csv").string()}}) {
        SCOPED_TRACE(files[0]);
        // The marker files are written anew for each case, so one case cannot hide or cause a
        // change seen in the next.
        for (const char* name : {"report.html", "summary.csv", "wide.csv"})
            file(name, std::string("the earlier ") + name);
        const ProgramResult run = stats(files);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("no throws in the input: no report written"), std::string::npos) << run.err;
        for (const char* name : {"report.html", "summary.csv", "wide.csv"})
            EXPECT_EQ(readAll(m_dir / name), std::string("the earlier ") + name);
    }
}

TEST_F(StatsToolTest, AnOutputThatIsAnInputOrNoRegularFileIsRefusedBeforeAnythingIsRead) {
    // A copy in the test's folder, so that a run which did overwrite its input would not damage
    // the shared fixture.
    const fs::path    input = file("throws.csv", readAll(STATS_FIXTURES + "dozen.csv"));
    const std::string records = readAll(input);
    fs::create_symlink(input, m_dir / "link.csv");
    // A hard link has a path of its own that does not resolve to the input's, so comparing paths
    // cannot find it; the identity of the file itself has to be compared.
    fs::create_hard_link(input, m_dir / "hard.csv");
    fs::create_directories(m_dir / "folder");
    // Opening a FIFO for writing blocks until a reader comes, so the tool has to look at the
    // file's type before it opens it, or this case would hang.
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string              said;
    };
    const std::vector<Case> cases = {
        {{"--csv", input.string()}, "--csv '" + input.string() + "' is the input '" + input.string() + "'"},
        {{"--html", (m_dir / "link.csv").string()},
         "--html '" + (m_dir / "link.csv").string() + "' is the input"},
        {{"--wide", (m_dir / "hard.csv").string()},
         "--wide '" + (m_dir / "hard.csv").string() + "' is the input"},
        {{"--csv", "/dev/null"}, "--csv '/dev/null' is not a regular file (a device)"},
        {{"--html", (m_dir / "folder").string()}, "is not a regular file (a folder)"},
        {{"--wide", (m_dir / "fifo").string()}, "is not a regular file (a FIFO)"},
        {{"--csv", "-", "--wide", "-"}, "only one output can be standard output"},
        {{"--csv", (m_dir / "same.csv").string(), "--wide", (m_dir / "same.csv").string()},
         "--csv and --wide name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> args = c.args;
        args.push_back(input.string());
        const ProgramResult run = stats(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(readAll(input), records);
        // The outputs a case does not name count too: a refused command line creates none of them,
        // not even those with usable paths. same.csv does not exist beforehand, so that clash has
        // to be found from the names.
        for (const char* name : {"report.html", "summary.csv", "wide.csv", "same.csv"})
            EXPECT_FALSE(fs::exists(m_dir / name)) << name;
        // Still a FIFO, so it was not replaced by a regular file either.
        EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));
    }
}

TEST_F(StatsToolTest, ADashIsStandardOutputAndTheOutputsAreWrittenAllOrNone) {
    const ProgramResult run = stats({"--csv", "-", STATS_FIXTURES + "dozen.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("section,level,animal,group,measure,value\r\n", 0), 0u) << run.out.substr(0, 80);
    EXPECT_NE(run.out.find("input,all,all,,throws,12\r\n"), std::string::npos);
    // The dash must not be taken as the name of a file; the outputs not sent to stdout still go to
    // their files, as the page shows.
    EXPECT_FALSE(fs::exists(m_dir / "-"));
    EXPECT_TRUE(fs::is_regular_file(m_dir / "report.html"));

    // One output that cannot be written: none of them changes, and no temporary file is left.
    for (const char* name : {"report.html", "summary.csv", "wide.csv"})
        file(name, std::string("the earlier ") + name);
    // The wide table is the one that fails while the page and summary could be written, so finding
    // those two unchanged shows that nothing is put in place until all outputs are ready.
    const ProgramResult none =
        stats({"--wide", (m_dir / "no-such-folder" / "wide.csv").string(), STATS_FIXTURES + "dozen.csv"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("cannot write '" + (m_dir / "no-such-folder" / "wide.csv").string() +
                            "': No such file or directory; no report written"),
              std::string::npos)
        << none.err;
    for (const char* name : {"report.html", "summary.csv"})
        EXPECT_EQ(readAll(m_dir / name), std::string("the earlier ") + name);
    // A temporary file left behind by the outputs that did succeed would show here by the .tmp- in
    // its name.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    const ProgramResult usage = RunProgram({TP_STATS_TOOL}, m_dir.string());
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("give one or more files"), std::string::npos);
}

TEST_F(StatsToolTest, AFileGivenTwiceIsReadOnce) {
    const fs::path input = file("throws.csv", readAll(STATS_FIXTURES + "dozen.csv"));
    fs::create_symlink(input, m_dir / "link.csv");
    // The same file under two names and three arguments: its own path, a symbolic link, and its
    // own path again. Read each time, it would give 36 throws instead of 12.
    const ProgramResult run = stats({input.string(), (m_dir / "link.csv").string(), input.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto v = summary();
    EXPECT_EQ(number(v, "input|all|all||throws"), 12);
    EXPECT_EQ(number(v, "input|all|all||runs"), 1);
    // Counts the arguments as given, while files_read counts the files opened for their rows,
    // hence 3 against 1.
    EXPECT_EQ(number(v, "input|all|all||files"), 3);
    EXPECT_EQ(number(v, "input|all|all||files_read"), 1);
    // The duplicate points to the name that was given first, and that is the name its rows are
    // counted under.
    EXPECT_EQ(v.at("files|all|all|" + (m_dir / "link.csv").string() + "|same_as"), input.string());
    EXPECT_NE(
        run.err.find((m_dir / "link.csv").string() + ": the same file as " + input.string() + "; read once"),
        std::string::npos)
        << run.err;
}

} // namespace
