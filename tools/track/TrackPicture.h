#pragma once

#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "RoomArt.h"

// One computed track copied out of the calculator, in track units (layout, y down from the top).
struct TrackFrames {
    float                m_fAngle = 0.0f; // radians
    bool                 m_bAccepted = false;
    std::vector<int32_t> m_aX, m_aY;
    std::vector<float>   m_aScale;
};

// The picture is the design space, 480 x 800.
constexpr int PICTURE_WIDTH = 480;
constexpr int PICTURE_HEIGHT = 800;

// A plain grid of 20 layout units (heavier every 100) for rooms without pictures.
void DrawGrid(Canvas& canvas);
void DrawHitRects(Canvas& canvas, const std::vector<RoomRect>& aRects);
// One track: a disc per frame as wide as the animal's box at that frame, the check frame ringed.
void DrawTrack(Canvas& canvas, const TrackFrames& track);
// Several tracks in one picture: each a coloured line with its check-frame box ringed.
void DrawFan(Canvas& canvas, const std::vector<TrackFrames>& aTracks);
