#include "app/GameApp.h"

#include "core/Constants.h"
#include "core/Global.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileSystem.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// FIXME: the main menu replaces this title screen once it exists.
// The back key ends the app here, as it will on the main menu.
class TitleLayer : public eng::Layer {
public:
    static TitleLayer* create() { return eng::createZeroed<TitleLayer>(); }
    bool               init() override {
        if (!Layer::init()) return false;
        setKeyEnabled(true);
        return true;
    }
    void onKeyReleased(int keyCode) override {
        if (keyCode == eng::Key::BACK()) eng::Director::shared().end();
    }
};

eng::Scene* CreateFirstScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = TitleLayer::create();
    scene->addChild(layer);

    eng::Sprite* background = eng::Sprite::create("Resource/main/main_bg.png"); // empty if missing
    background->setPosition(240.0f, 400.0f);                                    // design units, the centre
    layer->addChild(background, 0);

    eng::Label* title = eng::Label::create("Tumblepaw", "fonts/BPreplayBold.ttf", 32.0f);
    title->setPosition(240.0f, 40.0f); // below the art, which carries its own logo
    layer->addChild(title, 1);
    return scene;
}

} // namespace

bool GameApp::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::shared();
    director.setView(&eng::View::shared()); // created by the platform already
    eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
    director.setContentScaleFactor(1.0f);
    eng::FileSystem::shared().setSearchPaths({}); // every path is relative to the asset root
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);

    eng::Scene* scene = CreateFirstScene();
    Global::sharedInstance();
    Global::playEffect(Constants::EFFECT_CAT_MEOW_INTRO());
    director.runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::shared().stopAnimation();
    eng::Audio::shared().pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::shared().startAnimation();
    eng::Audio::shared().resumeBackgroundMusic();
}
