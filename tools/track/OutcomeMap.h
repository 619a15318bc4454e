#pragma once

#include <vector>

#include "levels/RoomCheck.h"
#include "physics/TrackMaker.h"

// The room's decision on the track the calculator holds now, as the flight loop plays it (frames 1 to
// 51, the entry after the track read on the last tick). fSpriteWidth: design units at scale 1.
ThrowJudgement JudgeCurrentTrack(TrackMaker& maker, int nLevel, float fSpriteWidth);

// What one throw of the map shows. A pass that later leaves the screen still scores.
enum class MapMark { Refused, Clean, Graze, Struck, Missed, CleanThenLeft, GrazeThenLeft };
MapMark     MarkOf(const ThrowJudgement& judgement);
const char* MapMarkName(MapMark mark); // "refused", "clean", ..., "clean-left", "graze-left"

// The plane of the map, the catalog's (MAP_FIRST_DEGREE, MAP_LAST_DEGREE, MAP_MAX_STRENGTH): every
// whole degree across, every tenth of signed wind strength up (negative blows toward -x). The
// calculator refuses 40 degrees itself: its float lies a hair below 40.
constexpr int MAP_MAX_TENTHS = MAP_MAX_STRENGTH * 10; // strengths -12.0 to +12.0
constexpr int MAP_COLUMNS = MAP_LAST_DEGREE - MAP_FIRST_DEGREE + 1;
constexpr int MAP_ROWS = 2 * MAP_MAX_TENTHS + 1;

float MapAngle(int nDegrees);   // radians: the float nearest nDegrees x pi / 180
float MapStrength(int nTenths); // the float nearest nTenths / 10, signed

struct MapCell {
    bool           m_bAccepted = false; // false: the calculator refused the angle
    ThrowJudgement m_judgement;         // set when accepted
};

struct OutcomeMap {
    int                  m_nLevel = 0;          // 1..3
    int                  m_nAnimal = 0;         // 0..4
    float                m_fSpriteWidth = 0.0f; // the animal's width, design units at scale 1
    std::vector<MapCell> m_aCells;              // row by row from strength -12.0 up; 40..140 in a row
    const MapCell&       At(int nTenths, int nDegrees) const;
};

// Throws every cell with the animal factor 1.0: the strength is what the calculator receives.
OutcomeMap ComputeOutcomeMap(TrackMaker& maker, int nLevel, int nAnimal, float fSpriteWidth);
// The strongest wind the animal meets in play: the fan's top speed times the animal's factor.
float PlayBandStrength(int nAnimal);
// Share 0..1 of the cells with |strength| <= fMaxStrength that score.
double ScoringShare(const OutcomeMap& map, float fMaxStrength);
// "strength,angle,outcome,scored,end_frame" and a line per cell, strengths upward, to stdout.
void PrintOutcomeCsv(const OutcomeMap& map);
