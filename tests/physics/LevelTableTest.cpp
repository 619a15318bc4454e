// The three level records, the choice of the current one and the calculator's creation.
#include <gtest/gtest.h>

#include "physics/TrackMaker.h"

namespace {

// The 19 fields in record order: fourteen ints, three floats, two ints.
struct LevelRow {
    // Same order as the constructor's parameters and the array in ExpectRecord: index 0 is the
    // start x, 1 the start y, 2 the landing y, 11 the apex y.
    int32_t aInts[14];
    float   aScales[3];
    // Limits in whole degrees, compared after the throw angle is truncated.
    int32_t nMinAngle, nMaxAngle;
};

// The row index is the number given to SetLevel, counted from 0.
const LevelRow LEVELS[3] = {
    {{160, 415, 252, 130, 160, 126, 22, 27, 27, 20, 340, 165, 200, 5}, {1.0f, 0.53f, 0.4f}, 40, 140},
    {{160, 415, 252, 140, 160, 50, 22, 27, 27, 20, 340, 165, 200, 5}, {1.0f, 0.47f, 0.35f}, 40, 140},
    {{160, 415, 224, 130, 160, 44, 22, 27, 27, 20, 340, 130, 180, 5}, {1.0f, 0.33f, 0.25f}, 40, 140},
};

// Floats are compared exactly, which holds because the record stores the literals without
// computing on them.
void ExpectRecord(const LevelInformation& info, const LevelRow& row) {
    const int32_t aInts[14] = {info.m_nStartX,     info.m_nStartY, info.m_nLandY,    info.m_nSpare1,
                               info.m_nDriftFromX, info.m_nSpare2, info.m_nSpare3,   info.m_nSpare4,
                               info.m_nSpare5,     info.m_nSpare6, info.m_nDriftToX, info.m_nApexY,
                               info.m_nSpare7,     info.m_nSpare8};
    // Messages count the fields from 1, so index 11, the apex y, is reported as field 12.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(aInts[i], row.aInts[i]) << "int field " << i + 1;
    EXPECT_EQ(info.m_fStartScale, row.aScales[0]);
    EXPECT_EQ(info.m_fApexScale, row.aScales[1]);
    EXPECT_EQ(info.m_fLandScale, row.aScales[2]);
    EXPECT_EQ(info.m_nMinAngle, row.nMinAngle);
    EXPECT_EQ(info.m_nMaxAngle, row.nMaxAngle);
}

TEST(LevelTable, RecordsHoldTheTableInLevelOrder) {
    TrackMaker maker;
    maker.init();
    EXPECT_EQ(maker.GetLevelInfo(), nullptr) << "init must not choose a level";
    for (int nLevel = 0; nLevel < 3; ++nLevel) {
        SCOPED_TRACE(nLevel);
        maker.SetLevel(nLevel);
        // Comparing addresses shows that the getter hands out the stored record itself, not a
        // copy.
        ASSERT_EQ(maker.GetLevelInfo(), maker.m_pLevels[nLevel]);
        ExpectRecord(*maker.GetLevelInfo(), LEVELS[nLevel]);
        // The resting animal is placed at (startX, 480 - startY): (160, 65) up from the bottom.
        EXPECT_EQ(maker.GetLevelInfo()->m_nStartX, 160);
        EXPECT_EQ(480 - maker.GetLevelInfo()->m_nStartY, 65);
    }
}

TEST(LevelTable, ConstructorStoresTheValuesUnchanged) {
    // The values differ from one another, so two swapped arguments would show, and the negative
    // ones would reveal any clamping.
    const LevelInformation info(1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0.1f, 0.2f, 0.3f, -15, 16);
    ExpectRecord(info, {{1, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {0.1f, 0.2f, 0.3f}, -15, 16});
}

// A bad index is ignored: the current record stays, and if none was chosen yet the getter still
// returns null.
TEST(LevelTable, SetLevelOutOfRangeKeepsTheCurrentRecord) {
    TrackMaker maker;
    maker.init();
    maker.SetLevel(-1);
    EXPECT_EQ(maker.GetLevelInfo(), nullptr) << "-1 right after creation leaves no record current";

    maker.SetLevel(1);
    const LevelInformation* pLevel2 = maker.GetLevelInfo();
    ASSERT_NE(pLevel2, nullptr);
    EXPECT_EQ(pLevel2->m_nLandY, 252);
    EXPECT_EQ(pLevel2->m_nApexY, 165);
    EXPECT_EQ(pLevel2->m_fApexScale, 0.47f);
    EXPECT_EQ(pLevel2->m_fLandScale, 0.35f);

    maker.SetLevel(2);
    // One past the end, below zero, far outside, and both ends of int. The smallest int is written
    // as a subtraction because 2147483648 does not fit an int.
    for (const int nBad : {TRACK_LEVEL_COUNT, -1, 100, -2147483647 - 1, 2147483647}) {
        maker.SetLevel(nBad);
        EXPECT_EQ(maker.GetLevelInfo(), maker.m_pLevels[2]) << nBad;
        EXPECT_EQ(maker.GetLevelInfo()->m_nApexY, 130);
    }
}

TEST(LevelTable, NewCalculatorStartsWithStillAirAndNoTrack) {
    // There is no init here: these values come from construction alone. With a factor of 1 the
    // wind strength equals its speed.
    TrackMaker maker;
    EXPECT_EQ(maker.m_nWindDir, 1);
    EXPECT_EQ(maker.m_fWindSpeed, 0.0f);
    EXPECT_EQ(maker.m_fWindFactor, 1.0f);
    EXPECT_EQ(maker.m_fThrowAngle, 0.0f);
    EXPECT_EQ(maker.m_nFrameIndex, 0);
    EXPECT_EQ(maker.GetRealFrameNum(), 0);
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(maker.m_aTrackX[i], 0);
        EXPECT_EQ(maker.m_aTrackY[i], 0);
        EXPECT_EQ(maker.m_aTrackScale[i], 0.0f);
    }
}

TEST(LevelTable, SharedInstanceIsBuiltOnce) {
    TrackMaker* pFirst = TrackMaker::sharedInstance();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(TrackMaker::m_pInstance, pFirst);
    // The addresses are kept so that records rebuilt by the second call would show up as different
    // pointers.
    LevelInformation* aRecords[3] = {pFirst->m_pLevels[0], pFirst->m_pLevels[1], pFirst->m_pLevels[2]};
    for (LevelInformation* pRecord : aRecords)
        ASSERT_NE(pRecord, nullptr);

    TrackMaker* pSecond = TrackMaker::sharedInstance();
    EXPECT_EQ(pSecond, pFirst);
    // A second init would have replaced the records with new ones.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pSecond->m_pLevels[i], aRecords[i]);
}

} // namespace
