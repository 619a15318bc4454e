#include <algorithm>
#include <cassert>

#include "engine/action/Action.h"

namespace eng {

namespace {
// An inner action ends when the sequence's time is within this fraction of the sequence's
// duration of its end, so float rounding cannot leave a boundary unreached.
constexpr float BOUNDARY_TOLERANCE = 1e-5f;
} // namespace

Sequence* Sequence::create(std::initializer_list<TimedAction*> actions) {
    float total = 0.0f;
    for (TimedAction* action : actions) {
        assert(action && "Sequence::create() with a null action");
        if (action) {
            total += std::max(0.0f, action->duration());
        }
    }
    auto* sequence = new Sequence(total);
    sequence->m_aSteps.reserve(actions.size());
    float start = 0.0f;
    for (TimedAction* action : actions) {
        if (action) {
            action->retain();
            sequence->m_aSteps.push_back({action, start});
            start += std::max(0.0f, action->duration());
        }
    }
    sequence->autorelease();
    return sequence;
}

Sequence::~Sequence() {
    for (const Step& step : m_aSteps) {
        step.action->release();
    }
}

void Sequence::startWithTarget(Node* target) {
    if (m_bStarted && m_nCurrent < m_aSteps.size()) {
        m_aSteps[m_nCurrent].action->stop(); // restarted while running
    }
    TimedAction::startWithTarget(target);
    m_nCurrent = 0;
    m_bStarted = false;
}

void Sequence::stop() {
    if (m_bStarted && m_nCurrent < m_aSteps.size()) {
        m_bStarted = false;
        m_aSteps[m_nCurrent].action->stop();
    }
    TimedAction::stop();
}

void Sequence::update(float progress) {
    const unsigned run = m_nRuns;
    const float    time = progress >= 1.0f ? m_fDuration : progress * m_fDuration;
    const float    tolerance = m_fDuration * BOUNDARY_TOLERANCE;
    // Every inner action that ends by `time` is started, brought to its end and stopped, in
    // order, so instant call-backs run exactly once even when one frame spans many actions.
    while (m_nCurrent < m_aSteps.size()) {
        TimedAction* action = m_aSteps[m_nCurrent].action;
        if (!m_bStarted) {
            m_bStarted = true;
            action->startWithTarget(m_pTarget);
        }
        const float start = m_aSteps[m_nCurrent].start;
        const float end = start + std::max(0.0f, action->duration());
        if (progress < 1.0f && time + tolerance < end) {
            const float duration = action->duration();
            action->update(duration > 0.0f ? std::clamp((time - start) / duration, 0.0f, 1.0f) : 1.0f);
            return;
        }
        action->update(1.0f);
        if (interrupted(run)) {
            return;
        }
        m_bStarted = false;
        ++m_nCurrent;
        action->stop();
        if (interrupted(run)) {
            return;
        }
    }
}

} // namespace eng
