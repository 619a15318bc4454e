#include "ThrowRows.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/Constants.h"
#include "core/GameConstants.h"
#include "play/ThrowRecord.h"

static_assert(THROW_COLUMNS_BEFORE_RUN == 13, "ThrowColumns keeps an index per column");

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
    POINTS
};

bool ParseWhole(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > maximum) return false;
    value = v;
    return true;
}

// A plain decimal number: digits, one point, an optional leading minus (no exponent, no spaces).
bool ParseDecimal(const std::string& text, double& value) {
    if (text.empty() || text.size() > 40) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    bool   digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits) return false;
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

} // namespace

const char* AnimalItem(int animal) {
    return Constants::ITEM_ANIMALS(animal);
}

int AnimalOfItem(const std::string& item) {
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal)
        if (item == Constants::ITEM_ANIMALS(animal)) return animal;
    return -1;
}

float ThrowRow::strength() const {
    return wind * windFactor;
}

bool ThrowColumns::readHeader(const std::vector<std::string>& fields, std::string& error) {
    int found = 0;
    for (int column = 0; column < THROW_COLUMNS_BEFORE_RUN; ++column) {
        m_aIndex[size_t(column)] = -1;
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == THROW_COLUMNS[column]) m_aIndex[size_t(column)] = int(i);
        found += m_aIndex[size_t(column)] >= 0 ? 1 : 0;
    }
    if (found == 0) {
        error = "the first line is not the header of throw records (frame,wall_second,level,...)";
        return false;
    }
    for (int column = 0; column < THROW_COLUMNS_BEFORE_RUN; ++column) {
        if (m_aIndex[size_t(column)] < 0) {
            error = std::string("the header has no column '") + THROW_COLUMNS[column] + "'";
            return false;
        }
    }
    m_nWidth = fields.size();
    return true;
}

bool ThrowColumns::isHeader(const std::vector<std::string>& fields) const {
    return fields.size() == m_nWidth && fields[size_t(m_aIndex[FRAME])] == THROW_COLUMNS[FRAME] &&
           fields[size_t(m_aIndex[OUTCOME])] == THROW_COLUMNS[OUTCOME];
}

bool ThrowColumns::readRow(const std::vector<std::string>& fields, ThrowRow& row, std::string& error) const {
    if (fields.size() != m_nWidth) {
        error = std::to_string(fields.size()) + " fields where the header has " + std::to_string(m_nWidth);
        return false;
    }
    auto field = [&](Column column) -> const std::string& { return fields[size_t(m_aIndex[column])]; };
    auto bad = [&](Column column, const char* expected) {
        std::string shown = field(column).substr(0, 24);
        for (char& c : shown) // the reason goes to a terminal too: no control characters
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        error = std::string(THROW_COLUMNS[column]) + " '" + shown +
                (field(column).size() > 24 ? "...'" : "'") + " is not " + expected;
        return false;
    };
    int64_t whole = 0;
    if (!ParseWhole(field(FRAME), 0, INT64_MAX, whole)) return bad(FRAME, "a frame number (0 or more)");
    row.frame = whole;
    if (!ParseWhole(field(WALL_SECOND), 0, INT64_MAX, whole))
        return bad(WALL_SECOND, "a whole number of seconds since 1970");
    row.wallSecond = whole;
    if (!ParseWhole(field(LEVEL), 1, 3, whole)) return bad(LEVEL, "a level number 1 to 3");
    row.level = int(whole);
    row.animal = AnimalOfItem(field(ANIMAL));
    if (row.animal < 0) return bad(ANIMAL, "an animal's item name (yellow_cat, ..., animal_rat)");
    double number = 0;
    if (!ParseDecimal(field(ANGLE), number) || number <= 0.0 || number >= 180.0)
        return bad(ANGLE, "an angle in degrees between 0 and 180");
    row.angle = number;
    if (!ParseDecimal(field(WIND), number) || std::fabs(number) > 1000.0)
        return bad(WIND, "a wind speed from -1000 to 1000");
    row.wind = std::strtof(field(WIND).c_str(), nullptr); // the very float the game drew
    if (!ParseDecimal(field(WIND_FACTOR), number) || number <= 0.0 || number > 100.0)
        return bad(WIND_FACTOR, "a wind factor above 0 (at most 100)");
    row.windFactor = std::strtof(field(WIND_FACTOR).c_str(), nullptr);
    const std::string& outcome = field(OUTCOME);
    bool               known = false;
    for (ThrowOutcome o :
         {ThrowOutcome::Clean, ThrowOutcome::Graze, ThrowOutcome::Struck, ThrowOutcome::Missed})
        if (outcome == ThrowOutcomeName(o)) row.outcome = o, known = true;
    if (!known) return bad(OUTCOME, "clean, graze, struck or missed");
    if (field(SCORED) != "0" && field(SCORED) != "1") return bad(SCORED, "0 or 1");
    row.scored = field(SCORED) == "1";
    const bool pass = row.outcome == ThrowOutcome::Clean || row.outcome == ThrowOutcome::Graze;
    if (row.scored != pass) {
        error = std::string("scored ") + field(SCORED) + " does not go with the outcome " + outcome;
        return false;
    }
    if (!ParseWhole(field(END_FRAME), 1, 80, whole)) return bad(END_FRAME, "a flight tick 1 to 80");
    row.endFrame = int(whole);
    if (!ParseWhole(field(STREAK), 0, INT32_MAX, whole)) return bad(STREAK, "a streak (0 or more)");
    row.streak = int(whole);
    if (row.scored != (row.streak > 0)) {
        error = "streak " + field(STREAK) + " does not go with scored " + field(SCORED);
        return false;
    }
    if (!ParseWhole(field(BEST), row.streak, INT32_MAX, whole))
        return bad(BEST, "a best score (at least the streak)");
    row.best = int(whole);
    if (!ParseWhole(field(POINTS), INT32_MIN, INT32_MAX, whole)) return bad(POINTS, "a balance of points");
    row.points = int(whole);
    return true;
}
