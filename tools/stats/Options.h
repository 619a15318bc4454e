#pragma once
// The command line of tumblepaw-stats.

#include <string>
#include <vector>

#include "Tally.h"

struct Options {
    std::vector<std::string> files;      // every input in the order given ("-": standard input)
    std::vector<int>         fileLabels; // the label of each file (0 without --label)
    std::vector<std::string> labels;     // --label names; empty without
    std::string              html = "throws-report.html";
    std::string              csv = "throws-summary.csv";
    std::string              wide = "throws-wide.csv";
    std::string              assets;
    Period                   period;
    bool                     since = false, until = false;
    int                      jobs = 1;
};

enum class Parsed { Run, Help, Error };
// Reads the arguments; Error with `error` saying what is wrong (one line, no program name).
Parsed ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

extern const char* const USAGE;
