#pragma once
// Numbers as the report writes them: in full in the CSV files (the shortest text that reads back as
// the very number), grouped by thousands and rounded for people on the page.

#include <cstdint>
#include <string>

std::string FullNumber(double value); // "0.3", "599349012.5", "1e+300"; "nan" never: callers check
std::string Count(int64_t n);         // "12,345", "-2,147,483,648"
// A count with its noun: "1 run", "12,345 runs".
std::string Counted(int64_t n, const char* one, const char* many);
std::string Pct(double share);        // "28.3%"
// A length of play: "45 s", "16 min 58 s", "3 h 05 min", "12 d 04 h".
std::string Duration(double seconds);
// The same as a clock, narrow: "0:45", "16:58", "3:05:12", "12 d 04:05:06".
std::string Clock(double seconds);
// A wall-clock second as "2026-01-01 00:00:11" (UTC), and its day alone.
std::string UtcTime(int64_t second);
std::string UtcDay(int64_t second);
// Reads "2026-01-31", "2026-01-31T12:30", "2026-01-31 12:30:05" (UTC) or seconds since 1970.
// `endOfDay`: a day alone means its last second (for --until). False when it is none of them.
bool ParseWallTime(const std::string& text, bool endOfDay, int64_t& second);
