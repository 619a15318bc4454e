/*
 * Keeps the one sink that takes finished throws and turns a record into CSV text. Both headers are
 * cut from THROW_COLUMNS, while the rows list their fields by hand, so a new or moved column must
 * change in both places. The full row is the row without the run plus the run's three fields.
 */
#include "play/ThrowRecord.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "physics/TrackMaker.h"

namespace {

// Built on the first call, so a host can install its sink however early it runs.
ThrowRecordSink& Sink() {
    static ThrowRecordSink s_sink;
    return s_sink;
}

// The fewest decimals (0 to 12) that read back as `value`; nine digits always do.
std::string ShortestFloat(float value) {
    char text[48];
    for (int decimals = 0; decimals <= 12; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    // Reached when twelve decimals are too few, as for 1e-20, which prints as zeros until here.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// Searches in degrees but tests in radians, so the float that ThrowAngleRadians makes from 45 is
// written as "45", without the conversion's rounding error.
std::string AngleText(float radians) {
    char         text[48];
    const double degrees = ThrowAngleDegrees(radians);
    for (int decimals = 0; decimals <= 12; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, degrees);
        if (ThrowAngleRadians(std::strtod(text, nullptr)) == radians) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", degrees);
    return text;
}

} // namespace

void SetThrowRecordSink(ThrowRecordSink sink) {
    Sink() = std::move(sink);
}

const ThrowRecordSink& InstalledThrowRecordSink() {
    return Sink();
}

double ThrowAngleDegrees(float radians) {
    return double(radians) * 180.0 / TrackMaker::PI();
}

float ThrowAngleRadians(double degrees) {
    return float(degrees * TrackMaker::PI() / 180.0);
}

namespace {
std::string HeaderOf(int columns) {
    std::string header;
    for (int i = 0; i < columns; ++i) {
        if (i) header += ',';
        header += THROW_COLUMNS[i];
    }
    return header;
}
} // namespace

std::string ThrowRecordCsvHeader() {
    return HeaderOf(THROW_COLUMN_COUNT);
}

std::string ThrowRecordCsvHeaderBeforeRun() {
    return HeaderOf(THROW_COLUMNS_BEFORE_RUN);
}

std::string ThrowRecordCsvRow(const ThrowRecord& r, const ThrowRun& run) {
    return ThrowRecordCsvRowBeforeRun(r) + ',' + run.id + ',' + run.version + ',' + run.platform;
}

std::string ThrowRecordCsvRowBeforeRun(const ThrowRecord& r) {
    std::string row = std::to_string(r.frame) + ',' + std::to_string(r.wallSecond) + ',' +
                      std::to_string(r.level) + ',' + r.item + ',' + AngleText(r.angle) + ',';
    // The sign comes from windDir alone: speed 2.5 with windDir -1 is written as -2.5.
    if (r.windDir < 0) row += '-';
    row += ShortestFloat(std::fabs(r.windSpeed)) + ',' + ShortestFloat(r.windFactor) + ',' +
           ThrowOutcomeName(r.outcome) + ',' + (r.scored ? '1' : '0') + ',' + std::to_string(r.endFrame) +
           ',' + std::to_string(r.streak) + ',' + std::to_string(r.best) + ',' + std::to_string(r.points);
    return row;
}
