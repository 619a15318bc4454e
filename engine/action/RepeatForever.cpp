#include <algorithm>

#include "engine/action/Action.h"

namespace eng {

namespace {
// A frame spanning more rounds than this (a tiny inner duration after a very slow frame)
// drops the rest instead of stalling the frame.
constexpr int MAX_ROUNDS_PER_FRAME = 1000;
} // namespace

RepeatForever* RepeatForever::create(TimedAction* action) {
    if (!action) {
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->m_pInner = action;
    action->retain();
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    m_pInner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    if (m_bInnerRunning) {
        m_pInner->stop();
    }
    Action::startWithTarget(target);
    m_pInner->startWithTarget(target);
    m_bInnerRunning = true;
}

void RepeatForever::stop() {
    if (m_bInnerRunning) {
        m_bInnerRunning = false;
        m_pInner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    const unsigned run = m_nRuns;
    m_pInner->step(dt);
    for (int round = 0; round < MAX_ROUNDS_PER_FRAME && !interrupted(run) && m_pInner->isDone(); ++round) {
        // Time past the end of this round goes to the next one.
        const float leftover = std::max(0.0f, m_pInner->elapsed() - m_pInner->duration());
        m_bInnerRunning = false;
        m_pInner->stop();
        if (interrupted(run)) {
            return;
        }
        m_pInner->startWithTarget(m_pTarget);
        m_bInnerRunning = true;
        if (m_pInner->duration() <= 0.0f) {
            return; // an instant action repeats once per frame
        }
        m_pInner->advance(leftover);
    }
}

} // namespace eng
