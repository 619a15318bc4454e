/*
 * Starting raises the run count and stopping clears the target, the two signs interrupted() checks
 * for.
 */
#include "engine/action/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_pTarget = target;
    ++m_nRuns;
}

void Action::stop() {
    m_pTarget = nullptr;
}

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
}

} // namespace eng
