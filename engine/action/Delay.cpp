/*
 * Waits without touching its target; the inherited clock alone ends it.
 */
#include "engine/action/Action.h"

namespace eng {

Delay* Delay::create(float duration) {
    auto* action = new Delay(duration);
    action->autorelease();
    return action;
}

} // namespace eng
