#include "engine/action/Action.h"

#include <algorithm>

namespace eng {

namespace {
// Frame deltas are floats and do not add up exactly (30 x 1/60 is not 0.5): a timed action
// counts as complete when within this fraction of its duration.
constexpr float DURATION_TOLERANCE = 1e-4f;
} // namespace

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

float TimedAction::progress() const {
    if (m_fDuration <= 0.0f || m_fElapsed + m_fDuration * DURATION_TOLERANCE >= m_fDuration) {
        return 1.0f;
    }
    return std::max(0.0f, m_fElapsed / m_fDuration);
}

bool TimedAction::isDone() const {
    return !m_bFirstTick && progress() >= 1.0f;
}

void TimedAction::step(float dt) {
    // The frame an action starts in adds no time.
    advance(m_bFirstTick ? 0.0f : dt);
}

void TimedAction::advance(float dt) {
    m_bFirstTick = false;
    m_fElapsed += dt;
    update(progress());
}

} // namespace eng
