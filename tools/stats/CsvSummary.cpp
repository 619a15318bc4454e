// The summary as one table in long form, a number a row, for any spreadsheet to pivot:
//   section,level,animal,group,measure,value
// level a level number or "all", animal an item name or "all", group what the section breaks down
// by (an outcome, a streak length, a wind bin's lower edge, a throw number, a version, a label, a
// run, a file and line), empty where there is none. Numbers in full: the shortest text that reads
// back as the very number.

#include "Figures.h"
#include "Numbers.h"
#include "Report.h"

namespace {

// Quotes a text only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""". Other texts pass unchanged.
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Collects the table as one growing string that starts with the header, so the order of the calls
// is the order of the rows.
class Rows {
public:
    std::string text = "section,level,animal,group,measure,value\r\n";
    void        add(const char* section, const std::string& level, const std::string& animal,
                    const std::string& group, const std::string& measure, const std::string& value) {
               // Only group and value go through Field(), since they can carry paths, labels and
               // messages. Section, level, animal and measure are written as they come, so a
               // caller must pass names there that need no quoting.
               text += std::string(section) + ',' + level + ',' + animal + ',' + Field(group) + ',' + measure + ',' +
                       Field(value) + "\r\n";
    }
    void number(const char* section, const std::string& level, const std::string& animal,
                const std::string& group, const std::string& measure, double value) {
        add(section, level, animal, group, measure, FullNumber(value));
    }
    void whole(const char* section, const std::string& level, const std::string& animal,
               const std::string& group, const std::string& measure, int64_t value) {
        add(section, level, animal, group, measure, std::to_string(value));
    }
};

// How many throws, how many scored, and the hit rate with its 95% interval.
void HitRows(Rows& rows, const char* section, const std::string& level, const std::string& animal,
             const std::string& group, int64_t scored, int64_t throws) {
    // The rate below divides by throws, so callers skip a group with none before they call this.
    // With 3 scored of 4 throws the rows are throws 4, scored 3 and hit_rate 0.75, then the two
    // ends of the interval.
    const Interval ci = WilsonInterval(scored, throws);
    rows.whole(section, level, animal, group, "throws", throws);
    rows.whole(section, level, animal, group, "scored", scored);
    rows.number(section, level, animal, group, "hit_rate", double(scored) / double(throws));
    rows.number(section, level, animal, group, "hit_rate_low", ci.low);
    rows.number(section, level, animal, group, "hit_rate_high", ci.high);
}

// Writes the median and the quartiles under names built from what: "reached_throws" gives
// reached_throws_median, reached_throws_q1 and reached_throws_q3. The level is "all" in each row.
// A spread over no values writes nothing, so a missing row means no data and not zero.
void Spreads(Rows& rows, const char* section, const std::string& animal, const std::string& group,
             const std::string& what, const Spread& s) {
    if (!s.n) return;
    rows.number(section, "all", animal, group, what + "_median", s.median);
    rows.number(section, "all", animal, group, what + "_q1", s.q1);
    rows.number(section, "all", animal, group, what + "_q3", s.q3);
}

// Writes one comparison of two labels under the group "difference", with the measure's name
// extended: "hit_rate" gives hit_rate, hit_rate_low, hit_rate_high, hit_rate_p and
// hit_rate_beyond_chance, the last as 1 or 0. A difference that is not known writes no row. Pass
// interval as false where low and high are not to be written, as for the medians.
void DifferenceRows(Rows& rows, const char* section, const std::string& level, const std::string& animal,
                    const std::string& what, const Difference& d, bool interval) {
    if (!d.known) return;
    rows.number(section, level, animal, "difference", what, d.value);
    if (interval) {
        rows.number(section, level, animal, "difference", what + "_low", d.low);
        rows.number(section, level, animal, "difference", what + "_high", d.high);
    }
    rows.number(section, level, animal, "difference", what + "_p", d.p);
    rows.whole(section, level, animal, "difference", what + "_beyond_chance", d.beyondChance() ? 1 : 0);
}

void Input(const Report& report, Rows& rows) {
    const Tally& t = report.all;
    int64_t      read = 0, withoutRun = 0;
    for (const InputFile& f : report.files) {
        // sameAs is the index of another file in report.files, or negative for none. A file with
        // such a twin counts in "files" but not in "files_read": three files of which one repeats
        // another give 3 and 2.
        read += f.sameAs < 0 ? 1 : 0;
        withoutRun += f.rowsWithoutRun;
    }
    rows.whole("input", "all", "all", "", "files", int64_t(report.files.size()));
    rows.whole("input", "all", "all", "", "files_read", read);
    rows.whole("input", "all", "all", "", "throws", t.throws());
    rows.whole("input", "all", "all", "", "bad_rows", t.bad());
    rows.whole("input", "all", "all", "", "runs", int64_t(t.runs().size()));
    rows.number("input", "all", "all", "", "play_seconds", t.playSeconds());
    rows.whole("input", "all", "all", "", "wall_first", t.firstWallSecond());
    rows.whole("input", "all", "all", "", "wall_last", t.lastWallSecond());
    // The limits of the period are written only when they were set, so a table without these rows
    // covers an open period.
    if (report.since) rows.whole("input", "all", "all", "", "since", report.period.since);
    if (report.until) rows.whole("input", "all", "all", "", "until", report.period.until);
    rows.whole("input", "all", "all", "", "outside_period", t.outsidePeriod());
    rows.whole("input", "all", "all", "", "beyond_map", t.beyondMap());
    rows.whole("input", "all", "all", "", "rows_without_run", withoutRun);

    // The builds and hosts the runs came from.
    std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> versions, platforms;
    // Adds one run and its throws to the entry of that name, or appends a new entry. A plain list
    // keeps the names in the order in which the runs first bring them. Two runs of one version
    // with 10 and 5 throws end as the pair 2 and 15.
    auto count = [](auto& list, const std::string& name, int64_t throws) {
        for (auto& [key, value] : list)
            if (key == name) {
                ++value.first, value.second += throws;
                return;
            }
        list.push_back({name, {1, throws}});
    };
    for (const RunFigures& run : t.runs()) {
        // A run with no version or platform is counted as "unknown", so the runs of each section
        // still add up to all the runs.
        count(versions, run.version.empty() ? "unknown" : run.version, run.throws);
        count(platforms, run.platform.empty() ? "unknown" : run.platform, run.throws);
    }
    for (const auto& [name, value] : versions) {
        rows.whole("versions", "all", "all", name, "runs", value.first);
        rows.whole("versions", "all", "all", name, "throws", value.second);
    }
    for (const auto& [name, value] : platforms) {
        rows.whole("platforms", "all", "all", name, "runs", value.first);
        rows.whole("platforms", "all", "all", name, "throws", value.second);
    }
}

// Writes the breakdowns of one tally: throws, outcomes and streak lengths by level and animal,
// then the wind bins, then the learning curve. Combinations without throws are left out in all
// three parts, which also keeps the divisions by throws away from zero.
void Groups(const Tally& t, RoomMaps& maps, Rows& rows) {
    // The order must match the index of GroupTally::outcomes, which is also the order of the
    // outcome columns in WideCsv().
    static const char* const OUTCOMES[4] = {"clean", "graze", "struck", "missed"};
    for (int level : GroupLevels())
        for (int animal : GroupAnimals()) {
            const GroupTally& g = t.group(level, animal);
            if (!g.throws) continue;
            const std::string l = LevelKey(level), a = AnimalKey(animal);
            HitRows(rows, "throws", l, a, "", g.scored, g.throws);
            rows.whole("throws", l, a, "", "longest_streak", g.longest);
            rows.whole("throws", l, a, "", "streaks", g.streaks);
            rows.whole("throws", l, a, "", "runs", g.runs);
            rows.whole("throws", l, a, "", "runs_never_scored", g.runsNeverScored);
            rows.number("throws", l, a, "", "runs_never_scored_share",
                        double(g.runsNeverScored) / double(g.runs));
            // An outcome that never came up is still written, as 0, so the four shares of a group
            // are complete. Empty streak buckets below are dropped instead.
            for (int o = 0; o < 4; ++o) {
                rows.whole("outcomes", l, a, OUTCOMES[o], "throws", g.outcomes[size_t(o)]);
                rows.number("outcomes", l, a, OUTCOMES[o], "share",
                            double(g.outcomes[size_t(o)]) / double(g.throws));
            }
            for (int i = 0; i < STREAK_BUCKETS; ++i)
                if (g.lengths[size_t(i)])
                    rows.whole("streak_lengths", l, a, StreakBucketName(i), "streaks", g.lengths[size_t(i)]);
        }

    // Rooms() gives level numbers as they are printed, while the tally's index is one lower: level
    // 1 is read at t.group(0, animal) and t.wind(0, animal, bin). The map takes the printed
    // number. The groups above and the learning curve below use the tally's index directly and
    // print it through LevelKey().
    for (int level : Rooms())
        for (int animal : Animals()) {
            if (!t.group(level - 1, animal).throws) continue;
            // The map is asked for only after the room is known to have throws with this animal.
            const OutcomeMap& map = maps.map(level, animal);
            for (int bin = 0; bin < WIND_BINS; ++bin) {
                const Hits& b = t.wind(level - 1, animal, bin);
                if (!b.throws) continue;
                const std::string l = std::to_string(level), a = AnimalItem(animal),
                                  edge = std::to_string(WIND_LOW + bin);
                HitRows(rows, "wind", l, a, edge, b.scored, b.throws);
                const double share = BinScoringShare(map, bin);
                // A negative share means that there is none for this bin; the row is then left
                // out, as -1 would read like a figure.
                if (share >= 0) rows.number("wind", l, a, edge, "map_share", share);
            }
        }

    for (int level : GroupLevels())
        for (int bucket = 0; bucket < LEARN_BUCKETS; ++bucket) {
            const Hits& h = t.learning(level, bucket);
            if (!h.throws) continue;
            const std::string l = LevelKey(level), n = LearnBucketName(bucket);
            HitRows(rows, "learning", l, "all", n, h.scored, h.throws);
        }
}

// Each animal gets its price and the figures of its first throw. The rows about reaching it are
// written only for a price above zero, since an animal without a price has nothing to be reached.
void Unlocks(const Tally& t, Rows& rows) {
    for (int animal : Animals()) {
        const std::string a = AnimalItem(animal);
        rows.whole("unlocks", "all", a, "", "price", AnimalPrice(animal));
        if (AnimalPrice(animal) > 0) {
            const UnlockFigures u = UnlockOf(t, animal);
            rows.whole("unlocks", "all", a, "", "runs", u.runs);
            rows.whole("unlocks", "all", a, "", "runs_started_with", u.startedWith);
            rows.whole("unlocks", "all", a, "", "runs_reached", u.reached());
            // No runs means no share, but the counts above are still written as 0.
            if (u.runs)
                rows.number("unlocks", "all", a, "", "reached_share", double(u.reached()) / double(u.runs));
            Spreads(rows, "unlocks", a, "", "reached_throws", u.throwSpread);
            Spreads(rows, "unlocks", a, "", "reached_seconds", u.secondSpread);
        }
        const FirstThrowFigures f = FirstThrowOf(t, animal);
        rows.whole("unlocks", "all", a, "", "first_thrown_runs", int64_t(f.throws.size()));
        Spreads(rows, "unlocks", a, "", "first_thrown_throws", f.throwSpread);
        Spreads(rows, "unlocks", a, "", "first_thrown_seconds", f.secondSpread);
    }
}

// Goes through the labels and not report.all, because a run has to be written together with the
// label of the part that holds it. The run's name fills the group column in each row, so a
// spreadsheet can join the rows of one run by it.
void Runs(const Report& report, Rows& rows) {
    for (const LabelPart& part : report.labels)
        for (const RunFigures& run : part.tally.runs()) {
            const std::string name = RunName(report, run);
            // The label row is left out only when there is nothing to compare and the label is
            // empty. In a comparison an empty label is written too, so that each run can be
            // matched to its side.
            if (report.compares() || !part.name.empty())
                rows.add("runs", "all", "all", name, "label", part.name);
            rows.add("runs", "all", "all", name, "file", report.files[run.file].path);
            rows.whole("runs", "all", "all", name, "first_line", run.firstLine);
            // Version and platform are written only beside a run id. A run without one is known by
            // its file and first line.
            if (!run.id.empty()) {
                rows.add("runs", "all", "all", name, "run_id", run.id);
                rows.add("runs", "all", "all", name, "version", run.version);
                rows.add("runs", "all", "all", name, "platform", run.platform);
            }
            rows.whole("runs", "all", "all", name, "throws", run.throws);
            rows.whole("runs", "all", "all", name, "scored", run.scored);
            rows.number("runs", "all", "all", name, "play_seconds", run.seconds);
            rows.whole("runs", "all", "all", name, "wall_first", run.firstWall);
            rows.whole("runs", "all", "all", name, "wall_last", run.lastWall);
            rows.whole("runs", "all", "all", name, "points_first", run.firstPoints);
            rows.whole("runs", "all", "all", name, "points_last", run.lastPoints);
            for (int level : Rooms()) {
                // run.rooms counts from 0 and the level numbers from 1, so level 1 is read at
                // rooms[0].
                const Hits& room = run.rooms[size_t(level - 1)];
                if (!room.throws) continue;
                rows.whole("runs", std::to_string(level), "all", name, "throws", room.throws);
                rows.whole("runs", std::to_string(level), "all", name, "scored", room.scored);
            }
            for (int animal : Animals()) {
                const std::string a = AnimalItem(animal);
                // Written only when true, so a missing row stands for no.
                if (run.startedWith[size_t(animal)]) rows.whole("runs", "all", a, name, "started_with", 1);
                // A milestone with throws at 0 was not met in this run. Its seconds mean nothing
                // then, so both rows are dropped together.
                if (const Milestone& m = run.reached[size_t(animal)]; m.throws) {
                    rows.whole("runs", "all", a, name, "reached_throw", m.throws);
                    rows.number("runs", "all", a, name, "reached_seconds", m.seconds);
                }
                if (const Milestone& m = run.firstThrown[size_t(animal)]; m.throws) {
                    rows.whole("runs", "all", a, name, "first_thrown_throw", m.throws);
                    rows.number("runs", "all", a, name, "first_thrown_seconds", m.seconds);
                }
            }
        }
}

// Sets the first label against the second, by level and then by bought animal. Each label's own
// figures come first, with its name as the group, and the differences follow under the group
// "difference". Nothing is written unless the report compares, which must hold before labels[0]
// and labels[1] are read.
void Compare(const Report& report, Rows& rows) {
    if (!report.compares()) return;
    const Tally &first = report.labels[0].tally, &second = report.labels[1].tally;
    for (int level : GroupLevels()) {
        const std::string l = LevelKey(level);
        for (const LabelPart& part : report.labels) {
            const GroupTally& g = part.tally.group(level, ALL_ANIMALS);
            if (!g.throws) continue;
            HitRows(rows, "compare", l, "all", part.name, g.scored, g.throws);
            rows.whole("compare", l, "all", part.name, "runs", g.runs);
            rows.number("compare", l, "all", part.name, "runs_never_scored_share",
                        double(g.runsNeverScored) / double(g.runs));
        }
        // The differences are asked for even when a label has no throws at this level and so no
        // rows above. DifferenceRows() then decides by the known flag. First label before second
        // is the order in each call here, and swapping it in one would make that difference
        // disagree with the others.
        const GroupTally &a = first.group(level, ALL_ANIMALS), &b = second.group(level, ALL_ANIMALS);
        DifferenceRows(rows, "compare", l, "all", "hit_rate",
                       ShareDifference(a.scored, a.throws, b.scored, b.throws), true);
        DifferenceRows(rows, "compare", l, "all", "runs_never_scored_share",
                       ShareDifference(a.runsNeverScored, a.runs, b.runsNeverScored, b.runs), true);
    }
    for (int animal : BoughtAnimals()) {
        const std::string   a = AnimalItem(animal);
        const UnlockFigures u1 = UnlockOf(first, animal), u2 = UnlockOf(second, animal);
        // Pairs of pointers let one loop body write both labels without copying a part and its
        // whole tally. The figures they point to live until the end of the outer loop's turn.
        for (const auto& [part, u] : {std::pair{&report.labels[0], &u1}, std::pair{&report.labels[1], &u2}}) {
            rows.whole("compare", "all", a, part->name, "runs", u->runs);
            rows.whole("compare", "all", a, part->name, "runs_reached", u->reached());
            if (u->runs)
                rows.number("compare", "all", a, part->name, "reached_share",
                            double(u->reached()) / double(u->runs));
            // The count of the throw spread decides for both medians, so they appear together or
            // not at all.
            if (u->throwSpread.n) {
                rows.number("compare", "all", a, part->name, "reached_throws_median", u->throwSpread.median);
                rows.number("compare", "all", a, part->name, "reached_seconds_median",
                            u->secondSpread.median);
            }
        }
        DifferenceRows(rows, "compare", "all", a, "reached_share",
                       ShareDifference(u1.reached(), u1.runs, u2.reached(), u2.runs), true);
        // The medians are taken from the lists of single runs and not from the spreads, and are
        // written without low and high.
        DifferenceRows(rows, "compare", "all", a, "reached_throws_median",
                       MedianDifference(u1.throws, u2.throws), false);
        DifferenceRows(rows, "compare", "all", a, "reached_seconds_median",
                       MedianDifference(u1.seconds, u2.seconds), false);
    }
}

} // namespace

// Puts the sections in a fixed order: input and its breakdowns, unlocks, the comparison, single
// runs, files and bad rows. Breakdowns and unlocks use the tally of all labels together; only the
// comparison and the runs keep the labels apart.
std::string CsvSummary(const Report& report, RoomMaps& maps) {
    Rows rows;
    Input(report, rows);
    Groups(report.all, maps, rows);
    Unlocks(report.all, rows);
    Compare(report, rows);
    Runs(report, rows);
    for (const InputFile& f : report.files) {
        rows.whole("files", "all", "all", f.path, "throws", f.rows);
        rows.whole("files", "all", "all", f.path, "bad_rows", f.bad);
        // Repeated headers, a twin file and a problem are written only where there is one, while
        // throws and bad_rows appear for each file, even at 0.
        if (f.repeatedHeaders)
            rows.whole("files", "all", "all", f.path, "repeated_headers", f.repeatedHeaders);
        if (f.sameAs >= 0)
            rows.add("files", "all", "all", f.path, "same_as", report.files[size_t(f.sameAs)].path);
        if (!f.problem.empty()) rows.add("files", "all", "all", f.path, "problem", f.problem);
    }
    for (const BadRow& b : report.all.badRows())
        rows.add("bad_rows", "all", "all", report.files[b.file].path + ":" + std::to_string(b.line), "reason",
                 b.reason);
    return rows.text;
}

// The same group figures with one row for each label, level and animal that has throws, and a
// column for each measure. The header and the row below are written separately, so a new column
// must go into both at the same place.
std::string WideCsv(const Report& report) {
    std::string text =
        "label,level,room,animal,animal_name,throws,scored,hit_rate,hit_rate_low,hit_rate_high,"
        "clean,graze,struck,missed,longest_streak,streaks,runs,runs_never_scored\r\n";
    for (const LabelPart& part : report.labels)
        for (int level : GroupLevels())
            for (int animal : GroupAnimals()) {
                const GroupTally& g = part.tally.group(level, animal);
                if (!g.throws) continue;
                const Interval ci = WilsonInterval(g.scored, g.throws);
                // Only the label is passed through Field(). The level is the tally's index, one
                // below the number RoomName() takes, while LevelKey() takes the index as it is.
                text += Field(part.name) + ',' + LevelKey(level) + ',' + RoomName(level + 1) + ',' +
                        AnimalKey(animal) + ',' + AnimalName(animal) + ',' + std::to_string(g.throws) + ',' +
                        std::to_string(g.scored) + ',' + FullNumber(double(g.scored) / double(g.throws)) +
                        ',' + FullNumber(ci.low) + ',' + FullNumber(ci.high);
                // Fills the columns clean, graze, struck and missed, so the order of the outcomes
                // array and of the header have to agree.
                for (const int64_t n : g.outcomes)
                    text += ',' + std::to_string(n);
                text += ',' + std::to_string(g.longest) + ',' + std::to_string(g.streaks) + ',' +
                        std::to_string(g.runs) + ',' + std::to_string(g.runsNeverScored) + "\r\n";
            }
    return text;
}
