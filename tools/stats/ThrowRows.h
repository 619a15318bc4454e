#pragma once
// The rows of a throw-records file (--throws of the game's hosts) read back: the header names the
// columns, found by name, and every row is checked in full. A row that is not a throw the game
// could have booked is refused with one line saying why. Files written before the run's columns
// (run_id, version, platform) read the same, without them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "CsvScanner.h"
#include "play/ThrowDecision.h"
#include "play/ThrowRecord.h"

struct ThrowRow {
    int64_t      frame = 0;
    int64_t      wallSecond = 0;
    int          level = 1;  // a room's level number
    int          animal = 0; // from the item name
    double       angle = 0;  // degrees
    float        wind = 0;   // the fan's speed, signed: negative blows toward -x
    float        windFactor = 1;
    ThrowOutcome outcome = ThrowOutcome::Missed;
    bool         scored = false;
    int          endFrame = 0;
    int          streak = 0;
    int          best = 0;
    int          points = 0;
    // The run's columns, views into the reader's buffer; empty in files written before them.
    std::string_view runId, version, platform;

    // The strength the track calculator received, signed like the wind (speed x factor, in float).
    float strength() const { return wind * windFactor; }
};

class ThrowColumns {
public:
    // Reads a header. False with `error` naming the first missing column, or saying that the
    // line is not a header at all.
    bool readHeader(const CsvScanner& fields, std::string& error);
    // A header line again (files put together with `cat`, an older file continued): the first
    // field of the frame's column is its name.
    bool isHeader(const CsvScanner& fields) const {
        return fields.size() > size_t(m_aIndex[0]) && fields[size_t(m_aIndex[0])] == THROW_COLUMNS[0];
    }
    // One row. False with `error` naming the column and what is wrong with it.
    bool   readRow(const CsvScanner& fields, ThrowRow& row, std::string& error);
    size_t width() const { return m_nWidth; }
    bool   hasRun() const { return m_aIndex[THROW_COLUMNS_BEFORE_RUN] >= 0; }

private:
    std::array<int, THROW_COLUMN_COUNT> m_aIndex{}; // field index of each column; -1: absent (the run's)
    size_t                              m_nWidth = 0;
    std::string m_sGoodRun, m_sGoodVersion, m_sGoodPlatform; // the run's columns of the last good row
};
