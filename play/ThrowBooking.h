#pragma once
// Booking a finished throw, as values: what finalProcess, updateScore and the throw's record make
// of the visit's counters and of the room's decision, and the calls they make. The play screen
// runs the calls in their order: the throw's event, the ad request, then for a scoring throw its
// sound and the room's score-up, or for any other afterScoreUp at once; the record last.

#include <cstdint>

#include "play/ThrowDecision.h"
#include "play/ThrowRecord.h"

// Balances as shown: the Java part can grant any amount, so sums stop at the int range.
int SumPoints(int a, int b);
// The balance the play screen shows: the shared balance and the points whose score-up still flies.
int ShownBalance(int sharedBalance, int flyingPoints);

// The visit's counters (GameLayer's members of the same meaning).
struct VisitScore {
    int score = 0;        // m_nScore: scoring throws in a row
    int best = 0;         // m_nBestScore: the room's best
    int points = 0;       // m_nPoints: the balance as shown
    int flyingPoints = 0; // m_nFlyingPoints: points of score-ups still flying
    int throwCount = 0;   // m_nThrowCount: finished throws of the visit
};

// finalProcess: the throw's event, the ad request, and the score and count after it.
struct ThrowBooking {
    char eventName[32] = {}; // the room's pointEvent for a scoring throw, else its missEvent
    int  eventValue = 0;     // the throw's points, or 0
    int  adCount = 0;        // showAd's count: the throws finished before this one
    int  score = 0;          // the streak after it: one more, or 0
    int  throwCount = 0;     // one more
};
ThrowBooking BookThrow(const VisitScore& visit, bool scored, int levelIndex, int throwPoints);

// updateScore, on the visit as finalProcess left it: a scoring throw's points join the balance as
// shown and the points in flight, and its sound says whether the streak beats the best.
struct ScoreUp {
    bool        runs = false;     // a scoring throw: the room's score-up follows; else afterScoreUp at once
    int         points = 0;       // m_nPoints after it
    int         flyingPoints = 0; // m_nFlyingPoints after it
    const char* sound = nullptr;  // "sound/highscore_up.mp3" above the best, else "sound/score_up.mp3"
};
ScoreUp ScoreUpOf(const VisitScore& visit, bool scored, int throwPoints);

// A finished throw as it flew: the room's decision and what the track was computed from.
struct FlownThrow {
    int64_t      frame = 0;      // the director's frame count at the booking
    int64_t      wallSecond = 0; // the wall clock then
    int          levelIndex = 0; // 0..2
    const char*  item = "";      // the animal's item name
    float        angle = 0.0f;   // radians, as the calculator received it
    int          windDir = 1;
    float        windSpeed = 0.0f;
    float        windFactor = 1.0f;
    ThrowOutcome outcome = ThrowOutcome::Missed; // the throw's judgement
    bool         scored = false;
    int          endFrame = 0; // the flight tick it ended on
};
// The throw's record on the visit as updateScore left it: the streak, the best that afterScoreUp
// keeps and the balance as shown once this throw's points count (for a throw that did not score,
// afterScoreUp has landed the points in flight on the shared balance already).
ThrowRecord RecordOf(const FlownThrow& flown, const VisitScore& booked);
