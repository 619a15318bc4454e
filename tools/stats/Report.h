#pragma once
// What was read, ready for the page and the summaries.

#include <cstdint>
#include <string>
#include <vector>

#include "RoomMaps.h"
#include "Tally.h"

struct InputFile {
    std::string path;
    int         label = 0;           // index into Report::labels
    int64_t     rows = 0;            // throws read from it (within the period or not)
    int64_t     bad = 0;             // rows refused
    int64_t     repeatedHeaders = 0; // header lines after the first (files joined with cat, continued)
    int64_t     rowsWithoutRun = 0;  // rows of a file written before the run's columns
    std::string problem;             // why the file, or its end, could not be read; empty when fine
    bool        unreadable = false;  // the problem kept rows from being read (not just "no throws")
    int         sameAs = -1;         // the earlier input that is this very file: it is read once
};

// The files under one --label (all of them without one), read together.
struct LabelPart {
    std::string name; // empty without --label
    Tally       tally;
};

struct Report {
    std::vector<InputFile> files;
    std::vector<LabelPart> labels; // one without --label, two to compare
    Tally                  all;    // every label's throws together
    Period                 period;
    bool                   since = false, until = false; // the period was given

    bool compares() const { return labels.size() == 2; }
};

// The whole self-contained page, the summary in long form and the wide table, each as CSV
// (RFC 4180, CRLF line ends).
std::string HtmlReport(const Report& report, RoomMaps& maps);
std::string CsvSummary(const Report& report, RoomMaps& maps);
std::string WideCsv(const Report& report);
