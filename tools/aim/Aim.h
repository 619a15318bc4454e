#pragma once
// Aiming a script's swipes at the outcomes they are meant to show. A swipe line says what it means
// in the first word of its comment ("at 320 swipe 240.0 108.33 258.71 196.36 4   # clean, 78.0
// degrees"); the throw records of a run of the script say the wind each throw flew in. A swipe whose
// throw missed its outcome is turned, keeping its start and its length, to the nearest angle (in half
// degrees) whose throw gives it in that wind, on the game's own track calculator and the room's own
// decision; every other line stays as it is. One swipe a run: the next run of the script says
// whether the later ones meet their outcomes in the winds they then meet.

#include <optional>
#include <string>
#include <vector>

#include "play/ThrowDecision.h"

// What a swipe means, from the first word of its comment.
enum class Intent {
    Clean,  // "clean": a clean pass that flies to the end
    Graze,  // "graze": a grazing pass that flies to the end
    Score,  // "score": either pass, flying to the end
    Struck, // "struck" or "post": struck at the check frame
    Missed, // "missed", "miss" or "fixture": decided at the check frame, no way through
    Left,   // "left": off the screen before the room decides
    Fail,   // "fail": anything that does not score
};
std::optional<Intent> IntentOfWord(const std::string& word);
const char*           IntentName(Intent intent);

// The judge's side of a throw: its outcome, whether it scored, the tick its flight ended on.
struct ThrowResult {
    ThrowOutcome outcome = ThrowOutcome::Missed;
    bool         scored = false;
    int          endFrame = 0;
};
bool Meets(Intent intent, const ThrowResult& result, int fullFlight);

// One line of a script: a swipe (with what it means, if it says) or anything else, kept verbatim.
struct ScriptLine {
    std::string           text;
    bool                  swipe = false;
    int64_t               frame = 0;
    float                 x1 = 0, y1 = 0, x2 = 0, y2 = 0; // design units, as the script player reads them
    std::optional<Intent> intent;
};
// False with `error` naming the line when a swipe line cannot be read.
bool ReadScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

// A row of the throw records, the columns the aim needs.
struct RecordedThrow {
    int         level = 0;
    int         animal = 0;
    float       angle = 0;  // radians, the float the calculator had
    float       wind = 0;   // the fan's signed speed
    float       factor = 1; // the animal's wind factor
    ThrowResult result;
};
bool ReadRecords(const std::string& text, std::vector<RecordedThrow>& records, std::string& error);

// The angle the game takes from a swipe from (x1, y1) to (x2, y2) played by a script: through the
// view of a headless run and back, as the touch handlers see it. None when it throws nothing.
std::optional<float> SwipeAngleOfScript(float x1, float y1, float x2, float y2);

// How a throw comes out at `angle` in the recorded wind of `record`; none when the room refuses it.
std::optional<ThrowResult> Judge(const RecordedThrow& record, float angle, float animalWidth);

// The script with its first swipe that misses its outcome aimed (the later throws may meet another
// wind once it flies otherwise); `changed` is 1 then, else 0. False with `error` when a swipe and its
// record do not match or no angle gives the swipe its outcome.
bool AimScript(std::vector<ScriptLine>& lines, const std::vector<RecordedThrow>& records,
               const std::vector<float>& animalWidths, int& changed, std::string& error);
