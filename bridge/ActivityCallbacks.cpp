/*
 * Turns the Activity's lifecycle notices into work for the game's thread. Each native but one
 * wraps its effect in a call for eng::deliver and returns; the effect later reaches the
 * Application (pause, resume) or the Director (memory, surface, back key). The data folder is the
 * exception: it is set directly on the calling thread, because it has to be in place before the
 * game starts.
 */
#include "bridge/ActivityCallbacks.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/JavaBridge.h"
#include "engine/runtime/AppCall.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"

namespace {

const char* const TAG = "JniHelper";

// Nothing of these is kept: each is the game thread's to do, at its next frame.
void OnGameThread(const char* name, std::function<void()> work) {
    // The empty second field is where the natives of JavaCallbacks.cpp put the part that saves
    // progress; here there is none.
    eng::deliver({name, {}, std::move(work), eng::LogLevel::Debug});
}

// The application is looked up when the queued work runs, not when the native is called; without
// one the notice does nothing.
void EnterBackground() {
    if (eng::Application* app = eng::Application::shared()) app->applicationDidEnterBackground();
}

void EnterForeground() {
    if (eng::Application* app = eng::Application::shared()) app->applicationWillEnterForeground();
}

} // namespace

void Java_com_tumblepaw_jni_JniHelper_nativeOnPause(eng::jni::Env*, eng::jni::Class) {
    OnGameThread("nativeOnPause", &EnterBackground);
}

void Java_com_tumblepaw_jni_JniHelper_nativeOnResume(eng::jni::Env*, eng::jni::Class) {
    OnGameThread("nativeOnResume", &EnterForeground);
}

void Java_com_tumblepaw_jni_JniHelper_nativeOnLowMemory(eng::jni::Env*, eng::jni::Class) {
    OnGameThread("nativeOnLowMemory", [] { eng::Director::shared().lowMemory(); });
}

void Java_com_tumblepaw_jni_JniHelper_nativeOnSurfaceLost(eng::jni::Env*, eng::jni::Class) {
    OnGameThread("nativeOnSurfaceLost", [] { eng::Director::shared().surfaceLost(); });
}

// A size the director cannot use keeps the one there was (it says so); the textures come back anyway.
void Java_com_tumblepaw_jni_JniHelper_nativeOnSurfaceReady(eng::jni::Env*, eng::jni::Class,
                                                           eng::jni::Int width, eng::jni::Int height) {
    // The size is captured by value, since the native's arguments may be gone when the work runs.
    OnGameThread("nativeOnSurfaceReady",
                 [width, height] { eng::Director::shared().surfaceReady(width, height); });
}

void Java_com_tumblepaw_jni_JniHelper_nativeOnBackPressed(eng::jni::Env*, eng::jni::Class) {
    // Back arrives as a key release only; no press is queued before it.
    OnGameThread("nativeOnBackPressed", [] { eng::Director::shared().queueKeyReleased(eng::Key::BACK()); });
}

void Java_com_tumblepaw_jni_JniHelper_nativeSetDataFolder(eng::jni::Env*   env, eng::jni::Class,
                                                          eng::jni::Object path) {
    // A path that yields no string leaves the folder setting as it was.
    const std::optional<std::string> folder = eng::java::string(env, path);
    if (!folder) {
        ENG_LOGW(TAG, "nativeSetDataFolder without a path: refused");
        return;
    }
    eng::setAppDataFolder(*folder);
}
