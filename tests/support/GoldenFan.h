#pragma once
// The fixed fan of throws whose hash is golden::FAN_HASH (tests/support/Golden.h), computed in
// process with the game's own track calculator and the rooms' own decision.

#include "levels/RoomCheck.h"
#include "physics/TrackMaker.h"
#include "tests/support/Golden.h"

namespace golden {

struct FanResult {
    int      throws = 0, accepted = 0, scored = 0;
    uint32_t hash = 0;
};

// Every level, winds toward -x and +x of strength 0 to 12 by 0.25 (animal factor 1.0), angles 40 to 140
// degrees by 0.5: each throw's acceptance, its 51 frames and the room's decision for a 112-wide sprite.
inline FanResult ThrowFan() {
    TrackMaker maker;
    maker.init();
    maker.setWindFactor(1.0f);
    FanResult result;
    Hash      hash;
    for (int nLevel = 1; nLevel <= 3; ++nLevel) {
        maker.SetLevel(nLevel - 1);
        for (int nQuarter = 0; nQuarter <= 48; ++nQuarter) {
            for (const int nDir : {-1, 1}) {
                maker.SetWindSpeed(nDir, static_cast<float>(nQuarter) / 4.0f);
                for (int nHalf = 80; nHalf <= 280; ++nHalf) {
                    const float fAngle =
                        static_cast<float>(static_cast<double>(nHalf) / 2.0 * TrackMaker::PI() / 180.0);
                    ++result.throws;
                    const bool bAccepted = maker.SetThrowAngle(fAngle);
                    hash.integer(bAccepted ? 1 : 0);
                    if (!bAccepted) continue;
                    ++result.accepted;
                    for (int i = 0; i < maker.GetRealFrameNum(); ++i) {
                        hash.integer(maker.m_aTrackX[i]);
                        hash.integer(maker.m_aTrackY[i]);
                        hash.real(maker.m_aTrackScale[i]);
                    }
                    const ThrowJudgement judgement =
                        JudgeThrow(nLevel, maker.m_aTrackX, maker.m_aTrackY, maker.m_aTrackScale,
                                   maker.GetRealFrameNum(), 112.0f);
                    result.scored += judgement.scored ? 1 : 0;
                    hash.integer(static_cast<int32_t>(judgement.outcome));
                    hash.integer(judgement.scored ? 1 : 0);
                    hash.integer(judgement.endFrame);
                    hash.real(judgement.slideY.value_or(-1.0f));
                    hash.real(judgement.tilt);
                    hash.integer(judgement.leftAfterPass ? 1 : 0);
                }
            }
        }
    }
    result.hash = hash.value();
    return result;
}

} // namespace golden
