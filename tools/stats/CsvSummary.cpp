// The summary as one table in long form, a number a row, for any spreadsheet to pivot:
//   section,level,animal,group,measure,value
// level 1..3 or "all", animal an item name or "all", group what the section breaks down by (an
// outcome, a streak length, a wind bin's lower edge, a file and line), empty where there is none.

#include <cstdio>

#include "Report.h"

namespace {

// Returns text as it is unless it holds a comma, a quote, CR or LF. Otherwise it wraps the text in
// quotes and doubles each inner quote, so a"b,c becomes "a""b,c" and a reader gets the same text
// back.
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Six significant digits, trailing zeros dropped: 2.0 / 3 gives 0.666667 and 0.5 stays 0.5.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

class Rows {
public:
    std::string text = "section,level,animal,group,measure,value\r\n";
    // Only group and value go through Field, since they can carry paths and messages. Section,
    // level, animal and measure are joined raw, so a caller must pass them without commas, quotes
    // or line breaks.
    void        add(const char* section, const std::string& level, const std::string& animal,
                    const std::string& group, const char* measure, const std::string& value) {
               text += std::string(section) + ',' + level + ',' + animal + ',' + Field(group) + ',' + measure + ',' +
                       Field(value) + "\r\n";
    }
};

// Levels are 0-based in the tally and 1-based in the output: 0 becomes "1".
std::string LevelKey(int level) {
    return level == ALL_LEVELS ? "all" : std::to_string(level + 1);
}

std::string AnimalKey(int animal) {
    return animal == ALL_ANIMALS ? "all" : AnimalItem(animal);
}

} // namespace

// Appends the sections in a fixed order: input totals, throws with their outcomes and streak
// lengths, wind, unlocks, files, bad rows. Groups without throws give no rows, so a reader must
// take a missing row as nothing thrown.
std::string CsvSummary(const Report& report, RoomMaps& maps) {
    const Tally& t = report.tally;
    Rows         rows;
    rows.add("input", "all", "all", "", "files", std::to_string(report.files.size()));
    rows.add("input", "all", "all", "", "throws", std::to_string(t.throws()));
    rows.add("input", "all", "all", "", "bad_rows", std::to_string(t.bad()));
    rows.add("input", "all", "all", "", "runs", std::to_string(t.runs()));
    rows.add("input", "all", "all", "", "play_seconds", Number(t.playSeconds()));
    // Without a throw there is no first or last balance to report, so both rows are left out.
    if (t.throws()) {
        rows.add("input", "all", "all", "", "points_first", std::to_string(t.firstPoints()));
        rows.add("input", "all", "all", "", "points_last", std::to_string(t.lastPoints()));
    }
    rows.add("input", "all", "all", "", "beyond_map", std::to_string(t.beyondMap()));

    static const char* const OUTCOMES[4] = {"clean", "graze", "struck", "missed"};
    // Both loops include their ALL index, so the pooled totals come out of the same code as the
    // single groups, with "all" as the key.
    for (int level = 0; level <= ALL_LEVELS; ++level)
        for (int animal = 0; animal <= ALL_ANIMALS; ++animal) {
            const GroupTally& g = t.group(level, animal);
            // Also keeps the divisions by g.throws below from dividing by zero.
            if (!g.throws) continue;
            const std::string l = LevelKey(level), a = AnimalKey(animal);
            const Interval    ci = WilsonInterval(g.scored, g.throws);
            rows.add("throws", l, a, "", "throws", std::to_string(g.throws));
            rows.add("throws", l, a, "", "scored", std::to_string(g.scored));
            rows.add("throws", l, a, "", "hit_rate", Number(double(g.scored) / double(g.throws)));
            rows.add("throws", l, a, "", "hit_rate_low", Number(ci.low));
            rows.add("throws", l, a, "", "hit_rate_high", Number(ci.high));
            rows.add("throws", l, a, "", "longest_streak", std::to_string(g.longest));
            rows.add("throws", l, a, "", "streaks", std::to_string(g.streaks));
            // An outcome with no throws still gets its two rows with 0, unlike an empty streak
            // length below.
            for (int o = 0; o < 4; ++o) {
                rows.add("outcomes", l, a, OUTCOMES[o], "throws", std::to_string(g.outcomes[size_t(o)]));
                rows.add("outcomes", l, a, OUTCOMES[o], "share",
                         Number(double(g.outcomes[size_t(o)]) / double(g.throws)));
            }
            // Bucket i counts streaks of i + 1 throws, and the last one also takes all longer
            // ones. The label "21+" is fixed text, so it must change along with STREAK_BUCKETS.
            for (int i = 0; i < STREAK_BUCKETS; ++i)
                if (g.lengths[size_t(i)])
                    rows.add("streak_lengths", l, a, i == STREAK_BUCKETS - 1 ? "21+" : std::to_string(i + 1),
                             "streaks", std::to_string(g.lengths[size_t(i)]));
        }

    // Here level is 1-based, as the maps take it, so the tally calls subtract one. Pooled groups
    // are left out because a map belongs to one room and one animal.
    for (int level = 1; level <= 3; ++level)
        for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
            if (!t.group(level - 1, animal).throws) continue;
            const OutcomeMap& map = maps.map(level, animal);
            for (int bin = 0; bin < WIND_BINS; ++bin) {
                const WindBin& b = t.wind(level - 1, animal, bin);
                if (!b.throws) continue;
                // The group is the bin's lower edge: bin 3 is written as WIND_LOW + 3.
                const std::string l = std::to_string(level), a = AnimalItem(animal),
                                  edge = std::to_string(WIND_LOW + bin);
                const Interval ci = WilsonInterval(b.scored, b.throws);
                rows.add("wind", l, a, edge, "throws", std::to_string(b.throws));
                rows.add("wind", l, a, edge, "scored", std::to_string(b.scored));
                rows.add("wind", l, a, edge, "hit_rate", Number(double(b.scored) / double(b.throws)));
                rows.add("wind", l, a, edge, "hit_rate_low", Number(ci.low));
                rows.add("wind", l, a, edge, "hit_rate_high", Number(ci.high));
                const double share = BinScoringShare(map, bin);
                // A negative share means there is none for this bin; the row is dropped so that no
                // -1 gets into an average.
                if (share >= 0) rows.add("wind", l, a, edge, "map_share", Number(share));
            }
        }

    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        const std::string a = AnimalItem(animal);
        rows.add("unlocks", "all", a, "", "price", std::to_string(ANIMAL_PRICE[animal]));
        // Animal 0 gets no reached rows, as it is owned from the start. For the others a
        // throwNumber of 0 means the balance never got there.
        if (animal > 0 && t.reached(animal).throwNumber) {
            rows.add("unlocks", "all", a, "", "reached_throw", std::to_string(t.reached(animal).throwNumber));
            rows.add("unlocks", "all", a, "", "reached_seconds", Number(t.reached(animal).seconds));
        }
        // Animal 0 is included here, since its first throw is as much an event as that of the
        // others.
        if (t.firstThrown(animal).throwNumber) {
            rows.add("unlocks", "all", a, "", "first_thrown_throw",
                     std::to_string(t.firstThrown(animal).throwNumber));
            rows.add("unlocks", "all", a, "", "first_thrown_seconds", Number(t.firstThrown(animal).seconds));
        }
    }

    for (const InputFile& f : report.files) {
        rows.add("files", "all", "all", f.path, "throws", std::to_string(f.rows));
        rows.add("files", "all", "all", f.path, "bad_rows", std::to_string(f.bad));
        if (!f.problem.empty()) rows.add("files", "all", "all", f.path, "problem", f.problem);
    }
    // b.file is an index into report.files, so that list must keep its order after reading. The
    // group reads path:line. The list can be shorter than the bad_rows total of the input section.
    for (const BadRow& b : t.badRows())
        rows.add("bad_rows", "all", "all", report.files[b.file].path + ":" + std::to_string(b.line), "reason",
                 b.reason);
    return rows.text;
}
