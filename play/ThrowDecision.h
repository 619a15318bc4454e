#pragma once
// What the play screen's flight loop asks of a room on every tick, and what it keeps of the
// answers: the frame it reads (TrackTick), the room's decision on it (TickDecision, from the
// rooms' checks in levels/RoomCheck.h) and the throw's judgement so far (ThrowJudgement), which
// the booking and the throw's record take the outcome from. The track tool folds a whole throw
// the same way (JudgeThrow), so a designer sees exactly what the game decides.
//
// Units: track frames are track units (layout, y down from the top of the 480 grid); slide heights
// are design units (480 x 800, y up). Header only: the rooms' checks and the tools use it too.

#include <optional>

#include "core/Catalog.h" // LayoutFactors, CHECK_FRAME

enum class ThrowOutcome { Clean, Graze, Struck, Missed };

// "clean", "graze", "struck", "missed": the names of the throw records and the tools.
inline const char* ThrowOutcomeName(ThrowOutcome outcome) {
    switch (outcome) {
    case ThrowOutcome::Clean:
        return "clean";
    case ThrowOutcome::Graze:
        return "graze";
    case ThrowOutcome::Struck:
        return "struck";
    case ThrowOutcome::Missed:
        return "missed";
    }
    return "missed";
}

// One tick's decision.
struct TickDecision {
    enum class Kind {
        FlyOn, // nothing happens this tick
        Pass,  // the animal goes through the opening: the throw scores
        Hit,   // the animal strikes, misses or leaves the screen: it slides down, the flight ends
    };
    Kind         kind = Kind::FlyOn;
    ThrowOutcome outcome = ThrowOutcome::Clean; // Clean or Graze for a pass, Struck or Missed for a hit
    float        tilt = 0.0f;                   // pass: rotation in degrees, positive clockwise
    float        slideY = 0.0f;                 // hit: the height the animal slides down to
};

// One frame of a track as the flight loop reads it.
struct TrackTick {
    int   frame = 0;       // 1, 2, ... (the flight loop's m_nFrame)
    int   x = 0;           // track units from the left edge
    int   y = 0;           // track units down from the top
    float scale = 0.0f;    // the frame's scale factor (the sprite's resting scale is not applied)
    float spriteWidth = 0; // the animal sprite's content width, design units
};

// A throw's decisions as the flight loop follows them, tick after tick.
struct ThrowJudgement {
    ThrowOutcome         outcome = ThrowOutcome::Clean;
    bool                 scored = false;
    int                  endFrame = 0; // the tick on which the flight loop ends (frameCount for a pass)
    std::optional<float> slideY;       // set when the animal slides down
    float                tilt = 0.0f;  // the sprite's rotation at the end
    bool                 leftAfterPass = false; // scored, then left the screen
};

// Folds the decision of tick `frame` into the judgement. False when the flight ends on it: the
// animal struck, missed or left the screen (a pass before stays the throw's outcome).
inline bool FollowTick(ThrowJudgement& judgement, const TickDecision& decision, int frame) {
    if (decision.kind == TickDecision::Kind::Pass) {
        judgement.scored = true;
        judgement.outcome = decision.outcome;
        judgement.tilt = decision.tilt;
    } else if (decision.kind == TickDecision::Kind::Hit) {
        judgement.endFrame = frame;
        judgement.slideY = decision.slideY;
        if (judgement.scored)
            judgement.leftAfterPass = true; // booked as the pass it was
        else
            judgement.outcome = decision.outcome;
        return false;
    }
    return true;
}
