#pragma once
// What a room decides about a throw, as pure functions of one track frame and the animal's width.
// The rooms' flight loops call them on every tick; the track tool calls the same functions for its
// judgements and outcome maps, so a designer sees exactly what the game decides.
//
// Units: track frames are track units (layout, y down from the top of the 480 grid); rectangles,
// heights and the returned slide height are design units (480 x 800, y up). The layout factors are
// passed in (1.5 and 5/3 in the game) so the formulas stay those of the rooms.

#include <optional>

#include "engine/base/Geometry.h"

enum class ThrowOutcome { Clean, Graze, Struck, Missed };
const char* ThrowOutcomeName(ThrowOutcome outcome); // "clean", "graze", "struck", "missed"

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

// The layout factors and the frame every room decides the throw at.
struct LayoutFactors {
    float x = 1.5f;        // layout -> design units on x
    float y = 5.0f / 3.0f; // layout -> design units on y
};
constexpr int CHECK_FRAME = 40;

// [level 1] the Double Door: jambs, leaves, post.
struct DoubleDoorGeometry {
    eng::Rect                 door, leftJamb, rightJamb, leftLeaf, rightLeaf, post;
    static DoubleDoorGeometry make(LayoutFactors f);
};
TickDecision CheckDoubleDoor(const DoubleDoorGeometry& g, const TrackTick& tick, LayoutFactors f);

// [level 2] the Kitchen Door: the screen edges on every tick, the door at the check frame.
struct SingleDoorGeometry {
    eng::Rect                 door, wall;
    float                     leftFloorSlope; // the floor line left of the wall region
    float                     leftFloorY;     // off the left edge, and the base of the left floor line
    float                     rightEdgeY;     // off the right edge
    float                     rightFloorY;    // right of rightFloorX
    float                     rightFloorX;
    static SingleDoorGeometry make(LayoutFactors f);
};
TickDecision CheckSingleDoor(const SingleDoorGeometry& g, const TrackTick& tick, LayoutFactors f);

// [level 3] the Bath Window: the screen edges on every tick, the window at the check frame.
struct SingleWindowGeometry {
    eng::Rect window, wall;
    float closetHeight, closetBottom, washbasinHeight, bucketX, bucketHeight, bathX, bathHeight, bathBottom,
        floorY;
    static SingleWindowGeometry make(LayoutFactors f);
};
TickDecision CheckSingleWindow(const SingleWindowGeometry& g, const TrackTick& tick, LayoutFactors f);

// A whole throw as the flight loop plays it: frames 1, 2, ... up to frameCount (the entry after
// the last frame is read on the last tick, as the loop does), stopping at the first hit.
struct ThrowJudgement {
    ThrowOutcome         outcome = ThrowOutcome::Clean;
    bool                 scored = false;
    int                  endFrame = 0; // the tick on which the flight loop ends (frameCount for a pass)
    std::optional<float> slideY;       // set when the animal slides down
    float                tilt = 0.0f;  // the sprite's rotation at the end
    bool                 leftAfterPass = false; // scored, then left the screen
};
// level 1..3; xs, ys, scales hold at least frameCount + 1 entries.
ThrowJudgement JudgeThrow(int level, const int* xs, const int* ys, const float* scales, int frameCount,
                          float spriteWidth, LayoutFactors f = {});
