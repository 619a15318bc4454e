/*
 * Draws a picture with one close button and reports its press to the owner as informationClosed.
 * The controls are built during init, which then clears m_pListener, so the owner must be set
 * after create. The overlay stays as it is until the owner hides it in that call.
 */
#include "screens/InformationLayer.h"

#include "core/Constants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "screens/LayerInterface.h"

const char* const IMG_BACKGROUND = "Resource/information/info_bg.png";
const char* const IMG_CLOSE = "Resource/information/info_btn_close_nl.png";

namespace {
const char* const TAG = "InformationLayer";
}

InformationLayer* InformationLayer::create() {
    return eng::createZeroed<InformationLayer>();
}

bool InformationLayer::init() {
    if (!eng::Layer::init()) return false;
    loadUI();
    m_pListener = nullptr;
    return true;
}

void InformationLayer::loadUI() {
    eng::Sprite* background = eng::Sprite::create(IMG_BACKGROUND);
    background->setAnchorPoint({0.0f, 0.0f});
    background->setPosition(0.0f, 0.0f);
    addChild(background, 0);

    // One picture for both looks: the close button has no pressed art.
    m_btnClose =
        eng::Button::create(IMG_CLOSE, IMG_CLOSE, [this](eng::Object* sender) { btnClicked(sender); });
    Global::setPosition(m_btnClose, {273.0f, 402.5f});

    eng::Menu* menu = eng::Menu::create({m_btnClose});
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 1);
}

void InformationLayer::btnClicked(eng::Object* sender) {
    // The owner hides the overlay but keeps it for the next showing, so a press that arrives after
    // hiding has to be dropped here. Otherwise the owner would be told of a second closing.
    if (!isVisible()) return;
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    if (sender != m_btnClose) return;
    if (!m_pListener) {
        ENG_LOGW(TAG, "close pressed before an owner was set; nothing to tell");
        return;
    }
    // The main menu answers by hiding this layer and enabling its play and information buttons
    // again.
    m_pListener->informationClosed();
}
