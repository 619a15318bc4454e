#pragma once
// "The room of level N", for everything that asks by level: its names, its pictures and the
// rectangles it tests, read by the rooms themselves, the level select and the app (which start it
// through RoomScene.h) and the tools (the track tool's pictures and outcome maps). Its decision is
// JudgeThrow's (RoomCheck.h). Level numbers 1..3, as the level cards show them; Global's level
// index is the number - 1. Engine-free: the tools link it without the game.

#include <vector>

#include "engine/base/Geometry.h"
#include "play/ThrowDecision.h"

// The three pictures a room stacks: the view behind the opening, the room over it (the view shows
// through its opening) and the score panel.
struct RoomPictures {
    const char* atlas;       // the room's sprite sheet (asset path)
    const char* outsideFile; // the view behind the opening, an image file (asset path), z 0
    eng::Point  outsideAt;   // its centre, layout units
    const char* roomFrame;   // the room, a frame of the atlas with anchor (0, 0) at design (0, 0), z 1
    const char* panelFrame;  // the score panel, a frame of the atlas hung from the top centre, z 2
};

// A rectangle the room tests at the check frame, as a picture of the room shows it.
struct RoomOutline {
    eng::Rect rect;    // design units
    bool      opening; // the way through; else a part the animal strikes
};

struct Room {
    int          level;    // 1..3
    const char*  name;     // the room's class, for log lines
    const char*  cardName; // the name on its level card
    RoomPictures pictures;
    // The rectangles it tests, the opening and the solid parts, in drawing order.
    std::vector<RoomOutline> (*outline)(LayoutFactors f);
};

// Null outside 1..3.
const Room* RoomOfLevel(int level);
