/*
 * Turns the runs of a tally into figures and names for the reports. UnlockOf and FirstThrowOf walk
 * the runs once, filling throws and seconds in step, and take the spreads when both are full. The
 * name functions turn zero-based indices into text, with the ALL_ sentinels as "all".
 */
#include "Figures.h"

UnlockFigures UnlockOf(const Tally& tally, int animal) {
    UnlockFigures u;
    for (const RunFigures& run : tally.runs()) {
        if (run.startedWith[size_t(animal)]) {
            ++u.startedWith;
            continue;
        }
        ++u.runs;
        const Milestone& m = run.reached[size_t(animal)];
        // Zero throws marks a price not reached; the run stays counted in runs, so reached() can
        // be smaller.
        if (!m.throws) continue;
        u.throws.push_back(double(m.throws));
        u.seconds.push_back(m.seconds);
    }
    u.throwSpread = SpreadOf(u.throws);
    u.secondSpread = SpreadOf(u.seconds);
    return u;
}

FirstThrowFigures FirstThrowOf(const Tally& tally, int animal) {
    FirstThrowFigures f;
    for (const RunFigures& run : tally.runs()) {
        const Milestone& m = run.firstThrown[size_t(animal)];
        if (!m.throws) continue;
        f.throws.push_back(double(m.throws));
        f.seconds.push_back(m.seconds);
    }
    f.throwSpread = SpreadOf(f.throws);
    f.secondSpread = SpreadOf(f.seconds);
    return f;
}

std::string RunName(const Report& report, const RunFigures& run) {
    return report.files[run.file].path + ":" + std::to_string(run.firstLine);
}

// The last bucket is open-ended: of 30, index 0 gives "1" and index 29 gives "30+".
std::string LearnBucketName(int bucket) {
    return bucket == LEARN_BUCKETS - 1 ? std::to_string(LEARN_BUCKETS) + "+" : std::to_string(bucket + 1);
}

std::string StreakBucketName(int bucket) {
    return bucket == STREAK_BUCKETS - 1 ? std::to_string(STREAK_BUCKETS) + "+" : std::to_string(bucket + 1);
}

std::string LevelKey(int level) {
    return level == ALL_LEVELS ? "all" : std::to_string(level + 1);
}

std::string AnimalKey(int animal) {
    return animal == ALL_ANIMALS ? "all" : AnimalItem(animal);
}
