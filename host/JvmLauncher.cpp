// The natives of com.tumblepaw.host.GameActivity, the JVM host's Activity (java/): it loads this
// library (JNI_OnLoad hands the VM to the engine's bridge and resolves the Java part's classes
// through the app's loader) and, on its UI thread, calls nativeStart, which runs the whole host
// on a render thread of this library's own: a native thread, attached to the VM on its first
// call into Java and detached as it ends (JavaBridge.h). nativeJoin waits for it; the Java part's
// journal asks nativeFrame for the frame from any thread.

#include <dlfcn.h>
#include <pthread.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JniAbi.h"
#include "engine/runtime/Director.h"
#include "host/Host.h"
#include "host/JvmJavaPart.h"

ENG_JNI_EXPORT eng::jni::Boolean Java_com_tumblepaw_host_GameActivity_nativeStart(eng::jni::Env*   env,
                                                                                  eng::jni::Class  cls,
                                                                                  eng::jni::Object args);
ENG_JNI_EXPORT eng::jni::Int Java_com_tumblepaw_host_GameActivity_nativeJoin(eng::jni::Env*  env,
                                                                             eng::jni::Class cls);
ENG_JNI_EXPORT eng::jni::Long Java_com_tumblepaw_host_GameActivity_nativeFrame(eng::jni::Env*  env,
                                                                               eng::jni::Class cls);

namespace {

// This library's own file: the assets are found near it, not near the JVM's executable.
std::string LibraryFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Java_com_tumblepaw_host_GameActivity_nativeStart), &info) == 0 ||
        !info.dli_fname)
        return {};
    return info.dli_fname;
}

// The arguments as the user gave them: NUL-separated bytes, each one whole.
std::vector<std::string> Split(const std::string& bytes) {
    std::vector<std::string> out;
    size_t                   start = 0;
    for (size_t at = bytes.find('\0'); at != std::string::npos; at = bytes.find('\0', start)) {
        out.push_back(bytes.substr(start, at - start));
        start = at + 1;
    }
    if (start < bytes.size()) out.push_back(bytes.substr(start));
    return out;
}

std::mutex  s_lock;   // guards the render thread's handle
std::thread s_render; // the game's thread, once started
int         s_nStatus = 1;

void RunGame(std::vector<std::string> args) {
    pthread_setname_np(pthread_self(), "tumblepaw-game");
    std::vector<const char*> argv = {"tumblepaw-jvm"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    int status = 1;
    {
        host::JvmJavaPart javaPart;
        status = host::Run(int(argv.size()) - 1, argv.data(), javaPart, LibraryFile());
    }
    std::fflush(stdout); // the JVM's exit need not flush C's buffers
    s_nStatus = status;  // read after the join
}

} // namespace

eng::jni::Boolean Java_com_tumblepaw_host_GameActivity_nativeStart(eng::jni::Env*   env, eng::jni::Class,
                                                                   eng::jni::Object args) {
    const std::optional<std::string> bytes = eng::java::bytes(env, args);
    if (!bytes) {
        std::fprintf(stderr, "tumblepaw: the launcher passed no arguments\n");
        return 0;
    }
    const std::lock_guard<std::mutex> lock(s_lock);
    if (s_render.joinable()) {
        std::fprintf(stderr, "tumblepaw: the game is started once\n");
        return 0;
    }
    s_render = std::thread(RunGame, Split(*bytes));
    return 1;
}

eng::jni::Int Java_com_tumblepaw_host_GameActivity_nativeJoin(eng::jni::Env*, eng::jni::Class) {
    std::thread render;
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        render.swap(s_render);
    }
    if (!render.joinable()) return 1;
    render.join();
    return s_nStatus;
}

eng::jni::Long Java_com_tumblepaw_host_GameActivity_nativeFrame(eng::jni::Env*, eng::jni::Class) {
    return eng::Director::shared().frameCount();
}
