/*
 * Turns a swipe in a play script until its throw ends the way the line's comment asks, such as
 * "clean". ReadScript keeps each line and picks out the swipes; ReadRecords reads what the throws
 * of a run of that script did and in which wind. AimScript pairs the two in order, confirms that
 * they belong together, and searches new angles for the first swipe that misses its intent, flying
 * each candidate through the shared TrackMaker. One call turns at most one swipe, so the script
 * has to be run again for fresh records before the next call.
 */
#include "Aim.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "OutcomeMap.h"
#include "core/Catalog.h"
#include "physics/TrackMaker.h"
#include "play/ThrowInput.h"
#include "play/ThrowRecord.h"

// Index
//   [intents]  what a swipe means
//   [script]   reading the lines
//   [records]  reading the throws
//   [judge]    a throw as the game flies it
//   [aim]      turning the swipes

// [intents] ----------------------------------------------------------------------------------

namespace {
// An intent's own word first: it is the one IntentName gives.
const struct {
    const char* word;
    Intent      intent;
} WORDS[] = {{"clean", Intent::Clean},   {"graze", Intent::Graze},    {"score", Intent::Score},
             {"struck", Intent::Struck}, {"post", Intent::Struck},    {"missed", Intent::Missed},
             {"miss", Intent::Missed},   {"fixture", Intent::Missed}, {"left", Intent::Left},
             {"fail", Intent::Fail}};
} // namespace

// The match is exact. An unknown word gives no intent, and AimScript leaves a swipe without an
// intent as it is.
std::optional<Intent> IntentOfWord(const std::string& word) {
    for (const auto& w : WORDS)
        if (word == w.word) return w.intent;
    return std::nullopt;
}

// Takes the first match, so Struck is named "struck" and not "post".
const char* IntentName(Intent intent) {
    for (const auto& w : WORDS)
        if (w.intent == intent) return w.word;
    return "fail";
}

// fullFlight is the end frame of a flight that ran its whole length. A pass that scores and then
// leaves the screen meets none of the intents, not even Left, which asks for a Missed outcome.
bool Meets(Intent intent, const ThrowResult& r, int fullFlight) {
    const bool flewOn = r.scored && r.endFrame == fullFlight; // a pass that did not leave the screen
    switch (intent) {
    case Intent::Clean:
        return flewOn && r.outcome == ThrowOutcome::Clean;
    case Intent::Graze:
        return flewOn && r.outcome == ThrowOutcome::Graze;
    case Intent::Score:
        return flewOn;
    case Intent::Struck:
        return r.outcome == ThrowOutcome::Struck;
    case Intent::Missed:
        return r.outcome == ThrowOutcome::Missed && r.endFrame == CHECK_FRAME;
    // Missed and Left share the outcome Missed. Only the end frame tells them apart: at
    // CHECK_FRAME the throw was judged a miss, at another frame it had gone off the screen.
    case Intent::Left:
        return r.outcome == ThrowOutcome::Missed && r.endFrame != CHECK_FRAME;
    case Intent::Fail:
        return !r.scored;
    }
    return false;
}

// [script] -----------------------------------------------------------------------------------

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream       in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A number as the script player reads it: a double, then a float.
bool ScriptNumber(const std::string& text, float& out) {
    // The whole text must be one finite number: "12x", "inf", "nan" and an empty text are refused,
    // and out is then left untouched.
    char*        end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(value)) return false;
    out = float(value);
    return true;
}

// "clean, 78.0 degrees" -> "clean"
std::string FirstWord(const std::string& comment) {
    // Leading blanks are skipped. Anything else before the first small letter gives an empty word,
    // so "3 clean" and "Clean" carry no intent.
    std::string word;
    for (const char c : comment) {
        if (c >= 'a' && c <= 'z') {
            word += c;
        } else if (!word.empty()) {
            break;
        } else if (c != ' ' && c != '\t') {
            return {};
        }
    }
    return word;
}

} // namespace

// Blank lines, comments and other commands are kept with their text too, so the script can be
// written out again with only the turned line changed. Only lines of the form "at F swipe" are
// parsed further.
bool ReadScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
    std::istringstream in(text);
    int                number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        ScriptLine entry;
        entry.text = line;
        // Without a '#' this is npos, and substr then takes the whole line.
        const size_t                   hash = line.find('#');
        const std::vector<std::string> words = Words(line.substr(0, hash));
        if (words.size() >= 3 && words[0] == "at" && words[2] == "swipe") {
            entry.swipe = true;
            char* end = nullptr;
            entry.frame = std::strtoll(words[1].c_str(), &end, 10);
            if (words.size() != 8 || !ScriptNumber(words[3], entry.x1) || !ScriptNumber(words[4], entry.y1) ||
                !ScriptNumber(words[5], entry.x2) || !ScriptNumber(words[6], entry.y2)) {
                error = "line " + std::to_string(number) + ": a swipe is 'at F swipe X1 Y1 X2 Y2 FRAMES'";
                return false;
            }
            if (hash != std::string::npos) entry.intent = IntentOfWord(FirstWord(line.substr(hash + 1)));
        }
        lines.push_back(entry);
    }
    return true;
}

// [records] ----------------------------------------------------------------------------------

bool ReadRecords(const std::string& text, std::vector<RecordedThrow>& records, std::string& error) {
    std::istringstream in(text);
    std::string        line;
    if (!std::getline(in, line) || line.substr(0, line.find('\r')) != ThrowRecordCsvHeader()) {
        error = "the records do not start with the header " + ThrowRecordCsvHeader();
        return false;
    }
    for (int number = 2; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('\r'));
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream       row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        // Must come before the cells are used by index below.
        if (cells.size() != size_t(THROW_COLUMN_COUNT)) {
            error = "record line " + std::to_string(number) + " has not " +
                    std::to_string(THROW_COLUMN_COUNT) + " columns";
            return false;
        }
        RecordedThrow r;
        r.level = std::atoi(cells[2].c_str());
        r.animal = -1;
        for (const AnimalRow& animal : ANIMALS)
            if (cells[3] == animal.item) r.animal = animal.index;
        // AimScript compares this angle with the swipe's by exact equality, so the conversion has
        // to give the very float that was thrown.
        r.angle = ThrowAngleRadians(std::strtod(cells[4].c_str(), nullptr));
        r.wind = std::strtof(cells[5].c_str(), nullptr);
        r.factor = std::strtof(cells[6].c_str(), nullptr);
        bool known = false;
        for (const ThrowOutcome outcome :
             {ThrowOutcome::Clean, ThrowOutcome::Graze, ThrowOutcome::Struck, ThrowOutcome::Missed})
            if (cells[7] == ThrowOutcomeName(outcome)) r.result.outcome = outcome, known = true;
        r.result.scored = cells[8] == "1";
        r.result.endFrame = std::atoi(cells[9].c_str());
        // Later code relies on this check: Judge uses the level and AimScript the animal as an
        // index without testing them again.
        if (!RoomOfLevel(r.level) || r.animal < 0 || !known) {
            error = "record line " + std::to_string(number) + " names no room, animal or outcome of the game";
            return false;
        }
        records.push_back(r);
    }
    return true;
}

// [judge] ------------------------------------------------------------------------------------

std::optional<float> SwipeAngleOfScript(float x1, float y1, float x2, float y2) {
    // A headless run's view is the design space, y down: the touch comes back through it.
    auto through = [](float x, float y) {
        // The flip there and back looks idle but rounds in float: a y of 0.1 becomes 799.90002 and
        // returns as about 0.09998. Leaving it out could change the angle's last bits and break
        // the exact comparison in AimScript.
        const eng::Point view{x * 1.0f, (800.0f - y) * 1.0f};
        return eng::Point{view.x * 1.0f, 800.0f - view.y * 1.0f};
    };
    const eng::Point begin = through(x1, y1), end = through(x2, y2);
    if (IsTap(begin, end)) return std::nullopt;
    return SwipeAngle(begin, end);
}

std::optional<ThrowResult> Judge(const RecordedThrow& record, float angle, float animalWidth) {
    // The play screen's calls, in its order: the wind of initGame, the factor and the angle of the
    // touch's end.
    TrackMaker& maker = *TrackMaker::sharedInstance();
    // The calculator is shared, so each call sets level, wind, factor and angle anew and owes
    // nothing to the throw before. Levels count from 0 here.
    maker.SetLevel(record.level - 1);
    // signbit and not a comparison with zero, so that a wind of -0 keeps its direction.
    maker.SetWindSpeed(std::signbit(record.wind) ? -1 : 1, std::fabs(record.wind));
    maker.setWindFactor(record.factor);
    if (!maker.SetThrowAngle(angle)) return std::nullopt;
    const ThrowJudgement j = JudgeCurrentTrack(maker, record.level, animalWidth);
    return ThrowResult{j.outcome, j.scored, j.endFrame};
}

// [aim] --------------------------------------------------------------------------------------

namespace {

// Gives the two decimals that are written into the script.
std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

// The line with its end point (and the "N degrees" of its comment) turned to `degrees`.
std::string Turned(const ScriptLine& line, double degrees, const std::string& x2, const std::string& y2) {
    const std::string& text = line.text;
    // The end point is the fifth and sixth words: keep everything around them as written.
    size_t at = 0;
    // Words are counted from 0: "at", F, "swipe", X1, Y1, then X2 at 5 and Y2 at 6. ReadScript has
    // accepted only swipes with eight words, so all seven are found.
    size_t begin[7] = {}, end[7] = {};
    for (int word = 0; word < 7; ++word) {
        begin[word] = text.find_first_not_of(" \t", at);
        end[word] = text.find_first_of(" \t#", begin[word]);
        at = end[word];
    }
    std::string turned =
        text.substr(0, begin[5]) + x2 + text.substr(end[5], begin[6] - end[5]) + y2 + text.substr(end[6]);
    const size_t unit = turned.find(" degrees", turned.find('#'));
    if (turned.find('#') != std::string::npos && unit != std::string::npos) {
        // Walks back over the digits and the point to where the old number starts: with 80.5,
        // "clean, 78.0 degrees" becomes "clean, 80.5 degrees".
        const size_t start = turned.find_last_not_of("0123456789.", unit - 1) + 1;
        char         number[16];
        std::snprintf(number, sizeof number, "%.1f", degrees);
        turned.replace(start, unit - start, number);
    }
    return turned;
}

} // namespace

// On success changed is 0 or 1; 0 means that each swipe with an intent already meets it.
// animalWidths is indexed by the animal's index and needs an entry for each animal in the records.
bool AimScript(std::vector<ScriptLine>& lines, const std::vector<RecordedThrow>& records,
               const std::vector<float>& animalWidths, int& changed, std::string& error) {
    changed = 0;
    size_t swipes = 0;
    for (const ScriptLine& line : lines)
        swipes += line.swipe ? 1 : 0;
    // Swipes and records are matched by position alone, so their numbers must agree.
    if (swipes != records.size()) {
        error = "the script has " + std::to_string(swipes) + " swipes and the records " +
                std::to_string(records.size()) + " throws: give the records of a run of this script";
        return false;
    }
    const int full = Track::FRAMES; // every flight has them all
    size_t    next = 0;
    for (ScriptLine& line : lines) {
        if (!line.swipe) continue;
        const RecordedThrow&       record = records[next++];
        const std::string          where = "the swipe at frame " + std::to_string(line.frame);
        // Even after a swipe has been turned, the remaining ones are still checked against their
        // records.
        const std::optional<float> played = SwipeAngleOfScript(line.x1, line.y1, line.x2, line.y2);
        if (!played || *played != record.angle) {
            error = where + " does not throw at its record's angle: the records are of another script";
            return false;
        }
        if (!line.intent || Meets(*line.intent, record.result, full)) continue;
        // Only the first: a turned throw may end at another moment, so every later throw may meet
        // another wind; the next run says.
        if (changed) continue;
        // Keep the start and the length; try half degrees outward from the angle it had.
        const double length = std::hypot(double(line.x2 - line.x1), double(line.y2 - line.y1));
        // Rounds to the nearest half degree: 78.3 gives 78.5, and the search then tries 78.0,
        // 79.0, 77.5, 79.5 and so on, so the first hit stays close to the original swipe.
        const double from = std::round(ThrowAngleDegrees(record.angle) * 2.0) / 2.0;
        bool         aimed = false;
        // Enough half-degree steps to cross the whole range from either end; candidates at or
        // beyond its ends are skipped below.
        for (int step = 1; step <= 2 * (MAP_LAST_DEGREE - MAP_FIRST_DEGREE) && !aimed; ++step) {
            for (const int side : {-1, 1}) {
                const double degrees = from + side * 0.5 * double(step);
                if (degrees <= MAP_FIRST_DEGREE || degrees >= MAP_LAST_DEGREE) continue;
                const double      rad = degrees * TrackMaker::PI() / 180.0;
                const std::string x2 = Fixed(float(double(line.x1) + length * std::cos(rad)));
                const std::string y2 = Fixed(float(double(line.y1) + length * std::sin(rad)));
                float             x = 0, y = 0;
                // The rounded text is read back and judged, not the exact end point, so the
                // verdict holds for what the script will really contain.
                ScriptNumber(x2, x);
                ScriptNumber(y2, y);
                const std::optional<float> angle = SwipeAngleOfScript(line.x1, line.y1, x, y);
                if (!angle) continue;
                const std::optional<ThrowResult> result =
                    Judge(record, *angle, animalWidths[size_t(record.animal)]);
                if (!result || !Meets(*line.intent, *result, full)) continue;
                line.text = Turned(line, degrees, x2, y2);
                line.x2 = x;
                line.y2 = y;
                aimed = true;
                ++changed;
                break;
            }
        }
        // The search ran out of angles. The line has not been touched, as it is changed only once
        // a candidate has passed.
        if (!aimed) {
            error =
                where + " is meant to be " + IntentName(*line.intent) + ", and no angle gives it in its wind";
            return false;
        }
    }
    return true;
}
