// tumblepaw-track: a level designer's view of the throw tracks. A thin front over the game's own
// TrackMaker and the rooms' own decisions: it sets the level, the wind (animal factor 1.0) and the angle
// exactly as the play screen does, prints the frames or the room's judgement, draws them over the room,
// or maps the judgement over every angle and wind.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Animals.h"
#include "Canvas.h"
#include "MapPicture.h"
#include "OutcomeMap.h"
#include "RoomArt.h"
#include "TrackOptions.h"
#include "TrackPicture.h"
#include "physics/TrackMaker.h"

namespace {

constexpr int EXIT_BAD_ARGUMENT = 2;
constexpr int EXIT_REFUSED = 3;

int Fail(const std::string& strMessage) {
    std::fprintf(stderr, "tumblepaw-track: %s\n", strMessage.c_str());
    return EXIT_BAD_ARGUMENT;
}

TrackFrames Throw(TrackMaker& maker, float fAngle) {
    TrackFrames track;
    track.m_fAngle = fAngle;
    track.m_bAccepted = maker.SetThrowAngle(fAngle);
    if (!track.m_bAccepted) return track;
    for (int i = 0; i < maker.GetRealFrameNum(); ++i) {
        track.m_aX.push_back(maker.m_aTrackX[i]);
        track.m_aY.push_back(maker.m_aTrackY[i]);
        track.m_aScale.push_back(maker.m_aTrackScale[i]);
    }
    return track;
}

void PrintTrack(const TrackFrames& track) {
    std::printf("frame,x,y,scale\n");
    for (size_t i = 0; i < track.m_aX.size(); ++i)
        std::printf("%zu,%d,%d,%.7f\n", i, static_cast<int>(track.m_aX[i]), static_cast<int>(track.m_aY[i]),
                    static_cast<double>(track.m_aScale[i]));
}

// "outcome,scored,end_frame,slide_y,tilt" without the line end.
void PrintJudgement(const ThrowJudgement& judgement) {
    char szSlide[32] = "";
    if (judgement.slideY)
        std::snprintf(szSlide, sizeof szSlide, "%.7f", static_cast<double>(*judgement.slideY));
    std::printf("%s,%d,%d,%s,%g", ThrowOutcomeName(judgement.outcome), judgement.scored ? 1 : 0,
                judgement.endFrame, szSlide, static_cast<double>(judgement.tilt));
}

// The animal's width from its atlas; 112 with strNote set when the atlas cannot be read.
float AnimalWidth(const std::string& strAssetRoot, int nAnimal, std::string& strNote) {
    float fWidth = FALLBACK_ANIMAL_WIDTH;
    if (ReadAnimalWidth(strAssetRoot, nAnimal, fWidth, strNote)) return fWidth;
    strNote += "; the animal's width is taken as 112";
    return FALLBACK_ANIMAL_WIDTH;
}

// Said only once the output exists, so that a failure stays a single line.
void Note(const std::string& strNote) {
    if (!strNote.empty()) std::fprintf(stderr, "tumblepaw-track: %s\n", strNote.c_str());
}

// Draws and writes the picture. Returns false with strError set when the file cannot be written.
bool WritePicture(const TrackOptions& options, const std::string& strAssetRoot,
                  const std::vector<TrackFrames>& aTracks, std::string& strError) {
    Canvas      canvas(PICTURE_WIDTH, PICTURE_HEIGHT, 0x1C232B);
    std::string strNote = "no asset folder found";
    const bool  bRoom = !strAssetRoot.empty() && DrawRoomArt(strAssetRoot, options.m_nLevel, canvas, strNote);
    if (!bRoom) DrawGrid(canvas);
    DrawHitRects(canvas, RoomHitRects(options.m_nLevel));
    if (options.m_bFan)
        DrawFan(canvas, aTracks);
    else
        DrawTrack(canvas, aTracks.front());
    if (!canvas.SavePng(options.m_strPng, strError)) {
        strError = "--png: " + strError;
        return false;
    }
    if (!bRoom) Note(strNote + "; drawn on a grid");
    return true;
}

int RunMap(const TrackOptions& options, const std::string& strAssetRoot, TrackMaker& maker) {
    std::string      strNote;
    const float      fWidth = AnimalWidth(strAssetRoot, options.m_nAnimal, strNote);
    const OutcomeMap map = ComputeOutcomeMap(maker, options.m_nLevel, options.m_nAnimal, fWidth);
    // The picture first: if it cannot be written, nothing has been printed yet.
    if (!options.m_strMap.empty()) {
        Canvas canvas(MAP_PICTURE_WIDTH, MAP_PICTURE_HEIGHT, 0xFFFFFF);
        DrawOutcomeMap(canvas, map);
        std::string strError;
        if (!canvas.SavePng(options.m_strMap, strError)) return Fail("--map: " + strError);
    }
    if (options.m_bMapCsv) PrintOutcomeCsv(map);
    Note(strNote);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TrackOptions options;
    std::string  strError;
    if (!ParseTrackOptions(argc, argv, options, strError)) return Fail(strError);
    if (options.m_bHelp) {
        std::fputs(TrackUsage(), stdout);
        return 0;
    }

    std::string strAssetRoot = options.m_strAssets;
    if (!strAssetRoot.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(strAssetRoot, error))
            return Fail("--assets '" + strAssetRoot + "' is not a folder");
    } else if (!options.m_strPng.empty() || options.m_bJudge || options.MapMode()) {
        strAssetRoot = FindAssetRoot();
    }

    TrackMaker& maker = *TrackMaker::sharedInstance();
    if (options.MapMode()) return RunMap(options, strAssetRoot, maker);

    std::string strNote;
    const float fWidth = options.m_bJudge ? AnimalWidth(strAssetRoot, options.m_nAnimal, strNote) : 0.0f;
    maker.SetLevel(options.m_nLevel - 1);
    maker.SetWindSpeed(options.m_nDir, options.m_fStrength);
    maker.setWindFactor(1.0f);
    std::vector<TrackFrames>    aTracks;
    std::vector<ThrowJudgement> aJudgements; // parallel to aTracks when judging
    for (const float fAngle : options.m_aAngles) {
        aTracks.push_back(Throw(maker, fAngle));
        // Judged while the calculator still holds the track, with the entry after its last frame.
        if (options.m_bJudge)
            aJudgements.push_back(aTracks.back().m_bAccepted
                                      ? JudgeCurrentTrack(maker, options.m_nLevel, fWidth)
                                      : ThrowJudgement{});
    }

    if (!options.m_bFan && !aTracks.front().m_bAccepted) {
        std::printf("refused\n");
        return EXIT_REFUSED;
    }
    // The picture first: if it cannot be written, nothing has been printed yet.
    if (!options.m_strPng.empty() && !WritePicture(options, strAssetRoot, aTracks, strError))
        return Fail(strError);

    if (options.m_bJudge) {
        std::printf(options.m_bFan ? "angle,outcome,scored,end_frame,slide_y,tilt\n"
                                   : "outcome,scored,end_frame,slide_y,tilt\n");
        for (size_t i = 0; i < aTracks.size(); ++i) {
            if (options.m_bFan) std::printf("%.9g,", static_cast<double>(aTracks[i].m_fAngle));
            if (aTracks[i].m_bAccepted)
                PrintJudgement(aJudgements[i]);
            else
                std::printf("refused");
            std::printf("\n");
        }
        Note(strNote);
        return 0;
    }
    for (const TrackFrames& track : aTracks) {
        if (options.m_bFan) std::printf("# angle %.9g\n", static_cast<double>(track.m_fAngle));
        if (track.m_bAccepted)
            PrintTrack(track);
        else
            std::printf("refused\n");
    }
    return 0;
}
