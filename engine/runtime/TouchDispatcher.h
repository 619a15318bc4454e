#pragma once
// Routes touches and keys to the running scene.
//
// A touch that begins on an enabled, visible button of a visible menu is taken by that menu
// (top-most menu first, in draw order) and never reaches the layers: the button shows its
// pressed look while the touch stays on it and fires when the touch ends on it. Every other
// touch goes to every touch-enabled layer of the running scene (top-most first), all touches
// of one event together, so that the first touch a layer sees is the event's first touch:
// when the event's first touch was taken by a button, the layers get nothing of that event.
// Keys go to every key-enabled layer of the running scene.

#include <map>
#include <vector>

#include "engine/runtime/Input.h"

namespace eng {

class Scene;
class Menu;
class Button;
class Layer;

class TouchDispatcher {
public:
    void dispatchTouches(Scene* scene, TouchPhase phase, const TouchList& touches);
    void dispatchKeyReleased(Scene* scene, int keyCode);
    void reset(); // forgets touches claimed by menus (scene change)

private:
    struct Claim {
        Menu*   menu;   // retained while the touch lasts
        Button* button; // retained while the touch lasts
    };
    void releaseClaim(const Claim& claim);
    void deliverToLayers(Scene* scene, TouchPhase phase, const TouchList& touches);

    std::map<int, Claim> m_aClaims;    // touch id -> the menu that took it
    std::vector<Layer*>  m_aLayers;    // reused per event (outermost dispatch only)
    TouchList            m_aRest;      // reused per event (outermost dispatch only)
    int                  m_nDepth = 0; // a handler that dispatches again gets fresh lists
};

} // namespace eng
