#include "bridge/JavaCalls.h"

#include "core/JavaPartNames.h"
#include "engine/platform/JavaBridge.h"

namespace {
// Resolved in JNI_OnLoad through the app's class loader: the game calls it from its own thread.
const eng::java::JavaClassOnLoad s_javaPart(JNI_WRAPPER_CLASS, JNI_WRAPPER_METHODS);
} // namespace

void event(const char* name, int value, const char* data, bool flag) {
    // The lookup comes first: the strings are made only when the method exists.
    auto method = eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, JAVA_EVENT.name, JAVA_EVENT.signature);
    if (!method) return;
    // The order and kinds of these arguments must match JAVA_EVENT.signature, because the Java
    // side reads them by position.
    method->callVoid({eng::JavaArg::text(name), eng::JavaArg::integer(value), eng::JavaArg::text(data),
                      eng::JavaArg::boolean(flag)});
}

void showMemInfo() {
    if (auto method = eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, JAVA_SHOW_MEM_INFO.name,
                                                  JAVA_SHOW_MEM_INFO.signature))
        method->callVoid({});
}

void showAd(int count) {
    if (auto method =
            eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, JAVA_SHOW_AD.name, JAVA_SHOW_AD.signature))
        method->callVoid({eng::JavaArg::integer(count)});
}
