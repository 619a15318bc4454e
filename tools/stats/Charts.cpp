// Index
//   [axes]     ticks that fit, their labels
//   [rooms]    the room comparison, the outcome bar
//   [runs]     learning curve, balance of runs
//   [groups]   streak lengths, wind against the map, angles on the map

#include "Charts.h"

#include <algorithm>
#include <cmath>

#include "Figures.h"
#include "Numbers.h"
#include "Stats.h"
#include "Svg.h"

// Draws the report's charts as SVG text from the tallies and the outcome map. A chart with a share
// axis first finds the largest share it has to show, rounds it up to an axis top, measures its
// labels to get the margins, and only then can map values to picture coordinates. Shapes are
// written in painting order, so whatever is added later lies over what came before. The helpers
// choose ticks, format their labels and keep names from colliding; they hold no state between
// calls.
const char* const OUTCOME_COLOURS[4] = {"#2e7d32", "#9ccc65", "#e53935", "#9e9e9e"};

const char* LabelColour(int label) {
    static const char* const COLOURS[] = {"#1565c0", "#e65100"};
    // A third label would take the first colour again.
    return COLOURS[label % 2];
}

namespace {

constexpr double TICK = 12;  // axis labels
constexpr double TITLE = 12; // axis titles
constexpr double NOTE = 11;  // counts and notes inside a plot

// [axes] -------------------------------------------------------------------------------------

// Round steps (1, 2, 5 times a power of ten) from `low` to `high`, at most `most` of them.
std::vector<double> NiceTicks(double low, double high, int most) {
    std::vector<double> ticks;
    // Both ends come back even for an empty range, so callers may use front() and back(). The
    // negated test also catches NaN, and the second one keeps most - 1 from being zero below.
    if (!(high > low) || most < 2) return {low, high};
    // `most` ticks leave most - 1 gaps. From 0 to 0.3 with 6 ticks the rough step is 0.06 and its
    // power of ten 0.01; 0.05 is too small, so the step becomes 0.1 and the ticks are 0, 0.1, 0.2
    // and 0.3.
    const double rough = (high - low) / double(most - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double       step = power * 10;
    // The tolerance keeps a step that is already round from being passed over because of a
    // rounding error in `rough`.
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (power * m >= rough * (1 - 1e-9)) {
            step = power * m;
            break;
        }
    // Starts at the lowest multiple of the step within the range, so the ends need not carry
    // ticks: -30 to 100 by 50 gives 0, 50 and 100. A value that should be zero is set to exactly
    // 0, because the charts compare ticks with zero to pick the darker base line.
    for (double v = std::ceil(low / step - 1e-9) * step; v <= high + step * 1e-9; v += step)
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

// The top of a share axis: the next tenth (or 5%, 2%) above `share`, at most 100%.
double ShareTop(double share) {
    // A share of 0 still gives 0.02, so callers can divide by the top when nothing scored. 0.62
    // gives 0.8, as the list has no 0.7.
    for (const double top : {0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8})
        if (share <= top) return top;
    return 1.0;
}

std::string PercentLabel(double share, double step) {
    char text[32];
    // Steps below one percent need a decimal, or neighbouring ticks could read the same: a top of
    // 2% has ticks half a percent apart. The small allowance keeps a step of 0.01, found by
    // subtraction, in whole percents.
    std::snprintf(text, sizeof text, step < 0.01 - 1e-12 ? "%.1f%%" : "%.0f%%", share * 100.0);
    return text;
}

// Ticks of play time in one unit each (s, min, h, d), as many as fit in `most`.
struct TimeTicks {
    // In seconds whatever the unit is; only TimeLabel divides by it.
    std::vector<double> at;
    double              unit;
    const char*         name;
};
TimeTicks TimeTicksFor(double end, int most) {
    static const double STEPS[] = {1,       2,       5,       10,       15,       30,      60,
                                   120,     300,     600,     900,      1800,     3600,    7200,
                                   10800,   21600,   43200,   86400,    172800,   432000,  864000,
                                   1728000, 4320000, 8640000, 17280000, 43200000, 86400000};
    double              step = STEPS[sizeof STEPS / sizeof STEPS[0] - 1];
    // The steps must stay in rising order, since the first that fits is taken. For 5000 seconds
    // and 6 ticks, 900 would make 5.6 gaps and is refused, 1800 makes 2.8, and the labels read 0,
    // 30 and 60 min.
    for (const double s : STEPS)
        if (end / s <= double(most - 1)) {
            step = s;
            break;
        }
    while (end / step > double(most - 1)) // beyond the table: whole powers of ten of days
        step *= 10;
    // The largest unit that the step fills. The table's steps from a minute up are whole multiples
    // of their unit, so the rounding in TimeLabel loses nothing.
    TimeTicks t{{}, 1, "s"};
    if (step >= 86400)
        t.unit = 86400, t.name = "d";
    else if (step >= 3600)
        t.unit = 3600, t.name = "h";
    else if (step >= 60)
        t.unit = 60, t.name = "min";
    for (double v = 0; v <= end + 1e-9; v += step)
        t.at.push_back(v);
    return t;
}

std::string TimeLabel(const TimeTicks& t, double seconds) {
    return Count(int64_t(std::llround(seconds / t.unit))) + " " + t.name;
}

// Labels placed along one axis at wanted positions, moved apart to keep `gap` between them and
// kept within [low, high]; a label that still cannot fit is dropped (empty text).
struct Placed {
    double      want, at;
    std::string text;
};
// Works in two sweeps over the sorted labels: the first pushes each one on from its predecessor,
// the second pulls them back from `high`. Wants of 40, 45 and 50 with a gap of 10 and a `high` of
// 55 become 40, 50, 60 and then 35, 45, 55. The caller's vector is left sorted by `want`.
void Spread1D(std::vector<Placed>& labels, double gap, double low, double high) {
    std::sort(labels.begin(), labels.end(), [](const Placed& a, const Placed& b) { return a.want < b.want; });
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i].at = std::max(labels[i].want, low);
        if (i && labels[i].at < labels[i - 1].at + gap) labels[i].at = labels[i - 1].at + gap;
    }
    for (size_t i = labels.size(); i-- > 0;) {
        if (labels[i].at > high) labels[i].at = high;
        if (i + 1 < labels.size() && labels[i].at > labels[i + 1].at - gap)
            labels[i].at = labels[i + 1].at - gap;
    }
    // With too many labels the second sweep pushes the first ones below `low`, and those are
    // dropped: three labels with a gap of 10 between 0 and 15 end at -5, 5 and 15, so the first
    // loses its text. The tolerance spares labels that miss only by rounding.
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i].at < low - 1e-6 || (i && labels[i].at < labels[i - 1].at + gap - 1e-6))
            labels[i].text.clear();
}

// A share axis on the left: grid lines and percent labels that fit the plot's height.
// The ticks of a share axis from 0 to `top` that fit a plot from T down to `bottom`.
std::vector<double> ShareTicks(double top, double T, double bottom) {
    // Allows 2.2 text heights for each gap; the added one is there because n gaps have n + 1
    // ticks.
    const int most = std::max(2, int((bottom - T) / (TICK * 2.2)) + 1);
    return NiceTicks(0, top, std::min(most, 6));
}

// A lone tick has no step to measure, so `top` stands in and PercentLabel still has a number to
// choose its decimals by.
double TickStep(const std::vector<double>& ticks, double top) {
    return ticks.size() > 1 ? ticks[1] - ticks[0] : top;
}

// L and R are margins, not coordinates: the plot runs from L to CHART_WIDTH - R. L should come
// from ShareMargin with the same `top`, T and `bottom`, or the labels may not fit.
void ShareAxis(Svg& svg, double top, double L, double R, double T, double bottom) {
    // SVG's y grows downwards, so a share of 0 lies at `bottom` and `top` lies at T.
    auto                      y = [&](double share) { return bottom - (bottom - T) * share / top; };
    const std::vector<double> ticks = ShareTicks(top, T, bottom);
    const double              step = TickStep(ticks, top);
    for (const double share : ticks) {
        svg.line(L, y(share), CHART_WIDTH - R, y(share), share > 0 ? "#e4e4e4" : "#555");
        svg.text(L - 4, y(share) + TICK * 0.35, PercentLabel(share, step), "end", TICK);
    }
}

// An axis title under the plot, centred on it as far as the picture's edges allow.
void AxisTitle(Svg& svg, double L, double R, double y, const std::string& title) {
    // std::clamp needs its lower bound no greater than its upper one, so a title has to be
    // narrower than the picture.
    const double half = TextWidth(title, TITLE) / 2 + 2;
    const double centre = std::clamp((L + CHART_WIDTH - R) / 2, half, CHART_WIDTH - half);
    svg.text(centre, y, title, "middle", TITLE);
}

// The room the labels of that axis take on its left, with the decimals its step gives them.
double ShareMargin(double top, double T, double bottom) {
    // Asks for the same ticks as ShareAxis, so that the labels measured are the labels drawn.
    const std::vector<double> ticks = ShareTicks(top, T, bottom);
    double                    widest = 0;
    for (const double share : ticks)
        widest = std::max(widest, TextWidth(PercentLabel(share, TickStep(ticks, top)), TICK));
    // ShareAxis ends its labels 4 short of the axis, which leaves another 4 at the picture's edge.
    return widest + 8;
}

// [rooms] ------------------------------------------------------------------------------------

} // namespace

std::string OutcomeBar(const GroupTally& g) {
    Svg    svg(160, 14, "outcome shares: clean, graze, struck, missed");
    double x = 0;
    for (int o = 0; o < 4; ++o) {
        // A group without throws gets four zero widths and so an empty bar, instead of a division
        // by zero.
        const double w = g.throws ? 160.0 * double(g.outcomes[size_t(o)]) / double(g.throws) : 0.0;
        if (w > 0) svg.rect(x, 0, w, 14, OUTCOME_COLOURS[o]);
        x += w;
    }
    return svg.str();
}

std::string RoomBars(const Report& report) {
    const size_t labels = report.labels.size();
    const bool   named = report.compares();
    double       high = 0, nameWidth = 0, valueWidth = 0;
    struct Bar {
        int         level, label;
        double      rate;
        Interval    ci;
        std::string value;
    };
    std::vector<Bar> bars;
    // Rooms outside, labels inside: the bars of one room end up next to each other, which the
    // heading count and the drawing loop both rely on.
    for (int level : Rooms())
        for (size_t l = 0; l < labels; ++l) {
            // Tallies count rooms from 0, Rooms() from 1.
            const GroupTally& g = report.labels[l].tally.group(level - 1, ALL_ANIMALS);
            // Besides avoiding a division by zero, this leaves a room nobody threw in without bars
            // and therefore without a heading.
            if (!g.throws) continue;
            Bar b{level, int(l), double(g.scored) / double(g.throws), WilsonInterval(g.scored, g.throws), ""};
            b.value = Pct(b.rate) + " (" + Pct(b.ci.low) + " – " + Pct(b.ci.high) + ")";
            // Taken from the upper end of the interval rather than the rate, so that the whiskers
            // stay inside the plot.
            high = std::max(high, b.ci.high);
            valueWidth = std::max(valueWidth, TextWidth(b.value, TICK));
            if (named) nameWidth = std::max(nameWidth, TextWidth(report.labels[l].name, TICK));
            bars.push_back(b);
        }
    const double top = ShareTop(high);
    // The "0%" label is centred on the axis, so half of it needs room on the left even when no
    // names stand there. The right margin is a column for the values written out.
    const double L = std::max(named ? nameWidth + 12 : 8, TextWidth("0%", TICK) / 2 + 2), R = valueWidth + 10;
    const double T = 4, row = 20, head = 17;
    int          rooms = 0;
    for (size_t i = 0; i < bars.size(); ++i)
        rooms += i == 0 || bars[i].level != bars[i - 1].level ? 1 : 0;
    // Bars for levels 1, 1 and 3 make two headings and three rows: 4 + 2 * 17 + 3 * 20 = 98.
    const double plotBottom = T + rooms * head + double(bars.size()) * row;
    const double H = plotBottom + 34;
    auto         x = [&](double share) { return L + (CHART_WIDTH - L - R) * share / top; };
    Svg          svg(CHART_WIDTH, H, "hit rate of each room with its 95% interval");
    // Grid and axis below.
    const int most = std::max(2, int((CHART_WIDTH - L - R) / (TextWidth("100%", TICK) + 14)) + 1);
    const std::vector<double> ticks = NiceTicks(0, top, std::min(most, 6));
    const double              step = TickStep(ticks, top);
    for (const double share : ticks) {
        svg.line(x(share), T, x(share), plotBottom, share > 0 ? "#e4e4e4" : "#555");
        svg.text(x(share), plotBottom + 14, PercentLabel(share, step), "middle", TICK);
    }
    AxisTitle(svg, L, R, H - 4, "hit rate: the share of throws that score");
    double y = T;
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // Must stay the same test as in the heading count above; otherwise the rows would no
        // longer end at `plotBottom`, where the axis labels begin.
        if (i == 0 || b.level != bars[i - 1].level) {
            svg.text(2, y + 12, "Room " + std::to_string(b.level) + ", " + RoomName(b.level), "start", TICK,
                     "font-weight=\"bold\"");
            y += head;
        }
        const char* colour = LabelColour(b.label);
        svg.rect(L, y + 3, x(b.rate) - L, row - 8, colour, "fill-opacity=\"0.8\"");
        // The bar covers y + 3 to y + 15 of its 20 high row, so the interval runs through its
        // middle at y + 9, with end caps from y + 4 to y + 14.
        svg.line(x(b.ci.low), y + row / 2 - 1, x(b.ci.high), y + row / 2 - 1, "#222", 1.4);
        svg.line(x(b.ci.low), y + 4, x(b.ci.low), y + row - 6, "#222", 1.4);
        svg.line(x(b.ci.high), y + 4, x(b.ci.high), y + row - 6, "#222", 1.4);
        if (named) svg.text(L - 6, y + row / 2 + 3, report.labels[size_t(b.label)].name, "end", TICK, "");
        svg.text(CHART_WIDTH - 2, y + row / 2 + 3, b.value, "end", TICK);
        y += row;
    }
    return svg.str();
}

// [runs] -------------------------------------------------------------------------------------

std::string LearningChart(const Report& report, int level) {
    // `level` counts from 0 here or is ALL_LEVELS, while WindChart and AngleScatter take the
    // room's number and subtract one themselves.
    const double L0 = 0, T = 8, B = 40, H = 220;
    double       high = 0;
    for (const LabelPart& part : report.labels)
        for (int b = 0; b < LEARN_BUCKETS; ++b) {
            const Hits& h = part.tally.learning(level, b);
            // Buckets with few throws have wide intervals that would stretch the axis and flatten
            // the curve, so they have no say in its height.
            if (h.throws >= SMALL_BIN) high = std::max(high, WilsonInterval(h.scored, h.throws).high);
        }
    const double top = ShareTop(high);
    const double bottom = H - B, L = std::max(L0, ShareMargin(top, T, bottom)), R = 8;
    const double slot = (CHART_WIDTH - L - R) / LEARN_BUCKETS;
    // Each bucket's point sits in the middle of its slot.
    auto         x = [&](int bucket) { return L + slot * (bucket + 0.5); };
    // Faint points of few throws above the axis are drawn at its top.
    auto y = [&](double share) { return bottom - (bottom - T) * std::min(share, top) / top; };
    Svg  svg(CHART_WIDTH, H,
             std::string("hit rate by throw number within a visit, ") +
                 (level == ALL_LEVELS ? "every room" : "room " + std::to_string(level + 1)));
    ShareAxis(svg, top, L, R, T, bottom);
    for (int b = 0; b < LEARN_BUCKETS; ++b)
        if (b == 0 || (b + 1) % 5 == 0) svg.text(x(b), bottom + 14, LearnBucketName(b), "middle", TICK);
    AxisTitle(svg, L, R, H - 6, "throw number within a visit to the room");
    for (size_t l = 0; l < report.labels.size(); ++l) {
        const Tally&                           t = report.labels[l].tally;
        const char*                            colour = LabelColour(int(l));
        std::string                            band, upper, lower, line;
        std::vector<std::pair<double, double>> low;
        for (int b = 0; b < LEARN_BUCKETS; ++b) {
            const Hits& h = t.learning(level, b);
            // A sparse bucket adds no point to the line or the band, so both run straight from the
            // last well filled bucket to the next.
            if (h.throws < SMALL_BIN) continue;
            const Interval ci = WilsonInterval(h.scored, h.throws);
            upper += Svg::Num(x(b)) + "," + Svg::Num(y(ci.high)) + " ";
            low.emplace_back(x(b), y(ci.low));
            line += Svg::Num(x(b)) + "," + Svg::Num(y(double(h.scored) / double(h.throws))) + " ";
        }
        // The lower edge is walked from right to left after the upper one went from left to right,
        // so that the polygon's outline goes once round the band instead of crossing itself.
        for (auto it = low.rbegin(); it != low.rend(); ++it)
            lower += Svg::Num(it->first) + "," + Svg::Num(it->second) + " ";
        if (!upper.empty()) svg.polygon(upper + lower, colour, "fill-opacity=\"0.15\"");
        if (!line.empty()) svg.polyline(line, colour, 1.8);
        // A second pass, so that the dots lie over this label's band and line. It also takes in
        // the sparse buckets skipped above, as faint rings.
        for (int b = 0; b < LEARN_BUCKETS; ++b) {
            const Hits& h = t.learning(level, b);
            if (!h.throws) continue;
            const double rate = double(h.scored) / double(h.throws);
            if (h.throws >= SMALL_BIN) {
                svg.circle(x(b), y(rate), 2.4, colour);
            } else {
                svg.circle(x(b), y(rate), 2.6, "none",
                           (std::string("stroke=\"") + colour + "\" stroke-opacity=\"0.45\"").c_str());
            }
        }
    }
    return svg.str();
}

std::string BalanceChart(const Report& report) {
    const std::vector<RunLine>& lines = report.all.runLines();
    // Starting from 0 to 1 and one second keeps both ranges above zero, so the mappings below
    // never divide by zero, even without any runs.
    double                      low = 0, high = 1, end = 1;
    for (const RunLine& r : lines)
        for (const auto& [seconds, points] : r.points) {
            low = std::min(low, double(points));
            high = std::max(high, double(points));
            end = std::max(end, double(seconds));
        }
    const double              H = 260, T = 10, B = 40, R = 8, bottom = H - B;
    const int                 mostY = std::max(2, int((bottom - T) / (TICK * 2.2)) + 1);
    const std::vector<double> yTicks = NiceTicks(low, high, std::min(mostY, 7));
    low = std::min(low, yTicks.front());
    high = std::max(high, yTicks.back());
    double labelWidth = 0;
    // Measured with the same formatting as the labels drawn below, so the margin fits them.
    for (const double v : yTicks)
        labelWidth = std::max(labelWidth, TextWidth(Count(int64_t(std::llround(v))), TICK));
    const double L = labelWidth + 10;
    auto         x = [&](double seconds) { return L + (CHART_WIDTH - L - R) * seconds / end; };
    auto         y = [&](double v) { return bottom - (bottom - T) * (v - low) / (high - low); };
    Svg svg(CHART_WIDTH, H, "the balance of points after each throw against play time, a line a run");
    for (const double v : yTicks) {
        svg.line(L, y(v), CHART_WIDTH - R, y(v), v == 0 ? "#555" : "#e4e4e4");
        svg.text(L - 4, y(v) + TICK * 0.35, Count(int64_t(std::llround(v))), "end", TICK);
    }
    // Time ticks as many as their labels allow.
    const double    widest = TextWidth("000 min", TICK) + 12;
    // At least two ticks, because TimeTicksFor needs one gap to fit the time into. The sample
    // label with its 12 of spacing stands for the width each tick takes up.
    const TimeTicks t = TimeTicksFor(end, std::max(2, int((CHART_WIDTH - L - R) / widest) + 1));
    for (const double s : t.at) {
        const double at = x(s);
        // A label centred this close to the right edge of the plot would run past it, so it ends
        // at its tick instead; the one at 0 starts at its tick for the same reason on the left.
        const bool   last = at > CHART_WIDTH - R - widest / 2;
        svg.text(at, bottom + 14, TimeLabel(t, s), s == 0 ? "start" : last ? "end" : "middle", TICK);
    }
    AxisTitle(svg, L, R, H - 6, "play time of the run (its frames at 60 a second)");
    // Prices: dashed lines, their names moved apart where they would meet.
    std::vector<Placed> prices;
    for (int a : BoughtAnimals()) {
        const double price = AnimalPrice(a);
        // A price beyond the balances reached is left out rather than allowed to stretch the axis.
        if (price < low || price > high) continue;
        svg.line(L, y(price), CHART_WIDTH - R, y(price), "#c62828", 0.8, "stroke-dasharray=\"4 3\"");
        prices.push_back(
            {y(price) - 3, 0, std::string(AnimalName(a)) + " " + std::to_string(AnimalPrice(a))});
    }
    // With many runs the lines are made fainter, so that places where they overlap still show.
    const double opacity = lines.size() > 8 ? 0.45 : 0.8;
    for (const RunLine& r : lines) {
        std::string points;
        for (const auto& [seconds, balance] : r.points)
            points += Svg::Num(x(seconds)) + "," + Svg::Num(y(balance)) + " ";
        svg.raw("<polyline fill=\"none\" stroke=\"#1565c0\" stroke-opacity=\"" + Svg::Num(opacity) +
                "\" stroke-width=\"1.3\" points=\"" + points + "\"/>");
    }
    // The prices' names over the lines, on a halo of the page's white.
    Spread1D(prices, NOTE + 1, T + NOTE, bottom - 2);
    // A price whose name was dropped for lack of space keeps its dashed line. The paint order puts
    // the white stroke beneath the red fill, so the halo does not eat into the letters.
    for (const Placed& p : prices)
        if (!p.text.empty())
            svg.text(CHART_WIDTH - R - 2, p.at, p.text, "end", NOTE,
                     "fill=\"#c62828\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\"");
    return svg.str();
}

// [groups] -----------------------------------------------------------------------------------

std::string StreakChart(const GroupTally& g, const std::string& title) {
    const double H = 150, T = 10, B = 36, R = 6;
    // Starting at 1 lets a group without streaks divide safely and come out as an empty plot.
    int64_t      top = 1;
    for (const int64_t n : g.lengths)
        top = std::max(top, n);
    const double L = TextWidth(Count(top), TICK) + 8, bottom = H - B;
    const double slot = (CHART_WIDTH - L - R) / STREAK_BUCKETS;
    Svg          svg(CHART_WIDTH, H, title);
    svg.line(L, bottom, CHART_WIDTH - R, bottom, "#555");
    svg.text(L - 4, T + TICK * 0.7, Count(top), "end", TICK);
    svg.text(L - 4, bottom, "0", "end", TICK);
    // The last bucket's name is taken as the measure: if it does not fit its slot with 4 to spare,
    // only every other bucket is named, and the last one as well.
    const int every = slot < TextWidth(StreakBucketName(STREAK_BUCKETS - 1), TICK) + 4 ? 2 : 1;
    for (int i = 0; i < STREAK_BUCKETS; ++i) {
        // Linear in the count, so the fullest bucket reaches the top of the plot, where its count
        // is written.
        const double h = (bottom - T) * double(g.lengths[size_t(i)]) / double(top);
        if (h > 0) svg.rect(L + slot * i + 1, bottom - h, slot - 2, h, "#1565c0");
        if (i % every == 0 || i == STREAK_BUCKETS - 1)
            svg.text(L + slot * (i + 0.5), bottom + 14, StreakBucketName(i), "middle",
                     i == STREAK_BUCKETS - 1 ? NOTE : TICK);
    }
    AxisTitle(svg, L, R, H - 5, "streak length (scoring throws in a row)");
    return svg.str();
}

namespace {

// The wind bins an animal meets in play, and any other bin that holds throws.
std::pair<int, int> ShownBins(const Tally& tally, int level, int animal) {
    const double band = PlayBand(animal);
    // Begins with the bins from -band to +band; the loop can only widen that range, so a bin in
    // play is shown even without throws. Both ends of the pair returned are included.
    int          first = Tally::WindBinOf(float(-band)), last = Tally::WindBinOf(float(band));
    for (int bin = 0; bin < WIND_BINS; ++bin) {
        if (tally.wind(level - 1, animal, bin).throws == 0) continue;
        first = std::min(first, bin);
        last = std::max(last, bin);
    }
    return {first, last};
}

} // namespace

std::string WindChart(const Tally& tally, const OutcomeMap& map, int level, int animal) {
    const auto [first, last] = ShownBins(tally, level, animal);
    double high = 0;
    for (int bin = first; bin <= last; ++bin) {
        const Hits& b = tally.wind(level - 1, animal, bin);
        if (b.throws >= SMALL_BIN) high = std::max(high, WilsonInterval(b.scored, b.throws).high);
        // BinScoringShare can be negative, as the test before drawing the map's bar shows; such a
        // value changes nothing here because `high` starts at 0.
        high = std::max(high, BinScoringShare(map, bin));
    }
    const double top = ShareTop(high);
    const double H = 250, T = 10, B = 40, R = 6, bottom = H - B, L = ShareMargin(top, T, bottom);
    const double slot = (CHART_WIDTH - L - R) / double(last - first + 1);
    // Capped at `top`, because the bars of bins with few throws did not count towards the axis and
    // may be taller.
    auto         y = [&](double share) { return bottom - (bottom - T) * std::min(share, top) / top; };
    Svg          svg(CHART_WIDTH, H,
                     std::string("hit rate against wind strength, ") + RoomName(level) + ", " + AnimalName(animal));
    ShareAxis(svg, top, L, R, T, bottom);
    // How many slots one label needs, rounded up: a label that takes 20 over slots of 12 gives 2,
    // so every second bin is named.
    const int every = int(std::ceil((TextWidth(std::to_string(WIND_LOW), TICK) + 5) / slot));
    for (int bin = first; bin <= last; ++bin) {
        const double x = L + slot * (bin - first);
        const Hits&  b = tally.wind(level - 1, animal, bin);
        const bool   small = b.throws < SMALL_BIN;
        // The group holds only the measured bar and its whiskers: its title becomes their tooltip,
        // and its fading for few throws does not touch the map's bar, which is drawn after the
        // group closes.
        svg.raw("<g" + std::string(small ? " opacity=\"0.35\"" : "") + "><title>wind " +
                std::to_string(WIND_LOW + bin) + " to " + std::to_string(WIND_LOW + bin + 1) + ": " +
                Count(b.throws) + " throws, " + Count(b.scored) + " scored</title>");
        if (b.throws) {
            const double   rate = double(b.scored) / double(b.throws);
            const Interval ci = WilsonInterval(b.scored, b.throws);
            // The measured bar takes 0.1 to 0.5 of the slot and the map's bar 0.5 to 0.9, so the
            // pair touches while a fifth of a slot separates it from the next. The whiskers stand
            // at 0.3, the middle of the measured bar.
            svg.rect(x + slot * 0.1, y(rate), slot * 0.4, y(0) - y(rate), "#1565c0");
            if (!small) {
                const double cx = x + slot * 0.3, cap = std::min(3.0, slot * 0.15);
                svg.line(cx, y(ci.low), cx, y(ci.high), "#0d2f5e", 1.2);
                svg.line(cx - cap, y(ci.low), cx + cap, y(ci.low), "#0d2f5e", 1.2);
                svg.line(cx - cap, y(ci.high), cx + cap, y(ci.high), "#0d2f5e", 1.2);
            }
        }
        svg.raw("</g>");
        const double share = BinScoringShare(map, bin);
        if (share >= 0) svg.rect(x + slot * 0.5, y(share), slot * 0.4, y(0) - y(share), "#81c784");
        // Few throws get their count in place of whiskers, if it fits the slot; the lower limit on
        // y keeps the text from rising out of the plot.
        if (small && b.throws && slot >= TextWidth(Count(b.throws), NOTE))
            svg.text(x + slot * 0.3, std::max(y(double(b.scored) / double(b.throws)) - 3, T + NOTE),
                     Count(b.throws), "middle", NOTE, "fill=\"#666\"");
        // Counted from the first bin shown, so the leftmost one is always named.
        if ((bin - first) % every == 0)
            svg.text(x + slot * 0.5, bottom + 14, std::to_string(WIND_LOW + bin), "middle", TICK);
    }
    AxisTitle(svg, L, R, H - 6, "wind strength, speed x factor (bins of 1)");
    return svg.str();
}

namespace {

// 0 clean, 1 graze, 2 struck, 3 missed; -1 refused (left blank).
int CellColour(const MapCell& cell) {
    // The cast makes the order of ThrowOutcome's values an index into the map's colours, as it is
    // into OUTCOME_COLOURS for the dots; reordering that enum would recolour the charts without
    // any error.
    return cell.m_bAccepted ? int(cell.m_judgement.outcome) : -1; // a pass that left later is still its pass
}

} // namespace

std::string AngleScatter(const Tally& tally, const OutcomeMap& map, int level, int animal) {
    std::vector<SampledThrow> sample = tally.sample(level - 1, animal);
    // Dots overlap, so the drawing order shows; sorting by key makes it independent of the order
    // the tally hands them over in.
    std::sort(sample.begin(), sample.end(),
              [](const SampledThrow& a, const SampledThrow& b) { return a.key < b.key; });
    // The winds the animal meets in play, and any other a throw of the sample had.
    double reach = PlayBand(animal);
    for (const SampledThrow& t : sample)
        reach = std::max(reach, double(std::fabs(t.strength)));
    // Rounds up to whole tenths, less a hair for float error: a strength of 3.2f is about
    // 3.20000005, which would otherwise make 33 rows instead of 32. The limit keeps the rows
    // within the map.
    const int    topTenths = std::min(MAP_MAX_TENTHS, int(std::ceil(reach * 10.0 - 1e-6)));
    const double L = TextWidth(std::to_string(-MAP_MAX_STRENGTH), TICK) + 8, R = 6, T = 8, B = 40;
    const double cellW = (CHART_WIDTH - L - R) / MAP_COLUMNS, cellH = 1.2;
    // One row for each tenth on both sides and one for zero: 32 tenths make 65 rows, 78 high.
    const double H = T + B + cellH * (2 * topTenths + 1);
    auto         x = [&](double degrees) { return L + (degrees - MAP_FIRST_DEGREE + 0.5) * cellW; };
    // Gives the middle of a row, with the strongest positive wind at the top.
    auto         y = [&](double strength) { return T + (topTenths - strength * 10.0 + 0.5) * cellH; };
    Svg          svg(CHART_WIDTH, H,
                     std::string("angles thrown on the map of ") + RoomName(level) + ", " + AnimalName(animal));
    // The map as runs of one colour per row of strength, one path per colour: small on a phone.
    const char* const colours[] = {"#c8e6c9", "#e8f5d0", "#fcdcd8", "#eeeeee"};
    std::string       paths[4];
    for (int tenths = -topTenths; tenths <= topTenths; ++tenths) {
        // y gives the middle of the row, so half a cell is taken off to reach the top edge the
        // rectangles start from.
        const std::string rowY = Svg::Num(y(MapStrength(tenths)) - cellH / 2);
        for (int from = MAP_FIRST_DEGREE; from <= MAP_LAST_DEGREE;) {
            const int colour = CellColour(map.At(tenths, from));
            int       to = from;
            // The bound is tested before the next cell is read, so the run never looks past the
            // map's last column. Five equal cells in a row become one rectangle five cells wide.
            while (to < MAP_LAST_DEGREE && CellColour(map.At(tenths, to + 1)) == colour)
                ++to;
            // Refused cells write nothing, which leaves the page showing through.
            if (colour >= 0)
                paths[colour] += "M" + Svg::Num(L + (from - MAP_FIRST_DEGREE) * cellW) + " " + rowY + "h" +
                                 Svg::Num((to - from + 1) * cellW) + "v" + Svg::Num(cellH) + "h-" +
                                 Svg::Num((to - from + 1) * cellW) + "z";
            // The loop moves on only here; `to` is never below `from`, so each round advances by
            // at least one column.
            from = to + 1;
        }
    }
    for (int colour = 0; colour < 4; ++colour)
        if (!paths[colour].empty())
            svg.raw(std::string("<path shape-rendering=\"crispEdges\" fill=\"") + colours[colour] +
                    "\" d=\"" + paths[colour] + "\"/>");
    for (int degrees = 40; degrees <= 140; degrees += 20) {
        svg.line(x(degrees), T, x(degrees), H - B, "#0000001a");
        svg.text(x(degrees), H - B + 14, std::to_string(degrees) + "°",
                 degrees == 140  ? "end"
                 : degrees == 40 ? "start"
                                 : "middle",
                 TICK);
    }
    const int step = topTenths * cellH * 2 / 10 < TICK * 4 ? 4 : 2; // rows of 2 units where they fit
    // Integer division rounds towards zero, so the lines fall on multiples of the step and zero is
    // among them: a maximum of 10 with a step of 4 would start at -8.
    for (int s = -MAP_MAX_STRENGTH / step * step; s <= MAP_MAX_STRENGTH; s += step) {
        // The loop covers the map's whole range, but the picture may show fewer rows.
        if (std::abs(s) * 10 > topTenths) continue;
        svg.line(L, y(s), CHART_WIDTH - R, y(s), "#0000001a");
        svg.text(L - 4, y(s) + TICK * 0.35, std::to_string(s), "end", TICK);
    }
    // Set once on the group and inherited by every circle; the dark outline sets the dots off from
    // cells of a similar colour.
    svg.raw("<g stroke=\"#222\" stroke-width=\"0.6\">");
    for (const SampledThrow& t : sample)
        svg.circle(x(t.angle - 0.5), y(t.strength), 2.6, OUTCOME_COLOURS[int(t.outcome)]);
    svg.raw("</g>");
    AxisTitle(svg, L, R, H - 8, "swipe angle (90° is straight up) against wind strength");
    return svg.str();
}
