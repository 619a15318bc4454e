#include "physics/TrackMaker.h"

#include <cassert>
#include <cmath>

TrackMaker* TrackMaker::m_pInstance = nullptr;

namespace {

constexpr int32_t RISE_FRAMES = 22; // frames 0..21; frame 22 is the top
constexpr int32_t FALL_FRAMES = 27; // frames 23..49; frame 50 repeats frame 49

} // namespace

TrackMaker* TrackMaker::sharedInstance() {
    if (m_pInstance) return m_pInstance;
    // Stored before init so that init could already reach the singleton.
    m_pInstance = new TrackMaker();
    m_pInstance->init();
    return m_pInstance;
}

TrackMaker::TrackMaker()
    : m_pLevelInfo(nullptr), m_fThrowAngle(0.0f), m_nWindDir(0), m_fWindSpeed(0.0f), m_fWindFactor(0.0f),
      m_nRealFrameNum(0), m_nFrameIndex(0), m_pLevels{}, m_aTrackX{}, m_aTrackY{}, m_aTrackScale{} {
    m_nFrameIndex = 0;
    SetWindSpeed(1, 0.0f);
    setWindFactor(1.0f);
}

// The singleton lives until the process ends; only calculators made on their own are destroyed.
TrackMaker::~TrackMaker() {
    for (LevelInformation* pLevel : m_pLevels)
        delete pLevel;
}

void TrackMaker::init() {
    // clang-format off
    // Fields in record order: start x, start y, land y, spare, drift from x, five spares, drift to x, apex y,
    // two spares; start, apex and land scale; min and max angle (whole degrees).
    m_pLevels[0] = new LevelInformation(160, 415, 252, 130, 160, 126, 22, 27, 27, 20, 340, 165, 200, 5,
                                        1.0f, 0.53f, 0.4f,  40, 140);
    m_pLevels[1] = new LevelInformation(160, 415, 252, 140, 160,  50, 22, 27, 27, 20, 340, 165, 200, 5,
                                        1.0f, 0.47f, 0.35f, 40, 140);
    m_pLevels[2] = new LevelInformation(160, 415, 224, 130, 160,  44, 22, 27, 27, 20, 340, 130, 180, 5,
                                        1.0f, 0.33f, 0.25f, 40, 140);
    // clang-format on
}

void TrackMaker::SetLevel(int nLevel) {
    if (nLevel >= 0 && nLevel < 3) m_pLevelInfo = m_pLevels[nLevel];
}

LevelInformation* TrackMaker::GetLevelInfo() {
    return m_pLevelInfo;
}

void TrackMaker::SetWindSpeed(int nDir, float fSpeed) {
    m_nWindDir = nDir;
    m_fWindSpeed = fSpeed;
}

void TrackMaker::setWindFactor(float fFactor) {
    m_fWindFactor = fFactor;
}

int TrackMaker::GetRealFrameNum() {
    return m_nRealFrameNum;
}

bool TrackMaker::SetThrowAngle(float fAngle) {
    assert(m_pLevelInfo && "SetLevel must choose a level before a throw");
    m_fThrowAngle = fAngle;
    // The product stays a float; only the division by PI is done in double.
    const float  fProduct = fAngle * 180.0f;
    const double dDegrees = static_cast<double>(fProduct) / PI();
    // NaN or an angle too large for whole degrees is refused like any other angle out of range.
    if (!(dDegrees > -2147483648.0 && dDegrees < 2147483648.0)) return false;
    const int32_t nDegrees = static_cast<int32_t>(dDegrees);
    if (nDegrees < m_pLevelInfo->m_nMinAngle || nDegrees > m_pLevelInfo->m_nMaxAngle) return false;
    CalcTrack(m_fWindSpeed * m_fWindFactor);
    return true;
}

void TrackMaker::WriteFrame(int32_t nX, int32_t nY, float fScale) {
    m_aTrackX[m_nFrameIndex] = nX;
    m_aTrackY[m_nFrameIndex] = nY;
    m_aTrackScale[m_nFrameIndex] = fScale;
    m_nFrameIndex += 1;
}

void TrackMaker::CalcTrack(float fStrength) {
    const LevelInformation* pL = m_pLevelInfo;
    assert(pL && "SetLevel must choose a level before a track is computed");
    const float fTheta = m_fThrowAngle;
    // Single-precision cosine and sine, taken as the double result rounded to float: that is the
    // correctly rounded value on every C library, where the float functions of two libraries
    // (here and on the phone) may differ in the last bit and so move a throw by a whole unit.
    const float   fCos = static_cast<float>(std::cos(static_cast<double>(fTheta)));
    const float   fSin = static_cast<float>(std::sin(static_cast<double>(fTheta)));
    const int32_t nDir = m_nWindDir;

    m_nFrameIndex = 0;
    m_nRealFrameNum = 0;

    // Rise: constant deceleration from the start height to the top in exactly UPTIME.
    const float fDtUp = UPTIME() / static_cast<float>(RISE_FRAMES);
    const float fGUp = 2.0f * static_cast<float>(pL->m_nStartY - pL->m_nApexY) / (UPTIME() * UPTIME());
    const float fGDown = 2.0f * static_cast<float>(pL->m_nLandY - pL->m_nApexY) / (DOWNTIME() * DOWNTIME());
    const float fVUp = UPTIME() * fGUp;
    // Horizontal push of the wind, layout units per s^2; 60 x strength x dir for a span of 180.
    const float fWindAccel = static_cast<float>(pL->m_nDriftToX - pL->m_nDriftFromX) * 2.0f * fStrength *
                             static_cast<float>(nDir) / 6.0f;
    // Horizontal launch speed of the throw direction; negative for throws leaning left.
    const float fVx = (fCos / fSin) * fVUp;

    float       fScale = pL->m_fStartScale;
    const float fUpStep = (pL->m_fStartScale - pL->m_fApexScale) / static_cast<float>(RISE_FRAMES);

    // A product of exactly 0 is neither with nor against the wind.
    const float fDirVx = static_cast<float>(nDir) * fVx;
    const bool  bWithWind = fDirVx > 0.0f;
    const bool  bAgainstWind = fDirVx < 0.0f;

    int32_t nX = pL->m_nStartX;
    int32_t nY = pL->m_nStartY;
    for (int32_t i = 0; i < RISE_FRAMES; ++i) {
        const float   fT = static_cast<float>(i) * fDtUp;
        const int32_t nH = static_cast<int32_t>(fVUp * fT - (fT * fT * fGUp) / 2.0f);
        nY = pL->m_nStartY - nH;
        int32_t nDx;
        if (bWithWind) {
            // Projectile pushed by the wind; the push term is taken in double.
            const float fVxT = fVx * fT;
            const float fTT = fT * fT;
            nDx = static_cast<int32_t>(static_cast<double>(fVxT) + static_cast<double>(fWindAccel) * 0.3 *
                                                                       static_cast<double>(fTT) / 2.0);
        } else {
            // Against the wind or without it: stays on the straight line of the throw.
            nDx = static_cast<int32_t>(static_cast<float>(nH) * fCos / fSin);
        }
        nX = pL->m_nStartX + nDx;
        WriteFrame(nX, nY, fScale);
        fScale = fScale - fUpStep;
    }

    // Top of the flight: same height as frame 21.
    if (bWithWind) {
        nX = nX + static_cast<int32_t>(fVx * fDtUp + (fDtUp * fDtUp * fWindAccel) / 2.0f);
    } else if (bAgainstWind) {
        fScale = fScale - fUpStep;
    }
    WriteFrame(nX, nY, fScale);
    const int32_t nXTop = nX;
    const int32_t nYTop = nY;
    const float   fScaleTop = fScale;

    // Fall: only the wind moves the animal sideways; no horizontal speed carries over from the rise.
    const float fDtDown = DOWNTIME() / static_cast<float>(FALL_FRAMES);
    for (int32_t i = 0; i < FALL_FRAMES; ++i) {
        const float   fT = static_cast<float>(i) * fDtDown;
        const int32_t nD = static_cast<int32_t>((fT * fT * fGDown) / 2.0f);
        nY = nYTop + nD;
        int32_t nDx;
        if (fWindAccel == 0.0f) {
            nDx = static_cast<int32_t>(static_cast<float>(nD) * fCos / fSin);
        } else {
            nDx = static_cast<int32_t>((fT * fT * fWindAccel) / 2.0f);
        }
        nX = nXTop + nDx;
        fScale = fScale - (fScaleTop - pL->m_fLandScale) / static_cast<float>(FALL_FRAMES);
        WriteFrame(nX, nY, fScale);
    }

    // Closing frame: the last position once more.
    WriteFrame(nX, nY, fScale);
    m_nRealFrameNum = m_nFrameIndex;
}
