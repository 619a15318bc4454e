/*
 * Implements the scene tree: ownership, order, transforms, enter and exit, timers and actions, and
 * drawing. A parent retains its children, while a child's m_pParent is a plain pointer that is
 * cleared when the two part. m_aChildren stays sorted by z and then by arrival, and drawing relies
 * on that order, so insertions go through insertChild(). A running parent enters a new child at
 * once; a removed child first exits if running, then optionally cleans up, then loses its parent
 * and the parent's reference.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionRunner.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

namespace eng {

// [lifetime] ---------------------------------------------------------------------------------

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::~Node() {
    Director& director = Director::shared();
    // The scheduler holds its targets as plain pointers, so the timers must go before this node
    // does.
    director.scheduler().unscheduleAll(this);
    director.actions().removeAllFromTarget(this);
    for (Node* child : m_aChildren) {
        // A child retained elsewhere lives on, and must not keep a pointer to this dead parent.
        child->m_pParent = nullptr;
        child->release();
    }
}

// [children] ---------------------------------------------------------------------------------

void Node::insertChild(Node* child, int zOrder) {
    child->m_nZOrder = zOrder;
    child->m_nArrival = m_nNextArrival++;
    // Newest arrival: it goes after every sibling whose z is not greater.
    auto at = std::upper_bound(m_aChildren.begin(), m_aChildren.end(), zOrder,
                               [](int z, const Node* other) { return z < other->m_nZOrder; });
    // With siblings at z 0, 0, 2, a new z 0 goes in at index 2, above its equals and below the 2.
    m_aChildren.insert(at, child);
}

void Node::addChild(Node* child, int zOrder) {
    assert(child && "addChild() with a null child");
    assert(child != this && "a node cannot be its own child");
    if (!child || child == this) {
        return;
    }
    if (child->m_pParent) {
        ENG_LOGE("Node", "addChild: the child already has a parent; ignored");
        assert(false && "addChild() with a child that already has a parent: remove it first");
        return;
    }
    child->retain();
    child->m_pParent = this;
    insertChild(child, zOrder);
    if (m_bRunning) {
        child->onEnter();
    }
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, zOrder);
}

void Node::detachChild(Node* child, bool cleanup) {
    if (child->m_bRunning) {
        child->onExit();
    }
    // Without cleanup the child's actions and timers stay registered; the timers stand still while
    // it is out of the running scene.
    if (cleanup) {
        child->cleanup();
    }
    child->m_pParent = nullptr;
    // May destroy the child, so nothing here may use it afterwards.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_aChildren.begin(), m_aChildren.end(), child);
    if (it == m_aChildren.end()) {
        return;
    }
    // Taken out of the list before onExit() can run, so a nested removal of the same child finds
    // nothing and does not release it twice.
    m_aChildren.erase(it);
    detachChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (m_pParent) {
        m_pParent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> children;
    // Swapped out first, so handlers that add or remove children work on a fresh list, not the one
    // being walked.
    children.swap(m_aChildren);
    for (Node* child : children) {
        detachChild(child, cleanup);
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(m_aChildren.begin(), m_aChildren.end(), child);
    assert(it != m_aChildren.end() && "reorderChild() with a node that is not a child");
    if (it == m_aChildren.end()) {
        return;
    }
    // The parent's reference carries over and the child neither exits nor enters. Even with an
    // unchanged z it moves above its equals, as insertChild() treats it as the newest.
    m_aChildren.erase(it);
    insertChild(child, zOrder);
}

Node* Node::childByTag(int tag) const {
    for (Node* child : m_aChildren) {
        if (child->m_nTag == tag) {
            return child;
        }
    }
    return nullptr;
}

// [geometry] ---------------------------------------------------------------------------------

namespace {
// Sine and cosine that are exact at multiples of 90 degrees, so quarter turns keep whole
// coordinates.
void sinCosDegrees(float degrees, float& s, float& c) {
    const float turns = degrees / 90.0f;
    if (turns == std::floor(turns) && std::fabs(turns) < 1e6f) {
        static constexpr float SIN[] = {0.0f, 1.0f, 0.0f, -1.0f};
        static constexpr float COS[] = {1.0f, 0.0f, -1.0f, 0.0f};
        // The remainder of a negative number can be negative, so 4 is added: -90 degrees gives
        // turns -1, then -1 + 4 = 3, so s = -1 and c = 0.
        const int              quarter = ((int(turns) % 4) + 4) % 4;
        s = SIN[quarter];
        c = COS[quarter];
        return;
    }
    const double radians = double(degrees) * 3.14159265358979323846 / 180.0;
    s = float(std::sin(radians));
    c = float(std::cos(radians));
}
} // namespace

AffineTransform Node::nodeToParentTransform() const {
    // translate(position) * rotate(-rotation) * scale * translate(-anchor in points).
    // Positive rotation turns clockwise on a y-up screen, hence the negated angle.
    float s = 0.0f, c = 1.0f;
    sinCosDegrees(-m_fRotation, s, c);
    AffineTransform t;
    // At rotation 90 and scale 1, s is -1 and c is 0, so the local x axis (1, 0) maps to (0, -1),
    // pointing down: clockwise.
    t.a = c * m_fScaleX;
    t.b = s * m_fScaleX;
    t.c = -s * m_fScaleY;
    t.d = c * m_fScaleY;
    const Size  size = contentSize();
    const float ax = m_ptAnchor.x * size.width;
    const float ay = m_ptAnchor.y * size.height;
    // Puts the anchor at the position: a 100 x 50 node with anchor (0.5, 0.5) at (200, 300),
    // unrotated and unscaled, gets tx 150 and ty 275.
    t.tx = m_ptPosition.x - (t.a * ax + t.c * ay);
    t.ty = m_ptPosition.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_pParent; p; p = p->m_pParent) {
        // Applies the child's transform first and the parent's after; the order matters once a
        // parent is rotated or scaled.
        t = t.concat(p->nodeToParentTransform());
    }
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Rect Node::boundingBox() const {
    const Size size = contentSize();
    return nodeToParentTransform().applyToRect({0.0f, 0.0f, size.width, size.height});
}

Point Node::convertToNodeSpace(Point world) const {
    return worldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(Point local) const {
    return nodeToWorldTransform().apply(local);
}

// [lifecycle] --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered, so a child added to this node during their onEnter()
    // enters through addChild(); the check below skips those already running.
    m_bRunning = true;
    // A snapshot, retained: an onEnter may add or remove siblings.
    std::vector<Node*> children = m_aChildren;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        if (child->m_pParent == this && !child->m_bRunning) {
            child->onEnter();
        }
        child->release();
    }
}

void Node::onExit() {
    std::vector<Node*> children = m_aChildren;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        if (child->m_pParent == this && child->m_bRunning) {
            child->onExit();
        }
        child->release();
    }
    // Cleared last, so the children exit while their parent still counts as running.
    m_bRunning = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllTimers();
    for (Node* child : m_aChildren) {
        child->cleanup();
    }
}

// [actions and timers] -----------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    assert(action && "runAction() with a null action");
    if (action) {
        Director::shared().actions().add(action, this);
    }
    return action;
}

void Node::stopAllActions() {
    Director::shared().actions().removeAllFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action && action->target() == this) {
        Director::shared().actions().remove(action);
    }
}

void Node::stopActionsByTag(int tag) {
    Director::shared().actions().removeByTag(this, tag);
}

int Node::runningActionCount() const {
    return Director::shared().actions().countForTarget(this);
}

void Node::scheduleTimer(TimerKey key, Scheduler::Thunk thunk, float interval) {
    Director::shared().scheduler().schedule(this, key, thunk, interval);
}

void Node::unscheduleTimer(TimerKey key) {
    Director::shared().scheduler().unschedule(this, key);
}

bool Node::isTimerScheduled(TimerKey key) const {
    return Director::shared().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllTimers() {
    Director::shared().scheduler().unscheduleAll(this);
}

// [drawing] ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToDesign) {
    if (!m_bVisible) {
        return;
    }
    const AffineTransform toDesign = nodeToParentTransform().concat(parentToDesign);
    size_t                i = 0;
    const size_t          count = m_aChildren.size();
    // Negative z is drawn behind the node itself, the rest in front. The list is sorted, so one
    // index serves both loops.
    for (; i < count && m_aChildren[i]->m_nZOrder < 0; ++i) {
        m_aChildren[i]->visit(renderer, toDesign);
    }
    draw(renderer, toDesign);
    for (; i < count; ++i) {
        m_aChildren[i]->visit(renderer, toDesign);
    }
}

void Node::draw(Renderer& renderer, const AffineTransform& toDesign) {
    (void)renderer;
    (void)toDesign;
}

} // namespace eng
