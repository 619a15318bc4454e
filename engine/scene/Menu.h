#pragma once
// A container of buttons that takes the touches landing on its enabled buttons (see
// TouchDispatcher). Full design size, anchor (0, 0): the buttons' positions are screen
// positions when the menu stands at (0, 0).

#include <initializer_list>

#include "engine/runtime/Input.h"
#include "engine/scene/Node.h"

namespace eng {

class Button;

class Menu : public Node {
public:
    static Menu* create(std::initializer_list<Button*> buttons = {});
    bool         init() override;
    Menu*        asMenu() override { return this; }

    void addButton(Button* button, int zOrder = 0);

    // The top-most enabled, visible button under a design-space point, or null.
    Button* buttonAt(Point design) const;
    // False when the menu itself or an ancestor is hidden.
    bool isShownInScene() const;

protected:
    Menu() = default;
};

} // namespace eng
