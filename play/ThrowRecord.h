#pragma once
// One finished throw as the play screen books it, for hosts that keep throw records. The game
// hands each record to the sink a host installed (none by default: then nothing is built) and
// knows nothing of files; ThrowRecordCsvRow gives the one line every host writes, so the records
// of every host read the same.
//
// The CSV is RFC 4180: a header line naming the columns, then one line per throw, each ended by
// CRLF. No field ever needs quoting (numbers, item names, outcome words, hex digits, the version).
// The run's columns come last, so files written before them are their first columns.

#include <cstdint>
#include <functional>
#include <string>

#include "play/ThrowDecision.h"

struct ThrowRecord {
    int64_t      frame = 0;         // the director's frame count when the throw was booked
    int64_t      wallSecond = 0;    // the wall clock then, seconds since 1970 (eng::wallTime)
    int          level = 1;         // level number 1..3
    const char*  item = "";         // the animal's item name, as in the throw's analytics event
    float        angle = 0.0f;      // radians, as the track calculator received it
    int          windDir = 1;       // +1 blows toward +x, -1 toward -x
    float        windSpeed = 0.0f;  // the fan's speed as drawn, 0.01 to 5.99
    float        windFactor = 1.0f; // the animal's factor the track was computed with
    ThrowOutcome outcome = ThrowOutcome::Missed;
    bool         scored = false;
    int          endFrame = 0; // the flight tick the flight ended on (51 after a full flight)
    int          streak = 0;   // scoring throws in a row after this one
    int          best = 0;     // the room's best after this one
    int          points = 0;   // the balance as shown after this one's points
};

// Whose throws they are: the same for every record of one run of the game, so the records of many
// players, of runs appended to one file and of different builds stay apart.
struct ThrowRun {
    std::string id;       // random hex digits drawn when the run starts
    std::string version;  // the game's version, "0.1.0"
    std::string platform; // the host: "desktop", "jvm", "web", "arm64"
};

using ThrowRecordSink = std::function<void(const ThrowRecord&)>;
// A host installs its sink before the game starts and removes it (empty) after the last frame.
void                   SetThrowRecordSink(ThrowRecordSink sink);
const ThrowRecordSink& InstalledThrowRecordSink();

// The columns, in order, and their count.
inline constexpr const char* THROW_COLUMNS[] = {
    "frame",  "wall_second", "level",  "animal", "angle",  "wind",   "wind_factor", "outcome",
    "scored", "end_frame",   "streak", "best",   "points", "run_id", "version",     "platform"};
inline constexpr int THROW_COLUMN_COUNT = sizeof THROW_COLUMNS / sizeof THROW_COLUMNS[0];
// The columns before the run's, all that files written before them hold.
inline constexpr int THROW_COLUMNS_BEFORE_RUN = 13;

// "frame,wall_second,..." and one record's line, both without the line end.
std::string ThrowRecordCsvHeader();
std::string ThrowRecordCsvHeaderBeforeRun(); // the header of files written before the run's columns
std::string ThrowRecordCsvRow(const ThrowRecord& record, const ThrowRun& run);
// The throw's own columns, without the run's: what a replay of the same input books again.
std::string ThrowRecordCsvRowBeforeRun(const ThrowRecord& record);
inline constexpr const char* THROW_CSV_LINE_END = "\r\n";

// The angle column is degrees, written with as few decimals as give back the very float the
// calculator received; `wind` is the signed speed, `wind_factor` the factor, each the shortest
// decimal that reads back as the same float, so speed x factor is the strength the track had.
double ThrowAngleDegrees(float radians);
float  ThrowAngleRadians(double degrees);
