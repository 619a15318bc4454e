/*
 * Folds each good row, in reading order, into fixed-size counters. add() first settles whether the
 * row opens a new run, then books it in four groups (its room and animal, and the totals over
 * either or both), the wind bin, the sample, the balance series and the milestones. Streaks hang
 * on m_nRow: a group's streak goes on only when it last grew on the row just before. finish() must
 * follow the last row, or streaks still open stay uncounted.
 */
#include "Tally.h"

#include <cmath>

namespace {

// splitmix64: small, fast and the same everywhere.
uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

Interval WilsonInterval(int64_t k, int64_t n) {
    if (n <= 0) return {0.0, 1.0};
    const double z = 1.959963984540054; // the normal quantile of 97.5%
    const double nd = double(n), p = double(k) / nd, z2 = z * z;
    const double centre = p + z2 / (2.0 * nd);
    const double spread = z * std::sqrt(p * (1.0 - p) / nd + z2 / (4.0 * nd * nd));
    const double scale = 1.0 + z2 / nd;
    // Rounding may step just outside 0 to 1, hence the clamps. 0 of 10 gives 0 to about 0.28, not
    // an interval of no width.
    return {std::fmax(0.0, (centre - spread) / scale), std::fmin(1.0, (centre + spread) / scale)};
}

Tally::Tally() {
    m_aSeries.reserve(SERIES_SIZE);
    for (auto& level : m_aSamples)
        for (auto& sample : level)
            sample.reserve(SAMPLE_SIZE);
}

int Tally::WindBinOf(float strength) {
    // The negated test also turns NaN away. -0.5 floors to -1 and lands in bin 11; 12.0 would be
    // bin 24.
    if (!(std::fabs(strength) <= 12.0f)) return -1;
    const int bin = int(std::floor(strength)) - WIND_LOW;
    return bin >= WIND_BINS ? WIND_BINS - 1 : bin; // 12.0 itself joins the top bin
}

// Only a mark: a file with no good rows, or two calls in a row, adds no run.
void Tally::startRun() {
    m_bRunPending = true;
}

void Tally::beginRun() {
    m_bRunPending = false;
    m_fDoneSeconds += m_fRunSeconds;
    m_fRunSeconds = 0;
    ++m_nRuns;
    m_nRow += 2; // no streak reaches over
    m_nLastFrame = -1;
}

void Tally::closeStreak(GroupTally& g) {
    if (g.openRun <= 0) return;
    ++g.streaks;
    if (g.openRun > g.longest) g.longest = g.openRun;
    ++g.lengths[size_t(g.openRun < STREAK_BUCKETS ? g.openRun - 1 : STREAK_BUCKETS - 1)];
    g.openRun = 0;
}

void Tally::growStreak(GroupTally& g, bool scored, bool gameBegan) {
    if (!scored) {
        closeStreak(g);
        return;
    }
    // Throws in other groups don't reach this one; they show only as a gap in the row numbers.
    // Grown on row 6 and back on row 8, the old streak closes and a new one starts at 1.
    if (g.openRun > 0 && g.lastRow == m_nRow - 1 && !gameBegan) {
        ++g.openRun;
    } else {
        closeStreak(g);
        g.openRun = 1;
    }
    g.lastRow = m_nRow;
}

void Tally::keepSample(int level, int animal, const ThrowRow& row) {
    std::vector<SampledThrow>& sample = m_aSamples[size_t(level)][size_t(animal)];
    const int64_t              seen = ++m_aSeen[size_t(level)][size_t(animal)];
    const SampledThrow         kept{float(row.angle), row.strength(), row.outcome};
    if (sample.size() < SAMPLE_SIZE) {
        sample.push_back(kept);
        return;
    }
    const uint64_t slot = NextRandom(m_nRandom) % uint64_t(seen); // reservoir: each throw kept alike
    if (slot < SAMPLE_SIZE) sample[size_t(slot)] = kept;
}

void Tally::keepSeries(const SeriesPoint& point) {
    m_last = point;
    if ((point.throwNumber - 1) % m_nSeriesStride != 0) return;
    if (m_aSeries.size() == SERIES_SIZE) {
        // Full: keep every other point and take every other one from now on.
        size_t kept = 0;
        // The 1025th throw finds 1024 points: throws 1, 3, 5 up to 1023 stay, the stride becomes 2
        // and 1025 itself fits it.
        for (size_t i = 0; i < m_aSeries.size(); i += 2)
            m_aSeries[kept++] = m_aSeries[i];
        m_aSeries.resize(kept);
        m_nSeriesStride *= 2;
        if ((point.throwNumber - 1) % m_nSeriesStride != 0) return;
    }
    m_aSeries.push_back(point);
}

void Tally::add(const ThrowRow& row) {
    if (m_bRunPending || (m_nLastFrame >= 0 && row.frame <= m_nLastFrame)) beginRun();
    m_nLastFrame = row.frame;
    ++m_nRow;
    // Set, not added: frames count from the run's start.
    m_fRunSeconds = double(row.frame) / 60.0;
    const double  seconds = m_fDoneSeconds + m_fRunSeconds;
    const int64_t number = ++m_nThrows;

    const int  level = row.level - 1, animal = row.animal;
    const bool gameBegan = row.scored && row.streak == 1;
    for (const auto& [l, a] :
         {std::pair{level, animal}, std::pair{level, int(ALL_ANIMALS)}, std::pair{int(ALL_LEVELS), animal},
          std::pair{int(ALL_LEVELS), int(ALL_ANIMALS)}}) {
        GroupTally& g = m_aGroups[size_t(l)][size_t(a)];
        ++g.throws;
        g.scored += row.scored ? 1 : 0;
        ++g.outcomes[size_t(row.outcome)];
        growStreak(g, row.scored, gameBegan);
    }

    const int bin = WindBinOf(row.strength());
    if (bin < 0) {
        ++m_nBeyondMap;
    } else {
        WindBin& b = m_aWind[size_t(level)][size_t(animal)][size_t(bin)];
        ++b.throws;
        b.scored += row.scored ? 1 : 0;
    }
    keepSample(level, animal, row);
    keepSeries({seconds, number, row.points});

    for (int a = 1; a < ANIMAL_COUNT; ++a)
        if (!m_aReached[size_t(a)].throwNumber && row.points >= ANIMAL_PRICE[a])
            m_aReached[size_t(a)] = {number, seconds};
    if (!m_aFirstThrown[size_t(animal)].throwNumber) m_aFirstThrown[size_t(animal)] = {number, seconds};

    if (number == 1) {
        m_nFirstPoints = row.points;
        m_nFirstWall = row.wallSecond;
    }
    m_nLastPoints = row.points;
    m_nLastWall = row.wallSecond;
}

// Leaves m_nRow alone, so a refused row between two scoring throws does not break their streak.
void Tally::badRow(size_t file, int64_t line, const std::string& reason) {
    ++m_nBad;
    if (m_aBadRows.size() < BAD_ROWS_NAMED) m_aBadRows.push_back({file, line, reason});
}

void Tally::finish() {
    for (auto& level : m_aGroups)
        for (GroupTally& g : level)
            closeStreak(g);
}
