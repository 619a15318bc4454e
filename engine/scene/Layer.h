#pragma once
// A full-screen node that can take touches (all touches of an event together) and keys.

#include "engine/runtime/Input.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool          init() override; // content size = design size, anchor (0, 0)
    Layer*        asLayer() override { return this; }

    void setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    void setKeyEnabled(bool enabled) { m_bKeyEnabled = enabled; }
    bool isKeyEnabled() const { return m_bKeyEnabled; }

    // Locations are view pixels (y down); Director::convertToDesign turns them into design units.
    virtual void onTouchesBegan(const TouchList& touches) { (void)touches; }
    virtual void onTouchesMoved(const TouchList& touches) { (void)touches; }
    virtual void onTouchesEnded(const TouchList& touches) { (void)touches; }
    virtual void onTouchesCancelled(const TouchList& touches) { (void)touches; }
    virtual void onKeyReleased(int keyCode) { (void)keyCode; }

private:
    bool m_bTouchEnabled = false;
    bool m_bKeyEnabled = false;
};

} // namespace eng
