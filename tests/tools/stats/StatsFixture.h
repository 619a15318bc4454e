/*
 * Runs the statistics program as a separate process on record files written for a test, then turns
 * its CSV summary into a map the test can query. A test builds its input text from a header and
 * row lines, stores it in the test folder and passes the path to the run. The outputs have fixed
 * names in that folder, so the summary can be read only after a run. Lookups use the joined first
 * five cells of a summary line as their key.
 */
#pragma once
// tumblepaw-stats run as a program in a folder of its own, and its summary read back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "play/ThrowRecord.h"
#include "tests/core/RunProgram.h"
#include "tests/host/HostFixture.h"

inline const std::string STATS_FIXTURES = std::string(TP_SOURCE_ROOT) + "/tests/tools/stats/fixtures/";

// The cells of one CSV record line (quotes as RFC 4180 has them).
inline std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string              cell;
    bool                     quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote inside quotes is one literal quote, so this test must precede the toggle
        // below: "a,""b""",c gives the two cells a,"b" and c.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            cell += '"', ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.push_back(cell), cell.clear();
        else
            cell += c;
    }
    // No comma follows the last cell, so it is added here; an empty line therefore yields one
    // empty cell.
    cells.push_back(cell);
    return cells;
}

// The summary's rows by "section|level|animal|group|measure".
inline std::map<std::string, std::string> ReadSummary(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream                 in(text);
    std::string                        line;
    std::getline(in, line);
    EXPECT_EQ(line, "section,level,animal,group,measure,value\r");
    while (std::getline(in, line)) {
        // getline removes only the line feed, so the carriage return must still be there; it is
        // cut off before the split, or it would end up in the value.
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "CRLF line ends: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> cells = CsvCells(line);
        EXPECT_EQ(cells.size(), 6u) << line;
        // EXPECT lets the function go on after a failure, so this guard keeps the indexing in
        // range.
        if (cells.size() == 6)
            values[cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3] + "|" + cells[4]] = cells[5];
    }
    return values;
}

// A record line of the game's format; `run` empty for a file written before the run's columns.
struct Row {
    int64_t     frame = 100, wall = 1767225600;
    int         level = 1;
    std::string animal = "yellow_cat";
    bool        scored = false;
    int         streak = 0, best = 0, points = 0;
    std::string line(const std::string& run = "", const std::string& version = "0.1.0",
                     const std::string& platform = "desktop") const {
        std::string text = std::to_string(frame) + "," + std::to_string(wall) + "," + std::to_string(level) +
                           "," + animal + ",80," + (scored ? "-2.5,1,clean,1,51," : "-2.5,1,missed,0,40,") +
                           std::to_string(streak) + "," + std::to_string(best) + "," + std::to_string(points);
        // An empty run drops version and platform too, giving the 13 cells that go with
        // Header(false) instead of 16.
        if (!run.empty()) text += "," + run + "," + version + "," + platform;
        return text + "\r\n";
    }
};
inline std::string Header(bool withRun = true) {
    return (withRun ? ThrowRecordCsvHeader() : ThrowRecordCsvHeaderBeforeRun()) + "\r\n";
}

class StatsRun : public HostRun {
protected:
    // The report of `args` (files and options), its outputs in the test folder.
    ProgramResult stats(std::vector<std::string> args) {
        std::vector<std::string> all = {TP_STATS_TOOL,
                                        "--html",
                                        (m_dir / "report.html").string(),
                                        "--csv",
                                        (m_dir / "summary.csv").string(),
                                        "--wide",
                                        (m_dir / "wide.csv").string(),
                                        "--assets",
                                        TP_ASSET_ROOT};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(all, m_dir.string());
    }
    std::map<std::string, std::string> summary() { return ReadSummary(readAll(m_dir / "summary.csv")); }
    double number(const std::map<std::string, std::string>& values, const std::string& key) {
        const auto found = values.find(key);
        EXPECT_NE(found, values.end()) << key;
        // A missing key has already failed the test; NAN avoids dereferencing end() and compares
        // equal to nothing.
        return found == values.end() ? NAN : std::stod(found->second);
    }
    fs::path file(const std::string& name, const std::string& text) {
        const fs::path path = m_dir / name;
        // Binary mode keeps the CRLF line ends as given, and the temporary stream closes with this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};
