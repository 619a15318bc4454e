#pragma once
// The scene graph node. Positions are in the parent's space (design units for children of a
// scene or a full-screen layer). Rotation in degrees, positive clockwise. Children draw in
// z-order; equal z in the order they were added, and a re-order keeps that rule (the child
// goes after the others of its new z). A parent retains its children.

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/runtime/Scheduler.h"

namespace eng {

class Action;
class Layer;
class Menu;
class Renderer;

class Node : public Object {
public:
    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // Transform
    void  setPosition(Point position) { m_ptPosition = position; }
    void  setPosition(float x, float y) { m_ptPosition = {x, y}; }
    Point position() const { return m_ptPosition; }
    void  setAnchorPoint(Point anchor) { m_ptAnchor = anchor; } // 0..1 of the content size
    Point anchorPoint() const { return m_ptAnchor; }
    void  setContentSize(Size size) {
         m_size = size;
         m_bSizeDue = false;
    }
    Size contentSize() const {
        if (m_bSizeDue) const_cast<Node*>(this)->findContentSize();
        return m_size;
    }
    void  setScale(float scale) { m_fScaleX = m_fScaleY = scale; }
    void  setScaleX(float scale) { m_fScaleX = scale; }
    void  setScaleY(float scale) { m_fScaleY = scale; }
    float scale() const { return m_fScaleX; } // meaningful when x and y agree
    float scaleX() const { return m_fScaleX; }
    float scaleY() const { return m_fScaleY; }
    void  setRotation(float degrees) { m_fRotation = degrees; }
    float rotation() const { return m_fRotation; }
    void  setFlipX(bool mirrored) { m_bFlipX = mirrored; } // mirrors what the node draws, not its children
    bool  isFlipX() const { return m_bFlipX; }

    // Appearance
    void    setVisible(bool visible) { m_bVisible = visible; }
    bool    isVisible() const { return m_bVisible; }
    void    setOpacity(uint8_t opacity) { m_nOpacity = opacity; } // 0..255, not inherited by children
    uint8_t opacity() const { return m_nOpacity; }
    void    setTag(int tag) { m_nTag = tag; }
    int     tag() const { return m_nTag; }
    int     zOrder() const { return m_nZOrder; }

    // Children
    void                      addChild(Node* child, int zOrder = 0);
    void                      addChild(Node* child, int zOrder, int tag);
    void                      removeChild(Node* child, bool cleanup = true);
    void                      removeFromParent(bool cleanup = true);
    void                      removeAllChildren(bool cleanup = true);
    void                      reorderChild(Node* child, int zOrder);
    Node*                     childByTag(int tag) const;               // direct children only
    const std::vector<Node*>& children() const { return m_aChildren; } // in draw order
    Node*                     parent() const { return m_pParent; }

    // Geometry
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Rect            boundingBox() const; // content rectangle mapped into the parent's space
    Point           convertToNodeSpace(Point world) const;
    Point           convertToWorldSpace(Point local) const;

    // Lifecycle: enter when the node joins the running scene, exit when it leaves it.
    virtual void onEnter();
    virtual void onExit();
    bool         isRunning() const { return m_bRunning; }
    // Stops the actions and timers of this node and of all its descendants.
    virtual void cleanup();

    // Actions (the director's action runner keeps them; they advance only while running).
    Action* runAction(Action* action);
    void    stopAllActions();
    void    stopAction(Action* action);
    void    stopActionsByTag(int tag); // the others keep running
    int     runningActionCount() const;

    // Timers: member functions taking the elapsed time. See Scheduler for the catch-up rule.
    template <class T> void schedule(void (T::*function)(float), float interval) {
        using Function = void (T::*)(float);
        // A plain function pointer, the member function travels in the key: no allocation.
        Scheduler::Thunk thunk = [](Node* target, const TimerKey& key, float dt) {
            Function member;
            std::memcpy(&member, key.bytes.data(), sizeof member);
            (static_cast<T*>(target)->*member)(dt);
        };
        scheduleTimer(TimerKey::of(function), thunk, interval);
    }
    template <class T> void unschedule(void (T::*function)(float)) {
        unscheduleTimer(TimerKey::of(function));
    }
    template <class T> bool isScheduled(void (T::*function)(float)) const {
        return isTimerScheduled(TimerKey::of(function));
    }
    void unscheduleAllTimers();

    // The node as a layer or a menu, else null: the touch dispatcher walks the whole tree at
    // every touch and tells them apart this way, without a cast per node.
    virtual Layer* asLayer() { return nullptr; }
    virtual Menu*  asMenu() { return nullptr; }

    // Drawing: visit draws the node and its children if visible; draw paints the node itself.
    void         visit(Renderer& renderer, const AffineTransform& parentToDesign);
    virtual void draw(Renderer& renderer, const AffineTransform& toDesign);

protected:
    Node() = default;

    // For a node whose size is costly to find (a label's text): the size becomes due, and is
    // found by findContentSize() when it is first needed (asked for, drawn, hit-tested), not at
    // every change. findContentSize() sets it, or leaves it due for the next need.
    void         markContentSizeDue() { m_bSizeDue = true; }
    virtual void findContentSize() { m_bSizeDue = false; }

private:
    void scheduleTimer(TimerKey key, Scheduler::Thunk thunk, float interval);
    void unscheduleTimer(TimerKey key);
    bool isTimerScheduled(TimerKey key) const;
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    Point              m_ptPosition;
    Point              m_ptAnchor{0.0f, 0.0f};
    Size               m_size;
    float              m_fScaleX = 1.0f;
    float              m_fScaleY = 1.0f;
    float              m_fRotation = 0.0f;
    bool               m_bFlipX = false;
    bool               m_bVisible = true;
    bool               m_bRunning = false;
    bool               m_bSizeDue = false; // m_size is stale until findContentSize()
    uint8_t            m_nOpacity = 255;
    int                m_nTag = -1;
    int                m_nZOrder = 0;
    unsigned           m_nArrival = 0;      // order among siblings of equal z
    Node*              m_pParent = nullptr; // not owned
    std::vector<Node*> m_aChildren;         // retained, in draw order
    unsigned           m_nNextArrival = 0;
};

} // namespace eng
