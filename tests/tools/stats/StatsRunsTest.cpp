// The report per run of the game: runs told apart by their id, their file and a frame count that
// starts again; --since/--until; two labels compared; and the records of many players of two builds,
// played by the real game, whose per-run figures an independent count in Python confirms, the same
// whatever the number of threads.

#include <functional>

#include "core/Catalog.h"
#include "tests/tools/stats/StatsFixture.h"

namespace {

class StatsRunsTest : public StatsRun {
protected:
    // A scoring (or missing) throw with the streak and best that follow the previous one.
    Row next(Row row, int64_t frame, bool scored, int points) {
        row.frame = frame;
        row.wall += 2;
        row.scored = scored;
        row.streak = scored ? row.streak + 1 : 0;
        row.best = std::max(row.best, row.streak);
        row.points = points;
        return row;
    }
};

TEST_F(StatsRunsTest, RunsAreToldApartByTheirIdTheirFileAndAFrameThatStartsAgain) {
    // Two runs appended to a file of before the run's id: the second one's frames start again, and
    // it began with the black cat's 50 points already there.
    Row         r;
    std::string old = Header(false);
    r = next(r, 100, true, 40), old += r.line();
    r = next(r, 200, true, 42), old += r.line();
    r = next(r, 300, true, 55), old += r.line(); // the price reached at throw 3, 5 s into the run
    r = Row{};
    r = next(r, 50, false, 60), old += r.line();
    r = next(r, 150, false, 60), old += r.line();
    r.level = 2;
    r = next(r, 250, false, 60), old += r.line();
    // Two runs by id, the frames of the second going on from the first's.
    std::string ids = Header();
    r = Row{};
    r = next(r, 100, false, 0), ids += r.line("aaaa0000aaaa0000", "0.1.0", "jvm");
    r = next(r, 200, false, 0), ids += r.line("aaaa0000aaaa0000", "0.1.0", "jvm");
    r = next(r, 300, false, 0), ids += r.line("bbbb0000bbbb0000", "0.2.0", "web");
    r = next(r, 400, false, 0), ids += r.line("bbbb0000bbbb0000", "0.2.0", "web");
    // An older file continued by a newer game: the whole header on a line of its own, then its rows.
    std::string continued = Header(false);
    r = Row{};
    r = next(r, 100, false, 0), continued += r.line();
    r = next(r, 200, false, 0), continued += r.line();
    continued += Header();
    r = Row{};
    for (const int64_t frame : {100, 200, 300})
        r = next(r, frame, false, 0), continued += r.line("cccc0000cccc0000");
    const fs::path a = file("old.csv", old), b = file("ids.csv", ids), c = file("continued.csv", continued);

    const ProgramResult run = stats({a.string(), b.string(), c.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto v = summary();
    EXPECT_EQ(number(v, "input|all|all||runs"), 6);
    EXPECT_EQ(number(v, "input|all|all||rows_without_run"), 8);
    EXPECT_EQ(number(v, "files|all|all|" + c.string() + "|repeated_headers"), 1);
    auto run_ = [&](const fs::path& path, int line) {
        return "runs|all|all|" + path.string() + ":" + std::to_string(line);
    };
    EXPECT_EQ(number(v, run_(a, 2) + "|throws"), 3);
    EXPECT_EQ(number(v, run_(a, 5) + "|throws"), 3);
    EXPECT_EQ(number(v, run_(b, 2) + "|throws"), 2);
    EXPECT_EQ(number(v, run_(b, 4) + "|throws"), 2);
    EXPECT_EQ(number(v, run_(c, 2) + "|throws"), 2);
    EXPECT_EQ(number(v, run_(c, 5) + "|throws"), 3);
    EXPECT_EQ(v.at(run_(b, 4) + "|run_id"), "bbbb0000bbbb0000");
    EXPECT_EQ(v.at(run_(b, 4) + "|version"), "0.2.0");
    EXPECT_EQ(v.at(run_(b, 2) + "|platform"), "jvm");
    EXPECT_EQ(v.count(run_(a, 2) + "|run_id"), 0u);
    EXPECT_EQ(number(v, run_(a, 5) + "|play_seconds"), 250.0 / 60.0);
    EXPECT_EQ(number(v, "versions|all|all|0.2.0|runs"), 1);
    EXPECT_EQ(number(v, "versions|all|all|unknown|runs"), 3);
    EXPECT_EQ(number(v, "platforms|all|all|desktop|throws"), 3);

    // The unlock, run by run: reached by the first, there before the second's first throw.
    const std::string black = "runs|all|black_cat|";
    EXPECT_EQ(number(v, black + a.string() + ":2|reached_throw"), 3);
    EXPECT_EQ(number(v, black + a.string() + ":2|reached_seconds"), 5);
    EXPECT_EQ(number(v, black + a.string() + ":5|started_with"), 1);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||runs"), 5);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||runs_started_with"), 1);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||runs_reached"), 1);
    EXPECT_EQ(number(v, "unlocks|all|black_cat||reached_share"), 0.2);
    // The second run of old.csv played room 2 and never scored there; so did every run that played it.
    EXPECT_EQ(number(v, "throws|2|all||runs"), 1);
    EXPECT_EQ(number(v, "throws|2|all||runs_never_scored_share"), 1);
    EXPECT_EQ(number(v, "throws|1|all||runs_never_scored"), 5); // all but the first
    EXPECT_EQ(number(v, "throws|1|all||runs"), 6);
}

TEST_F(StatsRunsTest, SinceAndUntilKeepTheThrowsOfTheirPeriod) {
    // Two throws a day on 1, 2 and 3 January 2026, at 10:00 and 14:00 UTC.
    std::string text = Header();
    Row         r;
    for (int day = 0; day < 3; ++day)
        for (const int hour : {10, 14}) {
            r = next(r, r.frame + 100, false, 0);
            r.wall = 1767225600 + day * 86400 + hour * 3600;
            text += r.line("dddd0000dddd0000");
        }
    const fs::path input = file("days.csv", text);
    struct Case {
        std::vector<std::string> args;
        int                      throws;
    };
    for (const Case& c : std::vector<Case>{{{"--since", "2026-01-02", "--until", "2026-01-02"}, 2},
                                           {{"--since", "2026-01-03T13:59:59Z"}, 1},
                                           {{"--until", "2026-01-01T10:00"}, 1},
                                           {{"--since", "1767261600", "--until", "1767276000"}, 2}}) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = c.args;
        args.push_back(input.string());
        const ProgramResult run = stats(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto v = summary();
        EXPECT_EQ(number(v, "input|all|all||throws"), c.throws);
        EXPECT_EQ(number(v, "input|all|all||outside_period"), 6 - c.throws);
        EXPECT_EQ(number(v, "input|all|all||runs"), 1);
    }
    const auto v = summary();
    EXPECT_EQ(v.at("input|all|all||since"), "1767261600");
    EXPECT_EQ(v.at("input|all|all||wall_first"), "1767261600");
    EXPECT_EQ(v.at("input|all|all||wall_last"), "1767276000");
    EXPECT_NE(readAll(m_dir / "report.html")
                  .find("Only throws from 2026-01-01 10:00:00 to 2026-01-01 14:00:00 UTC count; 4 outside"),
              std::string::npos);

    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--since", "2026-02-30"},
                                                {"--until", "tomorrow"},
                                                {"--since", "2026-01-03", "--until", "2026-01-02"}}) {
        std::vector<std::string> args = bad;
        args.push_back(input.string());
        EXPECT_EQ(stats(args).status, 2) << bad[1];
    }
    const ProgramResult none = stats({"--since", "2027-01-01", input.string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no throws in the input within --since/--until"), std::string::npos) << none.err;
}

TEST_F(StatsRunsTest, TwoLabelsAreComparedWithTheirDifferenceAndWhetherItIsBeyondChance) {
    // Room 1: 10% of 1,000 against 30% of 1,000; room 2: 10% of 500 against 11% of 500.
    auto records = [&](const std::string& name, int room1, int room2) {
        std::string text = Header();
        Row         r;
        int64_t     frame = 0;
        for (int i = 0; i < 1500; ++i) {
            r.level = i < 1000 ? 1 : 2;
            const int k = i < 1000 ? i : i - 1000, per = i < 1000 ? 1000 : 500,
                      hits = i < 1000 ? room1 : room2;
            // `hits` scoring throws spread evenly over `per`.
            const bool scored = (k + 1) * hits / per != k * hits / per;
            r = next(r, frame += 100, scored, 0);
            text += r.line(name == "a" ? "a0a0a0a0a0a0a0a0" : "b0b0b0b0b0b0b0b0");
        }
        return file(name + ".csv", text);
    };
    const fs::path      a = records("a", 100, 50), b = records("b", 300, 55);
    const ProgramResult run = stats({"--label", "old=" + a.string(), "--label", "new=" + b.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto v = summary();
    EXPECT_EQ(number(v, "compare|1|all|old|hit_rate"), 0.1);
    EXPECT_EQ(number(v, "compare|1|all|new|hit_rate"), 0.3);
    EXPECT_NEAR(number(v, "compare|1|all|difference|hit_rate"), 0.2, 1e-12);
    EXPECT_LT(number(v, "compare|1|all|difference|hit_rate_low"), 0.2);
    EXPECT_GT(number(v, "compare|1|all|difference|hit_rate_high"), 0.2);
    EXPECT_LT(number(v, "compare|1|all|difference|hit_rate_p"), 1e-6);
    EXPECT_EQ(number(v, "compare|1|all|difference|hit_rate_beyond_chance"), 1);
    // Two-proportion z-test of 50/500 against 55/500: z = 0.5157, p = 0.606.
    EXPECT_NEAR(number(v, "compare|2|all|difference|hit_rate_p"), 0.606, 0.001);
    EXPECT_EQ(number(v, "compare|2|all|difference|hit_rate_beyond_chance"), 0);
    EXPECT_EQ(v.at("runs|all|all|" + b.string() + ":2|label"), "new");
    const std::string wide = readAll(m_dir / "wide.csv");
    EXPECT_NE(wide.find("\r\nold,1,the double door,all,every animal,1000,100,0.1,"), std::string::npos)
        << wide.substr(0, 400);
    EXPECT_NE(wide.find("\r\nnew,1,the double door,all,every animal,1000,300,0.3,"), std::string::npos);
    const std::string page = readAll(m_dir / "report.html");
    EXPECT_NE(page.find("<b>beyond chance</b>"), std::string::npos);
    EXPECT_NE(page.find("within chance"), std::string::npos);

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{a.string(), "--label", "new=" + b.string()},
          {"--label", "x=" + a.string(), "--label", "x=" + b.string()},
          {"--label", "x=" + a.string(), "--label", "y=" + b.string(), "--label", "z=" + b.string()},
          {"--label", "=" + a.string()}}) {
        EXPECT_EQ(stats(bad).status, 2) << bad[0] << " " << bad[1];
    }
}

TEST_F(StatsRunsTest, ManyPlayersOfTwoBuildsGiveTheFiguresOfAnIndependentCount) {
    // Eight players of the real game at random, each a day apart, one of them playing twice into
    // the same file and one of them recorded before runs had an id; the second four as a build
    // "0.2.0" (their version column rewritten).
    auto play = [&](int player, const fs::path& records, int frames) {
        const Result played =
            run({"--headless", "--fast", "--monkey", std::to_string(40 + player), "--frames",
                 std::to_string(frames), "--clock", std::to_string(1767225600 + player * 86400), "--settings",
                 (m_dir / ("player" + std::to_string(player)) / "settings.xml").string(), "--assets",
                 TP_ASSET_ROOT, "--throws", records.string(), "--log", "silent"});
        ASSERT_EQ(played.status, 0) << played.err;
    };
    std::vector<fs::path> files;
    for (int player = 0; player < 8; ++player) {
        const fs::path records = m_dir / ("player" + std::to_string(player) + ".csv");
        fs::create_directories(m_dir / ("player" + std::to_string(player)));
        play(player, records, 40000);
        if (player == 1) play(player, records, 30000); // a second run, its progress kept
        files.push_back(records);
    }
    auto rewrite = [&](const fs::path&                                             path,
                       const std::function<std::string(std::vector<std::string>)>& change) {
        std::istringstream in(readAll(path));
        std::string        text, line;
        while (std::getline(in, line)) {
            line.pop_back(); // the CR
            std::vector<std::string> cells = CsvCells(line);
            text += change(cells) + "\r\n";
        }
        file(path.filename().string(), text);
    };
    auto join = [](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i ? "," : "") + cells[i];
        return line;
    };
    const std::string third = readAll(files[3]);
    file("player2.csv", readAll(files[2]) + third.substr(third.find("\r\n") + 2)); // player 3's run appended
    rewrite(files[2], [&](std::vector<std::string> cells) {
        cells.resize(THROW_COLUMNS_BEFORE_RUN);
        return join(cells);
    });
    for (int player = 4; player < 8; ++player)
        rewrite(files[size_t(player)], [&](std::vector<std::string> cells) {
            if (cells[0] != "frame") cells[14] = "0.2.0";
            return join(cells);
        });

    auto report = [&](const std::string& jobs, const std::string& folder) {
        fs::create_directories(m_dir / folder);
        return stats({"-j", jobs, "--html", (m_dir / folder / "report.html").string(), "--csv",
                      (m_dir / folder / "summary.csv").string(), "--wide",
                      (m_dir / folder / "wide.csv").string(), "--label", "0.1.0=" + files[0].string(),
                      files[1].string(), files[2].string(), "--label", "0.2.0=" + files[4].string(),
                      files[5].string(), files[6].string(), files[7].string(), files[4].string()});
    };
    const ProgramResult threaded = report("3", "threaded");
    ASSERT_EQ(threaded.status, 0) << threaded.err;
    const auto v = ReadSummary(readAll(m_dir / "threaded" / "summary.csv"));
    EXPECT_EQ(number(v, "input|all|all||runs"), 9); // player 1 twice, players 2 and 3 in one file
    EXPECT_GT(number(v, "input|all|all||throws"), 400);
    EXPECT_EQ(number(v, "versions|all|all|0.2.0|runs"), 4);

    // The rules the count needs, from the catalog's rows.
    std::string rules = "{\"levels\": " + std::to_string(LEVEL_COUNT) + ", \"animals\": {";
    for (const AnimalRow& animal : ANIMALS) {
        rules += std::string(animal.index ? ", " : "") + "\"" + animal.item +
                 "\": {\"price\": " + std::to_string(animal.price) + ", \"points\": [";
        for (int level = 0; level < LEVEL_COUNT; ++level)
            rules += (level ? ", " : "") + std::to_string(animal.points[level]);
        rules += "]}";
    }
    const fs::path      rulesFile = file("rules.json", rules + "}}");
    const ProgramResult count =
        RunProgram({TP_PYTHON3, std::string(TP_SOURCE_ROOT) + "/tests/tools/stats/independent_count.py",
                    rulesFile.string(), (m_dir / "threaded" / "summary.csv").string(),
                    "0.1.0=" + files[0].string() + "," + files[1].string() + "," + files[2].string(),
                    "0.2.0=" + files[4].string() + "," + files[5].string() + "," + files[6].string() + "," +
                        files[7].string() + "," + files[4].string()},
                   m_dir.string());
    EXPECT_EQ(count.status, 0) << count.out << count.err;
    EXPECT_NE(count.out.find("9 runs agree"), std::string::npos) << count.out;

    // One thread reads the same report, to the byte.
    ASSERT_EQ(report("1", "single").status, 0);
    for (const char* name : {"report.html", "summary.csv", "wide.csv"})
        EXPECT_TRUE(readAll(m_dir / "single" / name) == readAll(m_dir / "threaded" / name)) << name;
}

} // namespace
