#pragma once
// The outcome maps of the rooms, made by the track tool's own code (ComputeOutcomeMap: the game's
// track calculator and the rooms' own decisions, animal factor 1.0 over the signed strength), once
// per room and animal width, for what players did to be set beside what the room allows.

#include <map>
#include <string>
#include <utility>

#include "OutcomeMap.h"

class RoomMaps {
public:
    explicit RoomMaps(std::string assetRoot) : m_sAssetRoot(std::move(assetRoot)) {}

    // The map of level 1..3 for animal 0..4, sized by the animal's frame width.
    const OutcomeMap& map(int level, int animal);
    // What could not be read (the width then taken as 112); empty when all was there.
    const std::string& note() const { return m_sNote; }

private:
    std::string                                 m_sAssetRoot;
    std::string                                 m_sNote;
    std::map<std::pair<int, float>, OutcomeMap> m_maps; // by level and width: at most a few
};

// Share 0..1 of the map's accepted throws that score, for strengths in the wind bin
// [WIND_LOW + bin, WIND_LOW + bin + 1) (the top bin takes the range's top too); -1 when no cell is
// accepted.
double BinScoringShare(const OutcomeMap& map, int bin);
