#pragma once

#include <cstdint>
#include <iterator>

// The throw parameters of one room. Positions are track units: layout units (320 x 480 grid) with x from
// the left edge and y measured down from the top edge. The spare fields are kept with the record but
// read by nothing. Filled once by the constructor and never changed afterwards.
class LevelInformation {
public:
    constexpr LevelInformation(int32_t nStartX, int32_t nStartY, int32_t nLandY, int32_t nSpare1,
                               int32_t nDriftFromX, int32_t nSpare2, int32_t nSpare3, int32_t nSpare4,
                               int32_t nSpare5, int32_t nSpare6, int32_t nDriftToX, int32_t nApexY,
                               int32_t nSpare7, int32_t nSpare8, float fStartScale, float fApexScale,
                               float fLandScale, int32_t nMinAngle, int32_t nMaxAngle)
        : m_nStartX(nStartX), m_nStartY(nStartY), m_nLandY(nLandY), m_nSpare1(nSpare1),
          m_nDriftFromX(nDriftFromX), m_nSpare2(nSpare2), m_nSpare3(nSpare3), m_nSpare4(nSpare4),
          m_nSpare5(nSpare5), m_nSpare6(nSpare6), m_nDriftToX(nDriftToX), m_nApexY(nApexY),
          m_nSpare7(nSpare7), m_nSpare8(nSpare8), m_fStartScale(fStartScale), m_fApexScale(fApexScale),
          m_fLandScale(fLandScale), m_nMinAngle(nMinAngle), m_nMaxAngle(nMaxAngle) {}

    int32_t m_nStartX;     // x of the throw's start point (track units)
    int32_t m_nStartY;     // y of the throw's start point (track units, down from the top)
    int32_t m_nLandY;      // y the fall would reach DOWNTIME after the top; sets the fall's acceleration
    int32_t m_nSpare1;     // unused
    int32_t m_nDriftFromX; // start of the wind drift span (track units)
    int32_t m_nSpare2;     // unused
    int32_t m_nSpare3;     // unused
    int32_t m_nSpare4;     // unused
    int32_t m_nSpare5;     // unused
    int32_t m_nSpare6;     // unused
    int32_t m_nDriftToX;   // end of the wind drift span; the wind's push grows with the span's length
    int32_t m_nApexY;      // y of the top of the flight, reached UPTIME after the start (track units)
    int32_t m_nSpare7;     // unused
    int32_t m_nSpare8;     // unused
    float   m_fStartScale; // animal scale factor at the start of the throw
    float   m_fApexScale;  // scale factor at the top of the flight
    float   m_fLandScale;  // scale factor at the end of the fall
    int32_t m_nMinAngle;   // smallest accepted throw angle, whole degrees
    int32_t m_nMaxAngle;   // largest accepted throw angle, whole degrees
};

// The record of each room, by level index: TrackMaker::init builds its records from these, and the
// game's catalog (core/Catalog.h) holds one room for each.
// clang-format off
// Fields in record order: start x, start y, land y, spare, drift from x, five spares, drift to x, apex y,
// two spares; start, apex and land scale; min and max angle (whole degrees).
inline constexpr LevelInformation TRACK_LEVELS[] = {
    {160, 415, 252, 130, 160, 126, 22, 27, 27, 20, 340, 165, 200, 5, 1.0f, 0.53f, 0.4f,  40, 140},
    {160, 415, 252, 140, 160,  50, 22, 27, 27, 20, 340, 165, 200, 5, 1.0f, 0.47f, 0.35f, 40, 140},
    {160, 415, 224, 130, 160,  44, 22, 27, 27, 20, 340, 130, 180, 5, 1.0f, 0.33f, 0.25f, 40, 140},
};
// clang-format on
inline constexpr int TRACK_LEVEL_COUNT = int(std::size(TRACK_LEVELS));
