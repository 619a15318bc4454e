#pragma once

#include "engine/runtime/Application.h"

// The application object: sets up the view and runs the first scene when launching has finished;
// pauses and resumes the loop and the music around the background. Created once by
// eng_application_init and alive until the process ends. Saves nothing.
class GameApp : public eng::Application {
public:
    GameApp() = default;
    ~GameApp() override = default;

    // Hosts for designers and tests: start in room 1..3 instead of the main menu (0: the menu).
    static void setStartLevel(int level) { s_nStartLevel = level; }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    static int s_nStartLevel;
};
