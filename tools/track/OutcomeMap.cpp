/*
 * Throws every angle in every wind of the map's plane through the track calculator and records
 * what the room decides. ComputeOutcomeMap fills the cells row by row in the order that
 * OutcomeMap::At relies on, and the share, the CSV and the picture read them back through At.
 * MarkOf folds a judgement into the single mark used for colours and names. The calculator passed
 * in is changed by the run: it keeps the level, wind factor and last wind that were set.
 */
#include "OutcomeMap.h"

#include <cassert>
#include <cmath>
#include <cstdio>

// Reads the arrays of the calculator in place, so it must follow an accepted SetThrowAngle, before
// the next throw is set.
ThrowJudgement JudgeCurrentTrack(TrackMaker& maker, int nLevel, float fSpriteWidth) {
    // The arrays hold 81 entries; only the first 51 are written, so the one after the track is 0.
    return JudgeThrow(nLevel, maker.m_aTrackX, maker.m_aTrackY, maker.m_aTrackScale, maker.GetRealFrameNum(),
                      fSpriteWidth);
}

// leftAfterPass only splits the two kinds of pass; for struck and missed throws it is not looked
// at.
MapMark MarkOf(const ThrowJudgement& judgement) {
    switch (judgement.outcome) {
    case ThrowOutcome::Clean:
        return judgement.leftAfterPass ? MapMark::CleanThenLeft : MapMark::Clean;
    case ThrowOutcome::Graze:
        return judgement.leftAfterPass ? MapMark::GrazeThenLeft : MapMark::Graze;
    case ThrowOutcome::Struck:
        return MapMark::Struck;
    case ThrowOutcome::Missed:
        return MapMark::Missed;
    }
    return MapMark::Missed;
}

const char* MapMarkName(MapMark mark) {
    switch (mark) {
    case MapMark::Refused:
        return "refused";
    case MapMark::Clean:
        return "clean";
    case MapMark::Graze:
        return "graze";
    case MapMark::Struck:
        return "struck";
    case MapMark::Missed:
        return "missed";
    case MapMark::CleanThenLeft:
        return "clean-left";
    case MapMark::GrazeThenLeft:
        return "graze-left";
    }
    return "missed";
}

float MapAngle(int nDegrees) {
    // The product is formed in double and rounded to float once, at the end.
    return static_cast<float>(static_cast<double>(nDegrees) * TrackMaker::PI() / 180.0);
}

float MapStrength(int nTenths) {
    // One correctly rounded float division: the same float strtof gives for the decimal text.
    return static_cast<float>(nTenths) / 10.0f;
}

const MapCell& OutcomeMap::At(int nTenths, int nDegrees) const {
    assert(nTenths >= -MAP_MAX_TENTHS && nTenths <= MAP_MAX_TENTHS && nDegrees >= MAP_FIRST_DEGREE &&
           nDegrees <= MAP_LAST_DEGREE && "a cell of the map's plane");
    // Rows start at the lowest strength. Strength 0 at 90 degrees is (0 + 120) x 101 + 90 - 40 =
    // entry 12170 of 24341.
    return m_aCells[static_cast<size_t>((nTenths + MAP_MAX_TENTHS) * MAP_COLUMNS + nDegrees -
                                        MAP_FIRST_DEGREE)];
}

OutcomeMap ComputeOutcomeMap(TrackMaker& maker, int nLevel, int nAnimal, float fSpriteWidth) {
    OutcomeMap map;
    map.m_nLevel = nLevel;
    map.m_nAnimal = nAnimal;
    map.m_fSpriteWidth = fSpriteWidth;
    map.m_aCells.reserve(static_cast<size_t>(MAP_ROWS) * MAP_COLUMNS);
    // SetLevel counts from 0, while the map and JudgeThrow count levels from 1.
    maker.SetLevel(nLevel - 1);
    maker.setWindFactor(1.0f);
    for (int nTenths = -MAP_MAX_TENTHS; nTenths <= MAP_MAX_TENTHS; ++nTenths) {
        // Strength 0 blows toward +x, as the fan's direction is always one of the two.
        const float fStrength = MapStrength(nTenths);
        maker.SetWindSpeed(fStrength < 0.0f ? -1 : 1, std::fabs(fStrength));
        for (int nDegrees = MAP_FIRST_DEGREE; nDegrees <= MAP_LAST_DEGREE; ++nDegrees) {
            MapCell cell;
            cell.m_bAccepted = maker.SetThrowAngle(MapAngle(nDegrees));
            if (cell.m_bAccepted) cell.m_judgement = JudgeCurrentTrack(maker, nLevel, fSpriteWidth);
            // Refused cells are stored too; leaving one out would shift every later cell away from
            // the index At computes.
            map.m_aCells.push_back(cell);
        }
    }
    return map;
}

float PlayBandStrength(int nAnimal) {
    const AnimalRow* animal = AnimalOf(nAnimal);
    // nAnimal must be a number that AnimalOf knows, since the row is used right after this check.
    assert(animal && "an animal of the catalog");
    return WIND_SPEED_MAX * animal->windFactor;
}

double ScoringShare(const OutcomeMap& map, float fMaxStrength) {
    long nCells = 0, nScored = 0;
    for (int nTenths = -MAP_MAX_TENTHS; nTenths <= MAP_MAX_TENTHS; ++nTenths) {
        // A row exactly at the limit counts. A limit of 7.25 keeps -7.2 to +7.2, which is 145 rows
        // or 14645 cells.
        if (std::fabs(MapStrength(nTenths)) > fMaxStrength) continue;
        for (int nDegrees = MAP_FIRST_DEGREE; nDegrees <= MAP_LAST_DEGREE; ++nDegrees) {
            const MapCell& cell = map.At(nTenths, nDegrees);
            // Refused cells count in the total but never as scored, so they lower the share.
            ++nCells;
            nScored += cell.m_bAccepted && cell.m_judgement.scored ? 1 : 0;
        }
    }
    // A negative limit leaves no cells, and the share is then 0 rather than a division by zero.
    return nCells ? static_cast<double>(nScored) / static_cast<double>(nCells) : 0.0;
}

void PrintOutcomeCsv(const OutcomeMap& map) {
    std::printf("strength,angle,outcome,scored,end_frame\n");
    for (int nTenths = -MAP_MAX_TENTHS; nTenths <= MAP_MAX_TENTHS; ++nTenths) {
        for (int nDegrees = MAP_FIRST_DEGREE; nDegrees <= MAP_LAST_DEGREE; ++nDegrees) {
            const MapCell& cell = map.At(nTenths, nDegrees);
            const double   dStrength = static_cast<double>(MapStrength(nTenths));
            if (!cell.m_bAccepted) {
                // The trailing comma leaves end_frame empty, so the line still has five fields, as
                // in "-12.0,40,refused,0,".
                std::printf("%.1f,%d,refused,0,\n", dStrength, nDegrees);
                continue;
            }
            std::printf("%.1f,%d,%s,%d,%d\n", dStrength, nDegrees, MapMarkName(MarkOf(cell.m_judgement)),
                        cell.m_judgement.scored ? 1 : 0, cell.m_judgement.endFrame);
        }
    }
}
