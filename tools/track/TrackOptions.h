#pragma once

#include <string>
#include <vector>

// Command line of tumblepaw-track, checked in full before anything is written.
struct TrackOptions {
    int                m_nLevel = 0;       // level number 1..3
    std::vector<float> m_aAngles;          // throw angles, radians, as SetThrowAngle receives them
    bool               m_bFan = false;     // angles came from --angles
    int                m_nDir = 1;         // wind direction, +1 or -1
    float              m_fStrength = 0.0f; // wind speed; the animal factor is 1.0
    bool               m_bJudge = false;   // print the room's decision instead of the frames
    int                m_nAnimal = 0;      // 0..4: whose frame width sizes the box
    std::string        m_strPng;           // picture to write, empty for none
    std::string        m_strMap;           // outcome map to write, empty for none
    bool               m_bMapCsv = false;  // print the outcome map's cells
    std::string        m_strAssets;        // asset root, empty for the default search
    bool               m_bHelp = false;

    bool MapMode() const { return !m_strMap.empty() || m_bMapCsv; }
};

// Parses argv. On a bad or missing argument returns false and sets strError to one line naming it.
bool ParseTrackOptions(int argc, char** argv, TrackOptions& options, std::string& strError);

// The --help text.
const char* TrackUsage();
