#pragma once
// What was read, ready for the page and the summary.

#include <cstdint>
#include <string>
#include <vector>

#include "RoomMaps.h"
#include "Tally.h"

struct InputFile {
    std::string path;
    int64_t     rows = 0;            // throws read from it
    int64_t     bad = 0;             // rows refused
    int64_t     repeatedHeaders = 0; // header lines after the first (files joined with cat)
    std::string problem;             // why the file, or its end, could not be read; empty when fine
    bool        unreadable = false;  // the problem kept rows from being read (not just "no throws")
};

struct Report {
    std::vector<InputFile> files;
    Tally                  tally;
};

// The names the report shows.
const char* RoomName(int level);    // 1..3
const char* AnimalName(int animal); // 0..4; "every animal" for ALL_ANIMALS
double      PlayBand(int animal);   // the strongest wind the animal meets in play

// The whole self-contained page, and the summary as CSV (RFC 4180, CRLF line ends).
std::string HtmlReport(const Report& report, RoomMaps& maps);
std::string CsvSummary(const Report& report, RoomMaps& maps);
