#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {
constexpr float SLOT_TOLERANCE = 1e-3f; // of one picture's time
} // namespace

FrameAnimation* FrameAnimation::create(Animation* animation) {
    if (!animation) {
        return nullptr;
    }
    auto* action = new FrameAnimation(animation->duration());
    action->m_pAnimation = animation;
    animation->retain();
    action->autorelease();
    return action;
}

FrameAnimation::~FrameAnimation() {
    m_pAnimation->release();
}

void FrameAnimation::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_pSprite = dynamic_cast<Sprite*>(target); // once a run, not at every picture
    m_fDuration = m_pAnimation->duration();
    m_nShown = -1;
    show(0);
}

void FrameAnimation::show(int index) {
    const auto& frames = m_pAnimation->frames();
    if (index == m_nShown || frames.empty() || !m_pSprite || !m_pTarget) {
        return; // most frames of a loop show the picture already shown
    }
    m_nShown = index;
    m_pSprite->setSpriteFrame(frames[size_t(index)]);
}

void FrameAnimation::update(float progress) {
    const int count = int(m_pAnimation->frames().size());
    if (count == 0) {
        return;
    }
    // floor(progress * frames) over all loops, the last frame once complete. Frame deltas do not
    // add up exactly (6 x 1/60 s falls a hair short of 0.1 s), so a slot boundary counts as
    // reached within the same small fraction the scheduler and the timed actions allow. The int
    // conversion's truncation is that floor from 0 up; below 0 both end at slot 0 after the clamp.
    const int   total = count * std::max(1, m_pAnimation->loops());
    const float slots = progress * float(total);
    int         slot = progress >= 1.0f ? total - 1 : int(slots + SLOT_TOLERANCE);
    slot = std::clamp(slot, 0, total - 1);
    show(slot < count ? slot : slot % count); // one loop: no division
}

} // namespace eng
