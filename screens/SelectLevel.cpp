/*
 * Shows one level card at a time and turns presses into a new index, a new main menu or a new
 * room. The shared index counts from 0 while rooms are numbered from 1, so both the card lookup
 * and the room factory get the index plus one. Paging changes the index in Global first and then
 * redraws the card from it. Leaving goes through the director's scene replacement, and the press
 * handlers first check that none is pending, so two presses in one frame cannot replace each
 * other's scene.
 */
#include "screens/SelectLevel.h"

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "screens/MainMenu.h"

SelectLevel::RoomFactory SelectLevel::s_pRoomFactory = nullptr;

namespace {

const char* const TAG = "SelectLevel";

// The room's card, e.g. "select_btn_level01_nl.png"; "" for an index without a room, which has no
// picture.
const char* levelFrameName(int level) {
    // Index 0 asks for the row of level 1, index 2 for that of level 3.
    const RoomRow* room = RoomOfLevel(level + 1);
    if (!room) {
        ENG_LOGW(TAG, "level index %d has no picture", level);
        return "";
    }
    return room->cardFrame;
}

// A replacement asked for in this frame (back, or a level start) must stay the only one.
bool isLeaving() {
    return eng::Director::shared().pendingScene() != nullptr;
}

eng::Button* atlasButton(const char* normal, const char* selected, const eng::Button::Handler& handler) {
    return eng::Button::createWithSprites(eng::Sprite::createWithFrameName(normal),
                                          eng::Sprite::createWithFrameName(selected), handler);
}

} // namespace

eng::Scene* SelectLevel::scene() {
    eng::Scene* scene = eng::Scene::create();
    // A failed build still yields a scene, so the caller has something valid to switch to.
    if (SelectLevel* layer = create())
        scene->addChild(layer, 0);
    else
        ENG_LOGE(TAG, "the level select could not be built; its scene stays empty");
    return scene;
}

SelectLevel* SelectLevel::create() {
    return eng::createZeroed<SelectLevel>();
}

bool SelectLevel::init() {
    if (!eng::Layer::init()) return false;
    showMemInfo();
    // The pictures come before input is switched on, because the touch handler reads m_spLevel
    // without a null check.
    loadUI();
    setTouchEnabled(true);
    setKeyEnabled(true);
    return true;
}

void SelectLevel::loadUI() {
    // The sheet has to be in the cache before the sprites below look up their frames by name.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("Resource/selectlevel.plist");

    m_spBackground = eng::Sprite::createWithFrameName("select_bg.png");
    m_spBackground->setAnchorPoint({0.0f, 0.0f});
    m_spBackground->setPosition(0.0f, 0.0f);
    addChild(m_spBackground, 0);

    m_spTitle = eng::Sprite::createWithFrameName("select_title.png");
    Global::setPosition(m_spTitle, {190.5f, 439.8f});
    addChild(m_spTitle, 0);

    // One handler serves all three buttons; btnClicked tells them apart by comparing the sender
    // with the stored pointers.
    auto pressed = [this](eng::Object* sender) { btnClicked(sender); };
    m_btnBack = atlasButton("select_btn_back_nl.png", "select_btn_back_st.png", pressed);
    Global::setPosition(m_btnBack, {44.4f, 439.8f});

    m_spLevel = eng::Sprite::createWithFrameName(levelFrameName(Global::sharedInstance()->m_nLevel));
    Global::setPosition(m_spLevel, {160.0f, 220.0f});
    addChild(m_spLevel, 1);

    m_btnPrev = atlasButton("select_btn_pre_nl.png", "select_btn_pre_st.png", pressed);
    Global::setPosition(m_btnPrev, {39.5f, 220.0f});
    m_btnNext = atlasButton("select_btn_next_nl.png", "select_btn_next_st.png", pressed);
    Global::setPosition(m_btnNext, {281.5f, 220.0f});

    eng::Menu* menu = eng::Menu::create({m_btnBack, m_btnPrev, m_btnNext});
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 1);
}

void SelectLevel::btnClicked(eng::Object* sender) {
    // A press released in the same frame as a level start or back: the screen is already gone.
    if (m_bStarting || isLeaving()) return;
    // Played after the guard, so an ignored press is also silent.
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    Global* global = Global::sharedInstance();
    if (sender == m_btnBack) {
        back();
    } else if (sender == m_btnPrev) {
        // Paging wraps at both ends: with three levels, previous from 0 gives -1 and then 2, and
        // next from 2 gives 3 and then 0.
        if (--global->m_nLevel < 0) global->m_nLevel = LEVEL_COUNT - 1;
        updateLevel();
    } else if (sender == m_btnNext) {
        if (++global->m_nLevel > LEVEL_COUNT - 1) global->m_nLevel = 0;
        updateLevel();
    }
}

void SelectLevel::updateLevel() {
    const int   level = Global::sharedInstance()->m_nLevel;
    const char* name = levelFrameName(level);
    if (!*name) return; // the last picture stays
    // Only the picture changes: position, scale and z-order stay.
    eng::Sprite* picture = eng::Sprite::createWithFrameName(name);
    if (!picture || !picture->texture()) return; // the cache has logged the missing frame
    m_spLevel->setTexture(picture->texture());
    // The rectangle and its rotation flag belong together: a frame stored turned in the atlas
    // would be drawn sideways without the flag.
    m_spLevel->setTextureRect(picture->textureRect(), picture->isTextureRectRotated());
}

void SelectLevel::back() {
    // The back key comes here without passing btnClicked's guard, so the check is needed here too.
    if (isLeaving()) return;
    eng::Director::shared().replaceScene(MainMenu::scene());
}

void SelectLevel::onTouchesBegan(const eng::TouchList& touches) {
    if (m_bStarting || touches.empty()) return;
    // Only the first touch counts. It goes from screen to design units and then into the picture's
    // own space, where the picture starts at (0, 0) wherever it is placed, so the test needs only
    // its content size.
    const eng::Point world = eng::Director::shared().convertToDesign(touches.front().location);
    const eng::Point local = m_spLevel->convertToNodeSpace(world);
    const eng::Size  size = m_spLevel->contentSize();
    if (!eng::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return;
    if (isLeaving()) return; // back was pressed earlier in this frame

    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    const int level = Global::sharedInstance()->m_nLevel;
    // Both refusals come before m_bStarting is set, so a start that fails leaves the buttons and
    // the back key working.
    if (level < 0 || level >= LEVEL_COUNT) {
        ENG_LOGW(TAG, "level index %d has no room; nothing starts", level);
        return;
    }
    if (!s_pRoomFactory) {
        ENG_LOGE(TAG, "no rooms were handed to the level select; nothing starts");
        return;
    }
    m_bStarting = true;
    eng::Director::shared().replaceScene(s_pRoomFactory(level + 1));
}

void SelectLevel::onTouchesEnded(const eng::TouchList& touches) {
    (void)touches;
}

void SelectLevel::onKeyReleased(int keyCode) {
    ENG_LOGD(TAG, "SelectLevel::onKeyReleased()");
    if (keyCode == eng::Key::BACK() && !m_bStarting) back();
}

void SelectLevel::onEnter() {
    // Once set by a start, the flag is cleared nowhere else, so entering the scene is what makes
    // the screen answer again.
    m_bStarting = false;
    eng::Layer::onEnter();
    event("levelselect", 0, "", true);
}
