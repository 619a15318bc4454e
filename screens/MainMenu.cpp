#include "screens/MainMenu.h"

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "screens/InformationLayer.h"
#include "screens/SelectLevel.h"

namespace {

const char* const TAG = "MainMenu";
const char* const IMG_SOUND_ON = "Resource/main/main_btn_soundon.png";
const char* const IMG_SOUND_OFF = "Resource/main/main_btn_soundoff.png";

// The play button has already asked for the level select (two fingers released together):
// a second scene must not replace it.
bool isLeaving() {
    return eng::Director::shared().pendingScene() != nullptr;
}

} // namespace

eng::Scene* MainMenu::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MainMenu* layer = create())
        scene->addChild(layer, 0);
    else
        ENG_LOGE(TAG, "the main menu could not be built; its scene stays empty");
    return scene;
}

MainMenu* MainMenu::create() {
    return eng::createZeroed<MainMenu>();
}

bool MainMenu::init() {
    if (!eng::Layer::init()) return false;
    setKeyEnabled(true);
    showMemInfo();
    loadUI();
    setTouchEnabled(true);
    // Music starts whatever the switch says: while sound is off its volume is 0.
    Global::playBackgroundSound(Constants::SND_MENU_MUSIC(), true);
    m_bInfoOpen = false;
    return true;
}

void MainMenu::loadUI() {
    // First use of the shared state: the layout scale factors are set from here on.
    Global* global = Global::sharedInstance();

    m_spBackground = eng::Sprite::create("Resource/main/main_bg.png");
    m_spBackground->setAnchorPoint({0.0f, 0.0f});
    m_spBackground->setPosition(0.0f, 0.0f);
    addChild(m_spBackground, 0);

    m_spSoundToggle = eng::Sprite::create(global->isSoundOn() ? IMG_SOUND_ON : IMG_SOUND_OFF);
    Global::setPosition(m_spSoundToggle, {35.2f, 44.6f});
    addChild(m_spSoundToggle, 1);

    auto pressed = [this](eng::Object* sender) { btnClicked(sender); };
    m_btnPlay = eng::Button::create("Resource/main/main_btn_play_nl.png",
                                    "Resource/main/main_btn_play_st.png", pressed);
    Global::setPosition(m_btnPlay, {157.7f, 230.6f});
    m_btnInfo = eng::Button::create("Resource/main/main_btn_information_nl.png",
                                    "Resource/main/main_btn_information_st.png", pressed);
    Global::setPosition(m_btnInfo, {94.7f, 44.6f});

    // Added after the background with the same z, so it draws above it.
    eng::Menu* menu = eng::Menu::create({m_btnPlay, m_btnInfo});
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 0);

    m_pInfoLayer = InformationLayer::create();
    if (!m_pInfoLayer) {
        ENG_LOGE(TAG, "the information overlay could not be built; the information button does nothing");
        return;
    }
    m_pInfoLayer->m_pListener = this;
    Global::setPosition(m_pInfoLayer, {0.0f, 0.0f});
    addChild(m_pInfoLayer, 2);
    m_pInfoLayer->setVisible(false);
}

void MainMenu::btnClicked(eng::Object* sender) {
    if (m_bInfoOpen || isLeaving()) return;
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    if (sender == m_btnPlay) {
        eng::Director::shared().replaceScene(SelectLevel::scene());
    } else if (sender == m_btnInfo && m_pInfoLayer) {
        m_pInfoLayer->setVisible(true);
        m_bInfoOpen = true;
        m_btnPlay->setEnabled(false);
        m_btnInfo->setEnabled(false);
        event("info", 0, "", true);
    }
}

void MainMenu::informationClosed() {
    m_bInfoOpen = false;
    m_pInfoLayer->setVisible(false);
    m_btnPlay->setEnabled(true);
    m_btnInfo->setEnabled(true);
}

void MainMenu::onTouchesBegan(const eng::TouchList& touches) {
    // The switch answers even under the overlay, which takes only its close button's touches.
    if (touches.empty()) return;
    const eng::Point world = eng::Director::shared().convertToDesign(touches.front().location);
    const eng::Point local = m_spSoundToggle->convertToNodeSpace(world);
    const eng::Size  size = m_spSoundToggle->contentSize();
    if (!eng::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return;

    // The click goes first, while the old setting holds: heard when sound goes off, not when on.
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    Global*    global = Global::sharedInstance();
    const bool on = !global->isSoundOn();
    global->setSound(on);

    if (eng::Texture* texture = eng::TextureCache::shared().addImage(on ? IMG_SOUND_ON : IMG_SOUND_OFF)) {
        m_spSoundToggle->setTexture(texture);
        m_spSoundToggle->setTextureRect(texture->wholeRect());
    }
    if (on)
        Global::playBackgroundSound(Constants::SND_MENU_MUSIC(), true);
    else
        Global::stopBackgroundSound();
}

void MainMenu::onTouchesEnded(const eng::TouchList& touches) {
    (void)touches;
}

void MainMenu::onKeyReleased(int keyCode) {
    ENG_LOGD(TAG, "MainMenu::onKeyReleased()");
    // Also while the overlay is open: it has no back-key handling of its own.
    if (keyCode == eng::Key::BACK()) eng::Director::shared().end();
}

void MainMenu::onEnter() {
    eng::Layer::onEnter();
    event("main", 0, "", true);
}
