/*
 * Picks one exported native by step.javaCall and hands it the leading javaArgs, three for a scene
 * and one otherwise; the call runs before DeliverToNatives returns.
 */
#include "host/NativeCalls.h"

#include "bridge/JavaCallbacks.h"

namespace host {

void DeliverToNatives(const Step& step) {
    const int32_t* a = step.javaArgs;
    switch (step.javaCall) {
    case Step::JavaCall::Scene:
        Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, a[0], a[1], a[2]);
        break;
    case Step::JavaCall::Alerts:
        Java_com_tumblepaw_jni_JniHelper_nativeUpdateAlertCount(nullptr, nullptr, a[0]);
        break;
    case Step::JavaCall::ClickId:
        // Only 1 becomes true; 0 or 2 is sent as false.
        Java_com_tumblepaw_jni_JniHelper_nativeSetClickID(nullptr, nullptr, eng::jni::Boolean(a[0] == 1));
        break;
    }
}

} // namespace host
