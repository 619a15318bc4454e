#pragma once
// Figures worked out from the runs of a tally, shared by the page and the summaries.

#include <string>
#include <vector>

#include "Report.h"
#include "Stats.h"

// An animal's unlock over the runs: the runs that did not start with its price, those of them
// whose balance reached it, and how many throws and seconds of play that took.
struct UnlockFigures {
    int64_t             runs = 0;        // runs that did not start with the price
    int64_t             startedWith = 0; // runs that did
    std::vector<double> throws, seconds; // of the runs that reached it, in run order
    Spread              throwSpread, secondSpread;
    int64_t             reached() const { return int64_t(throws.size()); }
};
UnlockFigures UnlockOf(const Tally& tally, int animal);

// The first throw of an animal in the runs that threw it.
struct FirstThrowFigures {
    std::vector<double> throws, seconds;
    Spread              throwSpread, secondSpread;
};
FirstThrowFigures FirstThrowOf(const Tally& tally, int animal);

// A run's name in the tables: its file and the line of its first row ("monkey.csv:2").
std::string RunName(const Report& report, const RunFigures& run);

// The throw number of a visit a learning bucket holds: "1" .. "29", "30+".
std::string LearnBucketName(int bucket);
// The streak length a streak bucket holds: "1" .. "20", "21+".
std::string StreakBucketName(int bucket);

// Group indices (0-based rooms, ALL_LEVELS, ALL_ANIMALS) as the summaries name them.
std::string LevelKey(int level);
std::string AnimalKey(int animal);
