// A page has no JVM: every lookup goes to the host's stand-in (JavaBridge.cpp asks it whenever
// there is no VM), so none of these is reached but for the VM's absence itself.

#include "engine/base/Log.h"
#include "engine/platform/JavaVm.h"

namespace eng {

namespace java {

void setVM(void* javaVM) {
    if (javaVM) {
        ENG_LOGW("JavaBridge", "a page has no JVM: the VM handed over is ignored");
    }
}

void* vm() {
    return nullptr;
}

bool hasVM() {
    return false;
}

void* currentEnv() {
    return nullptr;
}

std::optional<std::string> string(void* /*env*/, void* /*text*/) {
    return std::nullopt;
}

std::optional<std::string> bytes(void* /*env*/, void* /*array*/) {
    return std::nullopt;
}

JavaClassOnLoad::JavaClassOnLoad(const char* /*className*/, const JavaMethodName* /*methods*/,
                                 size_t /*count*/) {}

} // namespace java

namespace javavm {

std::optional<Found> find(const char* /*className*/, const char* /*name*/, const char* /*signature*/) {
    return std::nullopt;
}

void callVoid(const Found& /*found*/, const std::vector<JavaArg>& /*args*/, std::string* /*thrown*/) {}

std::optional<std::string> callString(const Found& /*found*/, const std::vector<JavaArg>& /*args*/,
                                      std::string* /*thrown*/) {
    return std::nullopt;
}

} // namespace javavm

} // namespace eng
