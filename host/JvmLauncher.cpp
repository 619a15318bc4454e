// The natives of com.tumblepaw.host.GameActivity, the JVM host's Activity (java/): it loads this
// library (JNI_OnLoad hands the VM to the engine's bridge and resolves the Java part's classes
// through the app's loader) and, on its UI thread, calls nativeStart, which runs the whole host
// on a render thread of this library's own: a native thread, attached to the VM on its first
// call into Java and detached as it ends (JavaBridge.h). nativeJoin waits for it; the Java part's
// journal asks nativeFrame for the frame from any thread.

#include <dlfcn.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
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
ENG_JNI_EXPORT void           Java_com_tumblepaw_host_GameActivity_nativeUiThreadEnds(eng::jni::Env*  env,
                                                                                      eng::jni::Class cls);
ENG_JNI_EXPORT void Java_com_tumblepaw_host_GameActivity_nativeEnd(eng::jni::Env* env, eng::jni::Class cls);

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

// The game's thread once started, until joined. Never destroyed: the JVM's exit runs the process's
// exit handlers on a thread of its own, which must find nothing of ours to tear down.
std::mutex   s_lock;
std::thread* s_pRender = nullptr; // guarded by s_lock
bool         s_bStarted = false;  // guarded by s_lock: the game is started once
int          s_nStatus = 1;       // written by the game's thread, read after the join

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
    if (s_bStarted) {
        std::fprintf(stderr, "tumblepaw: the game is started once\n");
        return 0;
    }
    s_bStarted = true;
    s_pRender = new std::thread(RunGame, Split(*bytes));
    return 1;
}

eng::jni::Int Java_com_tumblepaw_host_GameActivity_nativeJoin(eng::jni::Env*, eng::jni::Class) {
    std::thread* render = nullptr;
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        std::swap(render, s_pRender);
    }
    if (!render) return 1;
    render->join();
    delete render;
    return s_nStatus;
}

// The app's end orders its threads before the process's exit handlers (which destroy this
// library's statics): the VM runs those on a thread of its own after a shutdown ordered by its own
// locks, which a thread sanitizer cannot see. The game's thread is joined; the UI thread's last
// act and the exit handlers meet the app's thread at s_lock.
void Java_com_tumblepaw_host_GameActivity_nativeUiThreadEnds(eng::jni::Env*, eng::jni::Class) {
    const std::lock_guard<std::mutex> lock(s_lock);
}

void Java_com_tumblepaw_host_GameActivity_nativeEnd(eng::jni::Env*, eng::jni::Class) {
    const std::lock_guard<std::mutex> lock(s_lock);
    std::atexit([] { const std::lock_guard<std::mutex> atExit(s_lock); }); // runs before the statics go
}

eng::jni::Long Java_com_tumblepaw_host_GameActivity_nativeFrame(eng::jni::Env*, eng::jni::Class) {
    return eng::Director::shared().frameCount();
}
