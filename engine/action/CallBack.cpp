/*
 * Calls a function once per run: with duration 0, the first step already completes the action.
 */
#include "engine/action/Action.h"

namespace eng {

CallBack* CallBack::create(std::function<void()> function) {
    auto* action = new CallBack(std::move(function));
    action->autorelease();
    return action;
}

void CallBack::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_bCalled = false; // once per run: a repeat calls again
}

void CallBack::update(float progress) {
    (void)progress;
    if (m_bCalled) {
        return;
    }
    // Set before the call: a function that restarts this action clears the flag for the new run,
    // and setting it afterwards would undo that.
    m_bCalled = true;
    if (m_function) {
        m_function();
    }
}

} // namespace eng
