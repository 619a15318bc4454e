#pragma once
// The rows of a throw-records file (--throws of the game's hosts) read back: the header names the
// columns, found by name, and every row is checked in full. A row that is not a throw the game
// could have booked is refused with one line saying why.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "play/ThrowDecision.h"

struct ThrowRow {
    int64_t      frame = 0;
    int64_t      wallSecond = 0;
    int          level = 1;  // 1..3
    int          animal = 0; // 0..4, from the item name
    double       angle = 0;  // degrees
    float        wind = 0;   // the fan's speed, signed: negative blows toward -x
    float        windFactor = 1;
    ThrowOutcome outcome = ThrowOutcome::Missed;
    bool         scored = false;
    int          endFrame = 0;
    int          streak = 0;
    int          best = 0;
    int          points = 0;

    // The strength the track calculator received, signed like the wind (speed x factor, in float).
    float strength() const;
};

class ThrowColumns {
public:
    // Reads the header. False with `error` naming the first missing column, or saying that the
    // line is not a header at all.
    bool readHeader(const std::vector<std::string>& fields, std::string& error);
    // The header again, as files put together with `cat` have it.
    bool isHeader(const std::vector<std::string>& fields) const;
    // One row. False with `error` naming the column and what is wrong with it.
    bool   readRow(const std::vector<std::string>& fields, ThrowRow& row, std::string& error) const;
    size_t width() const { return m_nWidth; }

private:
    std::array<int, 13> m_aIndex{}; // field index of each column, in THROW_COLUMNS order
    size_t              m_nWidth = 0;
};

// The animal's item name as the game writes it, and back; -1 for a name that is none of them.
const char* AnimalItem(int animal);
int         AnimalOfItem(const std::string& item);
