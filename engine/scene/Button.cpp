/*
 * Keeps up to two sprites as children and shows one of them at a time. Changes to the enabled and
 * selected flags are followed by showLook(), which works out the visible sprite from both.
 * activate() runs the handler whatever the selected flag says.
 */
#include "engine/scene/Button.h"

#include "engine/scene/Sprite.h"

namespace eng {

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
}

Button* Button::create(const std::string& normalFile, const std::string& pressedFile, Handler handler) {
    return createWithSprites(Sprite::create(normalFile), Sprite::create(pressedFile), std::move(handler));
}

Button* Button::createWithSprites(Sprite* normal, Sprite* pressed, Handler handler) {
    // The normal look is required because it gives the button its size; a missing pressed look is
    // allowed.
    if (!normal) {
        return nullptr;
    }
    auto* button = new Button();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->m_handler = std::move(handler);
    button->m_pNormal = normal;
    button->m_pPressed = pressed;
    for (Sprite* look : {normal, pressed}) {
        if (look) {
            look->setAnchorPoint({0.0f, 0.0f});
            look->setPosition(0.0f, 0.0f);
            button->addChild(look);
        }
    }
    button->setContentSize(normal->contentSize());
    button->showLook();
    button->autorelease();
    return button;
}

void Button::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    showLook();
}

void Button::select() {
    m_bSelected = true;
    showLook();
}

void Button::unselect() {
    m_bSelected = false;
    showLook();
}

void Button::activate() {
    if (!m_bEnabled || !m_handler) {
        return;
    }
    // The handler may remove the menu and with it this button: keep it alive for the call.
    retain();
    m_handler(this);
    release();
}

void Button::showLook() {
    // A disabled button shows the normal look yet stays selected, so enabling it again brings the
    // pressed look back. Without a pressed sprite the normal one stays visible.
    const bool pressed = m_bSelected && m_bEnabled && m_pPressed;
    if (m_pNormal) {
        m_pNormal->setVisible(!pressed);
    }
    if (m_pPressed) {
        m_pPressed->setVisible(pressed);
    }
}

} // namespace eng
