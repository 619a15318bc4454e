/*
 * Keeps the current level record, the wind and the last angle, and turns them into a stored track.
 * A caller chooses the level first, then the wind and the animal's factor, and then calls
 * SetThrowAngle, which checks the angle and has CalcTrack fill the arrays.
 */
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
    // The array starts as null pointers, so a calculator whose init never ran deletes nothing.
    for (LevelInformation* pLevel : m_pLevels)
        delete pLevel;
}

void TrackMaker::init() {
    for (int i = 0; i < TRACK_LEVEL_COUNT; ++i)
        m_pLevels[i] = new LevelInformation(TRACK_LEVELS[i]);
}

void TrackMaker::SetLevel(int nLevel) {
    // With three levels, 0 to 2 switch the record, while -1 or 3 leave it as it was.
    if (nLevel >= 0 && nLevel < TRACK_LEVEL_COUNT) m_pLevelInfo = m_pLevels[nLevel];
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
    // A refused angle leaves the arrays and frame count of the previous track in place.
    if (!AcceptsThrowAngle(*m_pLevelInfo, fAngle)) return false;
    // A speed of 4.0 with a factor of 0.5 gives strength 2.0.
    CalcTrack(m_fWindSpeed * m_fWindFactor);
    return true;
}

void TrackMaker::CalcTrack(float fStrength) {
    assert(m_pLevelInfo && "SetLevel must choose a level before a track is computed");
    SetTrack(ComputeTrack(*m_pLevelInfo, m_fThrowAngle, m_nWindDir, fStrength));
}

void TrackMaker::SetTrack(const Track& track) {
    // All entries are copied, so those past the last frame become the zeros a new Track starts
    // with.
    std::copy(std::begin(track.m_aX), std::end(track.m_aX), m_aTrackX);
    std::copy(std::begin(track.m_aY), std::end(track.m_aY), m_aTrackY);
    std::copy(std::begin(track.m_aScale), std::end(track.m_aScale), m_aTrackScale);
    m_nFrameIndex = track.m_nFrameCount;
    m_nRealFrameNum = track.m_nFrameCount;
}
