#pragma once
// A throw's whole flight as a value: the track the calculator computes for a level, an angle and
// a wind, and the angle check that comes before it. TrackMaker keeps the game's names over these
// (SetThrowAngle, CalcTrack and its three arrays); the rules themselves are here, free of any
// state, so a table of cases or a tool can ask for any track.
//
// Units: x and y are track units (layout units, x from the left edge, y down from the top of the
// 480 grid); angles are radians, pi/2 straight up. Single-precision float with truncation toward
// zero, evaluated in the written order, as TrackMaker.h says.

#include <cstdint>
#include <optional>

#include "physics/LevelInformation.h"

// The track's timing and the pi that turns angles into whole degrees (TrackMaker's UPTIME,
// DOWNTIME and PI): seconds of simulated time from the start to the top of the flight, and over
// which the fall is sampled.
inline constexpr float  TRACK_UPTIME = 0.75f;
inline constexpr float  TRACK_DOWNTIME = 1.5f;
inline constexpr double TRACK_PI = 3.141592653589793;

struct Track {
    static constexpr int CAPACITY = 81; // entries of each array; a track writes 0..50
    static constexpr int FRAMES = 51;   // 22 rising, the top, 27 falling and the closing frame

    int32_t m_aX[CAPACITY] = {};     // frame x, track units from the left edge
    int32_t m_aY[CAPACITY] = {};     // frame y, track units down from the top
    float   m_aScale[CAPACITY] = {}; // scale factor on the sprite's resting scale
    int32_t m_nFrameCount = 0;       // frames written: FRAMES
};

// The angle in whole degrees: the float product angle x 180 widened to double, divided by PI and
// truncated. None for NaN or an angle beyond the int range.
std::optional<int32_t> ThrowDegrees(float fAngle);

// True when the level accepts the angle: its whole degrees lie within the level's range.
bool AcceptsThrowAngle(const LevelInformation& level, float fAngle);

// The track of a throw at fAngle in the level, the wind blowing toward +x (nWindDir +1) or -x (-1)
// with strength fStrength (the fan's speed times the animal's factor; 0 for no wind).
Track ComputeTrack(const LevelInformation& level, float fAngle, int32_t nWindDir, float fStrength);

// The track of a throw, or none when the level refuses the angle.
std::optional<Track> TrackForThrow(const LevelInformation& level, float fAngle, int32_t nWindDir,
                                   float fStrength);
