/*
 * Builds an autoreleased list of retained frames with its timing, and lets the frames go when it
 * is destroyed.
 */
#include "engine/scene/Animation.h"

#include <algorithm>

#include "engine/scene/SpriteFrame.h"

namespace eng {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops) {
    auto* animation = new Animation();
    animation->m_fDelay = std::max(0.0f, delayPerFrame);
    animation->m_nLoops = std::max(1, loops);
    for (SpriteFrame* frame : frames) {
        if (frame) {
            frame->retain();
            animation->m_aFrames.push_back(frame);
        }
    }
    animation->autorelease();
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : m_aFrames) {
        frame->release();
    }
}

float Animation::duration() const {
    // Skipped null frames add no time: 4 kept frames at 0.1 s with 2 loops last 0.8 s.
    return float(m_aFrames.size()) * m_fDelay * float(m_nLoops);
}

} // namespace eng
