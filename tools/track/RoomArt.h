#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

// A hit rectangle of a room in design units (origin bottom left, y up).
struct RoomRect {
    float    m_fX, m_fY, m_fWidth, m_fHeight;
    uint32_t m_nRgb; // outline colour: the opening in green, what the animal strikes in red
};

// The asset root to use when --assets is not given: the first "assets" folder found in the folder of the
// executable, the current folder or one of their parents. Empty when there is none.
std::string FindAssetRoot();

// Draws the room of level 1..3 as the play screen stacks it: the view behind the opening, then the room
// background frame of the level's atlas. Returns false, drawing nothing, when the background frame or
// its texture is missing; strNote then says what was missing.
bool DrawRoomArt(const std::string& strAssetRoot, int nLevel, Canvas& canvas, std::string& strNote);

// The rectangles the room tests at the check frame.
std::vector<RoomRect> RoomHitRects(int nLevel);
