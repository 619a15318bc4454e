// Known tracks, frame by frame, and the accepted range of throw angles.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/TrackMaker.h"

namespace {

// Checks the tracks that TrackMaker computes against pinned frames, and which throw angles it
// takes. Each calculator goes through init, then level and wind, and last SetThrowAngle, which
// tests the angle and fills the track arrays only if it accepts it. Level and wind set later
// therefore leave the arrays alone until another angle is accepted. A track fills frames 0 to 50
// of arrays with 81 entries.
struct KnownFrame {
    int         nFrame;
    int32_t     nX, nY;  // track units
    const char* szScale; // printed with 7 decimals; empty when not pinned
};

// Direction 1 pushes toward greater x and -1 toward smaller x: at the same angle and strength,
// level 1 ends at x 305 with 1 and at x 40 with -1.
struct KnownTrack {
    const char*             szName;
    int                     nLevel; // index 0..2
    float                   fAngle; // radians
    int                     nDir;
    float                   fStrength;
    std::vector<KnownFrame> aFrames;
};

// Scales are compared as rounded text, so a table entry is just what a printout of the track
// shows.
std::string Scale7(float fScale) {
    char szText[32];
    std::snprintf(szText, sizeof szText, "%.7f", static_cast<double>(fScale));
    return szText;
}

// y counts down from the top, so a smaller y is higher: the straight throw rises from 415 to 166
// at frame 21, stays there for frame 22, and has come down to 246 by frame 49.
const std::vector<KnownTrack>& KnownTracks() {
    static const std::vector<KnownTrack> s_aTracks = {
        // cos of the float nearest pi/2 is slightly negative: against the wind, one more shrinking step.
        {"straight_up_no_wind",
         0,
         1.5707964f,
         1,
         0.0f,
         {{1, 160, 393, "0.9786364"},
          {21, 160, 166, "0.5513641"},
          {22, 160, 166, "0.5086368"},
          {40, 160, 200, "0.4362123"},
          {49, 160, 246, "0.4000001"},
          {50, 160, 246, "0.4000001"}}},
        {"level1_against_wind",
         0,
         1.547f,
         -1,
         2.0f,
         {{2, 161, 372, ""},
          {21, 165, 166, "0.5513641"},
          {22, 165, 166, "0.5086368"},
          {40, 112, 200, ""},
          {48, 50, 240, ""},
          {49, 40, 246, ""},
          {50, 40, 246, ""}}},
        {"level1_with_wind",
         0,
         1.547f,
         1,
         2.0f,
         {{21, 180, 166, ""},
          {22, 180, 166, "0.5300004"},
          {40, 233, 200, "0.4433336"},
          {49, 305, 246, "0.4000001"},
          {50, 305, 246, "0.4000001"}}},
        {"level2_with_wind",
         1,
         1.547f,
         1,
         3.0f,
         {{21, 185, 166, "0.4940914"},
          {22, 185, 166, "0.4700004"},
          {40, 265, 200, "0.3900003"},
          {49, 372, 246, "0.3500003"},
          {50, 372, 246, "0.3500003"}}},
        {"level3_with_wind",
         2,
         1.4f,
         1,
         1.5f,
         {{1, 164, 390, ""},
          {21, 260, 131, ""},
          {22, 264, 131, "0.3300005"},
          {40, 304, 168, "0.2766669"},
          {49, 357, 218, "0.2500001"},
          {50, 357, 218, "0.2500001"}}},
    };
    return s_aTracks;
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const KnownTrack& known, std::ostream* pStream) {
    *pStream << known.szName;
}

class KnownTrackTest : public testing::TestWithParam<KnownTrack> {};

TEST_P(KnownTrackTest, FramesComeOutExactly) {
    const KnownTrack& known = GetParam();
    TrackMaker        maker;
    maker.init();
    maker.SetLevel(known.nLevel);
    maker.SetWindSpeed(known.nDir, known.fStrength);
    // With a factor of 1 the strength of the wind is the table's fStrength itself.
    maker.setWindFactor(1.0f);
    // The track is computed in this call, so level, wind and factor must be set before it.
    ASSERT_TRUE(maker.SetThrowAngle(known.fAngle));
    ASSERT_EQ(maker.GetRealFrameNum(), 51);
    EXPECT_EQ(maker.m_nFrameIndex, 51);
    // Frame 0 is the start position at full size, which is the same in all three levels.
    EXPECT_EQ(maker.m_aTrackX[0], 160);
    EXPECT_EQ(maker.m_aTrackY[0], 415);
    EXPECT_EQ(maker.m_aTrackScale[0], 1.0f);
    for (const KnownFrame& frame : known.aFrames) {
        SCOPED_TRACE(frame.nFrame);
        EXPECT_EQ(maker.m_aTrackX[frame.nFrame], frame.nX);
        EXPECT_EQ(maker.m_aTrackY[frame.nFrame], frame.nY);
        // An empty string starts with its terminator, so this skips the scales that are not
        // pinned.
        if (*frame.szScale) {
            EXPECT_EQ(Scale7(maker.m_aTrackScale[frame.nFrame]), frame.szScale);
        }
    }
    // Frames 51 to 80 are never written.
    for (int i = 51; i < 81; ++i) {
        EXPECT_EQ(maker.m_aTrackX[i], 0) << i;
        EXPECT_EQ(maker.m_aTrackY[i], 0) << i;
        EXPECT_EQ(maker.m_aTrackScale[i], 0.0f) << i;
    }
}

// The case name becomes part of the test name, so szName must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Track, KnownTrackTest, testing::ValuesIn(KnownTracks()),
                         [](const testing::TestParamInfo<KnownTrack>& param) { return param.param.szName; });

// Computed in double and rounded once to float. The float for 40 degrees lies slightly below the
// true value, which is why it truncates to 39.
float NearestFloatOfDegrees(double dDegrees) {
    return static_cast<float>(dDegrees * 3.141592653589793 / 180.0);
}

// The angle is cut to whole degrees before it is held against 40 to 140. So 40 degrees is refused
// as 39, while 141 degrees passes as 140 and 141.005 fails as 141.
TEST(TrackAngle, WholeDegreeBoundaries) {
    struct Case {
        float       fAngle;
        bool        bAccepted;
        const char* szWhy;
    };
    const Case aCases[] = {
        {NearestFloatOfDegrees(40.0), false, "40 degrees truncates to 39"},
        {0.69813168f, false, "the same float written out"},
        {NearestFloatOfDegrees(140.0), true, "140 degrees truncates to 139"},
        {NearestFloatOfDegrees(141.0), true, "141 degrees truncates to 140"},
        {2.461f, false, "about 141.005 degrees"},
        {NearestFloatOfDegrees(41.0), true, "41 degrees truncates to 40"},
        {0.0f, false, "flat"},
        {-1.5707964f, false, "downward"},
        {3.1415927f, false, "flat to the left"},
        {std::nanf(""), false, "not a number"},
        {1.0e30f, false, "beyond whole degrees"},
    };
    for (int nLevel = 0; nLevel < TRACK_LEVEL_COUNT; ++nLevel) {
        for (const Case& c : aCases) {
            // A new calculator for each case, so that a frame count of 0 proves nothing was
            // computed; a reused one would still hold the last accepted track.
            TrackMaker maker;
            maker.init();
            maker.SetLevel(nLevel);
            EXPECT_EQ(maker.SetThrowAngle(c.fAngle), c.bAccepted) << c.szWhy << ", level index " << nLevel;
            EXPECT_EQ(maker.GetRealFrameNum(), c.bAccepted ? 51 : 0) << c.szWhy;
            // NaN is not equal even to itself, so the comparison would fail although the angle was
            // stored.
            if (!std::isnan(c.fAngle)) {
                EXPECT_EQ(maker.m_fThrowAngle, c.fAngle) << "the angle is kept either way";
            }
        }
    }
}

TEST(TrackAngle, RefusedAngleKeepsThePreviousTrack) {
    TrackMaker maker;
    maker.init();
    maker.SetLevel(0);
    maker.SetWindSpeed(1, 2.0f);
    ASSERT_TRUE(maker.SetThrowAngle(1.547f));
    // These are copies, since the calculator's own arrays are what a wrongly computed track would
    // overwrite.
    const std::vector<int32_t> aX(std::begin(maker.m_aTrackX), std::end(maker.m_aTrackX));
    const std::vector<int32_t> aY(std::begin(maker.m_aTrackY), std::end(maker.m_aTrackY));
    const std::vector<float>   aScale(std::begin(maker.m_aTrackScale), std::end(maker.m_aTrackScale));

    // Wind and level changes wait for the next accepted angle.
    maker.SetLevel(2);
    maker.SetWindSpeed(-1, 5.0f);
    EXPECT_FALSE(maker.SetThrowAngle(2.461f));
    // The refused angle is stored all the same, so after a refusal m_fThrowAngle no longer belongs
    // to the track in the arrays.
    EXPECT_EQ(maker.m_fThrowAngle, 2.461f);
    EXPECT_EQ(maker.GetRealFrameNum(), 51);
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(maker.m_aTrackX[i], aX[i]) << i;
        EXPECT_EQ(maker.m_aTrackY[i], aY[i]) << i;
        EXPECT_EQ(maker.m_aTrackScale[i], aScale[i]) << i;
    }
    // 233 is frame 40 of level1_with_wind, the same throw as the accepted one, so neither the new
    // level nor the new wind has crept in.
    EXPECT_EQ(maker.m_aTrackX[40], 233);
}

TEST(TrackAngle, StrengthIsSpeedTimesAnimalFactor) {
    TrackMaker byFactor, direct;
    byFactor.init();
    direct.init();
    byFactor.SetLevel(1);
    direct.SetLevel(1);
    byFactor.SetWindSpeed(-1, 2.5f);
    byFactor.setWindFactor(1.2f);
    ASSERT_TRUE(byFactor.SetThrowAngle(1.3f));
    // The strength reaches CalcTrack as its argument, about 3 for 2.5 times 1.2. The stored speed
    // stays 0, so a track that used it instead would differ.
    direct.SetWindSpeed(-1, 0.0f);
    // Setting the field directly and calling CalcTrack goes around the angle check of
    // SetThrowAngle.
    direct.m_fThrowAngle = 1.3f;
    direct.CalcTrack(2.5f * 1.2f);
    for (int i = 0; i < 51; ++i) {
        EXPECT_EQ(byFactor.m_aTrackX[i], direct.m_aTrackX[i]) << i;
        EXPECT_EQ(byFactor.m_aTrackScale[i], direct.m_aTrackScale[i]) << i;
    }
}

} // namespace
