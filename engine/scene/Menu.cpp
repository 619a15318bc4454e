/*
 * Holds buttons as ordinary children over the full design area and finds the one under a point.
 * The dispatcher calls buttonAt() when a touch begins and isShownInScene() when it ends.
 */
#include "engine/scene/Menu.h"

#include "engine/runtime/View.h"
#include "engine/scene/Button.h"

namespace eng {

Menu* Menu::create(std::initializer_list<Button*> buttons) {
    Menu* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    for (Button* button : buttons) {
        if (button) {
            menu->addButton(button);
        }
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    setContentSize(View::shared().designSize());
    setAnchorPoint({0.0f, 0.0f});
    setPosition(0.0f, 0.0f);
    return true;
}

void Menu::addButton(Button* button, int zOrder) {
    addChild(button, zOrder);
}

Button* Menu::buttonAt(Point design) const {
    // The children's bounding boxes are in menu space, hence the conversion.
    const Point local = convertToNodeSpace(design);
    const auto& children = this->children();
    // Reverse draw order: the button drawn last is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* button = dynamic_cast<Button*>(*it);
        // A disabled or hidden button is passed over, so one drawn beneath it can still be hit;
        // children that are not buttons fail the cast.
        if (button && button->isVisible() && button->isEnabled() &&
            button->boundingBox().containsPoint(local)) {
            return button;
        }
    }
    return nullptr;
}

bool Menu::isShownInScene() const {
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace eng
