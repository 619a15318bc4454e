#include "bridge/JavaCalls.h"

#include "engine/platform/JavaBridge.h"

void event(const char* name, int value, const char* data, bool flag) {
    // The lookup comes first: the strings are made only when the method exists.
    auto method =
        eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, "event", "(Ljava/lang/String;ILjava/lang/String;Z)V");
    if (!method) return;
    method->callVoid({eng::JavaArg::text(name), eng::JavaArg::integer(value), eng::JavaArg::text(data),
                      eng::JavaArg::boolean(flag)});
}

void showMemInfo() {
    if (auto method = eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, "showMemInfo", "()V"))
        method->callVoid({});
}

void showAd(int count) {
    if (auto method = eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, "showAd", "(I)V"))
        method->callVoid({eng::JavaArg::integer(count)});
}
