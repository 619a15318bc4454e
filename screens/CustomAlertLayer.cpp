/*
 * Shows a dialog picture with two buttons and turns a press into CustomAlertYES or CustomAlertNO
 * on the owner. Setup runs in a fixed order: create, set m_nKind, then loadUI, which reads it. The
 * owner is set at some point after create, because init clears m_pListener; until then a press
 * only makes the click sound and logs a warning.
 */
#include "screens/CustomAlertLayer.h"

#include "core/Constants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "screens/CustomAlertInterface.h"

const char* const IMG_BACKGROUND_Black2 = "Resource/drawable/Transparentdark_bg.png";
const char* const IMG_notenoughdialogue = "Resource/drawable/notenoughdialogue.png";
const char* const IMG_buydialogue = "Resource/drawable/buydialogue.png";
const char* const YES_img_N = "Resource/drawable/yes1.png";
const char* const YES_img_S = "Resource/drawable/yes2.png";
const char* const NO_img_N = "Resource/drawable/no1.png";
const char* const NO_img_S = "Resource/drawable/no2.png";

namespace {
const char* const TAG = "CustomAlertLayer";
}

CustomAlertLayer* CustomAlertLayer::create() {
    return eng::createZeroed<CustomAlertLayer>();
}

// Leaves the controls unbuilt: the picture depends on m_nKind, which the owner can set only once
// create has returned.
bool CustomAlertLayer::init() {
    if (!eng::Layer::init()) return false;
    m_pListener = nullptr;
    return true;
}

void CustomAlertLayer::loadUI() {
    // The YES button doubles as the mark that the controls exist, which relies on the pointer
    // starting out null. Without this test a second call would stack another backdrop, dialog and
    // menu on the first.
    if (m_btnYes) {
        ENG_LOGW(TAG, "loadUI called again; the alert is already built");
        return;
    }
    // The dark picture is small; scaled up it covers the whole screen.
    eng::Sprite* backdrop = eng::Sprite::create(IMG_BACKGROUND_Black2);
    backdrop->setAnchorPoint({0.0f, 0.0f});
    backdrop->setPosition(0.0f, 0.0f);
    backdrop->setScale(2.5f);
    addChild(backdrop, 0);

    // Design units, not layout units: the picture is as wide as the design space.
    eng::Sprite* dialog = eng::Sprite::create(m_nKind != 0 ? IMG_buydialogue : IMG_notenoughdialogue);
    dialog->setAnchorPoint({0.0f, 0.0f});
    // Set directly, while the buttons below go through Global::setPosition, so the two sets of
    // numbers are not in the same units and can't be compared.
    dialog->setPosition(0.0f, 250.0f);
    addChild(dialog, 0);

    auto pressed = [this](eng::Object* sender) { btnClicked(sender); };
    m_btnYes = eng::Button::create(YES_img_N, YES_img_S, pressed);
    Global::setPosition(m_btnYes, {105.0f, 200.0f});
    m_btnNo = eng::Button::create(NO_img_N, NO_img_S, pressed);
    Global::setPosition(m_btnNo, {225.0f, 200.0f});

    eng::Menu* menu = eng::Menu::create({m_btnYes, m_btnNo});
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, 0.0f);
    // Depth 1 keeps the buttons above the backdrop and the dialog, both at 0.
    addChild(menu, 1);
}

// Each button shares this handler, and the sender's address tells which answer was given.
void CustomAlertLayer::btnClicked(eng::Object* sender) {
    if (!isVisible()) return;
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    if (!m_pListener) {
        ENG_LOGW(TAG, "answer pressed before an owner was set; nothing to tell");
        return;
    }
    // The owner removes this alert in the call: nothing of it may be touched afterwards.
    if (sender == m_btnYes)
        m_pListener->CustomAlertYES();
    else if (sender == m_btnNo)
        m_pListener->CustomAlertNO();
}
