/*
 * Splits each touch event between menu buttons and layers. A touch that begins on a button is
 * stored in m_aClaims under its id, with menu and button retained, and its later phases are looked
 * up there until it ends, is cancelled or reset() drops it. Unclaimed touches gather in a rest
 * list that goes to the layers after the loop. Handlers may dispatch again or remove nodes, which
 * is why m_nDepth picks the lists and layers are retained around their calls.
 */
#include "engine/runtime/TouchDispatcher.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Button.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// The top-most enabled button under a design point among the running, shown menus of a tree:
// reverse draw order (children z >= 0 backwards, the node, children z < 0 backwards). A hidden
// node hides its whole subtree.
Button* hitButton(Node* node, Point design, Menu*& menu) {
    if (!node->isVisible()) {
        return nullptr;
    }
    const auto& children = node->children();
    size_t      i = children.size();
    // Children are sorted by z, so this stops at the first negative one and leaves i there for the
    // loop below: with z -1, 0, 2 the visit order is 2, 0, the node, -1.
    for (; i > 0 && children[i - 1]->zOrder() >= 0; --i) {
        if (Button* button = hitButton(children[i - 1], design, menu)) {
            return button;
        }
    }
    if (Menu* candidate = node->asMenu(); candidate && candidate->isRunning()) {
        if (Button* button = candidate->buttonAt(design)) {
            menu = candidate;
            return button;
        }
    }
    for (; i > 0; --i) {
        if (Button* button = hitButton(children[i - 1], design, menu)) {
            return button;
        }
    }
    return nullptr;
}

// Running layers that pass `wanted`, top-most first (same order as above; visibility does not
// matter for layers).
template <class Wanted> void collectLayers(Node* node, std::vector<Layer*>& out, Wanted wanted) {
    const auto& children = node->children();
    size_t      i = children.size();
    for (; i > 0 && children[i - 1]->zOrder() >= 0; --i) {
        collectLayers(children[i - 1], out, wanted);
    }
    if (Layer* layer = node->asLayer(); layer && layer->isRunning() && wanted(*layer)) {
        out.push_back(layer);
    }
    for (; i > 0; --i) {
        collectLayers(children[i - 1], out, wanted);
    }
}

// boundingBox() is in the space of the button's parent, the menu, so the design point is first
// brought into that space.
bool isOnButton(const Menu* menu, const Button* button, Point design) {
    return button->isVisible() && button->isEnabled() &&
           button->boundingBox().containsPoint(menu->convertToNodeSpace(design));
}

} // namespace

void TouchDispatcher::releaseClaim(const Claim& claim) {
    claim.button->release();
    claim.menu->release();
}

void TouchDispatcher::dispatchTouches(Scene* scene, TouchPhase phase, const TouchList& touches) {
    if (!scene) {
        return;
    }
    ++m_nDepth;
    TouchList  nestedRest;
    // Only the outermost dispatch uses the shared list: a nested one from a button handler would
    // otherwise clear it while the outer loop is still filling it.
    TouchList& rest = m_nDepth == 1 ? m_aRest : nestedRest;
    rest.clear();
    const Director& director = Director::shared();
    for (const Touch& touch : touches) {
        const Point design = director.convertToDesign(touch.location);
        if (phase == TouchPhase::Began) {
            if (auto old = m_aClaims.find(touch.id); old != m_aClaims.end()) {
                releaseClaim(old->second); // a touch id began again without ending
                m_aClaims.erase(old);
            }
            Menu* menu = nullptr;
            if (Button* button = hitButton(scene, design, menu)) {
                menu->retain();
                button->retain();
                m_aClaims[touch.id] = {menu, button};
                button->select();
            } else {
                rest.push_back(touch);
            }
            continue;
        }
        auto it = m_aClaims.find(touch.id);
        if (it == m_aClaims.end()) {
            rest.push_back(touch);
            continue;
        }
        const Claim claim = it->second;
        const bool  on = isOnButton(claim.menu, claim.button, design);
        if (phase == TouchPhase::Moved) {
            on ? claim.button->select() : claim.button->unselect();
            continue;
        }
        // Erased before activate(): if the handler calls reset(), this claim is no longer in the
        // map and is not released twice. The copy above keeps the pointers.
        m_aClaims.erase(it);
        claim.button->unselect();
        // The menu may have been taken out or hidden since the press; then the button does not
        // fire. A Cancelled touch also comes through here, without firing.
        if (phase == TouchPhase::Ended && on && claim.menu->isRunning() && claim.menu->isShownInScene()) {
            claim.button->activate();
        }
        releaseClaim(claim);
    }
    // Layers look at the first touch of an event; when that one belongs to a button, what they
    // would see first is another finger, so the event is not theirs at all.
    if (!rest.empty() && rest.front().id == touches.front().id) {
        deliverToLayers(scene, phase, rest);
    }
    --m_nDepth;
}

void TouchDispatcher::deliverToLayers(Scene* scene, TouchPhase phase, const TouchList& touches) {
    std::vector<Layer*>  nestedLayers;
    std::vector<Layer*>& layers = m_nDepth == 1 ? m_aLayers : nestedLayers;
    layers.clear();
    collectLayers(scene, layers, [](const Layer& layer) { return layer.isTouchEnabled(); });
    // All are retained before the first handler runs, so that a layer removed by one handler still
    // exists when its turn comes.
    for (Layer* layer : layers) {
        layer->retain();
    }
    for (Layer* layer : layers) {
        // A handler above may have removed this layer or switched its touches off.
        if (layer->isRunning() && layer->isTouchEnabled()) {
            switch (phase) {
            case TouchPhase::Began:
                layer->onTouchesBegan(touches);
                break;
            case TouchPhase::Moved:
                layer->onTouchesMoved(touches);
                break;
            case TouchPhase::Ended:
                layer->onTouchesEnded(touches);
                break;
            case TouchPhase::Cancelled:
                layer->onTouchesCancelled(touches);
                break;
            }
        }
    }
    for (Layer* layer : layers) {
        layer->release();
    }
    layers.clear();
}

void TouchDispatcher::dispatchKeyReleased(Scene* scene, int keyCode) {
    if (!scene) {
        return;
    }
    std::vector<Layer*> layers;
    collectLayers(scene, layers, [](const Layer& layer) { return layer.isKeyEnabled(); });
    for (Layer* layer : layers) {
        layer->retain();
    }
    for (Layer* layer : layers) {
        if (layer->isRunning() && layer->isKeyEnabled()) {
            layer->onKeyReleased(keyCode);
        }
    }
    for (Layer* layer : layers) {
        layer->release();
    }
}

// No button fires here. A later Moved or Ended with one of these ids finds no claim and counts as
// an unclaimed touch.
void TouchDispatcher::reset() {
    for (const auto& [id, claim] : m_aClaims) {
        (void)id;
        releaseClaim(claim);
    }
    m_aClaims.clear();
}

} // namespace eng
