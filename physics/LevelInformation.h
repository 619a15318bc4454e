#pragma once

#include <cstdint>

// The throw parameters of one room. Positions are track units: layout units (320 x 480 grid) with x from
// the left edge and y measured down from the top edge. The spare fields are kept with the record but
// read by nothing. Filled once by the constructor and never changed afterwards.
class LevelInformation {
public:
    LevelInformation(int32_t nStartX, int32_t nStartY, int32_t nLandY, int32_t nSpare1, int32_t nDriftFromX,
                     int32_t nSpare2, int32_t nSpare3, int32_t nSpare4, int32_t nSpare5, int32_t nSpare6,
                     int32_t nDriftToX, int32_t nApexY, int32_t nSpare7, int32_t nSpare8, float fStartScale,
                     float fApexScale, float fLandScale, int32_t nMinAngle, int32_t nMaxAngle);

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
