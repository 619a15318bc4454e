/*
 * Formats numbers for a report and reads times given as text. Count puts in the thousands commas,
 * and Counted, Duration and Clock build on it. UtcTime and ParseWallTime share a pair of calendar
 * conversions between dates and day numbers: UtcTime splits a second into a day and a rest, while
 * ParseWallTime goes the other way and converts back to refuse dates that don't exist. Nothing is
 * kept between calls.
 */
#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string FullNumber(double value) {
    char       text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
    return std::string(text, result.ptr);
}

std::string Count(int64_t n) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude doesn't
    // fit the signed type.
    const uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    std::string    digits = std::to_string(magnitude), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 12345 three remain at
        // i = 2, giving 12,345.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

std::string Counted(int64_t n, const char* one, const char* many) {
    return Count(n) + ' ' + (n == 1 ? one : many);
}

std::string Pct(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100.0);
    return text;
}

std::string Duration(double seconds) {
    // fmax turns negative lengths and NaN into 0 before the cast; fractions are dropped, so 59.9
    // gives "59 s".
    const int64_t s = int64_t(std::floor(std::fmax(0.0, seconds)));
    char          text[64];
    if (s < 60)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(s));
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%lld min %lld s", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    else if (s < 86400)
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(s / 3600),
                      static_cast<long long>(s % 3600 / 60));
    else
        std::snprintf(text, sizeof text, "%s d %02lld h", Count(s / 86400).c_str(),
                      static_cast<long long>(s % 86400 / 3600));
    return text;
}

std::string Clock(double seconds) {
    const int64_t s = int64_t(std::floor(std::fmax(0.0, seconds)));
    char          text[64];
    if (s < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    else if (s < 86400)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%s d %02lld:%02lld:%02lld", Count(s / 86400).c_str(),
                      static_cast<long long>(s % 86400 / 3600), static_cast<long long>(s % 3600 / 60),
                      static_cast<long long>(s % 60));
    return text;
}

namespace {

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years start in March here, so a leap day falls last and January and February belong to the
    // year before. 1970-01-01 becomes year 1969, era 4, day 135080 of that era, and 4 * 146097 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365; the last term keeps the final day of a
    // 400-year era in year 399 instead of 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool Digits(const std::string& text, size_t at, size_t count, int64_t& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string UtcTime(int64_t second) {
    int64_t       y = 0;
    int           m = 0, d = 0;
    // Rounds down so that rest stays within 0 to 86399: second -1 gives day -1 and rest 86399,
    // 1969-12-31 23:59:59.
    const int64_t days = second >= 0 ? second / 86400 : -((-second + 86399) / 86400);
    const int64_t rest = second - days * 86400;
    CivilFromDays(days, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest % 3600 / 60),
                  static_cast<long long>(rest % 60));
    return text;
}

std::string UtcDay(int64_t second) {
    return UtcTime(second).substr(0, 10);
}

bool ParseWallTime(const std::string& text, bool endOfDay, int64_t& second) {
    // Bare digits are seconds even when they look like a year: 2026 means 2026 seconds after 1970.
    // The length limit also keeps stoll within its range.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (text.size() > 12) return false; // beyond the year 30000
        second = std::stoll(text);
        return true;
    }
    int64_t y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    // The length is tested before text[4] and text[7] are read.
    if (!Digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, m) ||
        text[7] != '-' || !Digits(text, 8, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    const int64_t days = DaysFromCivil(y, m, d);
    int64_t       check = 0;
    int           cm = 0, cd = 0;
    // Converting back exposes days the month lacks: February 30 returns as March 2.
    CivilFromDays(days, check, cm, cd);
    if (cm != m || cd != d) return false; // 2026-02-30
    if (text.size() == 10) {
        second = days * 86400 + (endOfDay ? 86399 : 0);
        return true;
    }
    if ((text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, hh) || text.size() < 16 ||
        text[13] != ':' || !Digits(text, 14, 2, mm))
        return false;
    // Seconds are optional but need two digits, and what follows end must be exactly "Z": 12:30:5
    // fails on the leftover ":5".
    size_t end = 16;
    if (text.size() >= 19 && text[16] == ':') {
        if (!Digits(text, 17, 2, ss)) return false;
        end = 19;
    }
    if (end < text.size() && text.substr(end) != "Z") return false;
    if (hh > 23 || mm > 59 || ss > 59) return false;
    second = days * 86400 + hh * 3600 + mm * 60 + ss;
    return true;
}
