#pragma once
// A pressable picture with a normal and a pressed look, used inside a Menu. The handler gets
// the button as the sender. Default anchor is the centre; content size = the normal look's.

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class Button : public Node {
public:
    using Handler = std::function<void(Object* sender)>;

    // Image button from two image files (relative to the asset root).
    static Button* create(const std::string& normalFile, const std::string& pressedFile, Handler handler);
    // Sprite button from two sprites (e.g. cut from atlas frames); the button retains them.
    static Button* createWithSprites(Sprite* normal, Sprite* pressed, Handler handler);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }

    // The pressed look; also used by screens to highlight a button.
    void select();
    void unselect();
    bool isSelected() const { return m_bSelected; }
    // Runs the handler (the menu calls it when a press ends on the button).
    void activate();

    Sprite* normalImage() const { return m_pNormal; }
    Sprite* pressedImage() const { return m_pPressed; }

protected:
    Button(); // anchor (0.5, 0.5)

private:
    void    showLook();
    Sprite* m_pNormal = nullptr;  // child at (0, 0), anchor (0, 0)
    Sprite* m_pPressed = nullptr; // child at (0, 0), anchor (0, 0); may be null
    Handler m_handler;
    bool    m_bEnabled = true;
    bool    m_bSelected = false;
};

} // namespace eng
