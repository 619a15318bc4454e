/*
 * Counts throws row by row into groups of room and animal, wind bins, learning buckets and runs,
 * and keeps small samples for plotting. Rows must come in file order: add() compares each with the
 * one before to tell where a run, a visit or a streak ends. finish() closes what is still open,
 * and merge() then joins finished tallies. Samples are picked by the smallest hashed keys, so the
 * choice depends on the file and the row or run, not on threads or timing.
 */
#include "Tally.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Text.h"

namespace {

// splitmix64: small, fast and the same everywhere.
uint64_t Mix(uint64_t x) {
    // The added constant keeps an input of 0 from giving 0. Each step can be undone, so different
    // inputs give different keys.
    uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// As the heap's order this puts the largest key at the front, the one to give up next.
bool KeyBelow(const SampledThrow& a, const SampledThrow& b) {
    return a.key < b.key;
}

// Keeps the SAMPLE_SIZE smallest keys; `sample` is a heap with the largest kept key on top.
void Offer(std::vector<SampledThrow>& sample, const SampledThrow& t) {
    // Which throws stay depends on their keys and not on the order of offers, as long as keys
    // differ; merging samples thus keeps the same throws as one sample over all the rows.
    if (sample.size() < SAMPLE_SIZE) {
        sample.push_back(t);
        std::push_heap(sample.begin(), sample.end(), KeyBelow);
    } else if (t.key < sample.front().key) {
        std::pop_heap(sample.begin(), sample.end(), KeyBelow);
        sample.back() = t;
        std::push_heap(sample.begin(), sample.end(), KeyBelow);
    }
}

} // namespace

Tally::Tally(uint32_t file, Period period)
    : m_nFile(file), m_nFileKey(Mix(uint64_t(file) + 1)), m_period(period) {
    // The extra place is for the closing point that closeRun may add to a full line.
    m_run.line.reserve(RUN_LINE_POINTS + 1);
}

int Tally::WindBinOf(float strength) {
    constexpr float reach = float(MAP_MAX_STRENGTH);
    // Written as a negated range test so that NaN fails it too and never reaches the conversion to
    // int.
    if (!(strength >= -reach && strength <= reach)) return -1;
    int whole = int(strength); // toward zero; one less below zero, as floor gives, without a call
    // For -2.5 the conversion gives -2, which is above the strength, so `whole` becomes -3; 2.5
    // stays at 2.
    if (float(whole) > strength) --whole;
    const int bin = whole - WIND_LOW;
    return bin >= WIND_BINS ? WIND_BINS - 1 : bin; // the range's top itself joins the top bin
}

// g.openRun is the length of the group's unfinished scoring streak, not a run of the game. It is
// reset to 0 here, so a second call adds nothing.
void Tally::closeStreak(GroupTally& g) {
    if (g.openRun <= 0) return;
    ++g.streaks;
    if (g.openRun > g.longest) g.longest = g.openRun;
    // Length 1 goes to index 0; lengths of STREAK_BUCKETS and above share the last index.
    ++g.lengths[size_t(g.openRun < STREAK_BUCKETS ? g.openRun - 1 : STREAK_BUCKETS - 1)];
    g.openRun = 0;
}

void Tally::growStreak(GroupTally& g, bool scored, bool gameBegan) {
    if (!scored) {
        closeStreak(g);
        return;
    }
    // A streak goes on only if the throw counted just before was in this group too. If one animal
    // scores in rows 5 and 7 and another in row 6, the first animal's group gets two streaks,
    // while the group of all animals in that room goes on through all three.
    if (g.openRun > 0 && g.lastRow == m_nRow - 1 && !gameBegan) {
        ++g.openRun;
    } else {
        closeStreak(g);
        g.openRun = 1;
    }
    g.lastRow = m_nRow;
}

// Called also for a row outside the period, so firstLine is the run's first row even when counting
// starts later.
void Tally::openRun(const ThrowRow& row, int64_t line) {
    m_run.open = true;
    m_run.figures = RunFigures{};
    m_run.figures.file = m_nFile;
    m_run.figures.firstLine = line;
    m_run.figures.id.assign(row.runId);
    m_run.figures.version.assign(row.version);
    m_run.figures.platform.assign(row.platform);
    m_run.groups = {};
    m_run.visitLevel = 0;
    m_run.visitThrows = 0;
    m_run.lastScored = false;
    m_run.line.clear();
    m_run.lineStride = 1;
    // If the last throw was row N, the next becomes N + 3, and no group's lastRow is the row
    // before it.
    m_nRow += 2; // no streak reaches over
}

void Tally::closeRun() {
    m_run.lastFrame = -1;
    if (!m_run.open) return;
    m_run.open = false;
    // Counted before the test for an empty run, so a run's key stays the same whatever period is
    // chosen.
    const int64_t ordinal = m_run.ordinal++;
    RunFigures&   f = m_run.figures;
    if (f.throws == 0) return; // every row outside the period
    m_fPlaySeconds += f.seconds;

    // Runs that threw in each group, and those of them that never scored there.
    std::array<Hits, GROUP_ANIMALS> allRooms{};
    // Hits are summed over animals and over rooms first, so that a run counts once in each wider
    // group. A run that throws one animal in two rooms and scores in just one is "never scored"
    // for the other room, but not for that animal over all rooms.
    for (int l = 0; l < ROOM_COUNT; ++l) {
        Hits room{};
        for (int a = 0; a < ANIMAL_KINDS; ++a) {
            const Hits& h = m_run.groups[size_t(l)][size_t(a)];
            if (!h.throws) continue;
            GroupTally& g = m_aGroups[size_t(l)][size_t(a)];
            ++g.runs;
            g.runsNeverScored += h.scored ? 0 : 1;
            room.throws += h.throws, room.scored += h.scored;
            allRooms[size_t(a)].throws += h.throws, allRooms[size_t(a)].scored += h.scored;
        }
        if (room.throws) {
            GroupTally& g = m_aGroups[size_t(l)][ALL_ANIMALS];
            ++g.runs;
            g.runsNeverScored += room.scored ? 0 : 1;
        }
    }
    for (int a = 0; a < ANIMAL_KINDS; ++a) {
        if (!allRooms[size_t(a)].throws) continue;
        GroupTally& g = m_aGroups[ALL_LEVELS][size_t(a)];
        ++g.runs;
        g.runsNeverScored += allRooms[size_t(a)].scored ? 0 : 1;
    }
    GroupTally& all = m_aGroups[ALL_LEVELS][ALL_ANIMALS];
    ++all.runs;
    all.runsNeverScored += f.scored ? 0 : 1;

    const uint64_t key = Mix(m_nFileKey ^ Mix(uint64_t(ordinal) + 0x5157));
    // The lines are sorted by key, so the last has the largest; this test spares copying a line
    // that would be turned away.
    if (m_aRunLines.size() < SHOWN_RUNS || key < m_aRunLines.back().key) {
        // The stride may have skipped the last throw; this point makes the line reach the run's
        // end.
        if (m_run.line.empty() || m_run.line.back().first != float(f.seconds))
            m_run.line.emplace_back(float(f.seconds), f.lastPoints);
        offerRunLine({key, f.file, f.firstLine, m_run.line});
    }
    // Moved from last, since `f` is still read above. m_run.figures is left unusable until openRun
    // fills it again.
    m_aRuns.push_back(std::move(f));
}

void Tally::offerRunLine(RunLine line) {
    if (m_aRunLines.size() == SHOWN_RUNS && line.key >= m_aRunLines.back().key) return;
    // Inserting in key order keeps the largest key at the back, where it is dropped once there is
    // one line too many.
    const auto at = std::upper_bound(m_aRunLines.begin(), m_aRunLines.end(), line.key,
                                     [](uint64_t key, const RunLine& r) { return key < r.key; });
    m_aRunLines.insert(at, std::move(line));
    if (m_aRunLines.size() > SHOWN_RUNS) m_aRunLines.pop_back();
}

void Tally::keepSample(int level, int animal, const ThrowRow& row, int64_t line) {
    // The key comes from file and line alone, so reading the same input again samples the same
    // throws.
    Offer(m_aSamples[size_t(level)][size_t(animal)],
          {Mix(m_nFileKey ^ uint64_t(line)), float(row.angle), row.strength(), row.outcome});
}

// The line holds throws 1, 1 + stride, 1 + 2 * stride and so on. With a limit of 4, throw 5 would
// find 1, 2, 3, 4, thin them to 1 and 3, double the stride to 2 and be added itself.
void Tally::keepLinePoint(float seconds, int points) {
    const int64_t n = m_run.figures.throws; // this throw's number in the run
    if ((n - 1) % m_run.lineStride != 0) return;
    if (m_run.line.size() == RUN_LINE_POINTS) {
        // Full: keep every other point and take every other one from now on.
        size_t kept = 0;
        for (size_t i = 0; i < m_run.line.size(); i += 2)
            m_run.line[kept++] = m_run.line[i];
        m_run.line.resize(kept);
        m_run.lineStride *= 2;
        // Tested again because the new stride may skip this throw: with a limit of 3, throw 4
        // would thin the line to 1 and 3 and be left out.
        if ((n - 1) % m_run.lineStride != 0) return;
    }
    m_run.line.emplace_back(seconds, points);
}

void Tally::add(const ThrowRow& row, int64_t line) {
    // Within a run the frame must rise; an equal or lower frame starts a new run even under the
    // same id.
    if (!m_run.open || row.frame <= m_run.lastFrame || !SameText(row.runId, m_run.figures.id)) {
        closeRun();
        openRun(row, line);
    }
    // Set before the period test, so rows outside the period still help to tell runs apart.
    m_run.lastFrame = row.frame;
    if (!m_period.contains(row.wallSecond)) {
        ++m_nOutside;
        return;
    }
    ++m_nRow;
    ++m_nThrows;
    const int    level = row.level - 1, animal = row.animal;
    // Frames are counted at 60 a second: frame 90 is 1.5 seconds.
    const double seconds = double(row.frame) / 60.0;

    // The run's own figures.
    RunFigures&   f = m_run.figures;
    const int64_t n = ++f.throws;
    f.scored += row.scored ? 1 : 0;
    f.seconds = seconds;
    if (n == 1) {
        f.firstWall = f.lastWall = row.wallSecond;
        f.firstPoints = row.points;
        // The points held before this throw. With 120 points after a throw worth 20, an animal
        // priced at 100 was there from the start, while one at 110 is reached by this throw.
        const int64_t before = int64_t(row.points) - (row.scored ? ThrowPointsOf(animal, row.level) : 0);
        m_run.nextPrice = INT32_MIN; // the loop below finds the lowest price not there yet
        for (int a : BoughtAnimals())
            f.startedWith[size_t(a)] = before >= AnimalPrice(a);
    }
    f.firstWall = std::min(f.firstWall, row.wallSecond);
    f.lastWall = std::max(f.lastWall, row.wallSecond);
    f.lastPoints = row.points;
    Hits& room = f.rooms[size_t(level)];
    ++room.throws;
    room.scored += row.scored ? 1 : 0;
    Hits& own = m_run.groups[size_t(level)][size_t(animal)];
    ++own.throws;
    own.scored += row.scored ? 1 : 0;
    // nextPrice is the lowest price not yet reached, or INT32_MAX when none is left, so most
    // throws skip the loop. An animal once reached stays so, even if the points fall again.
    if (row.points >= m_run.nextPrice) { // only where some price is newly reached
        m_run.nextPrice = INT32_MAX;
        for (int a : BoughtAnimals()) {
            if (f.reached[size_t(a)].throws || f.startedWith[size_t(a)]) continue;
            if (row.points >= AnimalPrice(a))
                f.reached[size_t(a)] = {n, seconds};
            else
                m_run.nextPrice = std::min(m_run.nextPrice, AnimalPrice(a));
        }
    }
    if (!f.firstThrown[size_t(animal)].throws) f.firstThrown[size_t(animal)] = {n, seconds};
    keepLinePoint(float(seconds), row.points);

    // The visit and its learning curve.
    const bool gameBegan = row.scored && row.streak == 1;
    // A streak of 1 right after a score means the count began anew, hence a new visit; after a
    // miss it is merely the next score, so lastScored must be set. visitLevel is 0 in a new run,
    // so its first throw always starts a visit.
    if (m_run.visitLevel != row.level || (gameBegan && m_run.lastScored)) {
        m_run.visitLevel = row.level;
        m_run.visitThrows = 0;
    }
    m_run.lastScored = row.scored;
    // The visit's first throw goes to bucket 0; throw LEARN_BUCKETS and all later ones share the
    // last.
    const size_t bucket = size_t(std::min<int64_t>(++m_run.visitThrows, LEARN_BUCKETS) - 1);
    for (Hits* h : {&m_aLearning[size_t(level)][bucket], &m_aLearning[ALL_LEVELS][bucket]}) {
        ++h->throws;
        h->scored += row.scored ? 1 : 0;
    }

    // Rooms and animals, their streaks.
    for (GroupTally* g : {&m_aGroups[size_t(level)][size_t(animal)], &m_aGroups[size_t(level)][ALL_ANIMALS],
                          &m_aGroups[ALL_LEVELS][size_t(animal)], &m_aGroups[ALL_LEVELS][ALL_ANIMALS]}) {
        ++g->throws;
        g->scored += row.scored ? 1 : 0;
        ++g->outcomes[size_t(row.outcome)];
        growStreak(*g, row.scored, gameBegan);
    }

    const int bin = WindBinOf(row.strength());
    // A strength outside the map is left out of the wind bins only; the throw stays in the other
    // counts.
    if (bin < 0) {
        ++m_nBeyondMap;
    } else {
        Hits& b = m_aWind[size_t(level)][size_t(animal)][size_t(bin)];
        ++b.throws;
        b.scored += row.scored ? 1 : 0;
    }
    keepSample(level, animal, row, line);

    // The first counted throw sets both ends, so the default values never enter the minimum or
    // maximum.
    if (m_nThrows == 1) m_nFirstWall = m_nLastWall = row.wallSecond;
    m_nFirstWall = std::min(m_nFirstWall, row.wallSecond);
    m_nLastWall = std::max(m_nLastWall, row.wallSecond);
}

// All refused rows are counted, but only the first BAD_ROWS_NAMED are kept with their reason. They
// do not end a run or a streak.
void Tally::badRow(int64_t line, const std::string& reason) {
    ++m_nBad;
    if (m_aBadRows.size() < BAD_ROWS_NAMED) m_aBadRows.push_back({m_nFile, line, reason});
}

// Without this the last run and the streaks still open would be missing from the totals. Calling
// it twice adds nothing.
void Tally::finish() {
    closeRun();
    for (auto& level : m_aGroups)
        for (GroupTally& g : level)
            closeStreak(g);
}

// `o` must be finished, since its open run and open streaks are not taken over. Runs and named bad
// rows follow the order of the merges, so callers must merge in a fixed order for a repeatable
// result.
void Tally::merge(const Tally& o) {
    for (size_t l = 0; l < m_aGroups.size(); ++l)
        for (size_t a = 0; a < m_aGroups[l].size(); ++a) {
            GroupTally&       g = m_aGroups[l][a];
            const GroupTally& h = o.m_aGroups[l][a];
            g.throws += h.throws, g.scored += h.scored;
            for (size_t i = 0; i < g.outcomes.size(); ++i)
                g.outcomes[i] += h.outcomes[i];
            g.streaks += h.streaks;
            // The longest streak is a maximum, not a sum; streaks are not joined across files.
            g.longest = std::max(g.longest, h.longest);
            for (size_t i = 0; i < g.lengths.size(); ++i)
                g.lengths[i] += h.lengths[i];
            g.runs += h.runs, g.runsNeverScored += h.runsNeverScored;
        }
    for (size_t l = 0; l < m_aWind.size(); ++l)
        for (size_t a = 0; a < m_aWind[l].size(); ++a) {
            for (size_t b = 0; b < WIND_BINS; ++b) {
                m_aWind[l][a][b].throws += o.m_aWind[l][a][b].throws;
                m_aWind[l][a][b].scored += o.m_aWind[l][a][b].scored;
            }
            for (const SampledThrow& t : o.m_aSamples[l][a])
                Offer(m_aSamples[l][a], t);
        }
    for (size_t l = 0; l < m_aLearning.size(); ++l)
        for (size_t b = 0; b < LEARN_BUCKETS; ++b) {
            m_aLearning[l][b].throws += o.m_aLearning[l][b].throws;
            m_aLearning[l][b].scored += o.m_aLearning[l][b].scored;
        }
    m_aRuns.insert(m_aRuns.end(), o.m_aRuns.begin(), o.m_aRuns.end());
    for (const RunLine& line : o.m_aRunLines)
        offerRunLine(line);
    for (const BadRow& b : o.m_aBadRows)
        if (m_aBadRows.size() < BAD_ROWS_NAMED) m_aBadRows.push_back(b);
    // A tally without throws has no times to offer. This must come before m_nThrows is added up
    // below, because it asks whether this tally had throws of its own.
    if (o.m_nThrows) {
        m_nFirstWall = m_nThrows ? std::min(m_nFirstWall, o.m_nFirstWall) : o.m_nFirstWall;
        m_nLastWall = m_nThrows ? std::max(m_nLastWall, o.m_nLastWall) : o.m_nLastWall;
    }
    m_nThrows += o.m_nThrows, m_nBad += o.m_nBad, m_nOutside += o.m_nOutside, m_nBeyondMap += o.m_nBeyondMap;
    m_fPlaySeconds += o.m_fPlaySeconds;
}
