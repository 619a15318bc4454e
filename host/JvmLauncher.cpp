// The natives of com.tumblepaw.host.Launcher, the JVM host's main class (java/): it loads this
// library (JNI_OnLoad hands the VM to the engine's bridge) and calls nativeRun on its own thread,
// which becomes the engine's main thread; the Java part's journal asks nativeFrame for the frame.

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JniAbi.h"
#include "engine/runtime/Director.h"
#include "host/Host.h"
#include "host/JvmJavaPart.h"

ENG_JNI_EXPORT eng::jni::Int
Java_com_tumblepaw_host_Launcher_nativeRun(eng::jni::Env* env, eng::jni::Class cls, eng::jni::Object args);
ENG_JNI_EXPORT eng::jni::Long Java_com_tumblepaw_host_Launcher_nativeFrame(eng::jni::Env*  env,
                                                                           eng::jni::Class cls);

namespace {

// This library's own file: the assets are found near it, not near the JVM's executable.
std::string LibraryFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Java_com_tumblepaw_host_Launcher_nativeRun), &info) == 0 ||
        !info.dli_fname)
        return {};
    return info.dli_fname;
}

} // namespace

eng::jni::Int Java_com_tumblepaw_host_Launcher_nativeRun(eng::jni::Env*   env, eng::jni::Class,
                                                         eng::jni::Object args) {
    const std::optional<std::vector<std::string>> texts = eng::java::stringArray(env, args);
    if (!texts) {
        std::fprintf(stderr, "tumblepaw: the launcher passed no arguments\n");
        return 1;
    }
    std::vector<const char*> argv = {"tumblepaw-jvm"};
    for (const std::string& text : *texts)
        argv.push_back(text.c_str());
    argv.push_back(nullptr);
    host::JvmJavaPart javaPart;
    const int         status = host::Run(int(argv.size()) - 1, argv.data(), javaPart, LibraryFile());
    std::fflush(stdout); // the JVM's exit need not flush C's buffers
    return status;
}

eng::jni::Long Java_com_tumblepaw_host_Launcher_nativeFrame(eng::jni::Env*, eng::jni::Class) {
    return eng::Director::shared().frameCount();
}
