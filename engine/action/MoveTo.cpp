#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, Point target) {
    auto* action = new MoveTo(duration, target);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_ptFrom = target->position();
}

void MoveTo::update(float progress) {
    if (!m_pTarget) {
        return;
    }
    // Lands exactly on the target at the end, whatever the rounding on the way.
    m_pTarget->setPosition(progress >= 1.0f ? m_ptTo : m_ptFrom + (m_ptTo - m_ptFrom) * progress);
}

} // namespace eng
