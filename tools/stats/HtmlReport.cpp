// The report page: one HTML file with its style and plots inline (SVG), nothing fetched, laid out
// to read on a phone (one column, plots the screen's width) as on a desktop (plots two a row).
//
// Index
//   [text]     numbers and differences as words
//   [page]     style, the summary, the sections in the order shown

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Charts.h"
#include "Figures.h"
#include "Numbers.h"
#include "Report.h"
#include "Svg.h"

namespace {

// [text] -------------------------------------------------------------------------------------

const char* const OUTCOME_WORDS[4] = {"clean", "graze", "struck", "missed"};

// The hit rate k of n with its Wilson interval in small print. The dash for n = 0 comes first
// because the share would otherwise divide by zero. The result holds markup, so it goes into the
// page as it is and must not be escaped again.
std::string RateWithInterval(int64_t k, int64_t n) {
    if (n == 0) return "–";
    const Interval ci = WilsonInterval(k, n);
    return Pct(double(k) / double(n)) + " <small>(" + Pct(ci.low) + " – " + Pct(ci.high) + ")</small>";
}

// Puts the sign of value before text, so text must be a magnitude without a sign of its own:
// callers pass it through fabs, or through Points, which does that. Exactly zero gets "±". The
// sign follows the unrounded value: -0.0004 with Points reads "−0.0".
std::string Signed(double value, const std::string& text) {
    return (value > 0 ? "+" : value < 0 ? "−" : "±") + text;
}

// Drops the sign because Signed adds it back: -0.125 gives "12.5", and Signed then makes it
// "−12.5".
std::string Points(double share) { // a difference of shares, in percentage points
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::fabs(share) * 100.0);
    return text;
}

// The p-value with three decimals and the verdict beside it. Below 0.001 the fixed wording is the
// format itself, so a tiny p does not print as "p = 0.000"; that format has no conversion and
// snprintf ignores the spare argument. For example 0.0004 gives "p < 0.001" and 0.0312 gives "p =
// 0.031". The verdict comes from beyondChance(), not from the rounded text.
std::string Verdict(const Difference& d) {
    char p[32];
    std::snprintf(p, sizeof p, d.p < 0.001 ? "p < 0.001" : "p = %.3f", d.p);
    return "<span class=\"p\">" + std::string(p) +
           (d.beyondChance() ? ", <b>beyond chance</b>" : ", within chance") + "</span>";
}

// Value and both bounds each get a sign of their own, since an interval may cross zero: value
// -0.05, low -0.12 and high 0.02 read "−5.0 points (−12.0 to +2.0)", followed by the verdict. A
// difference that is not known shows only a dash, so its numbers are not read.
std::string ShareDifferenceText(const Difference& d) {
    if (!d.known) return "–";
    return Signed(d.value, Points(d.value)) + " points <small>(" + Signed(d.low, Points(d.low)) + " to " +
           Signed(d.high, Points(d.high)) + ")</small>" + Verdict(d);
}

// The median, and the quartiles in brackets (play time as a clock, "9:51", to stay narrow).
std::string SpreadText(const Spread& s, bool seconds) {
    // No values means no median or quartiles to show, as when no run reached a price.
    if (!s.n) return "–";
    // Throw counts are whole but their median and quartiles need not be; llround takes halves away
    // from zero, so 12.5 shows as 13.
    auto whole = [](double v) { return Count(int64_t(std::llround(v))); };
    return (seconds ? Duration(s.median) : whole(s.median)) + " <small>(" +
           (seconds ? Clock(s.q1) + " – " + Clock(s.q3) : whole(s.q1) + " – " + whole(s.q3)) + ")</small>";
}

// A count out of a total with its share; a total of zero gives a dash instead of a division by
// zero.
std::string ShareOf(int64_t k, int64_t n) {
    return n ? Count(k) + " of " + Count(n) + " <small>(" + Pct(double(k) / double(n)) + ")</small>" : "–";
}

// The heading row of a group of rows (a room, an animal) where two labels are compared.
std::string GroupRow(const std::string& name, int columns) {
    // The columns passed must match the table's own heading row, or the heading will not span it;
    // both tables that use this have five. The name goes in as markup, which lets Glance pass a
    // bold one.
    return "<tr class=\"group\"><th colspan=\"" + std::to_string(columns) + "\">" + name + "</th></tr>";
}

std::string Period(int64_t first, int64_t last) {
    return UtcTime(first) + " to " + UtcTime(last) + " UTC";
}

// [page] -------------------------------------------------------------------------------------

const char* const STYLE =
    "body{font:16px/1.45 system-ui,sans-serif;color:#222;margin:0 auto;max-width:64rem;padding:0 .8rem 3rem}"
    "h1{font-size:1.5rem;margin:1rem 0 .3rem}h2{font-size:1.2rem;margin-top:2rem;border-bottom:1px solid "
    "#ccc}"
    "h3{font-size:1rem;margin:1.2rem 0 .3rem}svg{width:100%;height:auto;display:block}"
    "td svg{width:7rem}.scroll{overflow-x:auto}table{border-collapse:collapse;font-size:.9rem;margin:.4rem 0}"
    "td,th{padding:.2rem .45rem;text-align:right;border-bottom:1px solid #eee;vertical-align:top}"
    "th{font-weight:600}td:first-child,th:first-child{text-align:left}small{color:#555;white-space:nowrap}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,24rem),1fr));gap:.4rem 1.2rem}"
    "figure{margin:.6rem 0}figure.one{max-width:32rem}figcaption{font-size:.85rem;color:#555}"
    ".key span{display:inline-block;width:.8rem;height:.8rem;margin:0 .25rem 0 .8rem;vertical-align:-.1rem}"
    ".key span:first-child{margin-left:0}.note{color:#555;font-size:.9rem}nav a{margin-right:.8rem}"
    "tr.diff td{border-bottom:2px solid #ddd}tr.group th{text-align:left;padding-top:.6rem}"
    ".p{display:block;color:#555;font-size:.85em}"
    "@media (max-width:40rem){body{font-size:15px}table{font-size:.8rem}td,th{padding:.15rem .3rem}"
    "td svg{width:4.5rem}small{white-space:normal}}";

// All three texts go into the markup unescaped, so a name from outside must pass through HtmlText
// first, as LabelKey does. The extra style follows the colour directly inside the style attribute
// and must therefore begin with a semicolon, like ";opacity:.35" in the wind key.
std::string Swatch(const char* colour, const std::string& words, const char* extra = "") {
    return std::string("<span style=\"background:") + colour + extra + "\"></span>" + words;
}

// Colours and words are paired by index, in the order clean, graze, struck, missed. RoomsSection
// writes its outcome columns from GroupTally::outcomes under headings in that same order, so a
// change of order has to be made in all of these places.
std::string OutcomeKey() {
    std::string key = "<p class=\"key\">";
    for (int o = 0; o < 4; ++o)
        key += Swatch(OUTCOME_COLOURS[o], OUTCOME_WORDS[o]);
    return key + "</p>";
}

// Empty when there is nothing to compare, so that callers can append it without a test.
std::string LabelKey(const Report& report) {
    if (!report.compares()) return "";
    std::string key = "<p class=\"key\">";
    for (size_t l = 0; l < report.labels.size(); ++l)
        key += Swatch(LabelColour(int(l)), HtmlText(report.labels[l].name));
    return key + "</p>";
}

// Each figure on a line of its own with an id ("angles-1-yellow_cat"), so a script can take one out.
std::string FigureStart(const std::string& id, const char* kind = "") {
    // Leaves the figure element open: the caller adds the plot and the caption, then closes it.
    // Ids must be unique on the page, which the callers ensure with a prefix per section and the
    // room, and the animal where there is one. An empty kind writes no class attribute; "one" is
    // the class that STYLE limits to 32rem.
    return "\n<figure id=\"" + id + "\"" + (*kind ? std::string(" class=\"") + kind + "\"" : "") + ">";
}

// The label's name in the colour LabelKey uses for its swatch, so that rows and key can be matched
// by eye.
std::string LabelName(const Report& report, size_t l) {
    return "<b style=\"color:" + std::string(LabelColour(int(l))) + "\">" + HtmlText(report.labels[l].name) +
           "</b>";
}

// Opens the page with the totals over all labels together, the period, the builds, and the way to
// read a comparison. The figures come from report.all; the labels' own tallies are read only for
// the line that says what is compared.
void Summary(const Report& report, std::string& page) {
    const Tally&      t = report.all;
    const GroupTally& all = t.group(ALL_LEVELS, ALL_ANIMALS);
    int64_t           read = 0;
    // A file recognised as the same as another has that file's index in sameAs and is read once,
    // so only those with a negative index count as read.
    for (const InputFile& f : report.files)
        read += f.sameAs < 0 ? 1 : 0;
    page += "<p>" + Counted(t.throws(), "throw", "throws") + " in " +
            Counted(int64_t(t.runs().size()), "run", "runs") + " of the game from " +
            Counted(read, "file", "files") + ", " + Duration(t.playSeconds()) + " of play, thrown from " +
            Period(t.firstWallSecond(), t.lastWallSecond()) + ". " +
            RateWithInterval(all.scored, all.throws) + " scored (95% interval); the longest streak was " +
            Count(all.longest) + ".";
    // Either bound may be given without the other. Each part brings its own trailing space, so the
    // sentence is spaced correctly with one or both: with only an end it reads "Only throws to ...
    // UTC count".
    if (report.since || report.until) {
        page += " Only throws " +
                std::string(report.since ? "from " + UtcTime(report.period.since) + " " : "") +
                (report.until ? "to " + UtcTime(report.period.until) + " " : "") + "UTC count; " +
                Count(t.outsidePeriod()) + " outside were left out.";
    }
    // The link relies on the id that InputSection gives its heading, where the rows are listed.
    if (t.bad())
        page += " <b>" + Count(t.bad()) + " row(s) could not be read</b>: see <a href=\"#input\">Input</a>.";
    page += "</p>";
    // The builds and hosts.
    std::vector<std::pair<std::string, int64_t>> builds;
    // Counts runs per build in a vector searched from the front, which keeps the builds in the
    // order they first appear. The key is version and platform together, so one version on two
    // platforms makes two entries, while runs without a version share a single entry.
    for (const RunFigures& run : t.runs()) {
        const std::string name =
            run.version.empty() ? "records without a version" : run.version + " on " + run.platform;
        auto found =
            std::find_if(builds.begin(), builds.end(), [&](const auto& b) { return b.first == name; });
        if (found == builds.end())
            builds.push_back({name, 1});
        else
            ++found->second;
    }
    page += "<p class=\"note\">Runs by build: ";
    for (size_t i = 0; i < builds.size(); ++i)
        page += (i ? ", " : "") + HtmlText(builds[i].first) + " (" + Count(builds[i].second) + ")";
    page += ".</p>";
    if (report.compares()) {
        page += "<p>Compared: ";
        // A comparison is between labels 0 and 1, the same two that the difference rows in Glance
        // and Unlocks index; compares() must therefore imply at least two labels.
        for (size_t l = 0; l < 2; ++l) {
            const Tally& lt = report.labels[l].tally;
            page += (l ? " against " : "") + LabelName(report, l) + " (" + Count(lt.throws()) +
                    " throws in " + Count(int64_t(lt.runs().size())) + " runs)";
        }
        // The direction described here must agree with the argument order in the difference rows,
        // where label 0 goes first. If the first label scores 40% and the second 45%, the reader
        // is to expect +5.0 points.
        page += ". Differences are the second less the first, with their 95% interval; beyond chance where "
                "a test of no difference gives p under 0.05.</p>";
    }
    // Each target is the id of a heading written by one of the section functions; renaming an id
    // there breaks its link here. The link words differ from some ids: "rooms" leads to glance,
    // and "animals" leads to rooms.
    page += "<nav><a href=\"#glance\">rooms</a> <a href=\"#unlocks\">unlocks</a> <a "
            "href=\"#learning\">learning</a> "
            "<a href=\"#rooms\">animals</a> <a href=\"#wind\">wind</a> <a href=\"#angles\">angles</a> "
            "<a href=\"#runs\">runs</a> <a href=\"#input\">input</a></nav>";
}

// One table row per room without a comparison. With one, each room becomes a group: a heading row,
// a row for each label that threw there, and a difference row.
void Glance(const Report& report, std::string& page) {
    page += "\n<h2 id=\"glance\">The rooms at a glance</h2>" + LabelKey(report) +
            FigureStart("room-comparison", "one") + RoomBars(report) +
            "<figcaption>The hit rate of each room with its 95% Wilson score interval.</figcaption></figure>"
            "<div class=\"scroll\"><table><tr><th>room</th><th>throws</th><th>hit rate <small>(95% "
            "interval)</small></th><th>runs</th><th>never scored there</th></tr>";
    // These levels are zero-based group indices and include ALL_LEVELS, so the sentinel is tested
    // before 1 is added for the room's number: level 0 is Room 1.
    for (int level : GroupLevels()) {
        const std::string room = level == ALL_LEVELS
                                     ? "<b>every room</b>"
                                     : "Room " + std::to_string(level + 1) + ", " + RoomName(level + 1);
        if (report.compares()) page += GroupRow(room, 5);
        for (size_t l = 0; l < report.labels.size(); ++l) {
            const GroupTally& g = report.labels[l].tally.group(level, ALL_ANIMALS);
            // A label without throws in this room gets no row, rather than a row of dashes.
            if (!g.throws) continue;
            page += "<tr><td>" + (report.compares() ? LabelName(report, l) : room) + "</td><td>" +
                    Count(g.throws) + "</td><td>" + RateWithInterval(g.scored, g.throws) + "</td><td>" +
                    Count(g.runs) + "</td><td>" + ShareOf(g.runsNeverScored, g.runs) + "</td></tr>";
        }
        if (!report.compares()) continue;
        const GroupTally &a = report.labels[0].tally.group(level, ALL_ANIMALS),
                         &b = report.labels[1].tally.group(level, ALL_ANIMALS);
        // A difference needs throws on both sides; with one side empty there is no rate to
        // subtract from.
        if (!a.throws || !b.throws) continue;
        // The two differences have different bases: the hit rate is over throws, while the share
        // that never scored is over the runs that threw in the room.
        page += "<tr class=\"diff\"><td>difference</td><td></td><td>" +
                ShareDifferenceText(ShareDifference(a.scored, a.throws, b.scored, b.throws)) +
                "</td><td></td><td>" +
                ShareDifferenceText(ShareDifference(a.runsNeverScored, a.runs, b.runsNeverScored, b.runs)) +
                "</td></tr>";
    }
    page +=
        "</table></div><p class=\"note\">A run is one start of the game to its end; runs that never scored "
        "in a room threw there and never passed its opening.</p>";
}

// For each animal, UnlockOf is worked out once per label; the rows print its spreads, and the
// difference row then goes back to its raw values. The balance chart closes the section and covers
// the runs of all labels.
void Unlocks(const Report& report, std::string& page) {
    page +=
        "\n<h2 id=\"unlocks\">Unlocks, run by run</h2><p class=\"note\">For each animal, the runs whose "
        "balance "
        "reached its price, and the throws and the play time from the start of the run that it took: the "
        "median, and in brackets the quartiles (half the runs lie between). Runs that already had the price "
        "before their first throw are set apart.</p><div class=\"scroll\"><table><tr><th>animal, price</th>"
        "<th>runs that got there</th><th>throws to it</th><th>play time to it</th><th>had it at "
        "the start</th></tr>";
    for (int animal : BoughtAnimals()) {
        const std::string name = std::string(AnimalName(animal)) + ", " + Count(AnimalPrice(animal));
        if (report.compares()) page += GroupRow(name, 5);
        // Kept beyond the label loop because the difference row needs both labels. Every label
        // adds an entry, even an empty one, so an index here is also the label's index.
        std::vector<UnlockFigures> figures;
        for (size_t l = 0; l < report.labels.size(); ++l) {
            figures.push_back(UnlockOf(report.labels[l].tally, animal));
            // This reference is valid only until the next push_back, which may move the vector's
            // storage; it is not used past this pass of the loop.
            const UnlockFigures& u = figures.back();
            page += "<tr><td>" + (report.compares() ? LabelName(report, l) : name) + "</td><td>" +
                    ShareOf(u.reached(), u.runs) + "</td><td>" + SpreadText(u.throwSpread, false) +
                    "</td><td>" + SpreadText(u.secondSpread, true) + "</td><td>" + Count(u.startedWith) +
                    "</td></tr>";
        }
        if (!report.compares()) continue;
        // The base is the runs that did not start with the price. Runs that had it from the start
        // are in neither number and show only in the last column.
        const Difference share =
            ShareDifference(figures[0].reached(), figures[0].runs, figures[1].reached(), figures[1].runs);
        // The median differences take every run's value, not the spreads already printed, since a
        // test between two groups needs the samples themselves.
        const Difference throws = MedianDifference(figures[0].throws, figures[1].throws);
        const Difference time = MedianDifference(figures[0].seconds, figures[1].seconds);
        // The magnitude is rounded after fabs and the sign is added by Signed: a median difference
        // of -12.5 throws reads "−13". These two cells give the verdict without an interval,
        // unlike the share beside them.
        page += "<tr class=\"diff\"><td>difference</td><td>" + ShareDifferenceText(share) + "</td><td>" +
                (throws.known ? Signed(throws.value, Count(int64_t(std::llround(std::fabs(throws.value))))) +
                                    Verdict(throws)
                              : "–") +
                "</td><td>" +
                (time.known ? Signed(time.value, Duration(std::fabs(time.value))) + Verdict(time) : "–") +
                "</td><td></td></tr>";
    }
    page += "</table></div>";
    // The chart may hold lines for only some of the runs. The caption compares the two counts:
    // equal gives "every run", while 200 lines from 1000 runs gives "200 of the 1000 runs, chosen
    // at random,".
    const size_t shown = report.all.runLines().size(), runs = report.all.runs().size();
    page += FigureStart("balance", "one") + BalanceChart(report) +
            "<figcaption>The balance after each throw of " +
            (shown == runs
                 ? "every run"
                 : Count(int64_t(shown)) + " of the " + Count(int64_t(runs)) + " runs, chosen at random,") +
            " against its play time; the dashed lines are the animals' prices. The balance also moves by "
            "purchases "
            "and by the app's grants between throws.</figcaption></figure>";
}

void Learning(const Report& report, std::string& page) {
    page += "\n<h2 id=\"learning\">Learning within a visit</h2><p class=\"note\">The hit rate of the first, "
            "second, "
            "... throw of each visit to a room (the throws of one run in the room in a row), with its 95% "
            "interval as a band; hollow faint points hold fewer than " +
            std::to_string(SMALL_BIN) + " throws.</p>" + LabelKey(report) + "<div class=\"grid\">";
    for (int level : GroupLevels()) {
        // Tested on all labels together, so a room gets a plot as soon as one label threw there.
        // LevelKey then makes the id: level 0 gives "learning-1" and ALL_LEVELS gives
        // "learning-all".
        if (!report.all.group(level, ALL_ANIMALS).throws) continue;
        const std::string title = level == ALL_LEVELS
                                      ? std::string("Every room")
                                      : "Room " + std::to_string(level + 1) + ", " + RoomName(level + 1);
        page += FigureStart("learning-" + LevelKey(level)) + LearningChart(report, level) + "<figcaption>" +
                HtmlText(title) + "</figcaption></figure>";
    }
    page += "</div>";
}

// For each room, two tables over the same animals, then a chart of its streaks. The labels are
// pooled here, as they are in the wind and angle sections.
void RoomsSection(const Report& report, std::string& page) {
    const Tally& t = report.all;
    page +=
        "\n<h2 id=\"rooms\">Rooms and animals</h2><p class=\"note\">Every throw of the input" +
        std::string(report.compares() ? " (both labels together)" : "") +
        ". Hit rate: the share of throws that score, with its 95% Wilson score interval. A streak is a run "
        "of scoring throws of one room and animal within one run of the game.</p>" +
        OutcomeKey();
    // Rooms() counts from 1, while the groups of a tally count from 0, hence level - 1 in each
    // group lookup here and in the two sections that follow. RoomName and the maps take the number
    // from 1.
    for (int level : Rooms()) {
        const GroupTally& room = t.group(level - 1, ALL_ANIMALS);
        if (!room.throws) continue;
        page +=
            "<h3>Room " + std::to_string(level) + ": " + RoomName(level) +
            "</h3><div class=\"scroll\"><table><tr><th>animal</th><th>throws</th><th>hit rate <small>(95% "
            "interval)</small></th><th>runs never scoring</th><th>longest streak</th></tr>";
        // The second table is built in its own string during the same pass over the animals and
        // appended once the first is closed. That way both hold the same animals in the same
        // order.
        std::string outcomes = "<div class=\"scroll\"><table><tr><th>animal</th><th>clean</th><th>graze</th>"
                               "<th>struck</th><th>missed</th><th>outcomes</th></tr>";
        for (int animal : GroupAnimals()) {
            const GroupTally& g = t.group(level - 1, animal);
            // Skipping empty groups also protects the outcome shares below, which divide by
            // g.throws.
            if (!g.throws) continue;
            const std::string name = animal == ALL_ANIMALS ? "<b>every animal</b>" : AnimalName(animal);
            page += "<tr><td>" + name + "</td><td>" + Count(g.throws) + "</td><td>" +
                    RateWithInterval(g.scored, g.throws) + "</td><td>" + ShareOf(g.runsNeverScored, g.runs) +
                    "</td><td>" + Count(g.longest) + "</td></tr>";
            outcomes += "<tr><td>" + name + "</td>";
            for (int o = 0; o < 4; ++o)
                outcomes += "<td>" + Pct(double(g.outcomes[size_t(o)]) / double(g.throws)) + "</td>";
            outcomes += "<td>" + OutcomeBar(g) + "</td></tr>";
        }
        page += "</table></div>" + outcomes + "</table></div>";
        // A room where nobody scored has no streaks and gets no chart.
        if (room.streaks) {
            const std::string title = "Room " + std::to_string(level) +
                                      ", every animal: " + Count(room.streaks) + " streaks, longest " +
                                      Count(room.longest);
            // Lists only the lengths that occurred: five streaks of one, none of two and two of
            // three give "1: 5 · 3: 2". It needs no escaping, as it is built from numbers and
            // fixed text.
            std::string lengths;
            for (int i = 0; i < STREAK_BUCKETS; ++i)
                if (room.lengths[size_t(i)])
                    lengths += (lengths.empty() ? "" : " · ") + StreakBucketName(i) + ": " +
                               Count(room.lengths[size_t(i)]);
            page += FigureStart("streaks-" + std::to_string(level), "one") +
                    StreakChart(room, "streak lengths, " + title) + "<figcaption>" + HtmlText(title) +
                    " (length: how many) " + lengths + "</figcaption></figure>";
        }
    }
}

// One plot for each pair of room and animal with throws, setting the players' hit rate per wind
// bin beside the rate the room's outcome map gives. Which map belongs to a plot is left to
// RoomMaps; the tally supplies only the players' side.
void WindSection(const Report& report, RoomMaps& maps, std::string& page) {
    page +=
        "\n<h2 id=\"wind\">Wind: players against the room</h2><p class=\"note\">Per bin of wind strength "
        "(the fan's speed times the animal's wind factor, as the track is computed; negative winds blow "
        "toward -x), the players' hit rate with its 95% interval beside the share of all angles from " +
        std::to_string(MAP_FIRST_DEGREE) + " to " + std::to_string(MAP_LAST_DEGREE) +
        " degrees that score in that wind (the outcome map of the track tool, from the rooms' own "
        "decisions). "
        "Where the blue bar falls short of the green one, players aim worse than chance; above it, they read "
        "the wind. Bins of fewer than " +
        std::to_string(SMALL_BIN) + " throws are drawn faint with their count.</p><p class=\"key\">" +
        Swatch("#1565c0", "players' hit rate") + Swatch("#81c784", "the room's map") +
        Swatch("#1565c0", "fewer than " + std::to_string(SMALL_BIN) + " throws", ";opacity:.35") +
        "</p><div class=\"grid\">";
    for (int level : Rooms())
        for (int animal : Animals()) {
            // Tested before maps.map is called, so a map is asked for only where there are throws
            // to compare with it.
            if (!report.all.group(level - 1, animal).throws) continue;
            page += FigureStart("wind-" + std::to_string(level) + "-" + AnimalItem(animal)) +
                    WindChart(report.all, maps.map(level, animal), level, animal) + "<figcaption>Room " +
                    std::to_string(level) + ", " + RoomName(level) + ", " + AnimalName(animal) + ": " +
                    Count(report.all.group(level - 1, animal).throws) + " throws</figcaption></figure>";
        }
    page += "</div>";
}

// Plots the sampled throws over the same room maps that WindSection uses, one figure per room and
// animal.
void AnglesSection(const Report& report, RoomMaps& maps, std::string& page) {
    page += "\n<h2 id=\"angles\">Angles thrown on the room's map</h2><p class=\"note\">Each dot a throw (its "
            "colour "
            "the outcome) at its angle and wind, over the room's outcome map for the winds the animal meets: "
            "green where a throw scores (light green a graze), red where it strikes, grey where it misses. "
            "Large inputs show a random sample of " +
            std::to_string(SAMPLE_SIZE) + " throws per room and animal.</p>" + OutcomeKey() +
            "<div class=\"grid\">";
    for (int level : Rooms())
        for (int animal : Animals()) {
            const int64_t seen = report.all.group(level - 1, animal).throws;
            if (!seen) continue;
            // The group counts every throw but the sample may hold fewer, and the caption says
            // which case applies: 300 seen and 300 held reads "300 throws", while 900 seen and 500
            // held reads "a sample of 500 of 900 throws".
            const size_t shown = report.all.sample(level - 1, animal).size();
            page += FigureStart("angles-" + std::to_string(level) + "-" + AnimalItem(animal)) +
                    AngleScatter(report.all, maps.map(level, animal), level, animal) + "<figcaption>Room " +
                    std::to_string(level) + ", " + RoomName(level) + ", " + AnimalName(animal) + ": " +
                    (size_t(seen) == shown
                         ? Count(seen) + " throws"
                         : "a sample of " + Count(int64_t(shown)) + " of " + Count(seen) + " throws") +
                    "</figcaption></figure>";
        }
    page += "</div>";
}

// Lists runs label by label in tally order, up to a fixed number, so that a large input does not
// make the page endless. The note above the table gives the total when some are left out.
void RunsSection(const Report& report, std::string& page) {
    constexpr size_t SHOWN = 100;
    const size_t     runs = report.all.runs().size();
    page +=
        "\n<h2 id=\"runs\">Runs</h2><p class=\"note\">" +
        (runs > SHOWN ? "The first " + Count(SHOWN) + " of " + Count(int64_t(runs)) +
                            " runs; the summary (CSV) has every one."
                      : "Every run.") +
        " A run is named by its file and the line of its first throw; it started at the wall clock of that "
        "throw (UTC).</p><div class=\"scroll\"><table><tr><th>run <small>(build)</small></th><th>first "
        "throw</th><th>throws</th><th>hit rate</th><th>play time</th></tr>";
    size_t shown = 0;
    for (size_t l = 0; l < report.labels.size() && shown < SHOWN; ++l)
        for (const RunFigures& run : report.labels[l].tally.runs()) {
            // The limit spans the labels: with 60 and 70 runs, all 60 of the first are shown and
            // 40 of the second. At the 101st run the test finds 100 and leaves the inner loop;
            // shown is then 101, so the outer condition ends the loop over labels too.
            if (shown++ == SHOWN) break;
            page += "<tr><td>" + HtmlText(RunName(report, run)) +
                    (report.compares() ? " · " + LabelName(report, l) : "") +
                    (run.version.empty()
                         ? ""
                         : " <small>(" + HtmlText(run.version + " " + run.platform) + ")</small>") +
                    "</td><td>" + UtcTime(run.firstWall) + "</td><td>" + Count(run.throws) + "</td><td>" +
                    Pct(double(run.scored) / double(run.throws)) + "</td><td>" + Duration(run.seconds) +
                    "</td></tr>";
        }
    page += "</table></div>";
}

// Accounts for what was read: one row per file, including those not read a second time, then the
// bad rows, the throws beyond the maps, and the maps' own note.
void InputSection(const Report& report, const RoomMaps& maps, std::string& page) {
    const Tally& t = report.all;
    page += "\n<h2 id=\"input\">Input</h2><div class=\"scroll\"><table><tr><th>file</th>" +
            std::string(report.compares() ? "<th>label</th>" : "") +
            "<th>throws</th><th>bad rows</th><th>note</th></tr>";
    for (const InputFile& f : report.files) {
        std::string note = HtmlText(f.problem);
        // Joins remarks with "; " and puts none before the first. It appends text as it is, so
        // anything taken from the input, such as a path, must be escaped by the caller.
        auto        add = [&](const std::string& more) { note += (note.empty() ? "" : "; ") + more; };
        // Compared with >= 0 because 0 is a valid index: a file can be the same as the first one.
        if (f.sameAs >= 0)
            add("the same file as " + HtmlText(report.files[size_t(f.sameAs)].path) + ": read once");
        if (f.repeatedHeaders) add(Count(f.repeatedHeaders) + " more header line(s)");
        if (f.rowsWithoutRun) add(Count(f.rowsWithoutRun) + " rows from before runs had an id");
        // A file is "ok" only if no remark was added. The label column depends on compares() here
        // just as in the heading row, which keeps the columns aligned.
        page += "<tr><td>" + HtmlText(f.path) + "</td>" +
                (report.compares() ? "<td>" + LabelName(report, size_t(f.label)) + "</td>" : "") + "<td>" +
                Count(f.rows) + "</td><td>" + Count(f.bad) + "</td><td>" + (note.empty() ? "ok" : note) +
                "</td></tr>";
    }
    page += "</table></div>";
    if (t.bad()) {
        page += "<h3>Rows that could not be read: " + Count(t.bad()) + "</h3><ul>";
        for (const BadRow& b : t.badRows())
            page += "<li>" + HtmlText(report.files[b.file].path) + ", line " + std::to_string(b.line) + ": " +
                    HtmlText(b.reason) + "</li>";
        // bad() counts every bad row while badRows() may keep fewer of them. With 250 counted and
        // 100 kept, the list ends with "… and 150 more".
        if (t.bad() > int64_t(t.badRows().size()))
            page += "<li>… and " + Count(t.bad() - int64_t(t.badRows().size())) + " more</li>";
        page += "</ul>";
    }
    if (t.beyondMap())
        page += "<p class=\"note\">" + Count(t.beyondMap()) + " throws had a wind stronger than " +
                std::to_string(MAP_MAX_STRENGTH) +
                ", beyond the outcome maps: they count everywhere but in the "
                "wind bins.</p>";
    if (!maps.note().empty()) page += "<p class=\"note\">" + HtmlText(maps.note()) + "</p>";
}

} // namespace

// Builds the whole page in one string, to which each section appends complete, closed markup. The
// sections run in the order they are read, which matches the links in Summary. InputSection comes
// after the two sections that look up maps, so a note left by those lookups can still be shown.
std::string HtmlReport(const Report& report, RoomMaps& maps) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\"><title>Throws report</title><style>";
    page += STYLE;
    page += "</style></head><body><h1>How the rooms are played</h1>";
    Summary(report, page);
    Glance(report, page);
    Unlocks(report, page);
    Learning(report, page);
    RoomsSection(report, page);
    WindSection(report, maps, page);
    AnglesSection(report, maps, page);
    RunsSection(report, page);
    InputSection(report, maps, page);
    return page + "</body></html>\n";
}
