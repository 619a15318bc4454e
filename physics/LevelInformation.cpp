/*
 * Stores one room's throw parameters exactly as given, for the angle check and the track
 * computation to read.
 */
#include "physics/LevelInformation.h"

// Nothing is range-checked here, and neighbouring integers can be swapped without a compile error.
// Since y grows downward, nStartY must exceed nApexY for the computed rise to go up.
LevelInformation::LevelInformation(int32_t nStartX, int32_t nStartY, int32_t nLandY, int32_t nSpare1,
                                   int32_t nDriftFromX, int32_t nSpare2, int32_t nSpare3, int32_t nSpare4,
                                   int32_t nSpare5, int32_t nSpare6, int32_t nDriftToX, int32_t nApexY,
                                   int32_t nSpare7, int32_t nSpare8, float fStartScale, float fApexScale,
                                   float fLandScale, int32_t nMinAngle, int32_t nMaxAngle)
    : m_nStartX(nStartX), m_nStartY(nStartY), m_nLandY(nLandY), m_nSpare1(nSpare1),
      m_nDriftFromX(nDriftFromX), m_nSpare2(nSpare2), m_nSpare3(nSpare3), m_nSpare4(nSpare4),
      m_nSpare5(nSpare5), m_nSpare6(nSpare6), m_nDriftToX(nDriftToX), m_nApexY(nApexY), m_nSpare7(nSpare7),
      m_nSpare8(nSpare8), m_fStartScale(fStartScale), m_fApexScale(fApexScale), m_fLandScale(fLandScale),
      m_nMinAngle(nMinAngle), m_nMaxAngle(nMaxAngle) {}
