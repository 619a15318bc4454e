#include "app/GameApp.h"

#include "app/ScreenPlan.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "levels/RoomScene.h"
#include "screens/MainMenu.h"
#include "screens/SelectLevel.h"

int GameApp::s_nStartLevel = 0;

bool GameApp::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::shared();
    director.setView(&eng::View::shared()); // created by the platform already
    eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
    director.setContentScaleFactor(1.0f);
    eng::FileSystem::shared().setSearchPaths({}); // every path is relative to the asset root
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);

    SelectLevel::setRoomFactory(&RoomScene);
    PlanScreens();
    eng::Scene* scene = nullptr;
    if (s_nStartLevel >= 1 && s_nStartLevel <= LEVEL_COUNT) {
        Global::sharedInstance()->m_nLevel = s_nStartLevel - 1;
        scene = RoomScene(s_nStartLevel);
    } else {
        scene = MainMenu::scene();
    }
    Global::sharedInstance();
    Global::playEffect(Constants::EFFECT_CAT_MEOW_INTRO());
    director.runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::shared().stopAnimation();
    eng::Audio::shared().pauseBackgroundMusic();
    // A phone may end an app in the background without a word. Everything booked is saved by
    // now, a scoring throw's points and best too while its score-up flies (Global::bookFlyingScore),
    // so nothing new is saved here; a save that failed earlier gets another try.
    eng::Settings::shared().flush();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::shared().startAnimation();
    eng::Audio::shared().resumeBackgroundMusic();
}
