/*
 * Computes intervals, differences and p-values from plain counts and lists of values, keeping no
 * state between calls. ShareDifference builds on two WilsonInterval results; MedianDifference
 * takes its medians from SpreadOf and does its own ranking for the test. Both get their p-value
 * through TwoSided, and both leave the result at its defaults, with `known` false, when a group is
 * empty.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Z95 = 1.959963984540054; // the normal quantile of 97.5%

// Two-sided p-value of a standard normal statistic.
double TwoSided(double z) {
    // erfc keeps tiny p-values that 1 - erf would round away. z = 0 gives 1, z = 1.96 about 0.05.
    return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

// `sorted` must be ascending and not empty, or size() - 1 wraps. For 10, 20, 30, 40 and q = 0.25,
// `at` is 0.75 and the result 17.5.
double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(at));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

} // namespace

// Expects k within 0..n. For 0 of 10 it gives 0 to about 0.28.
Interval WilsonInterval(int64_t k, int64_t n) {
    if (n <= 0) return {0.0, 1.0};
    const double nd = double(n), p = double(k) / nd, z2 = Z95 * Z95;
    const double centre = p + z2 / (2.0 * nd);
    const double spread = Z95 * std::sqrt(p * (1.0 - p) / nd + z2 / (4.0 * nd * nd));
    const double scale = 1.0 + z2 / nd;
    // None or all: the bound at 0 or 1 is exact, not what rounding leaves of it.
    return {k == 0 ? 0.0 : std::fmax(0.0, (centre - spread) / scale),
            k == n ? 1.0 : std::fmin(1.0, (centre + spread) / scale)};
}

Difference ShareDifference(int64_t k1, int64_t n1, int64_t k2, int64_t n2) {
    Difference d;
    if (n1 <= 0 || n2 <= 0) return d;
    d.known = true;
    const double   p1 = double(k1) / double(n1), p2 = double(k2) / double(n2);
    const Interval w1 = WilsonInterval(k1, n1), w2 = WilsonInterval(k2, n2);
    d.value = p2 - p1;
    // The difference is lowest when the second share is low and the first high, so those two arms
    // are combined here, and the opposite two for the upper bound.
    d.low = d.value - std::sqrt((p2 - w2.low) * (p2 - w2.low) + (w1.high - p1) * (w1.high - p1));
    d.high = d.value + std::sqrt((w2.high - p2) * (w2.high - p2) + (p1 - w1.low) * (p1 - w1.low));
    const double pooled = double(k1 + k2) / double(n1 + n2);
    const double se = std::sqrt(pooled * (1.0 - pooled) * (1.0 / double(n1) + 1.0 / double(n2)));
    // The error is 0 when all trials or none succeeded; the shares are then equal, and p is 1. For
    // 50 of 100 against 60 of 100, z is about 1.42 and p about 0.16.
    d.p = se > 0 ? TwoSided(d.value / se) : 1.0;
    return d;
}

Difference MedianDifference(const std::vector<double>& a, const std::vector<double>& b) {
    Difference d;
    if (a.empty() || b.empty()) return d;
    d.known = true;
    d.value = SpreadOf(b).median - SpreadOf(a).median;
    // Ranks of the pooled values, ties given their mean rank.
    std::vector<std::pair<double, int>> all;
    all.reserve(a.size() + b.size());
    for (const double v : a)
        all.emplace_back(v, 0);
    for (const double v : b)
        all.emplace_back(v, 1);
    std::sort(all.begin(), all.end());
    const double n1 = double(a.size()), n2 = double(b.size()), n = n1 + n2;
    double       rankSumA = 0, ties = 0;
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j].first == all[i].first)
            ++j;
        // Positions i to j - 1 hold ranks i + 1 to j, whose mean this is: i = 2, j = 4 gives 3.5
        // for ranks 3 and 4.
        const double rank = (double(i) + double(j) + 1.0) / 2.0, t = double(j - i);
        ties += t * t * t - t;
        for (size_t k = i; k < j; ++k)
            if (all[k].second == 0) rankSumA += rank;
        i = j;
    }
    const double u = rankSumA - n1 * (n1 + 1.0) / 2.0, mean = n1 * n2 / 2.0;
    const double variance = n1 * n2 / 12.0 * ((n + 1.0) - ties / (n * (n - 1.0)));
    // When all values are equal the tie term cancels n + 1 and no variance is left to divide by.
    if (!(variance > 0)) {
        d.p = 1.0;
        return d;
    }
    // Capped at the distance itself: a larger shift would turn the statistic negative, and
    // TwoSided would count its size as a difference.
    const double shift = std::fabs(u - mean) < 0.5 ? std::fabs(u - mean) : 0.5; // continuity
    d.p = TwoSided((std::fabs(u - mean) - shift) / std::sqrt(variance));
    return d;
}

// Sorts its own copy, so callers may pass values in any order and keep theirs.
Spread SpreadOf(std::vector<double> values) {
    Spread s;
    s.n = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.median = Quantile(values, 0.5);
    s.q1 = Quantile(values, 0.25);
    s.q3 = Quantile(values, 0.75);
    return s;
}
