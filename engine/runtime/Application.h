#pragma once
// The application object: created once by the game before launch; the engine tells it when
// launching has finished and when the app goes to the background and comes back.

namespace eng {

class Application {
public:
    Application(); // registers itself as the application
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* shared(); // null before the game created one

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    static Application* s_pShared;
};

} // namespace eng

// Defined by the game: the engine's start-up calls it once with the Java environment pointer
// (JNIEnv*, or null outside a JVM) and the game creates its Application there.
extern "C" void eng_application_init(void* javaEnv);
