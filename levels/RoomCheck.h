#pragma once
// What a room decides about a throw, as pure functions of one track frame and the animal's width,
// in the terms of the play screen's flight loop (play/ThrowDecision.h). The rooms' flight loops
// call them on every tick; the track tool calls the same functions for its judgements and outcome
// maps, so a designer sees exactly what the game decides. Each room's row in the catalog
// (core/Catalog.h) names its decision on one frame (DoubleDoorDecision, ...), the check below on
// the geometry made from the layout factors, and the openings that geometry takes.
//
// Units: track frames are track units (layout, y down from the top of the 480 grid); rectangles,
// heights and the returned slide height are design units (480 x 800, y up). The layout factors are
// passed in (1.5 and 5/3 in the game) so the formulas stay those of the rooms.

#include "engine/base/Geometry.h"
#include "play/ThrowDecision.h"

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

    // The fixtures in layout units, in the order of the fields above: heights and the floor are
    // multiplied by the y factor, the two limits (bucketX, bathX) by the x factor.
    static constexpr float CLOSET_HEIGHT = 215.0f, CLOSET_BOTTOM = 135.0f, WASHBASIN_HEIGHT = 280.0f,
                           BUCKET_X = 209.0f, BUCKET_HEIGHT = 292.0f, BATH_X = 268.0f, BATH_HEIGHT = 262.0f,
                           BATH_BOTTOM = 127.0f, FLOOR_Y = 256.0f;
};
TickDecision CheckSingleWindow(const SingleWindowGeometry& g, const TrackTick& tick, LayoutFactors f);

// A whole throw as the flight loop plays it, with the decision of the room's row: frames 1, 2, ...
// up to frameCount (the entry after the last frame is read on the last tick, as the loop does),
// stopping at the first hit. level 1..LEVEL_COUNT; xs, ys, scales hold at least frameCount + 1
// entries.
ThrowJudgement JudgeThrow(int level, const int* xs, const int* ys, const float* scales, int frameCount,
                          float spriteWidth, LayoutFactors f = {});
