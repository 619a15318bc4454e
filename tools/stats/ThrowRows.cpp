#include "ThrowRows.h"

#include <charconv>
#include <cmath>

#include "Catalog.h"
#include "Text.h"
#include "physics/Track.h"

static_assert(THROW_COLUMN_COUNT == 16 && THROW_COLUMNS_BEFORE_RUN == 13, "the reader knows every column");

namespace {

enum Column {
    FRAME,
    WALL_SECOND,
    LEVEL,
    ANIMAL,
    ANGLE,
    WIND,
    WIND_FACTOR,
    OUTCOME,
    SCORED,
    END_FRAME,
    STREAK,
    BEST,
    POINTS,
    RUN_ID,
    VERSION,
    PLATFORM
};

// Digits only, with a leading minus where `minimum` is negative: no sign, space or NUL otherwise.
bool ParseWhole(std::string_view text, int64_t minimum, int64_t maximum, int64_t& value) {
    size_t     i = 0;
    const bool negative = !text.empty() && text[0] == '-' && minimum < 0;
    if (negative) i = 1;
    if (i == text.size() || text.size() - i > 19) return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const unsigned d = unsigned(static_cast<unsigned char>(text[i])) - '0';
        if (d > 9) return false;
        v = v * 10 + d;
    }
    if (v > uint64_t(INT64_MAX) + (negative ? 1u : 0u)) return false;
    const int64_t signedValue = negative ? int64_t(0 - v) : int64_t(v);
    if (signedValue < minimum || signedValue > maximum) return false;
    value = signedValue;
    return true;
}

// Powers of ten exact in a float (up to 10^10) and in a double (up to 10^22).
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal number (digits, one point, an optional leading minus; no exponent, no spaces) as
// strtod or strtof would read it. Short ones, as the game writes them, take the quick way: their
// digits and the power of ten are exact, so one division is correctly rounded (for a float, both
// below 2^24 and 10^10, where rounding the double quotient to a float gives the float nearest the
// true quotient); anything longer goes to from_chars.
template <typename Number> bool ParseDecimal(std::string_view text, Number& value) {
    if (text.empty() || text.size() > 40) return false;
    const bool negative = text[0] == '-';
    uint64_t   digits = 0;
    int        count = 0, decimals = -1;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const unsigned d = unsigned(static_cast<unsigned char>(text[i])) - '0';
        if (d <= 9) {
            if (count < 19) digits = digits * 10 + d;
            ++count;
            if (decimals >= 0) ++decimals;
        } else if (text[i] == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    if (decimals < 0) decimals = 0;
    constexpr bool single = sizeof(Number) == sizeof(float);
    if (count <= 19 && digits < (uint64_t(1) << (single ? 24 : 53)) && decimals <= (single ? 10 : 22)) {
        const double quotient = double(digits) / POWERS_OF_TEN[decimals];
        value = Number(negative ? -quotient : quotient);
        return true;
    }
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// The outcomes' words by ThrowOutcome, made before main, so reading them takes no guard.
const std::string_view OUTCOME_WORDS[4] = {
    ThrowOutcomeName(ThrowOutcome::Clean), ThrowOutcomeName(ThrowOutcome::Graze),
    ThrowOutcomeName(ThrowOutcome::Struck), ThrowOutcomeName(ThrowOutcome::Missed)};

// A word of the run's columns: letters, digits and . _ + - only, so it never needs quoting or escaping.
bool IsWord(std::string_view text, size_t longest) {
    if (text.size() > longest) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
              c == '_' || c == '+' || c == '-'))
            return false;
    return true;
}

} // namespace

bool ThrowColumns::readHeader(const CsvScanner& fields, std::string& error) {
    int found = 0;
    for (int column = 0; column < THROW_COLUMN_COUNT; ++column) {
        m_aIndex[size_t(column)] = -1;
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == THROW_COLUMNS[column]) m_aIndex[size_t(column)] = int(i);
        found += m_aIndex[size_t(column)] >= 0 ? 1 : 0;
    }
    if (found == 0) {
        error = "the first line is not the header of throw records (frame,wall_second,level,...)";
        return false;
    }
    for (int column = 0; column < THROW_COLUMN_COUNT; ++column) {
        if (m_aIndex[size_t(column)] < 0 && (column < THROW_COLUMNS_BEFORE_RUN || m_aIndex[RUN_ID] >= 0)) {
            error = std::string("the header has no column '") + THROW_COLUMNS[column] + "'";
            return false;
        }
    }
    if (m_aIndex[RUN_ID] < 0 && (m_aIndex[VERSION] >= 0 || m_aIndex[PLATFORM] >= 0)) {
        error = "the header has no column 'run_id'";
        return false;
    }
    m_nWidth = fields.size();
    return true;
}

bool ThrowColumns::readRow(const CsvScanner& fields, ThrowRow& row, std::string& error) {
    if (fields.size() != m_nWidth) {
        error = std::to_string(fields.size()) + " fields where the header has " + std::to_string(m_nWidth);
        return false;
    }
    auto field = [&](Column column) { return fields[size_t(m_aIndex[column])]; };
    auto bad = [&](Column column, const char* expected) {
        const std::string_view text = field(column);
        std::string            shown(text.substr(0, 24));
        for (char& c : shown) // the reason goes to a terminal too: no control characters
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        error = std::string(THROW_COLUMNS[column]) + " '" + shown + (text.size() > 24 ? "...'" : "'") +
                " is not " + expected;
        return false;
    };
    int64_t whole = 0;
    if (!ParseWhole(field(FRAME), 0, INT64_MAX, whole)) return bad(FRAME, "a frame number (0 or more)");
    row.frame = whole;
    if (!ParseWhole(field(WALL_SECOND), 0, INT64_MAX, whole))
        return bad(WALL_SECOND, "a whole number of seconds since 1970");
    row.wallSecond = whole;
    if (!ParseWhole(field(LEVEL), Rooms().first, Rooms().last, whole)) {
        static const std::string EXPECTED =
            "a level number " + std::to_string(Rooms().first) + " to " + std::to_string(Rooms().last);
        return bad(LEVEL, EXPECTED.c_str());
    }
    row.level = int(whole);
    row.animal = AnimalOfItem(field(ANIMAL));
    if (row.animal < 0) return bad(ANIMAL, "an animal's item name (yellow_cat, ..., animal_rat)");
    if (!ParseDecimal(field(ANGLE), row.angle) || row.angle <= 0.0 || row.angle >= 180.0)
        return bad(ANGLE, "an angle in degrees between 0 and 180");
    // The very floats the game drew: read as floats, as the game wrote them.
    if (!ParseDecimal(field(WIND), row.wind) || std::fabs(row.wind) > 1000.0f)
        return bad(WIND, "a wind speed from -1000 to 1000");
    if (!ParseDecimal(field(WIND_FACTOR), row.windFactor) || row.windFactor <= 0.0f ||
        row.windFactor > 100.0f)
        return bad(WIND_FACTOR, "a wind factor above 0 (at most 100)");
    // The outcome by its first letter, then the whole word.
    const std::string_view outcome = field(OUTCOME);
    const int              o = outcome.empty()     ? -1
                               : outcome[0] == 'm' ? int(ThrowOutcome::Missed)
                               : outcome[0] == 'c' ? int(ThrowOutcome::Clean)
                               : outcome[0] == 'g' ? int(ThrowOutcome::Graze)
                               : outcome[0] == 's' ? int(ThrowOutcome::Struck)
                                                   : -1;
    if (o < 0 || !SameText(outcome, OUTCOME_WORDS[o])) return bad(OUTCOME, "clean, graze, struck or missed");
    row.outcome = ThrowOutcome(o);
    const std::string_view scored = field(SCORED);
    if (scored.size() != 1 || (scored[0] != '0' && scored[0] != '1')) return bad(SCORED, "0 or 1");
    row.scored = scored[0] == '1';
    const bool pass = row.outcome == ThrowOutcome::Clean || row.outcome == ThrowOutcome::Graze;
    if (row.scored != pass) {
        error = "scored " + std::string(scored) + " does not go with the outcome " + std::string(outcome);
        return false;
    }
    static const std::string TICKS = "a flight tick 1 to " + std::to_string(Track::CAPACITY - 1);
    if (!ParseWhole(field(END_FRAME), 1, Track::CAPACITY - 1, whole)) return bad(END_FRAME, TICKS.c_str());
    row.endFrame = int(whole);
    if (!ParseWhole(field(STREAK), 0, INT32_MAX, whole)) return bad(STREAK, "a streak (0 or more)");
    row.streak = int(whole);
    if (row.scored != (row.streak > 0)) {
        error = "streak " + std::string(field(STREAK)) + " does not go with scored " + std::string(scored);
        return false;
    }
    if (!ParseWhole(field(BEST), row.streak, INT32_MAX, whole))
        return bad(BEST, "a best score (at least the streak)");
    row.best = int(whole);
    if (!ParseWhole(field(POINTS), INT32_MIN, INT32_MAX, whole)) return bad(POINTS, "a balance of points");
    row.points = int(whole);
    if (!hasRun()) {
        row.runId = row.version = row.platform = {};
        return true;
    }
    row.runId = field(RUN_ID);
    row.version = field(VERSION);
    row.platform = field(PLATFORM);
    // A run's rows repeat these: the last ones found good need no second look.
    if (SameText(row.runId, m_sGoodRun) && SameText(row.version, m_sGoodVersion) &&
        SameText(row.platform, m_sGoodPlatform))
        return true;
    if (!IsWord(row.runId, 64)) return bad(RUN_ID, "a run's id (letters and digits)");
    if (!IsWord(row.version, 64)) return bad(VERSION, "a version (letters, digits and dots)");
    if (!IsWord(row.platform, 32)) return bad(PLATFORM, "a platform's name (letters and digits)");
    m_sGoodRun.assign(row.runId);
    m_sGoodVersion.assign(row.version);
    m_sGoodPlatform.assign(row.platform);
    return true;
}
