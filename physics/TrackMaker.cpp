#include "physics/TrackMaker.h"

#include <algorithm>
#include <cassert>
#include <iterator>

TrackMaker* TrackMaker::m_pInstance = nullptr;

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
    if (!AcceptsThrowAngle(*m_pLevelInfo, fAngle)) return false;
    CalcTrack(m_fWindSpeed * m_fWindFactor);
    return true;
}

void TrackMaker::CalcTrack(float fStrength) {
    assert(m_pLevelInfo && "SetLevel must choose a level before a track is computed");
    SetTrack(ComputeTrack(*m_pLevelInfo, m_fThrowAngle, m_nWindDir, fStrength));
}

void TrackMaker::SetTrack(const Track& track) {
    std::copy(std::begin(track.m_aX), std::end(track.m_aX), m_aTrackX);
    std::copy(std::begin(track.m_aY), std::end(track.m_aY), m_aTrackY);
    std::copy(std::begin(track.m_aScale), std::end(track.m_aScale), m_aTrackScale);
    m_nFrameIndex = track.m_nFrameCount;
    m_nRealFrameNum = track.m_nFrameCount;
}
