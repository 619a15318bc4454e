/*
 * Looks up the outcome map of a room for an animal's width, computing it on first use and keeping
 * it, and sums such a map into the scoring share of one wind bin.
 */
#include "RoomMaps.h"

#include "Animals.h"
#include "Tally.h"
#include "physics/TrackMaker.h"

const OutcomeMap& RoomMaps::map(int level, int animal) {
    float       width = FALLBACK_ANIMAL_WIDTH;
    std::string note;
    if (!ReadAnimalWidth(m_sAssetRoot, animal, width, note)) {
        width = FALLBACK_ANIMAL_WIDTH;
        if (m_sNote.find(note) == std::string::npos)
            m_sNote += (m_sNote.empty() ? "" : "; ") + note + " (its width is taken as 112)";
    }
    // Animals of one width share a level's map. std::map never moves its elements, so returned
    // references hold while more maps are added.
    const auto key = std::make_pair(level, width);
    auto       found = m_maps.find(key);
    if (found == m_maps.end())
        found =
            m_maps.emplace(key, ComputeOutcomeMap(*TrackMaker::sharedInstance(), level, animal, width)).first;
    return found->second;
}

double BinScoringShare(const OutcomeMap& map, int bin) {
    int64_t accepted = 0, scored = 0;
    for (int tenths = -MAP_MAX_TENTHS; tenths <= MAP_MAX_TENTHS; ++tenths) {
        // Binned by the tally's own rule, so the share lines up with the throws counted there.
        if (Tally::WindBinOf(MapStrength(tenths)) != bin) continue;
        for (int degrees = MAP_FIRST_DEGREE; degrees <= MAP_LAST_DEGREE; ++degrees) {
            const MapCell& cell = map.At(tenths, degrees);
            if (!cell.m_bAccepted) continue; // a refused swipe is no throw
            ++accepted;
            scored += cell.m_judgement.scored ? 1 : 0;
        }
    }
    return accepted ? double(scored) / double(accepted) : -1.0;
}
