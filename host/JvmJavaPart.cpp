#include "host/JvmJavaPart.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/OutputFile.h"

namespace host {

bool JvmJavaPart::start(const JavaPartSetup& setup, std::string& error) {
    auto configure = eng::JavaStaticMethod::find(
        JAVA_PART_CLASS, "configure",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZI)Ljava/lang/String;");
    if (!configure) {
        error = "the Java part (com.tumblepaw.jni.JavaPart) is not in the JVM: check the class path";
        return false;
    }
    // The journal is checked and opened as the desktop host opens it, and held open until the Java
    // part has opened its own: a FIFO then has its reader, so neither open waits.
    int held = -1;
    if (!setup.eventsPath.empty()) {
        std::string reason;
        held = eng::openOutput(setup.eventsPath, eng::OutputMode::Append, reason);
        if (held < 0) {
            error = "--events: cannot open '" + setup.eventsPath + "': " + reason;
            return false;
        }
    }
    const std::optional<std::string> refused = configure->callString(
        {eng::JavaArg::text(setup.dataFolder.c_str()), eng::JavaArg::text(setup.eventsPath.c_str()),
         eng::JavaArg::text(setup.deviceKey ? setup.deviceKey->c_str() : ""),
         eng::JavaArg::boolean(setup.readOnly), eng::JavaArg::integer(int32_t(setup.logLevel))});
    if (held >= 0) ::close(held);
    if (!refused) {
        error = "the Java part could not be set up (see the Java exception above)";
        return false;
    }
    if (!refused->empty()) {
        error = *refused;
        return false;
    }
    auto endFrame = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "endFrame", "()V");
    if (!endFrame) {
        error = "the Java part (com.tumblepaw.jni.JavaPart) has no endFrame: check the class path";
        return false;
    }
    m_endFrame.reset();
    m_endFrame.emplace(std::move(*endFrame));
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

void JvmJavaPart::endFrame() {
    if (m_endFrame) m_endFrame->callVoid({});
}

void JvmJavaPart::stop() {
    m_endFrame.reset();
    if (auto close = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "close", "()V")) close->callVoid({});
}

bool JvmJavaPart::outputFailed() {
    // The Java part has said the failure itself; it answers the journal's path, or "".
    auto failed = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "failedOutput", "()Ljava/lang/String;");
    const std::optional<std::string> path = failed ? failed->callString() : std::nullopt;
    return path && !path->empty();
}

} // namespace host
