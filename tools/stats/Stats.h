#pragma once
// The statistics of the report: intervals of a share, the difference of two shares, the median and
// quartiles of per-run figures and whether two sets of them differ beyond chance.

#include <cstddef>
#include <cstdint>
#include <vector>

// The 95% Wilson score interval of k successes in n trials (0 to 1 when n is 0).
struct Interval {
    double low, high;
};
Interval WilsonInterval(int64_t k, int64_t n);

// Two groups against each other, the second less the first. `p` is the two-sided p-value of the
// test of no difference; beyond chance when it is under 0.05.
struct Difference {
    double value = 0, low = 0, high = 0; // low/high: the 95% interval (shares only)
    double p = 1;
    bool   known = false; // both groups have figures
    bool   beyondChance() const { return known && p < 0.05; }
};
// k2/n2 - k1/n1 with Newcombe's interval (from the two Wilson intervals) and the two-proportion z-test.
Difference ShareDifference(int64_t k1, int64_t n1, int64_t k2, int64_t n2);
// median(b) - median(a), with the Mann-Whitney U test (normal approximation, ties corrected).
Difference MedianDifference(const std::vector<double>& a, const std::vector<double>& b);

// The median and quartiles by linear interpolation between order statistics (the "inclusive"
// method: the smallest value is the 0th percentile, the largest the 100th).
struct Spread {
    size_t n = 0;
    double median = 0, q1 = 0, q3 = 0;
};
Spread SpreadOf(std::vector<double> values);
