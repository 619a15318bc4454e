#include "physics/Track.h"

#include <cmath>

namespace {

constexpr int32_t RISE_FRAMES = 22; // frames 0..21; frame 22 is the top
constexpr int32_t FALL_FRAMES = 27; // frames 23..49; frame 50 repeats frame 49

// Writes the next frame of the track.
void WriteFrame(Track& track, int32_t nX, int32_t nY, float fScale) {
    track.m_aX[track.m_nFrameCount] = nX;
    track.m_aY[track.m_nFrameCount] = nY;
    track.m_aScale[track.m_nFrameCount] = fScale;
    track.m_nFrameCount += 1;
}

} // namespace

std::optional<int32_t> ThrowDegrees(float fAngle) {
    // The product stays a float; only the division by PI is done in double.
    const float  fProduct = fAngle * 180.0f;
    const double dDegrees = static_cast<double>(fProduct) / TRACK_PI;
    if (!(dDegrees > -2147483648.0 && dDegrees < 2147483648.0)) return std::nullopt;
    return static_cast<int32_t>(dDegrees);
}

bool AcceptsThrowAngle(const LevelInformation& level, float fAngle) {
    // NaN or an angle too large for whole degrees is refused like any other angle out of range.
    const std::optional<int32_t> nDegrees = ThrowDegrees(fAngle);
    return nDegrees && *nDegrees >= level.m_nMinAngle && *nDegrees <= level.m_nMaxAngle;
}

Track ComputeTrack(const LevelInformation& level, float fAngle, int32_t nWindDir, float fStrength) {
    const LevelInformation* pL = &level;
    const float             fTheta = fAngle;
    // Single-precision cosine and sine, taken as the double result rounded to float: that is the
    // correctly rounded value on every C library, where the float functions of two libraries
    // (here and on the phone) may differ in the last bit and so move a throw by a whole unit.
    const float   fCos = static_cast<float>(std::cos(static_cast<double>(fTheta)));
    const float   fSin = static_cast<float>(std::sin(static_cast<double>(fTheta)));
    const int32_t nDir = nWindDir;
    Track         track;

    // Rise: constant deceleration from the start height to the top in exactly UPTIME.
    const float fUpTime = TRACK_UPTIME;
    const float fDownTime = TRACK_DOWNTIME;
    const float fDtUp = fUpTime / static_cast<float>(RISE_FRAMES);
    const float fGUp = 2.0f * static_cast<float>(pL->m_nStartY - pL->m_nApexY) / (fUpTime * fUpTime);
    const float fGDown = 2.0f * static_cast<float>(pL->m_nLandY - pL->m_nApexY) / (fDownTime * fDownTime);
    const float fVUp = fUpTime * fGUp;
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
        WriteFrame(track, nX, nY, fScale);
        fScale = fScale - fUpStep;
    }

    // Top of the flight: same height as frame 21.
    if (bWithWind) {
        nX = nX + static_cast<int32_t>(fVx * fDtUp + (fDtUp * fDtUp * fWindAccel) / 2.0f);
    } else if (bAgainstWind) {
        fScale = fScale - fUpStep;
    }
    WriteFrame(track, nX, nY, fScale);
    const int32_t nXTop = nX;
    const int32_t nYTop = nY;
    const float   fScaleTop = fScale;

    // Fall: only the wind moves the animal sideways; no horizontal speed carries over from the rise.
    const float fDtDown = fDownTime / static_cast<float>(FALL_FRAMES);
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
        WriteFrame(track, nX, nY, fScale);
    }

    // Closing frame: the last position once more.
    WriteFrame(track, nX, nY, fScale);
    return track;
}

std::optional<Track> TrackForThrow(const LevelInformation& level, float fAngle, int32_t nWindDir,
                                   float fStrength) {
    if (!AcceptsThrowAngle(level, fAngle)) return std::nullopt;
    return ComputeTrack(level, fAngle, nWindDir, fStrength);
}
