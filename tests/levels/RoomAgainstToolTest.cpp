// The real rooms through the engine (touch, flight loop, timers) against the track tool's
// --judge for the very same throw: the room's decision, end frame, slide height and tilt are what
// the designer's tool prints.

#include <cstdio>
#include <sstream>

#include "tests/core/RunProgram.h"
#include "tests/support/PlayWorld.h"

namespace {

// Flies eight throw angles under three winds in every level, and checks each flight against one
// run of the tool. The flight is stepped until startMove is no longer scheduled, then the cat
// until it fades, and what was seen is kept in an Observed. Angle, wind direction and strength for
// the tool are read back from the shared TrackMaker, so both sides start from the same numbers.
// One room serves all eight angles of a wind before it is torn down.
class RoomAgainstToolTest : public PlayWorld {};

struct Observed {
    bool  scored = false;
    int   endFrame = 0;
    bool  slid = false;
    float slideY = 0.0f;
    float tilt = 0.0f;
};

// getline yields nothing after a trailing comma, so "a,b," would give two cells; the extra empty
// one makes it three. An empty line gives no cells.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string              cell;
    std::istringstream       in(line);
    while (std::getline(in, cell, ','))
        out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// Nine significant digits are enough to bring any float back unchanged from text, so the arguments
// lose nothing of the room's values.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

TEST_F(RoomAgainstToolTest, EachRoomDecidesAsTheToolJudges) {
    struct Wind {
        int   dir;
        float speed;
    };
    const double angles[] = {55.0, 60.0, 66.0, 75.0, 84.0, 90.0, 97.0, 110.0};
    const Wind   winds[] = {{-1, 1.0f}, {1, 2.5f}, {-1, 5.0f}};
    int          scoredThrows = 0, leftAfterPass = 0;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        for (const Wind& wind : winds) {
            GameLayer* room = EnterRoom(level);
            for (double degrees : angles) {
                SCOPED_TRACE("level " + std::to_string(level) + ", " + Number(degrees) + " degrees, wind " +
                             std::to_string(wind.dir) + " x " + Number(wind.speed));
                ThrowAt(degrees, wind.dir, wind.speed);
                ASSERT_TRUE(room->m_bThrown);
                const TrackMaker* track = TrackMaker::sharedInstance();
                const float       angle = track->m_fThrowAngle;
                const float       strength = track->m_fWindSpeed * track->m_fWindFactor;
                const int         dir = track->m_nWindDir; // the next throw draws a new wind

                Observed seen;
                FramesUntil([&] { return !room->isScheduled(&GameLayer::startMove); });
                // End frame, tilt and state have to be read before the next wait, which runs on
                // until the state has changed from 2 to 3.
                seen.endFrame = room->m_nFrame;
                seen.tilt = Cat()->rotation();
                seen.slid = CatAniSprite::sharedCat()->m_nState == 2; // landed: it slides before it fades
                FramesUntil([&] { return CatAniSprite::sharedCat()->m_nState == 3; });
                seen.slideY = Cat()->position().y;
                seen.scored = room->m_bScored;
                WaitForBooking();

                const ProgramResult tool =
                    RunProgram({TP_TRACK_TOOL, "--level", std::to_string(level), "--angle", Number(angle),
                                "--dir", std::to_string(dir), "--strength", Number(strength), "--judge",
                                "--assets", TP_ASSET_ROOT},
                               m_dir.string());
                ASSERT_EQ(tool.status, 0) << tool.err;
                std::istringstream out(tool.out);
                std::string        header, line;
                std::getline(out, header);
                std::getline(out, line);
                // The cells below are picked by position, so the column order is pinned first.
                ASSERT_EQ(header, "outcome,scored,end_frame,slide_y,tilt");
                const std::vector<std::string> cells = Split(line);
                ASSERT_EQ(cells.size(), 5u) << line;
                EXPECT_EQ(cells[1] == "1", seen.scored) << line;
                EXPECT_EQ(std::stoi(cells[2]), seen.endFrame) << line;
                EXPECT_EQ(!cells[3].empty(), seen.slid) << line;
                // An empty slide_y means the cat did not slide; stof would throw on it.
                if (!cells[3].empty()) {
                    EXPECT_NEAR(std::stof(cells[3]), seen.slideY, 0.001f) << line;
                }
                EXPECT_FLOAT_EQ(std::stof(cells[4]), seen.tilt) << line;
                if (seen.scored) {
                    // A pass without any tilt is "clean"; any other tilt makes it a "graze".
                    EXPECT_EQ(cells[0], seen.tilt == 0.0f ? "clean" : "graze");
                }
                scoredThrows += seen.scored ? 1 : 0;
                // A full track has 51 frames, so a scored throw that ends at frame 30 counts here
                // and one that ends at 51 does not.
                leftAfterPass += seen.scored && seen.endFrame < 51 ? 1 : 0;
            }
            eng::Director::shared().reset();
            DropGame();
        }
    }
    EXPECT_GT(scoredThrows, 5) << "the sample holds passes";
    EXPECT_GT(leftAfterPass, 0) << "and a pass that leaves the screen afterwards";
}

} // namespace
