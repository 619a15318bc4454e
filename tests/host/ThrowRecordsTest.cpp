// The throw records (--throws) of real runs, the demo and random play, row by row against the track
// tool's judgement of the same level, angle and wind, and against the journal's event of the same
// throw; the same records from the JVM host, each run under its own id and its host's name; a run
// with records is otherwise the same run; and the file is continued (an older one's too), refused
// or given up as its contents and the disk allow.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <regex>

#include "core/Catalog.h"
#include "core/GameConstants.h"
#include "play/ThrowRecord.h"
#include "tests/core/RunProgram.h"
#include "tests/host/HostFixture.h"

namespace {

// An empty line gives no cells at all, while "a,,b" keeps its empty middle cell.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string              cell;
    std::istringstream       in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    // getline yields nothing after a final comma, so "a,b," would come out as two cells; this adds
    // the empty third one that the column count expects.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

constexpr size_t RUN_ID = 13, VERSION = 14, PLATFORM = 15; // the run's columns

// The rows of a records file, checked to be RFC 4180 lines (CRLF) under the one header.
std::vector<std::vector<std::string>> ReadRecords(const std::string& text) {
    // Returns the rows without the header. The checks here are EXPECTs, so a bad line fails the
    // test but the rest is still read; empty text gives no rows and no failure.
    std::vector<std::vector<std::string>> rows;
    size_t                                start = 0;
    bool                                  header = true;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CRLF";
        // Without this break, start would become npos + 2, which wraps round to 1, and the same
        // text would be read again without end.
        if (end == std::string::npos) break;
        const std::string line = text.substr(start, end - start);
        // Cells splits at every comma and knows nothing of quoting, so a quoted cell has to be
        // ruled out first.
        EXPECT_EQ(line.find_first_of("\"\r\n"), std::string::npos) << line;
        if (header)
            EXPECT_EQ(line, ThrowRecordCsvHeader());
        else
            rows.push_back(Cells(line));
        EXPECT_EQ(Cells(line).size(), size_t(THROW_COLUMN_COUNT)) << line;
        header = false;
        start = end + 2;
    }
    return rows;
}

// One run's rows: one id of 16 hex digits, the game's version, the host's name. Gives the id.
std::string ExpectOneRun(const std::vector<std::vector<std::string>>& rows, const std::string& platform,
                         const std::string& version) {
    EXPECT_FALSE(rows.empty());
    if (rows.empty()) return "";
    const std::string id = rows[0][RUN_ID];
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
    for (const auto& row : rows) {
        EXPECT_EQ(row[RUN_ID], id);
        EXPECT_EQ(row[VERSION], version);
        EXPECT_EQ(row[PLATFORM], platform);
    }
    return id;
}

// The rows without the run's columns: what two runs of the same play have alike.
std::vector<std::vector<std::string>> WithoutRun(std::vector<std::vector<std::string>> rows) {
    for (auto& row : rows)
        row.resize(THROW_COLUMNS_BEFORE_RUN);
    return rows;
}

// Nine significant digits are enough for any float to read back as the same float, so what reaches
// the track tool on its command line has lost nothing.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

struct Event {
    int64_t     frame;
    std::string name, data;
    int         value;
};

// Picks out the journal lines that record an event, in file order. Other lines are skipped, and
// the search leaves room for further text after the data.
std::vector<Event> ReadEvents(const std::string& journal) {
    std::vector<Event> events;
    const std::regex   event(
          R"re(\{"frame":([0-9]+),"call":"event","name":"([a-z_0-9]+)","value":(-?[0-9]+),"data":"([a-z_]*)")re");
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, event))
            events.push_back({std::stoll(m[1]), m[2], m[4], std::stoi(m[3])});
    }
    return events;
}

// Adds to the host fixture the row-by-row comparison and a demo run that keeps its output in a
// folder of its own.
class ThrowRecordsTest : public HostRun {
protected:
    // Every row against the track tool's judgement and the journal; `checked` counts the rows.
    void expectAgreement(const fs::path& records, const fs::path& journal, size_t& checked) {
        // An ASSERT in here leaves only this function, not the calling test, so callers also check
        // `checked` to know that the rows were really gone through.
        const auto rows = ReadRecords(readAll(records));
        checked = 0;
        const std::vector<Event> events = ReadEvents(readAll(journal));
        // Only the streaks are cleared by a new visit; the best of a level carries on through the
        // whole journal. A level not seen before starts at 0 in both maps.
        std::map<int, int>       streak, best; // by level, recounted from the journal
        size_t                   next = 0;     // the next event to look at
        for (const auto& row : rows) {
            SCOPED_TRACE(::testing::PrintToString(row));
            const int64_t      frame = std::stoll(row[0]);
            const int          level = std::stoi(row[2]);
            const std::string& item = row[3];
            const bool         scored = row[8] == "1";
            // The journal: "levelselect" opens every new visit, whose streak starts at 0; then this
            // throw's own event, in the same frame.
            for (; next < events.size() && !(events[next].name.rfind("level_", 0) == 0 &&
                                             events[next].name.find("best") == std::string::npos);
                 ++next)
                if (events[next].name == "levelselect") streak.clear();
            // Also keeps the index below within the list when the journal runs out before the rows
            // do.
            ASSERT_LT(next, events.size()) << "an event for every throw";
            // The event is used up here, so two rows can never be matched to the same one, and a
            // row out of order shows as a wrong frame or name.
            const Event& e = events[next++];
            EXPECT_EQ(e.frame, frame);
            EXPECT_EQ(e.name, "level_" + std::to_string(level) + (scored ? "_point" : "_miss"));
            EXPECT_EQ(e.data, item);
            // The position in this list is the animal's number, both in THROW_POINTS and for the
            // tool's --animal. An item not listed gives 5, the size of the list, and is stopped by
            // the assertion before it can index the points.
            static const std::vector<std::string> ITEMS = {"yellow_cat", "black_cat", "christmas_cat",
                                                           "animal_dog", "animal_rat"};
            const int animal = int(std::find(ITEMS.begin(), ITEMS.end(), item) - ITEMS.begin());
            ASSERT_LT(animal, ANIMAL_COUNT);
            // The points lie in one flat table, LEVEL_COUNT entries for each animal, with levels
            // counted from 1: black_cat (1) on level 2 is entry LEVEL_COUNT + 1.
            EXPECT_EQ(e.value, scored ? THROW_POINTS[animal * LEVEL_COUNT + level - 1] : 0);
            // Hit, hit, miss, hit gives streaks of 1, 2, 0, 1 and a best of 1, 2, 2, 2.
            streak[level] = scored ? streak[level] + 1 : 0;
            best[level] = std::max(best[level], streak[level]);
            EXPECT_EQ(std::stoi(row[10]), streak[level]);
            EXPECT_EQ(std::stoi(row[11]), best[level]);

            // The judge, given the angle and the strength back exactly as the calculator had them.
            const float speed = std::strtof(row[5].c_str(), nullptr),
                        factor = std::strtof(row[6].c_str(), nullptr);
            // The wind cell carries its direction as its sign: -1.5 with a factor of 2 becomes
            // --dir -1 --strength 3. signbit is used rather than a comparison with 0 because it
            // also tells -0 from 0.
            const ProgramResult tool = RunProgram(
                {TP_TRACK_TOOL, "--level", row[2], "--angle", Number(ThrowAngleRadians(std::stod(row[4]))),
                 "--dir", std::signbit(speed) ? "-1" : "1", "--strength", Number(std::fabs(speed) * factor),
                 "--judge", "--animal", std::to_string(animal), "--assets", TP_ASSET_ROOT},
                m_dir.string());
            ASSERT_EQ(tool.status, 0) << tool.err;
            // The answer is on the second line of the output. Cells does not split at line ends,
            // so the last cell may still carry one, which is cut off where it is compared.
            const std::vector<std::string> judged = Cells(tool.out.substr(tool.out.find('\n') + 1));
            ASSERT_GE(judged.size(), 3u) << tool.out;
            EXPECT_EQ(row[7], judged[0]);
            EXPECT_EQ(row[8], judged[1]);
            EXPECT_EQ(row[9], judged[2].substr(0, judged[2].find('\n')));
            ++checked;
        }
    }

    // Arguments for a demo run at a fixed wall clock. Two runs of one test must not overwrite each
    // other's files, so everything goes below `folder`; `more` is added last.
    std::vector<std::string> demo(const std::string& folder, std::vector<std::string> more = {}) {
        fs::create_directories(m_dir / folder);
        std::vector<std::string> args =
            headless(fs::path(TP_SOURCE_ROOT) / "host" / "demo.script",
                     {"--clock", "1767225600", "--events", (m_dir / folder / "journal.jsonl").string()});
        // headless() names the fixture's common shots folder and settings file. They are found by
        // their exact text and moved, for "jvm" to jvm/shots and jvm/settings.xml.
        for (std::string& arg : args)
            if (arg == (m_dir / "shots").string())
                arg = (m_dir / folder / "shots").string();
            else if (arg == (m_dir / "settings.xml").string())
                arg = (m_dir / folder / "settings.xml").string();
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

TEST_F(ThrowRecordsTest, TheDemoAndRandomPlayAgreeWithTheJudgeAndTheJournal) {
    const Result played = run(demo("demo", {"--throws", (m_dir / "demo" / "throws.csv").string()}));
    ASSERT_EQ(played.status, 0) << played.err;
    size_t checked = 0;
    expectAgreement(m_dir / "demo" / "throws.csv", m_dir / "demo" / "journal.jsonl", checked);
    // Shows that the comparison reached the last row instead of stopping at a failed ASSERT or
    // finding an empty file.
    EXPECT_EQ(checked, 15u);
    const auto   rows = ReadRecords(readAll(m_dir / "demo" / "throws.csv"));
    const Result saved = run({"--print-save", "--settings", (m_dir / "demo" / "settings.xml").string()});
    // Column 12 of the last row must be the points total that was saved. The comma in the search
    // keeps a total of 12 from matching a saved 120.
    EXPECT_NE(saved.out.find("\"points\":" + rows.back()[12] + ","), std::string::npos) << saved.out;
    std::set<std::string> outcomes;
    for (const auto& row : rows)
        outcomes.insert(row[7]);
    EXPECT_EQ(outcomes.size(), 4u) << "the demo throws every kind of throw";

    const Result random =
        run({"--headless", "--fast", "--monkey", "3", "--frames", "60000", "--settings",
             (m_dir / "monkey.xml").string(), "--assets", TP_ASSET_ROOT, "--events",
             (m_dir / "monkey.jsonl").string(), "--throws", (m_dir / "monkey.csv").string()});
    ASSERT_EQ(random.status, 0) << random.err;
    expectAgreement(m_dir / "monkey.csv", m_dir / "monkey.jsonl", checked);
    // `checked` was set back to 0 by the second call, so this counts the random play alone.
    EXPECT_GT(checked, 50u);
}

TEST_F(ThrowRecordsTest, ARunWithRecordsIsTheSameRun) {
    // Both runs get the same key, script and clock, so apart from their output paths --throws is
    // the only difference between them.
    const std::vector<std::string> key = {"--device-key", "00112233445566778899AABBCCDDEEFF"};
    std::vector<std::string>       with = demo("with", key), without = demo("without", key);
    with.push_back("--throws");
    with.push_back((m_dir / "with" / "throws.csv").string());
    ASSERT_EQ(run(with).status, 0);
    ASSERT_EQ(run(without).status, 0);
    EXPECT_EQ(readAll(m_dir / "with" / "journal.jsonl"), readAll(m_dir / "without" / "journal.jsonl"));
    EXPECT_EQ(readAll(m_dir / "with" / "settings.xml"), readAll(m_dir / "without" / "settings.xml"));
    size_t shots = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "without" / "shots")) {
        EXPECT_EQ(readAll(entry.path()), readAll(m_dir / "with" / "shots" / entry.path().filename()))
            << entry.path().filename();
        ++shots;
    }
    // Without a count, an empty shots folder would pass the comparison above without comparing
    // anything.
    EXPECT_GT(shots, 30u);
}

TEST_F(ThrowRecordsTest, TheJvmHostWritesTheSameRecords) {
    std::vector<std::string> desktop =
        demo("desktop", {"--throws", (m_dir / "desktop" / "throws.csv").string()});
    std::vector<std::string> jvm = demo("jvm", {"--throws", (m_dir / "jvm" / "throws.csv").string()});
    ASSERT_EQ(run(desktop).status, 0);
    const Result inJvm = runProgram(TP_TUMBLEPAW_JVM, jvm);
    ASSERT_EQ(inJvm.status, 0) << inJvm.err;
    const auto records = ReadRecords(readAll(m_dir / "desktop" / "throws.csv"));
    const auto inJvmRecords = ReadRecords(readAll(m_dir / "jvm" / "throws.csv"));
    EXPECT_EQ(records.size(), 15u);
    EXPECT_EQ(WithoutRun(inJvmRecords), WithoutRun(records));
    // Each names its host and the version the program says; their ids differ.
    const std::string version = run({"--version"}).out;
    ASSERT_EQ(version.rfind("tumblepaw ", 0), 0u) << version;
    const std::string number = version.substr(10, version.find('\n') - 10);
#if defined(__aarch64__)
    const std::string native = "arm64";
#else
    const std::string native = "desktop";
#endif
    EXPECT_NE(ExpectOneRun(records, native, number), ExpectOneRun(inJvmRecords, "jvm", number));
}

// Every room of the catalog end to end: a visit of two scoring throws and a third that does not,
// aimed by tumblepaw-aim in the winds the room's throws meet; the records agree with the track
// tool and the journal, the best score is saved under the room's own key and read back in its own
// slot, the events are the room's own, and the report names the room.
class RoomEndToEnd : public ThrowRecordsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoomEndToEnd, PlaysSavesAndReports) {
    const RoomRow& room = *RoomOfLevel(GetParam());
    std::string    script;
    for (const char* intent : {"score", "score", "fail"})
        script += "at " + std::to_string(40 + 200 * std::count(script.begin(), script.end(), '\n')) +
                  " swipe 240.0 108.33 240.00 198.33 4   # " + intent + ", 90.0 degrees\n";
    script += "at 700 quit\n";
    const fs::path    path = writeScript("visit.script", script);
    const fs::path    records = m_dir / "throws.csv", journal = m_dir / "journal.jsonl";
    const std::string level = std::to_string(room.level);
    int64_t           clock = 1767225600;
    auto              play = [&] {
        for (const fs::path& file : {records, journal, m_dir / "settings.xml"})
            fs::remove(file);
        return run(headless(path, {"--level", level, "--fast", "--clock", std::to_string(clock), "--throws",
                                   records.string(), "--events", journal.string(), "--device-key",
                                   "000102030405060708090A0B0C0D0E0F"}));
    };
    // Aimed until every throw gives its outcome; some winds let nothing through a room, so a visit
    // that meets one starts again a few seconds later.
    for (int round = 0;; ++round) {
        ASSERT_LT(round, 60) << "the aim settles";
        const Result played = play();
        ASSERT_EQ(played.status, 0) << played.err;
        const Result aimed = runProgram(TP_AIM_TOOL, {"--script", path.string(), "--throws", records.string(),
                                                      "--assets", TP_ASSET_ROOT});
        if (aimed.status == 0) break;
        if (aimed.status == 2 && aimed.err.find("no angle gives it") != std::string::npos) {
            clock += 7;
            writeScript("visit.script", script);
            continue;
        }
        ASSERT_EQ(aimed.status, 1) << aimed.err;
        writeScript("visit.script", aimed.out);
    }

    // The records, against the judge and the journal.
    size_t checked = 0;
    expectAgreement(records, journal, checked);
    ASSERT_EQ(checked, 3u);
    const auto rows = ReadRecords(readAll(records));
    EXPECT_EQ(rows[1][10], "2") << "two in a row";
    EXPECT_EQ(rows[2][8], "0");
    EXPECT_EQ(rows[2][11], "2");

    // The room's own events, and its best under its own key, read back in its own slot.
    const std::vector<Event>   events = ReadEvents(readAll(journal));
    std::map<std::string, int> named;
    for (const Event& e : events)
        ++named[e.name];
    EXPECT_EQ(named[room.pointEvent], 2);
    EXPECT_EQ(named[room.missEvent], 1);
    EXPECT_EQ(named[room.bestEvent], 2) << "a new best after each scoring throw";
    EXPECT_NE(readAll(m_dir / "settings.xml")
                  .find(std::string("<int name=\"") + room.bestScoreKey + "\" value=\"2\""),
              std::string::npos);
    const Result saved = run({"--print-save", "--settings", (m_dir / "settings.xml").string(), "--device-key",
                              "000102030405060708090A0B0C0D0E0F"});
    std::string  best = "\"highscores\":[";
    for (int slot = 1; slot <= LEVEL_COUNT; ++slot)
        best += std::string(slot > 1 ? "," : "") + (slot == room.level ? "2" : "0");
    EXPECT_NE(saved.out.find(best + "]"), std::string::npos) << saved.out;

    // The report of the visit names the room.
    const Result report = runProgram(TP_STATS_TOOL, {records.string()});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(readAll(m_dir / "throws-report.html").find(room.reportName), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomEndToEnd, ::testing::Range(1, LEVEL_COUNT + 1),
                         [](const ::testing::TestParamInfo<int>& room) {
                             return std::string(RoomOfLevel(room.param)->name);
                         });

// A room and a dozen throws, for the file's own cases.
std::string DozenThrows() {
    // The swipes are all alike and come at 40, 240 and so on up to 2240, leaving the last one 260
    // to play out before the quit.
    std::string script;
    for (int i = 0; i < 12; ++i)
        script += "at " + std::to_string(40 + 200 * i) + " swipe 240.0 108.33 258.71 196.36 4\n";
    return script + "at 2500 quit\n";
}

TEST_F(ThrowRecordsTest, TheFileIsContinuedRefusedOrGivenUpAsItsContentsAndTheDiskAllow) {
    const fs::path script = writeScript("dozen.script", DozenThrows());
    const fs::path records = m_dir / "throws.csv";
    auto play = [&] { return run(headless(script, {"--level", "1", "--throws", records.string()})); };

    // Continued: a second run adds its rows, under its own id, below the same header; a torn last
    // line is ended first.
    ASSERT_EQ(play().status, 0);
    const auto first = ReadRecords(readAll(records));
    ASSERT_EQ(first.size(), 12u);
    { std::ofstream(records, std::ios::app) << "1234,17672"; }
    ASSERT_EQ(play().status, 0);
    const std::string both = readAll(records);
    EXPECT_NE(both.find("\r\n1234,17672\r\n"), std::string::npos);
    EXPECT_EQ(both.find(ThrowRecordCsvHeader(), 1), std::string::npos) << "one header";
    const std::string second = both.substr(both.find("\r\n1234,17672\r\n") + 14);
    const auto        again = ReadRecords(ThrowRecordCsvHeader() + "\r\n" + second);
    ASSERT_EQ(again.size(), 12u);
    EXPECT_NE(ExpectOneRun(again, first[0][PLATFORM], first[0][VERSION]), first[0][RUN_ID]);

    // A file written before the run's columns is continued under the whole header, on its own line.
    const fs::path    older = m_dir / "older.csv";
    const std::string olderText = ThrowRecordCsvHeaderBeforeRun() +
                                  "\r\n716,1767225611,1,yellow_cat,40.999976,-2.85,1,missed,0,40,0,0,0";
    { std::ofstream(older) << olderText; }
    ASSERT_EQ(run(headless(script, {"--level", "1", "--throws", older.string()})).status, 0);
    const std::string continued = readAll(older);
    ASSERT_EQ(continued.rfind(olderText + "\r\n" + ThrowRecordCsvHeader() + "\r\n", 0), 0u) << continued;
    EXPECT_EQ(ReadRecords(continued.substr(olderText.size() + 2)).size(), 12u);

    // Refused: a file that holds something else is left as it was.
    const fs::path other = m_dir / "notes.csv";
    { std::ofstream(other) << "name,score\r\nmia,3\r\n"; }
    const Result refused = run(headless(script, {"--level", "1", "--throws", other.string()}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--throws: '" + other.string() + "' holds something other than throw records"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(readAll(other), "name,score\r\nmia,3\r\n");

    // Given up: the disk takes 700 bytes of it (header and about nine rows); the run goes on, says so
    // once, and ends with status 1.
    const fs::path full = m_dir / "full.csv";
    const pid_t    child = fork();
    if (child == 0) {
        const rlimit limit{700, 700};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN); // writes past the limit fail with EFBIG instead
        const int err = open((m_dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        const std::vector<std::string> args = headless(script, {"--level", "1", "--throws", full.string()});
        std::vector<char*>             argv{const_cast<char*>(TP_TUMBLEPAW_EXE)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(TP_TUMBLEPAW_EXE, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string err = readAll(m_dir / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find("tumblepaw: --throws: cannot write '" + full.string() +
                       "': File too large; the throws from frame"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("--throws", err.find("--throws") + 1), std::string::npos) << "said once: " << err;
    const std::string kept = readAll(full);
    const size_t      lastEnd = kept.rfind("\r\n");
    const auto        rows = ReadRecords(kept.substr(0, lastEnd + 2));
    EXPECT_GE(rows.size(), 5u);
    EXPECT_LT(rows.size(), 12u);
}

TEST(ThrowRecordRow, AngleAndWindReadBackAsTheFloatsTheTrackHad) {
    ThrowRecord    record;
    const ThrowRun run{"0123456789abcdef", "0.1.0", "desktop"};
    record.item = "animal_rat";
    record.outcome = ThrowOutcome::Graze;
    record.windFactor = 2.0f;
    // Every hundredth of the fan's speeds on both sides, over a sweep of angles across the range.
    for (int hundredths = 1; hundredths < 600; hundredths += 7) {
        const int whole = hundredths / 100, part = hundredths % 100; // as the fan draws them
        float     angle = 0.6982f;
        for (int step = 0; step < 129; ++step, angle = std::nextafter(angle + 0.0137f, 3.0f)) {
            record.windSpeed = float(whole) + float(part) / 100.0f;
            record.windDir = hundredths % 2 ? -1 : 1;
            record.angle = angle;
            const std::vector<std::string> cells = Cells(ThrowRecordCsvRow(record, run));
            ASSERT_EQ(cells.size(), size_t(THROW_COLUMN_COUNT));
            EXPECT_EQ(ThrowAngleRadians(std::stod(cells[4])), angle) << cells[4];
            const float wind = std::strtof(cells[5].c_str(), nullptr);
            EXPECT_EQ(std::fabs(wind), record.windSpeed) << cells[5];
            EXPECT_EQ(std::signbit(wind), record.windDir < 0) << cells[5];
            EXPECT_EQ(cells[6], "2");
            EXPECT_EQ(cells[7], "graze");
            EXPECT_EQ(cells[RUN_ID] + cells[VERSION] + cells[PLATFORM], "0123456789abcdef0.1.0desktop");
        }
    }
}

} // namespace
