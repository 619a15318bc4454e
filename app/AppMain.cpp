#include "app/GameApp.h"
#include "engine/base/Log.h"

// The engine's start-up calls this once, with the JNIEnv* (or null outside a JVM). The GameApp
// registers itself with the engine and lives until the process ends; the game keeps no pointer.
extern "C" void eng_application_init(void* javaEnv) {
    (void)javaEnv;
    ENG_LOGD("main", "eng_application_init");
    if (eng::Application::shared()) return; // exactly one application per process
    static GameApp s_application;           // registered by its base class
}
