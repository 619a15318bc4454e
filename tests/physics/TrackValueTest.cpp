// The track as a value: whole degrees and the angle check as a table, and TrackMaker's names as
// thin wrappers, whose arrays and frame count are exactly the value's for the same throw.
#include <cmath>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "physics/Track.h"
#include "physics/TrackMaker.h"

namespace {

// Runs the free functions of the track on their own and then against TrackMaker. A table of angles
// goes through ThrowDegrees, AcceptsThrowAngle and TrackForThrow with each level's record; after
// that, throws made through TrackMaker are compared entry by entry with ComputeTrack for the same
// input. Angles are written in degrees and rounded once to float, which can land just below the
// whole degree.
float Radians(double dDegrees) {
    return static_cast<float>(dDegrees * 3.141592653589793 / 180.0);
}

TEST(TrackValue, WholeDegreesAndTheLevelsRange) {
    struct Case {
        float                  fAngle;
        // Empty when the angle has no whole degree to give, as for NaN or a value far too large
        // for an int32_t.
        std::optional<int32_t> nDegrees;
        bool                   bAccepted;
        const char*            szWhy;
    };
    // Truncation goes toward zero: -0.5 radians is about -28.6 degrees and gives -28, where
    // rounding down would give -29.
    const Case aCases[] = {
        {Radians(40.0), 39, false, "40 degrees truncates to 39"},
        {Radians(41.0), 40, true, "the smallest accepted"},
        {Radians(141.0), 140, true, "the largest accepted"},
        {2.461f, 141, false, "about 141.005 degrees"},
        {Radians(90.0), 90, true, "straight up"},
        {-0.5f, -28, false, "downward, toward zero"},
        {std::nanf(""), std::nullopt, false, "not a number"},
        {1.0e30f, std::nullopt, false, "beyond whole degrees"},
    };
    TrackMaker maker;
    maker.init();
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhy);
        EXPECT_EQ(ThrowDegrees(c.fAngle), c.nDegrees);
        for (int nLevel = 0; nLevel < TRACK_LEVEL_COUNT; ++nLevel) {
            maker.SetLevel(nLevel);
            EXPECT_EQ(AcceptsThrowAngle(*maker.GetLevelInfo(), c.fAngle), c.bAccepted);
            // A track comes back exactly when the angle is accepted, so an empty result is the
            // refusal.
            EXPECT_EQ(TrackForThrow(*maker.GetLevelInfo(), c.fAngle, 1, 1.0f).has_value(), c.bAccepted);
        }
    }
}

// Every level, a fan of angles, both winds and no wind: the calculator holds the value's track,
// all 81 entries, whatever it held before.
TEST(TrackValue, TheCalculatorHoldsTheValuesTrack) {
    // One calculator serves all throws, so anything left over from the throw before would show as
    // a difference.
    TrackMaker maker;
    maker.init();
    for (int nLevel = 0; nLevel < TRACK_LEVEL_COUNT; ++nLevel) {
        maker.SetLevel(nLevel);
        // Ten angles, 41, 52 and so on up to 140.
        for (int nDegrees = 41; nDegrees <= 140; nDegrees += 11) {
            // The sign only carries the direction: -4.5 becomes direction -1 with speed 4.5, and
            // still air goes with direction 1.
            for (const float fStrength : {-4.5f, 0.0f, 2.0f}) {
                const int32_t nDir = fStrength < 0.0f ? -1 : 1;
                maker.SetWindSpeed(nDir, std::fabs(fStrength));
                ASSERT_TRUE(maker.SetThrowAngle(Radians(nDegrees)));
                const Track track =
                    ComputeTrack(*maker.GetLevelInfo(), Radians(nDegrees), nDir, std::fabs(fStrength));
                ASSERT_EQ(track.m_nFrameCount, Track::FRAMES);
                EXPECT_EQ(maker.GetRealFrameNum(), track.m_nFrameCount);
                EXPECT_EQ(maker.m_nFrameIndex, track.m_nFrameCount);
                for (int i = 0; i < Track::CAPACITY; ++i) {
                    SCOPED_TRACE(testing::Message() << "level index " << nLevel << ", " << nDegrees
                                                    << " degrees, strength " << fStrength << ", frame " << i);
                    ASSERT_EQ(maker.m_aTrackX[i], track.m_aX[i]);
                    ASSERT_EQ(maker.m_aTrackY[i], track.m_aY[i]);
                    ASSERT_EQ(maker.m_aTrackScale[i], track.m_aScale[i]);
                    if (i >= Track::FRAMES) {
                        ASSERT_EQ(track.m_aX[i], 0) << "only 51 frames are written";
                    }
                }
            }
        }
    }
}

} // namespace
