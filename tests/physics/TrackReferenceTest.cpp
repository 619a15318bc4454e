// Every level over a grid of angles and winds against a separate, plain re-computation of the throw,
// written from the rules of the track rather than from TrackMaker: a reordered product, a double where a
// float belongs or a rounding instead of a truncation changes some frame somewhere on this grid.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "physics/TrackMaker.h"

namespace {

// The last two fields are results, not inputs. In the first level the rise of 250 units is cut off
// at 249 on frame 21, so the highest y is 415 - 249 = 166 and not the apex 165. The fall then
// reaches 80 of its 87 units, giving 246.
struct RefLevel {
    int   nStartY, nApexY, nLandY; // track units, down from the top; start x is 160, drift span 160..340
    float fStart, fApex, fLand;    // scale factors
    int   nHighestY, nLastY;       // what the shown profile reaches
};

const RefLevel REF_LEVELS[3] = {
    {415, 165, 252, 1.0f, 0.53f, 0.4f, 166, 246},
    {415, 165, 252, 1.0f, 0.47f, 0.35f, 166, 246},
    {415, 130, 224, 1.0f, 0.33f, 0.25f, 131, 218},
};

struct RefFrame {
    int32_t nX, nY;
    float   fScale;
};
using RefTrack = std::array<RefFrame, 51>;

// Returns no track for a refused angle. Otherwise frames 0 to 21 rise, 22 is the top, 23 to 49
// fall and 50 repeats 49. The float and double types and the order of the products are part of the
// rule, since results are compared exactly.
std::optional<RefTrack> ReferenceThrow(const RefLevel& level, float fTheta, int nDir, float fW) {
    // Multiplied in float first and divided in double afterwards. Another order could move an
    // angle near 40 or 141 degrees across the limit.
    const float  fTimes180 = fTheta * 180.0f;
    const double dDeg = static_cast<double>(fTimes180) / 3.141592653589793;
    // NaN has to leave before the cast below, because converting it to int is undefined.
    if (std::isnan(dDeg)) return std::nullopt;
    const int nDeg = static_cast<int>(dDeg);
    if (nDeg < 40 || nDeg > 140) return std::nullopt;

    const float fC = float(std::cos(double(fTheta))), fS = float(std::sin(double(fTheta)));
    const float fRiseTime = 0.75f, fFallTime = 1.5f;
    // The rise is split into 22 steps and the fall into 27, but the loops stop at step 21 and 26,
    // so neither phase reaches its full height.
    const float fRiseStep = fRiseTime / 22.0f, fFallStep = fFallTime / 27.0f;
    const float fRise = static_cast<float>(level.nStartY - level.nApexY);
    const float fFall = static_cast<float>(level.nLandY - level.nApexY);
    // Solves distance = a * t * t / 2 for a. A rise of 250 in 0.75 gives about 888.9, and the
    // launch speed that this uses up in the same time is about 666.7.
    const float fDecel = 2.0f * fRise / (fRiseTime * fRiseTime);
    const float fAccel = 2.0f * fFall / (fFallTime * fFallTime);
    const float fLaunch = fRiseTime * fDecel;
    // Sideways acceleration with the sign of the wind direction: strength 2 gives 120 to the right
    // or -120 to the left.
    const float fPush = 180.0f * 2.0f * fW * static_cast<float>(nDir) / 6.0f;
    const float fSide = (fC / fS) * fLaunch;
    // Positive when the throw leans the way the wind blows, negative when it leans against it.
    // Both the sideways motion and the number of scale steps depend on this sign.
    const float fLean = static_cast<float>(nDir) * fSide;

    RefTrack track{};
    // Heights and sides of the rise depend only on the frame number.
    for (int n = 0; n < 22; ++n) {
        const float   fT = static_cast<float>(n) * fRiseStep;
        const float   fTT = fT * fT;
        const int32_t nUp = static_cast<int32_t>(fLaunch * fT - fTT * fDecel / 2.0f);
        int32_t       nSide;
        if (fLean > 0.0f) {
            const float fSideT = fSide * fT;
            // With the wind, the angle's drift and 0.3 of the push are added before the single
            // truncation. At 1.547 radians and strength 2 in the first level, frame 21 gives 11.36
            // + 9.23 = 20.58, so x is 180.
            nSide = static_cast<int32_t>(double(fSideT) + double(fPush) * 0.3 * double(fTT) / 2.0);
        } else {
            // Against the wind, or with no lean, the push is left out and the side follows the
            // height already cut to whole units: 249 * 0.0238 = 5.9 becomes 5, so x is 165.
            nSide = static_cast<int32_t>(static_cast<float>(nUp) * fC / fS);
        }
        track[n].nX = 160 + nSide;
        track[n].nY = level.nStartY - nUp;
    }
    // The top keeps the height of frame 21. Only a throw with the wind moves on sideways, by one
    // step counted from rest time zero: at most a few units, such as 260 to 264 in the third level
    // at 1.4 radians.
    track[22].nY = track[21].nY;
    track[22].nX = track[21].nX;
    if (fLean > 0.0f)
        track[22].nX += static_cast<int32_t>(fSide * fRiseStep + fRiseStep * fRiseStep * fPush / 2.0f);
    for (int n = 0; n < 27; ++n) {
        const float   fT = static_cast<float>(n) * fFallStep;
        const int32_t nDown = static_cast<int32_t>(fT * fT * fAccel / 2.0f);
        // Any wind at all replaces the angle's drift in the fall. With a push of 120, frame 49
        // adds 2.086 * 120 / 2 = 125 units, so 180 becomes 305. Strength 0 with direction -1 gives
        // a negative zero, which still equals 0.0f and takes the windless branch.
        const int32_t nSide = fPush == 0.0f ? static_cast<int32_t>(static_cast<float>(nDown) * fC / fS)
                                            : static_cast<int32_t>(fT * fT * fPush / 2.0f);
        track[23 + n].nX = track[22].nX + nSide;
        track[23 + n].nY = track[22].nY + nDown;
    }
    track[50].nX = track[49].nX;
    track[50].nY = track[49].nY;

    // Scales: 22 equal steps down from the start, one more at the top against the wind, then 27 equal
    // steps to the landing scale.
    const float fUpStep = (level.fStart - level.fApex) / 22.0f;
    // The scale is lowered by repeated subtraction, not computed from n, so that rounding builds
    // up as it does in the calculator. This is why a landing scale of 0.4 ends as 0.4000001.
    float       fScale = level.fStart;
    for (int n = 0; n < 22; ++n) {
        track[n].fScale = fScale;
        fScale -= fUpStep;
    }
    // In the first level this extra step takes the top from 0.53 to about 0.5086.
    if (fLean < 0.0f) fScale -= fUpStep;
    track[22].fScale = fScale;
    // The top is kept apart because the loop changes fScale. Taking the difference from the
    // running value would make each step smaller than the last.
    const float fTop = fScale;
    for (int n = 23; n < 50; ++n) {
        fScale -= (fTop - level.fLand) / 27.0f;
        track[n].fScale = fScale;
    }
    track[50].fScale = fScale;
    return track;
}

TEST(TrackReference, EveryLevelAngleAndWindAgrees) {
    const float aStrengths[] = {0.0f, 0.01f, 1.5f, 5.99f, 11.98f};
    int         nCompared = 0, nRefused = 0;
    for (int nLevel = 0; nLevel < 3; ++nLevel) {
        const RefLevel& level = REF_LEVELS[nLevel];
        // 40 to 141.5 degrees in half degrees, as the floats a swipe would give.
        for (int nHalf = 80; nHalf <= 283; ++nHalf) {
            const float fTheta = static_cast<float>(nHalf * 0.5 * 3.141592653589793 / 180.0);
            for (const int nDir : {1, -1}) {
                for (const float fW : aStrengths) {
                    TrackMaker maker;
                    maker.init();
                    maker.SetLevel(nLevel);
                    maker.SetWindSpeed(nDir, fW);
                    maker.setWindFactor(1.0f);
                    const bool                    bAccepted = maker.SetThrowAngle(fTheta);
                    const std::optional<RefTrack> ref = ReferenceThrow(level, fTheta, nDir, fW);
                    // Both sides must agree on the refusal too, before the optional track is read.
                    ASSERT_EQ(bAccepted, ref.has_value()) << "theta " << fTheta;
                    if (!bAccepted) {
                        ++nRefused;
                        continue;
                    }
                    ++nCompared;
                    ASSERT_EQ(maker.GetRealFrameNum(), 51);
                    for (int i = 0; i < 51; ++i) {
                        const RefFrame& want = (*ref)[static_cast<size_t>(i)];
                        // Exact equality, floats included. The assertion stops at the first
                        // differing frame, so a wrong rule does not flood the output with
                        // thousands of lines.
                        ASSERT_TRUE(maker.m_aTrackX[i] == want.nX && maker.m_aTrackY[i] == want.nY &&
                                    maker.m_aTrackScale[i] == want.fScale)
                            << "level index " << nLevel << " theta " << fTheta << " dir " << nDir << " w "
                            << fW << " frame " << i << ": (" << maker.m_aTrackX[i] << ", "
                            << maker.m_aTrackY[i] << ", " << maker.m_aTrackScale[i] << ") instead of ("
                            << want.nX << ", " << want.nY << ", " << want.fScale << ")";
                    }
                }
            }
        }
    }
    // The floats nearest 40 and 141.5 degrees are refused; 40.5 to 141 degrees are thrown.
    EXPECT_EQ(nRefused, 3 * 2 * 2 * 5);
    // Half degrees 80 to 283 are 204 angles, less the two refused at the ends. The count guards
    // against a loop that silently compares nothing.
    EXPECT_EQ(nCompared, 3 * 202 * 2 * 5);
}

// Every wind the fan can draw (0.01 to 5.99 in hundredths, as float sums) times every animal's wind
// factor, over a coarser fan of angles: the last bit of the push depends on the strength's exact float.
TEST(TrackReference, EveryDrawnWindAgrees) {
    const float aFactors[] = {1.0f, 0.7f, 1.5f, 2.0f};
    int         nCompared = 0;
    for (int nWhole = 0; nWhole < 6; ++nWhole) {
        for (int nHundredths = 0; nHundredths < 100; ++nHundredths) {
            float fSpeed = static_cast<float>(nWhole) + static_cast<float>(nHundredths) / 100.0f;
            // A drawn zero is raised to 0.01, so the first two hundredths give the same speed.
            // Both are still counted among the 600.
            if (fSpeed < 0.01f) fSpeed = 0.01f;
            for (const float fFactor : aFactors) {
                for (int nLevel = 0; nLevel < 3; ++nLevel) {
                    // One calculator serves all angles and both directions here, so each accepted
                    // throw must also overwrite everything the previous one left.
                    TrackMaker maker;
                    maker.init();
                    maker.SetLevel(nLevel);
                    for (int nDeg = 45; nDeg <= 135; nDeg += 9) {
                        const float fTheta = static_cast<float>(nDeg * 3.141592653589793 / 180.0);
                        for (const int nDir : {1, -1}) {
                            maker.SetWindSpeed(nDir, fSpeed);
                            maker.setWindFactor(fFactor);
                            ASSERT_TRUE(maker.SetThrowAngle(fTheta));
                            const std::optional<RefTrack> ref =
                                ReferenceThrow(REF_LEVELS[nLevel], fTheta, nDir, fSpeed * fFactor);
                            ASSERT_TRUE(ref.has_value());
                            ++nCompared;
                            for (int i = 0; i < 51; ++i) {
                                const RefFrame& want = (*ref)[static_cast<size_t>(i)];
                                ASSERT_TRUE(maker.m_aTrackX[i] == want.nX && maker.m_aTrackY[i] == want.nY &&
                                            maker.m_aTrackScale[i] == want.fScale)
                                    << "level index " << nLevel << " theta " << fTheta << " dir " << nDir
                                    << " speed " << fSpeed << " factor " << fFactor << " frame " << i;
                            }
                        }
                    }
                }
            }
        }
    }
    // 600 speeds, 4 factors, 3 levels, 11 angles from 45 to 135 in steps of 9, and 2 directions.
    EXPECT_EQ(nCompared, 600 * 4 * 3 * 11 * 2);
}

// Shape properties the rooms rely on, over the same grid.
TEST(TrackReference, ProfileIsTheLevelsWhateverTheThrow) {
    for (int nLevel = 0; nLevel < 3; ++nLevel) {
        const RefLevel&     level = REF_LEVELS[nLevel];
        std::array<int, 51> aProfile{};
        bool                bFirst = true;
        // 40.5 to 140.5 degrees in steps of two, all inside the accepted range, so no throw here
        // may be refused.
        for (int nHalf = 81; nHalf <= 281; nHalf += 4) {
            const float fTheta = static_cast<float>(nHalf * 0.5 * 3.141592653589793 / 180.0);
            for (const int nDir : {1, -1}) {
                for (const float fW : {0.0f, 0.01f, 5.99f}) {
                    TrackMaker maker;
                    maker.init();
                    maker.SetLevel(nLevel);
                    // The wind factor is not set, so it keeps the constructor's 1.0 and the
                    // strength equals the speed.
                    maker.SetWindSpeed(nDir, fW);
                    ASSERT_TRUE(maker.SetThrowAngle(fTheta));
                    SCOPED_TRACE(testing::Message() << "level index " << nLevel << " theta " << fTheta);
                    EXPECT_EQ(maker.m_aTrackX[0], 160);
                    EXPECT_EQ(maker.m_aTrackY[0], 415);
                    EXPECT_EQ(maker.m_aTrackScale[0], 1.0f);
                    // Frame 23 starts the fall at time zero, so it has not moved from the top, yet
                    // its scale has already taken the first falling step.
                    EXPECT_EQ(maker.m_aTrackX[23], maker.m_aTrackX[22]);
                    EXPECT_LT(maker.m_aTrackScale[23], maker.m_aTrackScale[22]);
                    EXPECT_EQ(maker.m_aTrackX[50], maker.m_aTrackX[49]);
                    EXPECT_EQ(maker.m_aTrackScale[50], maker.m_aTrackScale[49]);
                    // The repeated subtractions do not land exactly on the level's scale, hence
                    // the small tolerance.
                    EXPECT_NEAR(maker.m_aTrackScale[50], level.fLand, 1e-6);
                    EXPECT_EQ(*std::min_element(maker.m_aTrackY, maker.m_aTrackY + 51), level.nHighestY);
                    EXPECT_EQ(maker.m_aTrackY[50], level.nLastY);
                    for (int i = 0; i < 51; ++i) {
                        // The first throw of a level fills in the profile and every later one must
                        // match it: angle and wind may change x and scale, but not height.
                        if (bFirst) aProfile[static_cast<size_t>(i)] = maker.m_aTrackY[i];
                        EXPECT_EQ(maker.m_aTrackY[i], aProfile[static_cast<size_t>(i)]) << "frame " << i;
                    }
                    bFirst = false;
                }
            }
        }
    }
}

} // namespace
