// tumblepaw-track: a level designer's view of the throw tracks. A thin front over the game's own
// TrackMaker: it sets the level, the wind (animal factor 1.0) and the angle exactly as the play screen
// does, prints the frames and optionally draws them over the room.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Canvas.h"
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
    if (!canvas.SavePng(options.m_strPng, strError)) return false;
    // Said only once the picture exists, so that a failure stays a single line.
    if (!bRoom) std::fprintf(stderr, "tumblepaw-track: %s; drawn on a grid\n", strNote.c_str());
    return true;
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
    } else if (!options.m_strPng.empty()) {
        strAssetRoot = FindAssetRoot();
    }

    TrackMaker& maker = *TrackMaker::sharedInstance();
    maker.SetLevel(options.m_nLevel - 1);
    maker.SetWindSpeed(options.m_nDir, options.m_fStrength);
    maker.setWindFactor(1.0f);
    std::vector<TrackFrames> aTracks;
    for (const float fAngle : options.m_aAngles)
        aTracks.push_back(Throw(maker, fAngle));

    if (!options.m_bFan && !aTracks.front().m_bAccepted) {
        std::printf("refused\n");
        return EXIT_REFUSED;
    }
    // The picture first: if it cannot be written, nothing has been printed yet.
    if (!options.m_strPng.empty() && !WritePicture(options, strAssetRoot, aTracks, strError))
        return Fail(strError);

    for (const TrackFrames& track : aTracks) {
        if (options.m_bFan) std::printf("# angle %.9g\n", static_cast<double>(track.m_fAngle));
        if (track.m_bAccepted)
            PrintTrack(track);
        else
            std::printf("refused\n");
    }
    return 0;
}
