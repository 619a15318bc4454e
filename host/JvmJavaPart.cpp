#include "host/JvmJavaPart.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"

namespace host {

bool JvmJavaPart::start(const JavaPartSetup& setup, std::string& error) {
    auto configure = eng::JavaStaticMethod::find(
        JAVA_PART_CLASS, "configure",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZI)Ljava/lang/String;");
    if (!configure) {
        error = "the Java part (com.tumblepaw.jni.JavaPart) is not in the JVM: check the class path";
        return false;
    }
    const std::optional<std::string> refused = configure->callString(
        {eng::JavaArg::text(setup.dataFolder.c_str()), eng::JavaArg::text(setup.eventsPath.c_str()),
         eng::JavaArg::text(setup.deviceKey ? setup.deviceKey->c_str() : ""),
         eng::JavaArg::boolean(setup.readOnly), eng::JavaArg::integer(int32_t(setup.logLevel))});
    if (!refused) {
        error = "the Java part could not be set up (see the Java exception above)";
        return false;
    }
    if (!refused->empty()) {
        error = *refused;
        return false;
    }
    return true;
}

std::string JvmJavaPart::unreadableInstallKey() {
    auto method =
        eng::JavaStaticMethod::find(JAVA_PART_CLASS, "unreadableInstallKey", "()Ljava/lang/String;");
    if (!method) {
        ENG_LOGW("JavaPart", "JavaPart.unreadableInstallKey is missing: the key file is not checked");
        return {};
    }
    return method->callString().value_or("");
}

void JvmJavaPart::deliver(const Step& step) {
    const int32_t*            a = step.javaArgs;
    const char*               name = "setClickID";
    const char*               signature = "(Z)V";
    std::vector<eng::JavaArg> args = {eng::JavaArg::boolean(a[0] == 1)};
    switch (step.javaCall) {
    case Step::JavaCall::Scene:
        name = "updateGameScene";
        signature = "(III)V";
        args = {eng::JavaArg::integer(a[0]), eng::JavaArg::integer(a[1]), eng::JavaArg::integer(a[2])};
        break;
    case Step::JavaCall::Alerts:
        name = "updateAlertCount";
        signature = "(I)V";
        args = {eng::JavaArg::integer(a[0])};
        break;
    case Step::JavaCall::ClickId:
        break;
    }
    if (auto screens = eng::JavaStaticMethod::find(JAVA_SCREENS_CLASS, name, signature)) {
        screens->callVoid(args);
    } else {
        ENG_LOGW("JavaPart", "JavaScreens.%s is missing: the line is dropped", name);
    }
}

void JvmJavaPart::stop() {
    if (auto close = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "close", "()V")) close->callVoid({});
}

} // namespace host
