/*
 * Builds the step for a key from fixed arguments or, for alerts and the click flag, from the
 * game's shared state at the time of the call.
 */
#include "host/KeyMap.h"

#include <climits>

#include "core/GameConstants.h"
#include "core/Global.h"

namespace host {

namespace {
Step JavaStep(Step::JavaCall call, int32_t a, int32_t b = 0, int32_t c = 0) {
    Step step;
    step.kind = Step::Kind::Java;
    step.javaCall = call;
    step.javaArgs[0] = a;
    step.javaArgs[1] = b;
    step.javaArgs[2] = c;
    return step;
}
} // namespace

std::optional<Step> KeyStep(char key) {
    // Key '3' gives index 2; the upper bound follows ANIMAL_COUNT.
    if (key >= '1' && key < '1' + ANIMAL_COUNT) return JavaStep(Step::JavaCall::Scene, 0, 0, key - '1');
    switch (key) {
    case 'g':
        return JavaStep(Step::JavaCall::Scene, 1, 50);
    case 'a': {
        const int count = Global::sharedInstance()->m_nAlertCount;
        // At INT_MAX the count stays, as adding one would overflow.
        return JavaStep(Step::JavaCall::Alerts, count < INT_MAX ? count + 1 : count);
    }
    case 'c':
        return JavaStep(Step::JavaCall::ClickId, Global::m_bClickID ? 0 : 1);
    case 'r':
        return JavaStep(Step::JavaCall::Scene, -1);
    default:
        return std::nullopt;
    }
}

} // namespace host
