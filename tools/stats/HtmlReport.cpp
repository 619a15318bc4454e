// The report page: one HTML file with its style and plots inline (SVG), nothing fetched, laid out
// to read on a phone as on a desktop.
//
// Index
//   [names]    rooms, animals, numbers as text
//   [plots]    outcome bar, streak lengths, wind against the map, angles on the map, balance
//   [page]     the sections

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Animals.h"
#include "Report.h"
#include "Svg.h"

// [names] ------------------------------------------------------------------------------------

const char* RoomName(int level) {
    static const char* const NAMES[] = {"the double door", "the kitchen door", "the bathroom window"};
    // Levels count from 1 here. Anything outside 1 to 3 stands for the rooms taken together, so
    // the index into NAMES stays in range.
    return level >= 1 && level <= 3 ? NAMES[level - 1] : "every room";
}

// An index outside the animals, such as the pooled one, gives the collective name and does not
// reach the animal data.
const char* AnimalName(int animal) {
    return animal >= 0 && animal < ANIMAL_COUNT ? Animal(animal).m_szName : "every animal";
}

// The plots use the band on both sides of zero, from -band to +band.
double PlayBand(int animal) {
    return double(PlayBandStrength(animal));
}

namespace {

// The order is shared by OUTCOME_WORDS, the outcome counts of a group and the fills in
// AngleScatter. Reordering one means reordering all, or the key would name the wrong colours.
const char* const OUTCOME_COLOURS[4] = {"#2e7d32", "#9ccc65", "#e53935", "#9e9e9e"}; // by ThrowOutcome
const char* const OUTCOME_WORDS[4] = {"clean", "graze", "struck", "missed"};

// Takes a share from 0 to 1, not a percentage: 0.1234 gives 12.3%.
std::string Pct(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100.0);
    return text;
}

// Groups digits in threes with commas. The sign is taken off first and put back at the end, so it
// does not count as a digit.
std::string Count(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three. For 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567.
        // Testing i keeps 123456 from starting with a comma.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

// Rounds down to whole seconds and shows at most two units: 59.9 gives "59 s", 125 gives "2 min 5
// s", 3725 gives "1 h 02 min", with the last 5 seconds dropped.
std::string Duration(double seconds) {
    const int64_t s = int64_t(std::floor(seconds));
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02d", int((s % 3600) / 60));
    return std::to_string(s / 3600) + " h " + minutes + " min";
}

// Makes two table cells, the rate and its interval. With n of 0 it still makes two, holding
// dashes, so that the columns stay aligned and nothing is divided by zero.
std::string RateCell(int64_t k, int64_t n) {
    if (n == 0) return "<td>–</td><td>–</td>";
    const Interval ci = WilsonInterval(k, n);
    return "<td>" + Pct(double(k) / double(n)) + "</td><td>" + Pct(ci.low) + " – " + Pct(ci.high) + "</td>";
}

// [plots] ------------------------------------------------------------------------------------

std::string OutcomeBar(const GroupTally& g) {
    // The pieces lie end to end over 160 units: with 3 of 4 throws clean, the first is 120 wide
    // and the next starts at x = 120. A group without throws gives an empty drawing.
    Svg    svg(160, 14, "outcome shares: clean, graze, struck, missed");
    double x = 0;
    for (int o = 0; o < 4; ++o) {
        const double w = g.throws ? 160.0 * double(g.outcomes[size_t(o)]) / double(g.throws) : 0.0;
        if (w > 0) svg.rect(x, 0, w, 14, OUTCOME_COLOURS[o]);
        x += w;
    }
    return svg.str();
}

std::string StreakPlot(const GroupTally& g, const std::string& title) {
    const double W = 320, H = 130, L = 34, B = 34, T = 8;
    Svg          svg(W, H, title);
    // Starting at 1 keeps the division by top below valid when all the buckets are empty.
    int64_t      top = 1;
    for (const int64_t n : g.lengths)
        top = std::max(top, n);
    // The width left after the axis labels, shared evenly: with 21 buckets (320 - 34 - 4) / 21,
    // about 13.4 units each.
    const double slot = (W - L - 4) / STREAK_BUCKETS;
    svg.line(L, H - B, W - 4, H - B, "#555");
    svg.text(L - 4, T + 8, Count(top), "end", 11);
    svg.text(L - 4, H - B, "0", "end", 11);
    for (int i = 0; i < STREAK_BUCKETS; ++i) {
        // The tallest bucket fills the 88 units between the margins (130 - 34 - 8). With top at
        // 10, a bucket of 5 is 44 high. SVG's y grows downward, so the bar starts at its upper
        // edge, H - B - h.
        const double h = (H - B - T) * double(g.lengths[size_t(i)]) / double(top);
        if (h > 0) svg.rect(L + slot * i + 1, H - B - h, slot - 2, h, "#1565c0");
        // Every second bucket is labelled, as the slots are too narrow for all; the last is
        // labelled whatever its index, because it is the open-ended one.
        if (i % 2 == 0 || i == STREAK_BUCKETS - 1)
            svg.text(L + slot * (i + 0.5), H - B + 12,
                     i == STREAK_BUCKETS - 1 ? "21+" : std::to_string(i + 1), "middle", 9);
    }
    svg.text(W / 2, H - 3, "streak length (scoring throws in a row)", "middle", 12);
    return svg.str();
}

// The wind bins an animal meets in play, and any other bin that holds throws.
std::pair<int, int> ShownBins(const Report& report, int level, int animal) {
    const double band = PlayBand(animal);
    // Starts from the bins of the play band and only widens from there, so the range is never
    // empty, even for an animal with no throws.
    int          first = Tally::WindBinOf(float(-band)), last = Tally::WindBinOf(float(band));
    for (int bin = 0; bin < WIND_BINS; ++bin) {
        if (report.tally.wind(level - 1, animal, bin).throws == 0) continue;
        first = std::min(first, bin);
        last = std::max(last, bin);
    }
    return {first, last};
}

// Each bin's slot holds two bars side by side: the players' rate in its left half and the map's
// scoring share in its right half. Both use the same 0 to 100% axis, so their heights compare
// directly.
std::string WindPlot(const Report& report, const OutcomeMap& map, int level, int animal) {
    const auto [first, last] = ShownBins(report, level, animal);
    const double W = 480, H = 270, L = 38, R = 6, T = 40, B = 46;
    // Counts both end bins. ShownBins returns first no greater than last, so the divisor is at
    // least 1.
    const double slot = (W - L - R) / double(last - first + 1);
    // Maps a share to a height on the page: 1 lies at 40 (T), 0 at 224 (H - B), and 0.5 at 132.
    auto         y = [&](double share) { return T + (H - T - B) * (1.0 - share); };
    Svg          svg(W, H,
                     std::string("hit rate against wind strength, ") + RoomName(level) + ", " + AnimalName(animal));
    for (int pct = 0; pct <= 100; pct += 25) {
        svg.line(L, y(pct / 100.0), W - R, y(pct / 100.0), pct ? "#ddd" : "#555");
        svg.text(L - 4, y(pct / 100.0) + 4, std::to_string(pct) + "%", "end", 11);
    }
    for (int bin = first; bin <= last; ++bin) {
        const double   x = L + slot * (bin - first);
        const WindBin& b = report.tally.wind(level - 1, animal, bin);
        // A bin without throws has no rate, so it gets no blue bar, but its green bar and labels
        // are still drawn.
        if (b.throws) {
            const double   rate = double(b.scored) / double(b.throws);
            const Interval ci = WilsonInterval(b.scored, b.throws);
            // Blue covers 10 to 50% of the slot and green 50 to 90%, which leaves a gap between
            // neighbouring bins.
            svg.rect(x + slot * 0.1, y(rate), slot * 0.4, y(0) - y(rate), "#1565c0");
            // The middle of the blue bar, where the interval's whisker stands; the two short lines
            // cap its ends.
            const double cx = x + slot * 0.3;
            svg.line(cx, y(ci.low), cx, y(ci.high), "#0d2f5e", 1.2);
            svg.line(cx - 3, y(ci.low), cx + 3, y(ci.low), "#0d2f5e", 1.2);
            svg.line(cx - 3, y(ci.high), cx + 3, y(ci.high), "#0d2f5e", 1.2);
        }
        const double share = BinScoringShare(map, bin);
        // A negative share means there is none to draw. A share of 0 passes the test and gives a
        // bar of no height.
        if (share >= 0) svg.rect(x + slot * 0.5, y(share), slot * 0.4, y(0) - y(share), "#81c784");
        // The upper label is the bin's lower edge, though it stands under the middle of the slot;
        // the smaller one is the number of throws, which tells how far to trust the blue bar.
        svg.text(x + slot * 0.5, H - B + 13, std::to_string(WIND_LOW + bin), "middle", 11);
        svg.text(x + slot * 0.5, H - B + 24, std::to_string(b.throws), "middle", 8, "fill=\"#666\"");
    }
    svg.text((L + W - R) / 2, H - 6, "wind strength, speed x factor (bins of 1.0; under each, the throws)",
             "middle", 12);
    // The legend sits in the top margin, which is 40 high to make room for its two rows above the
    // 100% line.
    svg.rect(L, 4, 11, 11, "#1565c0");
    svg.text(L + 16, 14, "players' hit rate, with its 95% interval", "start", 12);
    svg.rect(L, 21, 11, 11, "#81c784");
    svg.text(L + 16, 31, "share of all angles that score here (the room's map)", "start", 12);
    return svg.str();
}

// 0 clean, 1 graze, 2 struck, 3 missed; -1 refused (left blank).
int CellColour(const MapCell& cell) {
    // Comes before the judgement is looked at: a refused angle is no throw and must not fall into
    // the default case as a miss.
    if (!cell.m_bAccepted) return -1;
    // A throw that scores and then leaves counts by its score, so it shares the colour of the
    // plain mark. Marks not named here are drawn as missed.
    switch (MarkOf(cell.m_judgement)) {
    case MapMark::Clean:
    case MapMark::CleanThenLeft:
        return 0;
    case MapMark::Graze:
    case MapMark::GrazeThenLeft:
        return 1;
    case MapMark::Struck:
        return 2;
    default:
        return 3;
    }
}

// Draws the room's outcome map as coloured cells, angle across and wind strength upward, then the
// grid, then the sampled throws. SVG paints in document order, so the dots must come last to stay
// visible.
std::string AngleScatter(const Report& report, const OutcomeMap& map, int level, int animal) {
    // The winds the animal meets in play, and any other a throw of the sample had.
    double reach = PlayBand(animal);
    for (const SampledThrow& t : report.tally.sample(level - 1, animal))
        reach = std::max(reach, double(std::fabs(t.strength)));
    // The tallest row, in tenths of strength, capped to what the map holds. The 1e-6 absorbs float
    // error: 0.1f widened to double is slightly above 0.1, so ten times it would round up to 2
    // rather than 1.
    const int    topTenths = std::min(MAP_MAX_TENTHS, int(std::ceil(reach * 10.0 - 1e-6)));
    const double W = 480, L = 30, R = 6, T = 8, B = 40;
    const double cellW = (W - L - R) / MAP_COLUMNS, cellH = 1.2;
    // The height follows the number of rows, from -topTenths through 0 to +topTenths. For 60 that
    // is 121 rows of 1.2, or 145.2 plus 48 of margins.
    const double H = T + B + cellH * (2 * topTenths + 1);
    // The 0.5 puts a whole degree in the middle of its column, so the first degree lies half a
    // cell right of L.
    auto         x = [&](double degrees) { return L + (degrees - MAP_FIRST_DEGREE + 0.5) * cellW; };
    // Stronger positive wind is higher up. With topTenths at 60, strength 0 lies at 8 + 60.5 * 1.2
    // = 80.6, the middle of its row.
    auto         y = [&](double strength) { return T + (topTenths - strength * 10.0 + 0.5) * cellH; };
    Svg svg(W, H, std::string("angles thrown on the map of ") + RoomName(level) + ", " + AnimalName(animal));
    // The map as runs of one colour per row of strength, one path per colour: small on a phone.
    const char* const colours[] = {"#c8e6c9", "#e8f5d0", "#fcdcd8", "#eeeeee"};
    std::string       paths[4];
    for (int tenths = -topTenths; tenths <= topTenths; ++tenths) {
        // y gives the middle of the row, and half a cell less is its upper edge, where the
        // rectangles start.
        const std::string rowY = Svg::Num(y(MapStrength(tenths)) - cellH / 2);
        // Walks the row run by run and has no step of its own: the assignment at the end of the
        // body moves it on, past the whole run.
        for (int from = MAP_FIRST_DEGREE; from <= MAP_LAST_DEGREE;) {
            const int colour = CellColour(map.At(tenths, from));
            // Extends the run while the next degree has the same colour. The bound is tested
            // first, so the map is never asked for a degree past the last. A run from 40 to 60
            // becomes one rectangle 21 cells wide.
            int       to = from;
            while (to < MAP_LAST_DEGREE && CellColour(map.At(tenths, to + 1)) == colour)
                ++to;
            // A refused run is left unpainted. The test also keeps -1 from being used as an index
            // into paths.
            if (colour >= 0)
                paths[colour] += "M" + Svg::Num(L + (from - MAP_FIRST_DEGREE) * cellW) + " " + rowY + "h" +
                                 Svg::Num((to - from + 1) * cellW) + "v" + Svg::Num(cellH) + "h-" +
                                 Svg::Num((to - from + 1) * cellW) + "z";
            from = to + 1;
        }
    }
    for (int colour = 0; colour < 4; ++colour)
        if (!paths[colour].empty())
            svg.raw(std::string("<path shape-rendering=\"crispEdges\" fill=\"") + colours[colour] +
                    "\" d=\"" + paths[colour] + "\"/>");
    // The last label ends at its line instead of being centred on it, since the right margin of 6
    // units is too narrow for half the text.
    for (int degrees = 40; degrees <= 140; degrees += 20) {
        svg.line(x(degrees), T, x(degrees), H - B, "#0000001a");
        svg.text(x(degrees), H - B + 14, std::to_string(degrees) + "°", degrees == 140 ? "end" : "middle",
                 11);
    }
    // Above a strength of 6 the lines are 4 apart instead of 2, to keep the labels readable.
    // Either step meets 0 when counting from -12.
    for (int s = -12; s <= 12; s += topTenths > 60 ? 4 : 2) {
        // Skips lines outside the drawn rows: with topTenths at 35 only -2, 0 and 2 remain.
        if (std::abs(s) * 10 > topTenths) continue;
        svg.line(L, y(s), W - R, y(s), "#0000001a");
        svg.text(L - 4, y(s) + 4, std::to_string(s), "end", 11);
    }
    // The outline is set once on the group rather than on each dot, which keeps the page small;
    // the group must be closed after the loop.
    svg.raw("<g stroke=\"#222\" stroke-width=\"0.6\">");
    // Taking 0.5 off the angle cancels the half cell that x adds, so an exact angle is placed
    // within its column: 90.0 falls on the left edge of the column for 90 and 90.5 on its middle.
    for (const SampledThrow& t : report.tally.sample(level - 1, animal))
        svg.circle(x(t.angle - 0.5), y(t.strength), 3.0, OUTCOME_COLOURS[int(t.outcome)]);
    svg.raw("</g>");
    svg.text((L + W - R) / 2, H - 8, "swipe angle (90° is straight up) against wind strength", "middle", 11);
    return svg.str();
}

// Plots the balance over play time. It asks the tally for its last point, so it is meant for a
// report with at least one throw, which HtmlReport checks before it gets here.
std::string PointsPlot(const Report& report) {
    const Tally&             t = report.tally;
    std::vector<SeriesPoint> points = t.series();
    // The series need not end with the last throw, so that point is added when absent; the line
    // then ends at the final balance. Comparing throw numbers avoids adding it twice.
    if (points.empty() || points.back().throwNumber != t.lastPoint().throwNumber)
        points.push_back(t.lastPoint());
    // The axis takes in 0 even if the balance never comes near it. Starting high at 1 and end at
    // no less than 1 second keeps both scales from dividing by zero.
    double low = 0, high = 1, end = std::max(1.0, t.playSeconds());
    for (const SeriesPoint& p : points) {
        low = std::min(low, double(p.points));
        high = std::max(high, double(p.points));
    }
    high = std::max(high, low + 1);
    const double W = 480, H = 260, L = 50, R = 8, T = 10, B = 40;
    // Seconds run from the left margin to the right one, with end at W - R.
    auto         x = [&](double seconds) { return L + (W - L - R) * seconds / end; };
    // The highest balance is at the top: between 0 and 1000, a balance of 250 lies at 10 + 210 *
    // 0.75 = 167.5.
    auto         y = [&](double v) { return T + (H - T - B) * (high - v) / (high - low); };
    Svg          svg(W, H, "points after each throw against play time");
    // The base line stands at the lowest value, which is below 0 once the balance has been
    // negative.
    svg.line(L, y(low), W - R, y(low), "#555");
    svg.text(L - 4, y(high) + 4, Count(int64_t(high)), "end", 11);
    svg.text(L - 4, y(low) + 4, Count(int64_t(low)), "end", 11);
    // Starts at 1 because animal 0 is owned from the start and has no price to reach.
    for (int a = 1; a < ANIMAL_COUNT; ++a) {
        const double price = ANIMAL_PRICE[a];
        // A price outside the plotted range gets no line, so a dear animal does not flatten the
        // curve: with a highest balance of 300, a price of 500 is not shown.
        if (price < low || price > high) continue;
        svg.line(L, y(price), W - R, y(price), "#c62828", 0.8, "stroke-dasharray=\"4 3\"");
        svg.text(W - R - 2, y(price) - 3, std::string(AnimalName(a)) + " " + std::to_string(ANIMAL_PRICE[a]),
                 "end", 9, "fill=\"#c62828\"");
    }
    std::string line;
    for (const SeriesPoint& p : points)
        line += Svg::Num(x(p.seconds)) + "," + Svg::Num(y(p.points)) + " ";
    svg.polyline(line, "#1565c0");
    // Five labels at the quarters of the time axis. For 7200 seconds the middle one reads "1 h 00
    // min". The outer two are anchored inward so that they stay within the drawing.
    for (int m = 0; m <= 4; ++m)
        svg.text(x(end * m / 4), H - B + 14, Duration(end * m / 4),
                 m == 0   ? "start"
                 : m == 4 ? "end"
                          : "middle",
                 11);
    svg.text((L + W - R) / 2, H - 8, "play time (the frames of each run at 60 a second)", "middle", 12);
    return svg.str();
}

// [page] -------------------------------------------------------------------------------------

const char* const STYLE =
    "body{font:16px/1.45 system-ui,sans-serif;color:#222;margin:0 auto;max-width:60rem;padding:0 .8rem 3rem}"
    "h1{font-size:1.5rem;margin:1rem 0 .3rem}h2{font-size:1.2rem;margin-top:2rem;border-bottom:1px solid "
    "#ccc}"
    "h3{font-size:1rem;margin:1.2rem 0 .3rem}svg{width:100%;height:auto;display:block}"
    "td svg{width:8rem}.scroll{overflow-x:auto}table{border-collapse:collapse;font-size:.9rem}"
    "td,th{padding:.2rem .5rem;text-align:right;white-space:nowrap;border-bottom:1px solid #eee}"
    "td:first-child,th:first-child{text-align:left}.grid{display:grid;grid-template-columns:repeat(auto-fill,"
    "minmax(17rem,1fr));gap:.8rem}.small{max-width:30rem}figure{margin:.6rem "
    "0}figcaption{font-size:.85rem;color:#555}"
    ".key span{display:inline-block;width:.8rem;height:.8rem;margin:0 .25rem 0 .8rem;vertical-align:-.1rem}"
    ".note{color:#555;font-size:.9rem}nav a{margin-right:.8rem}";

// Each figure on a line of its own with an id ("angles-1-yellow_cat"), so a script can take one out.
std::string FigureStart(const char* kind, int level, int animal) {
    // The id uses the item name, not the display name, and the level counted from 1. Each section
    // passes its own kind, which keeps the ids apart on the page.
    return std::string("\n<figure id=\"") + kind + "-" + std::to_string(level) + "-" + AnimalItem(animal) +
           "\">";
}

// Built from the same arrays as the plots, so the legend follows a change of colour or word. The
// swatches are empty spans that get their size from the key rule in STYLE.
std::string Key() {
    std::string key = "<p class=\"key\">";
    for (int o = 0; o < 4; ++o)
        key +=
            std::string("<span style=\"background:") + OUTCOME_COLOURS[o] + "\"></span>" + OUTCOME_WORDS[o];
    return key + "</p>";
}

// One table per room with throws, a row per animal and the outcome shares beside a small bar, then
// a plot of the room's streaks over all its animals.
void RoomsSection(const Report& report, std::string& page) {
    const Tally& t = report.tally;
    page += "<h2 id=\"rooms\">Rooms and animals</h2><p class=\"note\">Hit rate: the share of throws that "
            "score, with its 95% Wilson score interval. A streak is a run of scoring throws of one room and "
            "animal within one run of the game.</p>" +
            Key();
    for (int level = 1; level <= 3; ++level) {
        const GroupTally& room = t.group(level - 1, ALL_ANIMALS);
        if (!room.throws) continue;
        page +=
            "<h3>Room " + std::to_string(level) + ": " + RoomName(level) +
            "</h3><div class=\"scroll\"><table><tr><th>animal</th><th>throws</th><th>hit rate</th><th>95% "
            "interval</th><th>clean</th><th>graze</th><th>struck</th><th>missed</th><th>outcomes</th>"
            "<th>longest streak</th><th>streak lengths (length: how many)</th></tr>";
        // The loop runs one past the last animal to reach the pooled group, so "every animal"
        // closes the table. This relies on ALL_ANIMALS being equal to ANIMAL_COUNT.
        for (int animal = 0; animal <= ANIMAL_COUNT; ++animal) {
            const GroupTally& g = t.group(level - 1, animal);
            // Leaves out animals not thrown in this room, and with them a division by zero in the
            // shares below.
            if (!g.throws) continue;
            page += std::string("<tr><td>") +
                    (animal == ALL_ANIMALS ? "<b>every animal</b>" : AnimalName(animal)) + "</td><td>" +
                    Count(g.throws) + "</td>" + RateCell(g.scored, g.throws);
            // Each share is rounded on its own, so the four need not add up to exactly 100.0%.
            for (int o = 0; o < 4; ++o)
                page += "<td>" + Pct(double(g.outcomes[size_t(o)]) / double(g.throws)) + "</td>";
            // Lists the lengths that occur, such as "1: 12 · 2: 5" for twelve single scores and
            // five pairs. It stays empty for a group that never scored in a row of any length, and
            // the cell then says "none".
            std::string lengths;
            for (int i = 0; i < STREAK_BUCKETS; ++i)
                if (g.lengths[size_t(i)])
                    lengths += (lengths.empty() ? "" : " · ") +
                               (i == STREAK_BUCKETS - 1 ? std::string("21+") : std::to_string(i + 1)) + ": " +
                               Count(g.lengths[size_t(i)]);
            page += "<td>" + OutcomeBar(g) + "</td><td>" + Count(g.longest) + "</td><td>" +
                    (lengths.empty() ? "none" : lengths) + "</td></tr>";
        }
        page += "</table></div>";
        // Without a streak the plot would be bare axes, so the figure is left out.
        if (room.streaks) {
            const std::string title = "Room " + std::to_string(level) +
                                      ", every animal: " + Count(room.streaks) + " streaks, longest " +
                                      Count(room.longest);
            page += "\n<figure class=\"small\" id=\"streaks-" + std::to_string(level) + "\">" +
                    StreakPlot(room, "streak lengths, " + title) + "<figcaption>" + HtmlText(title) +
                    "</figcaption></figure>";
        }
    }
}

// One figure per room and animal with throws. The tally takes the level from 0 and the maps, names
// and ids take it from 1, hence the level - 1 in the tally call alone.
void WindSection(const Report& report, RoomMaps& maps, std::string& page) {
    page +=
        "<h2 id=\"wind\">Wind: players against the room</h2><p class=\"note\">Per bin of wind strength (the "
        "fan's speed times the animal's wind factor, as the track is computed; negative winds blow toward "
        "-x), "
        "the players' hit rate beside "
        "the share of all angles from 40 to 140 degrees that score in that wind (the outcome map of the "
        "track tool, from the rooms' own decisions). Where the blue bar falls short of the green one, "
        "players aim worse than chance; above it, they read the wind.</p>";
    for (int level = 1; level <= 3; ++level)
        for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
            // Checked before the map is asked for, so pairs nobody threw cost no map.
            if (!report.tally.group(level - 1, animal).throws) continue;
            page += FigureStart("wind", level, animal) +
                    WindPlot(report, maps.map(level, animal), level, animal) + "<figcaption>Room " +
                    std::to_string(level) + ", " + RoomName(level) + ", " + AnimalName(animal) +
                    "</figcaption></figure>";
        }
}

// Works like the wind section but goes by the sample, and the caption says whether the dots are
// all the throws or a part of them.
void AnglesSection(const Report& report, RoomMaps& maps, std::string& page) {
    page += "<h2 id=\"angles\">Angles thrown on the room's map</h2><p class=\"note\">Each dot a throw (its "
            "colour "
            "the outcome) at its angle and wind, over the room's outcome map for the winds the animal meets: "
            "green where a throw scores (light green a graze), red where it strikes, grey where it misses. "
            "Large inputs show a random sample of " +
            std::to_string(SAMPLE_SIZE) + " throws per room and animal.</p>" + Key();
    for (int level = 1; level <= 3; ++level)
        for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
            // Counts the throws offered to the sample, which can be more than it keeps. When both
            // numbers agree the caption gives just the count; otherwise it reads like "a sample of
            // 2,000 of 50,000 throws".
            const int64_t seen = report.tally.seenForSample(level - 1, animal);
            if (!seen) continue;
            const size_t shown = report.tally.sample(level - 1, animal).size();
            page += FigureStart("angles", level, animal) +
                    AngleScatter(report, maps.map(level, animal), level, animal) + "<figcaption>Room " +
                    std::to_string(level) + ", " + RoomName(level) + ", " + AnimalName(animal) + ": " +
                    (size_t(seen) == shown
                         ? Count(seen) + " throws"
                         : "a sample of " + Count(int64_t(shown)) + " of " + Count(seen) + " throws") +
                    "</figcaption></figure>";
        }
}

// The plot, then a table of when each animal came within reach and when it was first thrown. The
// two can differ, as reaching a price is not yet buying.
void PointsSection(const Report& report, std::string& page) {
    const Tally& t = report.tally;
    page += "<h2 id=\"points\">Points and unlocks</h2>\n<figure id=\"balance\">" + PointsPlot(report) +
            "<figcaption>The balance after each throw, from " + Count(t.firstPoints()) + " to " +
            Count(t.lastPoints()) +
            " points; the dashed lines are the animals' prices.</figcaption></figure>" +
            "<div class=\"scroll\"><table><tr><th>animal</th><th>price</th><th>balance first reached it</th>"
            "<th>first thrown with</th></tr>";
    // A throwNumber of 0 marks a milestone that did not happen, so throws must be numbered from 1.
    auto when = [](const Milestone& m) {
        return m.throwNumber ? "after throw " + Count(m.throwNumber) + ", " + Duration(m.seconds)
                             : std::string("not in these throws");
    };
    // Animal 0 has no moment of being reached, but its first throw is looked up like that of the
    // others.
    for (int a = 0; a < ANIMAL_COUNT; ++a)
        page += std::string("<tr><td>") + AnimalName(a) + "</td><td>" + std::to_string(ANIMAL_PRICE[a]) +
                "</td><td>" + (a == 0 ? std::string("owned from the start") : when(t.reached(a))) +
                "</td><td>" + when(t.firstThrown(a)) + "</td></tr>";
    page +=
        "</table></div><p class=\"note\">Times are play time from the start of the first run. The balance "
        "also moves by purchases and by grants of the app between throws.</p>";
}

// Used both on the full page and on the one without throws, so it may not assume that any throw
// was read.
void InputSection(const Report& report, const RoomMaps& maps, std::string& page) {
    const Tally& t = report.tally;
    page +=
        "\n<h2 id=\"input\">Input</h2><div class=\"scroll\"><table><tr><th>file</th><th>throws</th><th>bad "
        "rows</th><th>note</th></tr>";
    for (const InputFile& f : report.files) {
        // The problem text is escaped here, at the start, because the note goes into the page as
        // it is; what is added below is the report's own text. The "; " appears only between two
        // parts.
        std::string note = HtmlText(f.problem);
        if (f.repeatedHeaders)
            note +=
                (note.empty() ? "" : "; ") + Count(f.repeatedHeaders) + " repeated header line(s) skipped";
        page += "<tr><td>" + HtmlText(f.path) + "</td><td>" + Count(f.rows) + "</td><td>" + Count(f.bad) +
                "</td><td>" + (note.empty() ? "ok" : note) + "</td></tr>";
    }
    page += "</table></div>";
    if (t.bad()) {
        page += "<h3>Rows that could not be read: " + Count(t.bad()) + "</h3><ul>";
        for (const BadRow& b : t.badRows())
            page += "<li>" + HtmlText(report.files[b.file].path) + ", line " + std::to_string(b.line) + ": " +
                    HtmlText(b.reason) + "</li>";
        // The tally counts all bad rows but may keep fewer of them. With 130 counted and 100 kept,
        // the list ends in "… and 30 more".
        if (t.bad() > int64_t(t.badRows().size()))
            page += "<li>… and " + Count(t.bad() - int64_t(t.badRows().size())) + " more</li>";
        page += "</ul>";
    }
    if (t.beyondMap())
        page +=
            "<p class=\"note\">" + Count(t.beyondMap()) +
            " throws had a wind stronger than 12, beyond the outcome maps: they count everywhere but in the "
            "wind bins.</p>";
    // The note comes as plain text and is escaped like the file names and reasons.
    if (!maps.note().empty()) page += "<p class=\"note\">" + HtmlText(maps.note()) + "</p>";
}

} // namespace

// Builds the page as one string, in the order a browser reads it. The helpers either return a
// piece or append to the page passed in, so the order of the calls is the order of the sections.
std::string HtmlReport(const Report& report, RoomMaps& maps) {
    const Tally& t = report.tally;
    std::string  page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\"><title>Throws report</title><style>";
    page += STYLE;
    page += "</style></head><body><h1>How the rooms are played</h1>";
    // Must stay ahead of the summary, which divides by the number of throws. This page still ends
    // with the input section, so the reader can see why nothing was read.
    if (!t.throws()) {
        page += "<p><b>No throws in the input.</b> " +
                std::string(report.files.empty() ? "No file was given."
                                                 : "The files below hold no throw that could be read.") +
                "</p>";
        InputSection(report, maps, page);
        return page + "</body></html>\n";
    }
    // The group over all rooms and animals, from which the opening paragraph takes its hit rate,
    // interval and longest streak.
    const GroupTally& all = t.group(ALL_LEVELS, ALL_ANIMALS);
    const Interval    ci = WilsonInterval(all.scored, all.throws);
    page += "<p>" + Count(t.throws()) + " throws in " + Count(t.runs()) + " run(s) of the game from " +
            Count(int64_t(report.files.size())) + " file(s), " + Duration(t.playSeconds()) + " of play. " +
            Pct(double(all.scored) / double(all.throws)) + " scored (95% interval " + Pct(ci.low) + " – " +
            Pct(ci.high) + "); the longest streak was " + Count(all.longest) + ".";
    // The link goes to the input section, where the rows are listed with their reasons.
    if (t.bad())
        page += " <b>" + Count(t.bad()) + " row(s) could not be read</b>: see <a href=\"#input\">Input</a>.";
    // The targets must match the ids that the section functions give their headings, and the links
    // follow the order of the calls below.
    page += "</p><nav><a href=\"#rooms\">rooms</a><a href=\"#wind\">wind</a><a href=\"#angles\">angles</a>"
            "<a href=\"#points\">points</a><a href=\"#input\">input</a></nav>";
    RoomsSection(report, page);
    WindSection(report, maps, page);
    AnglesSection(report, maps, page);
    PointsSection(report, page);
    InputSection(report, maps, page);
    return page + "</body></html>\n";
}
