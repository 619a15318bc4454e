#pragma once
// Everything the report shows, gathered in one streaming pass over the rows of one file, and
// merged file after file. Fixed in size but for the list of runs (a few figures each): counters
// per room and animal, wind bins, a sample of throws per room and animal for the scatter, the
// balance lines of a sample of runs, the hit rate by throw number within a visit, the first bad rows.
//
// Runs: a run of the game is the rows of one file between a header line, a change of the run's id
// and a frame that does not rise (files written before the run's id was recorded: runs appended to
// one file are told apart by their frames starting again). Play time: a run's frames at 60 a second.
// Visits: the throws of one run in one room in a row; a new one where the room changes or where the
// game began its streak again after a scoring throw (the room was left and entered again).
// Streaks: consecutive scoring throws of one room and animal (or of one room, or of all) within one
// run; a streak ends at a throw that does not score, at a throw elsewhere, at a new streak the game
// began and at the end of the run.
// Samples are chosen by a hash of the file's number and the row's (or the run's), never by the order
// of reading, so a report is the same whatever the number of threads.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Catalog.h"
#include "ThrowRows.h"

constexpr int ALL_LEVELS = ROOM_COUNT;    // group index of "every room" (rooms are 0-based here)
constexpr int ALL_ANIMALS = ANIMAL_KINDS; // group index of "every animal"
constexpr int GROUP_LEVELS = ROOM_COUNT + 1;
constexpr int GROUP_ANIMALS = ANIMAL_KINDS + 1;
constexpr int STREAK_BUCKETS = 21;   // lengths 1..20, then "21 or more"
constexpr int SAMPLE_SIZE = 600;     // throws kept per room and animal for the scatter
constexpr int LEARN_BUCKETS = 30;    // throws 1..29 of a visit, then 30 and later
constexpr int SHOWN_RUNS = 24;       // runs whose balance is drawn
constexpr int RUN_LINE_POINTS = 128; // points of a run's balance line at most
constexpr int BAD_ROWS_NAMED = 100;  // bad rows named one by one; the rest are counted

// The group indices: each room (level number - 1), then every room; each animal, then every animal.
constexpr NumberRange GroupLevels() {
    return {0, ALL_LEVELS};
}
constexpr NumberRange GroupAnimals() {
    return {0, ALL_ANIMALS};
}

struct GroupTally {
    int64_t                             throws = 0, scored = 0;
    std::array<int64_t, 4>              outcomes{}; // by ThrowOutcome
    int64_t                             streaks = 0, longest = 0;
    std::array<int64_t, STREAK_BUCKETS> lengths{}; // streaks by length
    int64_t runs = 0, runsNeverScored = 0;         // runs that threw here; of them, never scoring
    // The streak under way: its length and the row it last grew on.
    int64_t openRun = 0, lastRow = -2;
};

struct Hits {
    int64_t throws = 0, scored = 0;
};

struct SampledThrow {
    uint64_t     key;      // the smallest keys are kept
    float        angle;    // degrees
    float        strength; // signed
    ThrowOutcome outcome;
};

struct Milestone {
    int64_t throws = 0; // throws of the run up to it, 1-based; 0: not reached
    double  seconds = 0;
};

// One run's figures, kept for the per-run table and its medians.
struct RunFigures {
    uint32_t                            file = 0;              // index into the input files
    int64_t                             firstLine = 0;         // of its first row in the file
    std::string                         id, version, platform; // empty for files written before them
    int64_t                             throws = 0, scored = 0;
    double                              seconds = 0; // play time up to its last throw
    int64_t                             firstWall = 0, lastWall = 0;
    int                                 firstPoints = 0, lastPoints = 0;
    std::array<Hits, ROOM_COUNT>        rooms{};
    std::array<Milestone, ANIMAL_KINDS> reached{};     // the balance first at the animal's price
    std::array<Milestone, ANIMAL_KINDS> firstThrown{}; // the animal's first throw
    std::array<bool, ANIMAL_KINDS>      startedWith{}; // the balance was there before its first throw
};

// A run's balance after its throws, thinned evenly, for the chart.
struct RunLine {
    uint64_t                           key;
    uint32_t                           file;
    int64_t                            firstLine;
    std::vector<std::pair<float, int>> points; // play seconds, balance
};

struct BadRow {
    uint32_t    file;
    int64_t     line;
    std::string reason;
};

// Which rows count: those whose wall clock is within [since, until].
struct Period {
    int64_t since = INT64_MIN, until = INT64_MAX;
    bool    contains(int64_t second) const { return second >= since && second <= until; }
};

class Tally {
public:
    Tally(uint32_t file = 0, Period period = {});

    // A header line: the run under way ends.
    void header() { closeRun(); }
    // One good row, at `line` of its file.
    void add(const ThrowRow& row, int64_t line);
    void badRow(int64_t line, const std::string& reason);
    // Closes the run and the streaks under way; call once, after the file's last row.
    void finish();
    // Adds a finished tally of files read after all of this one's.
    void merge(const Tally& other);

    const GroupTally& group(int level, int animal) const { return m_aGroups[size_t(level)][size_t(animal)]; }
    const Hits&       wind(int level, int animal, int bin) const {
              return m_aWind[size_t(level)][size_t(animal)][size_t(bin)];
    }
    const Hits& learning(int level, int bucket) const { return m_aLearning[size_t(level)][size_t(bucket)]; }
    const std::vector<SampledThrow>& sample(int level, int animal) const {
        return m_aSamples[size_t(level)][size_t(animal)];
    }
    const std::vector<RunFigures>& runs() const { return m_aRuns; }
    const std::vector<RunLine>&    runLines() const { return m_aRunLines; } // by key
    const std::vector<BadRow>&     badRows() const { return m_aBadRows; }

    int64_t throws() const { return m_nThrows; }
    int64_t bad() const { return m_nBad; }
    int64_t outsidePeriod() const { return m_nOutside; }
    int64_t beyondMap() const { return m_nBeyondMap; }
    double  playSeconds() const { return m_fPlaySeconds; }
    int64_t firstWallSecond() const { return m_nFirstWall; } // of the rows counted; 0 without any
    int64_t lastWallSecond() const { return m_nLastWall; }

    // The wind bin of a strength; -1 beyond the maps' range.
    static int WindBinOf(float strength);

private:
    struct OpenRun {
        bool                                                   open = false;
        RunFigures                                             figures;
        int64_t                                                lastFrame = -1;
        int64_t                                                ordinal = 0; // runs of the file before it
        std::array<std::array<Hits, ANIMAL_KINDS>, ROOM_COUNT> groups{};
        int                                                    visitLevel = 0; // 0: no visit yet
        int64_t                                                visitThrows = 0;
        bool                                                   lastScored = false;
        int nextPrice = INT32_MIN; // the lowest price the run has still to reach
        std::vector<std::pair<float, int>> line;
        int64_t                            lineStride = 1;
    };

    void        openRun(const ThrowRow& row, int64_t line);
    void        closeRun();
    void        growStreak(GroupTally& g, bool scored, bool gameBegan);
    static void closeStreak(GroupTally& g);
    void        keepSample(int level, int animal, const ThrowRow& row, int64_t line);
    void        keepLinePoint(float seconds, int points);
    void        offerRunLine(RunLine line);

    uint32_t                                                                      m_nFile;
    uint64_t                                                                      m_nFileKey;
    Period                                                                        m_period;
    std::array<std::array<GroupTally, GROUP_ANIMALS>, GROUP_LEVELS>               m_aGroups{};
    std::array<std::array<std::array<Hits, WIND_BINS>, ANIMAL_KINDS>, ROOM_COUNT> m_aWind{};
    std::array<std::array<Hits, LEARN_BUCKETS>, GROUP_LEVELS>                     m_aLearning{};
    std::array<std::array<std::vector<SampledThrow>, ANIMAL_KINDS>, ROOM_COUNT>   m_aSamples;
    std::vector<RunFigures>                                                       m_aRuns;
    std::vector<RunLine>                                                          m_aRunLines;
    std::vector<BadRow>                                                           m_aBadRows;
    OpenRun                                                                       m_run;

    int64_t m_nThrows = 0, m_nBad = 0, m_nOutside = 0, m_nBeyondMap = 0;
    int64_t m_nRow = 0; // advances by one per row and by two at a new run
    double  m_fPlaySeconds = 0;
    int64_t m_nFirstWall = 0, m_nLastWall = 0;
};
