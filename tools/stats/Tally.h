#pragma once
// Everything the report shows, gathered in one streaming pass over the rows. The state is fixed in
// size: counters per room and animal, wind bins, a fixed-size sample of throws per room and animal
// for the scatter, a thinned series of the balance and the first bad rows; nothing grows with the
// number of rows.
//
// Streaks: consecutive scoring throws of one room and animal (or of one room, or of all) within one
// run of the game; a streak ends at a throw that does not score, at a throw elsewhere, at a new
// streak the game began (streak 1) and at the end of the run. Runs: each file, and within a file a
// new run wherever the frame count starts again (records of several runs appended to one file).
// Play time: the frames of each run at 60 a second, from its start to each throw.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ThrowRows.h"
#include "core/GameConstants.h"

constexpr int ALL_LEVELS = LEVEL_COUNT;   // group index of "every room"
constexpr int ALL_ANIMALS = ANIMAL_COUNT; // group index of "every animal"
constexpr int STREAK_BUCKETS = 21;        // lengths 1..20, then "21 or more"
constexpr int WIND_LOW = -12;             // the lowest wind bin: -12 <= strength < -11
constexpr int WIND_BINS = 24;             // up to 11 <= strength <= 12
constexpr int SAMPLE_SIZE = 600;          // throws kept per room and animal for the scatter
constexpr int SERIES_SIZE = 1024;         // points of the balance series
constexpr int BAD_ROWS_NAMED = 100;       // bad rows named one by one; the rest are counted

struct GroupTally {
    int64_t                             throws = 0, scored = 0;
    std::array<int64_t, 4>              outcomes{}; // by ThrowOutcome
    int64_t                             streaks = 0, longest = 0;
    std::array<int64_t, STREAK_BUCKETS> lengths{}; // streaks by length
    // The streak under way: its length and the row it last grew on.
    int64_t openRun = 0, lastRow = -2;
};

struct WindBin {
    int64_t throws = 0, scored = 0;
};

struct SampledThrow {
    float        angle;    // degrees
    float        strength; // signed
    ThrowOutcome outcome;
};

struct SeriesPoint {
    double  seconds; // play time
    int64_t throwNumber;
    int     points;
};

struct Milestone {
    int64_t throwNumber = 0; // 1-based; 0: not yet
    double  seconds = 0;
};

struct BadRow {
    size_t      file; // index into the input files
    int64_t     line;
    std::string reason;
};

class Tally {
public:
    Tally();
    // A new run begins (a new file, or the frame count started again).
    void startRun();
    // One good row; a row whose frame does not follow the previous one starts a run first.
    void add(const ThrowRow& row);
    void badRow(size_t file, int64_t line, const std::string& reason);
    // Closes the streaks under way; call once, after the last row.
    void finish();

    const GroupTally& group(int level, int animal) const { return m_aGroups[size_t(level)][size_t(animal)]; }
    const WindBin&    wind(int level, int animal, int bin) const {
           return m_aWind[size_t(level)][size_t(animal)][size_t(bin)];
    }
    const std::vector<SampledThrow>& sample(int level, int animal) const {
        return m_aSamples[size_t(level)][size_t(animal)];
    }
    int64_t seenForSample(int level, int animal) const { return m_aSeen[size_t(level)][size_t(animal)]; }
    // The balance after a throw, thinned to at most SERIES_SIZE points, and the last throw's.
    const std::vector<SeriesPoint>& series() const { return m_aSeries; }
    const SeriesPoint&              lastPoint() const { return m_last; }
    const Milestone&                reached(int animal) const { return m_aReached[size_t(animal)]; }
    const Milestone&                firstThrown(int animal) const { return m_aFirstThrown[size_t(animal)]; }
    const std::vector<BadRow>&      badRows() const { return m_aBadRows; }

    int64_t throws() const { return m_nThrows; }
    int64_t bad() const { return m_nBad; }
    int64_t runs() const { return m_nRuns; }
    int64_t beyondMap() const { return m_nBeyondMap; }
    double  playSeconds() const { return m_fDoneSeconds + m_fRunSeconds; }
    int     firstPoints() const { return m_nFirstPoints; }
    int     lastPoints() const { return m_nLastPoints; }
    int64_t firstWallSecond() const { return m_nFirstWall; }
    int64_t lastWallSecond() const { return m_nLastWall; }

    // The wind bin of a strength; -1 beyond the map's -12 to 12.
    static int WindBinOf(float strength);

private:
    void        beginRun();
    void        growStreak(GroupTally& g, bool scored, bool gameBegan);
    static void closeStreak(GroupTally& g);
    void        keepSample(int level, int animal, const ThrowRow& row);
    void        keepSeries(const SeriesPoint& point);

    std::array<std::array<GroupTally, ANIMAL_COUNT + 1>, LEVEL_COUNT + 1>             m_aGroups{};
    std::array<std::array<std::array<WindBin, WIND_BINS>, ANIMAL_COUNT>, LEVEL_COUNT> m_aWind{};
    std::array<std::array<std::vector<SampledThrow>, ANIMAL_COUNT>, LEVEL_COUNT>      m_aSamples;
    std::array<std::array<int64_t, ANIMAL_COUNT>, LEVEL_COUNT>                        m_aSeen{};
    std::vector<SeriesPoint>                                                          m_aSeries;
    int64_t                                                                           m_nSeriesStride = 1;
    SeriesPoint                                                                       m_last{0, 0, 0};
    std::array<Milestone, ANIMAL_COUNT> m_aReached{}, m_aFirstThrown{};
    std::vector<BadRow>                 m_aBadRows;

    uint64_t m_nRandom = 0x9E3779B97F4A7C15ull; // the sample's generator: fixed, so a report repeats
    int64_t  m_nThrows = 0, m_nBad = 0, m_nRuns = 0, m_nBeyondMap = 0;
    int64_t  m_nRow = 0;           // advances by one per row and by two at a new run
    int64_t  m_nLastFrame = -1;    // the run's last frame; -1 before its first row
    bool     m_bRunPending = true; // the next row begins a run
    double   m_fDoneSeconds = 0;   // play time of the runs before this one
    double   m_fRunSeconds = 0;    // this run's, up to its last throw
    int      m_nFirstPoints = 0, m_nLastPoints = 0;
    int64_t  m_nFirstWall = 0, m_nLastWall = 0;
};

// The 95% Wilson score interval of k successes in n trials (0 to 1 when n is 0).
struct Interval {
    double low, high;
};
Interval WilsonInterval(int64_t k, int64_t n);
