#pragma once

#include <cstdint>

#include "physics/LevelInformation.h"
#include "physics/Track.h"

// The throw trajectory calculator, one per process (sharedInstance). It keeps the level records and
// the wind, and holds the last track computed (Track.h computes it as a value): 51 frames of (x, y, scale)
// in track units (layout units, y down from the top of the 480 grid). The play screen reads the three
// track arrays directly, frame by frame.
// Everything is single-precision float with truncation toward zero, evaluated in the written order:
// each step decides whole layout units, so the build must not fuse or reorder float operations.
class TrackMaker {
public:
    static TrackMaker* sharedInstance();

    // Seconds of simulated time from the start to the top of the flight.
    static float UPTIME() { return TRACK_UPTIME; }
    // Seconds of simulated time over which the fall is sampled.
    static float DOWNTIME() { return TRACK_DOWNTIME; }
    // Used only to turn the throw angle into whole degrees.
    static double PI() { return TRACK_PI; }

    TrackMaker();
    ~TrackMaker();
    TrackMaker(const TrackMaker&) = delete;
    TrackMaker& operator=(const TrackMaker&) = delete;

    // Builds a record for every level index of TRACK_LEVELS; none of them becomes current.
    void init();
    // Makes that level index current; any other value keeps the current record.
    void              SetLevel(int nLevel);
    LevelInformation* GetLevelInfo();

    // nDir +1 blows toward +x, -1 toward -x; fSpeed as drawn by the fan (0.01 to 5.99 in play).
    void SetWindSpeed(int nDir, float fSpeed);
    // Wind factor of the selected animal; multiplies the speed when a throw is computed.
    void setWindFactor(float fFactor);
    // fAngle in radians, pi/2 straight up. Keeps the angle even when refused; accepts the current level's
    // whole-degree range and then computes the track. Returns true when a new track was computed.
    bool SetThrowAngle(float fAngle);
    // Computes the track for the current level, the stored angle, m_nWindDir and strength fStrength.
    // A level must be current.
    void CalcTrack(float fStrength);
    // Frames of the last computed track: 51, or 0 before the first one.
    int GetRealFrameNum();

    LevelInformation* m_pLevelInfo;                 // current record, owned by m_pLevels; null until SetLevel
    float             m_fThrowAngle;                // radians
    int32_t           m_nWindDir;                   // +1 or -1
    float             m_fWindSpeed;                 // wind speed, before the animal's factor
    float             m_fWindFactor;                // wind factor of the selected animal
    int32_t           m_nRealFrameNum;              // frames of the last computed track
    int32_t           m_nFrameIndex;                // next frame written while a track is computed
    LevelInformation* m_pLevels[TRACK_LEVEL_COUNT]; // records by level index, owned
    int32_t           m_aTrackX[Track::CAPACITY];   // frame x, track units from the left edge; 0..50 used
    int32_t           m_aTrackY[Track::CAPACITY];   // frame y, track units down from the top; 0..50 used
    float m_aTrackScale[Track::CAPACITY]; // frame scale factor on the sprite's resting scale; 0..50 used

    static TrackMaker* m_pInstance; // the singleton, never released

private:
    // Keeps a computed track in the three arrays (all 81 entries) and its frame count.
    void SetTrack(const Track& track);
};
