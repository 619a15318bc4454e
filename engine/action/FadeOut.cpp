/*
 * Scales the opacity found at the start down to 0 in step with progress.
 */
#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_nFrom = target->opacity();
}

void FadeOut::update(float progress) {
    if (!m_pTarget) {
        return;
    }
    // From 255, progress 0.5 gives 127.5, which lround takes to 128; progress 1 gives exactly 0.
    const float opacity = float(m_nFrom) * (1.0f - progress);
    m_pTarget->setOpacity(uint8_t(std::lround(std::clamp(opacity, 0.0f, 255.0f))));
}

} // namespace eng
