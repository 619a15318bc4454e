/*
 * Turns a finished throw into plain values, leaving the caller's counters untouched. The steps
 * build on each other: BookThrow's score must be written back to the visit before ScoreUpOf reads
 * it, and ScoreUpOf's balances before RecordOf does. Point sums saturate instead of wrapping.
 */
#include "play/ThrowBooking.h"

#include <climits>
#include <cstdio>

#include "core/Catalog.h"
#include "core/Constants.h"

int SumPoints(int a, int b) {
    // Widening first keeps the sum exact, so INT_MAX + 1 is clamped to INT_MAX rather than
    // overflowing int.
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

int ShownBalance(int sharedBalance, int flyingPoints) {
    return SumPoints(sharedBalance, flyingPoints);
}

ThrowBooking BookThrow(const VisitScore& visit, bool scored, int levelIndex, int throwPoints) {
    ThrowBooking booking;
    // The room's own names; the play screen's level is always one of the rooms.
    if (const RoomRow* room = RoomOfLevel(levelIndex + 1))
        std::snprintf(booking.eventName, sizeof booking.eventName, "%s",
                      scored ? room->pointEvent : room->missEvent);
    booking.eventValue = scored ? throwPoints : 0;
    booking.score = scored ? visit.score + 1 : 0;
    // Taken before the increment: the visit's first throw gives adCount 0 and throwCount 1.
    booking.adCount = visit.throwCount;
    booking.throwCount = visit.throwCount + 1;
    return booking;
}

ScoreUp ScoreUpOf(const VisitScore& visit, bool scored, int throwPoints) {
    ScoreUp up;
    up.points = visit.points;
    up.flyingPoints = visit.flyingPoints;
    if (!scored) return up;
    up.runs = true;
    up.flyingPoints = SumPoints(visit.flyingPoints, throwPoints);
    up.points = SumPoints(visit.points, throwPoints);
    // The score already includes this throw but best does not: with a best of 5, streak 6 gets the
    // high-score sound and streak 5 the ordinary one.
    up.sound = visit.score > visit.best ? Constants::EFFECT_HIGHSCORE_UP() : Constants::EFFECT_SCORE_UP();
    return up;
}

ThrowRecord RecordOf(const FlownThrow& flown, const VisitScore& booked) {
    ThrowRecord record;
    record.frame = flown.frame;
    record.wallSecond = flown.wallSecond;
    // Index 0..2 is recorded as level 1..3.
    record.level = flown.levelIndex + 1;
    record.item = flown.item;
    record.angle = flown.angle;
    record.windDir = flown.windDir;
    record.windSpeed = flown.windSpeed;
    record.windFactor = flown.windFactor;
    record.outcome = flown.outcome;
    record.scored = flown.scored;
    record.endFrame = flown.endFrame;
    record.streak = booked.score;
    record.best = booked.score > booked.best ? booked.score : booked.best; // what afterScoreUp keeps
    record.points = booked.points;
    return record;
}
