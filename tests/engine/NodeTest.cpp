// Z-order, bounding boxes, world-to-local conversion and the enter/exit/clean-up lifecycle.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/action/Action.h"
#include "engine/action/ActionRunner.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Node.h"

namespace {

using enginetest::EngineTest;
using enginetest::FRAME;

// Records the order in which nodes draw.
std::vector<int> s_aDrawn;

// A node that identifies itself by its tag: drawing appends the tag to s_aDrawn, and the public
// counters let a test read how often it ticked, entered and exited.
class Marker : public eng::Node {
public:
    // The result is autoreleased, so the caller owns no reference. A test that needs the node
    // after taking it out of its parent has to retain it first.
    static Marker* create(int tag) {
        auto* marker = new Marker();
        marker->setTag(tag);
        marker->autorelease();
        return marker;
    }
    void draw(eng::Renderer&, const eng::AffineTransform&) override { s_aDrawn.push_back(tag()); }
    // Counts calls, not time: the elapsed seconds are ignored, so the expected values below are
    // numbers of timer firings.
    void tick(float) { ++m_nTicks; }
    // The base call has to stay, here and in onExit, because the override replaces the node's own
    // handling. The counter goes up only after that handling has returned.
    void onEnter() override {
        Node::onEnter();
        ++m_nEnters;
    }
    void onExit() override {
        Node::onExit();
        ++m_nExits;
    }
    int m_nTicks = 0;
    int m_nEnters = 0;
    int m_nExits = 0;
};

// Reads the children in stored order without running a frame, so the tests that use it also
// require the list to be sorted as soon as addChild or reorderChild returns.
std::vector<int> tagsOf(const eng::Node* parent) {
    std::vector<int> tags;
    for (const eng::Node* child : parent->children()) {
        tags.push_back(child->tag());
    }
    return tags;
}

class NodeTest : public EngineTest {};

TEST_F(NodeTest, EqualZDrawsInInsertionOrderAndReorderGoesLastAmongItsNewZ) {
    eng::Node* parent = eng::Node::create();
    // The z values are interleaved on purpose. Sorted by z, with ties in order of adding, they
    // give 2 and 6 at -1, then 1, 3 and 5 at 0, then 4 at 1.
    const struct { int tag, z; } adds[] = {{1, 0}, {2, -1}, {3, 0}, {4, 1}, {5, 0}, {6, -1}};
    for (const auto& add : adds) {
        parent->addChild(Marker::create(add.tag), add.z);
    }
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 6, 1, 3, 5, 4}));

    parent->reorderChild(parent->childByTag(1), 0); // same z: moves behind its equals
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 6, 3, 5, 1, 4}));
    // Tag 4 moves down from z 1 to -1 and lands behind 2 and 6, which were there already, not in
    // front of them.
    parent->reorderChild(parent->childByTag(4), -1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 6, 4, 3, 5, 1}));
    parent->reorderChild(parent->childByTag(2), 5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{6, 4, 3, 5, 1, 2}));
    EXPECT_EQ(parent->childByTag(4)->zOrder(), -1);
}

TEST_F(NodeTest, VisitDrawsNegativeZBelowTheParentAndSkipsHiddenSubtrees) {
    useRenderer();
    eng::Scene* scene = runScene();
    Marker*     parent = Marker::create(100);
    scene->addChild(parent);
    parent->addChild(Marker::create(1), 0);
    parent->addChild(Marker::create(2), -1);
    Marker* hidden = Marker::create(3);
    parent->addChild(hidden, 2);
    hidden->addChild(Marker::create(30));
    // Only tag 3 is hidden itself. Its child 30 stays visible in its own right, yet must not draw
    // either, because the visit stops at the hidden node.
    hidden->setVisible(false);
    parent->addChild(Marker::create(4), -5);

    // The list is shared by the whole file and is never emptied by the fixture, so anything drawn
    // earlier has to go before the one frame that is measured.
    s_aDrawn.clear();
    director().runFrame(FRAME);
    // Children below zero draw before the parent, lowest first (-5, then -1). Tag 1 at z 0 already
    // counts as above the parent and draws after it.
    EXPECT_EQ(s_aDrawn, (std::vector<int>{4, 2, 100, 1}));
}

struct BoxCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters and digits.
    const char* name;
    eng::Point  anchor;
    // The rotation is in degrees, positive clockwise, in a space where y points up.
    float       scaleX, scaleY, rotation;
    bool        flipX;
    eng::Rect   expected; // in the parent's space
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class BoundingBoxTest : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, MapsTheContentRectangleIntoTheParentsSpace) {
    const BoxCase& c = GetParam();
    eng::Node*     node = eng::Node::create();
    node->setContentSize({40.0f, 20.0f});
    node->setPosition(100.0f, 200.0f);
    node->setAnchorPoint(c.anchor);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    node->setFlipX(c.flipX);
    const eng::Rect box = node->boundingBox();
    // Compared with a tolerance because the rotated cases go through sine and cosine in floats and
    // need not land on whole numbers.
    EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3f);
    EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3f);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
}

// A 40 x 20 rectangle turned by 45 degrees has a square bounding box with sides of (40 + 20) /
// sqrt(2), about 42.43. This is half of that, about 21.21, the distance from the centre to each
// side.
const float HALF_DIAGONAL = 30.0f / std::sqrt(2.0f); // (40 + 20) / 2 / sqrt(2)

// Every box is 40 x 20 before scaling, with its anchor at (100, 200). In the last case scaling
// makes it 80 x 20, with the anchor 20 from the left end and 10 from the bottom. Turned clockwise,
// the left end points up to y 220 and the right end down to y 140, while x runs from 90 to 110. A
// negative scale mirrors around the anchor and so moves the box when the anchor is at a corner; a
// flip leaves it in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(BoxCase{"plain", {0, 0}, 1, 1, 0, false, {100, 200, 40, 20}},
                      BoxCase{"centred", {0.5f, 0.5f}, 1, 1, 0, false, {80, 190, 40, 20}},
                      BoxCase{"centredScaled", {0.5f, 0.5f}, 2, 2, 0, false, {60, 180, 80, 40}},
                      BoxCase{"scaleXY", {0, 0}, 2, 0.5f, 0, false, {100, 200, 80, 10}},
                      BoxCase{"clockwise90", {0, 0}, 1, 1, 90, false, {100, 160, 20, 40}},
                      BoxCase{"counterClockwise90", {0, 0}, 1, 1, -90, false, {80, 200, 20, 40}},
                      BoxCase{"centredClockwise90", {0.5f, 0.5f}, 1, 1, 90, false, {90, 180, 20, 40}},
                      BoxCase{"topRightAnchorHalfTurn", {1, 1}, 1, 1, 180, false, {100, 200, 40, 20}},
                      BoxCase{
                          "rotated45",
                          {0.5f, 0.5f},
                          1,
                          1,
                          45,
                          false,
                          {100 - HALF_DIAGONAL, 200 - HALF_DIAGONAL, 2 * HALF_DIAGONAL, 2 * HALF_DIAGONAL}},
                      BoxCase{"negativeScaleMirrors", {0, 0}, -1, 1, 0, false, {60, 200, 40, 20}},
                      BoxCase{"flipDoesNotMove", {0.5f, 0.5f}, 1, 1, 0, true, {80, 190, 40, 20}},
                      BoxCase{"scaledRotatedAnchored", {0.25f, 0.5f}, 2, 1, 90, false, {90, 140, 20, 80}}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

TEST_F(NodeTest, WorldPointsConvertIntoNestedRotatedScaledNodes) {
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100.0f, 50.0f);
    parent->setScale(2.0f);
    parent->setRotation(90.0f); // parent's +x points down on screen, +y to the right
    eng::Node* child = eng::Node::create();
    child->setPosition(10.0f, 20.0f);
    child->setContentSize({8.0f, 4.0f});
    child->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(child);

    // The child's anchor sits at its position: parent (10, 20) -> world (100 + 2*20, 50 - 2*10).
    const eng::Point anchorInWorld = child->convertToWorldSpace({4.0f, 2.0f});
    EXPECT_NEAR(anchorInWorld.x, 140.0f, 1e-4f);
    EXPECT_NEAR(anchorInWorld.y, 30.0f, 1e-4f);
    // Two world units to the right are one parent unit along +y, one child unit up.
    const eng::Point local = child->convertToNodeSpace({142.0f, 30.0f});
    EXPECT_NEAR(local.x, 4.0f, 1e-4f);
    EXPECT_NEAR(local.y, 3.0f, 1e-4f);

    // The tolerance is wider here because the points pass through two conversions and get large on
    // the way: (480, 800) becomes (1736, -922) in the world.
    for (const eng::Point p : {eng::Point(0, 0), eng::Point(-7.5f, 3.25f), eng::Point(480, 800)}) {
        const eng::Point back = child->convertToNodeSpace(child->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }

    // A node scaled to nothing contains no point at all.
    child->setScale(0.0f);
    // This is the world position of the child's anchor, which lies inside the child at any other
    // scale. Only the miss is checked, not which point comes back.
    const eng::Point nowhere = child->convertToNodeSpace({140.0f, 30.0f});
    EXPECT_FALSE(eng::Rect(0, 0, 8, 4).containsPoint(nowhere));
}

TEST_F(NodeTest, ClosedRectanglesCountTheirEdges) {
    // Spans x from 10 to 40 and y from 20 to 60.
    const eng::Rect r(10, 20, 30, 40);
    for (const eng::Point p :
         {eng::Point(10, 20), eng::Point(40, 60), eng::Point(40, 20), eng::Point(25, 60)}) {
        EXPECT_TRUE(r.containsPoint(p)) << p.x << "," << p.y;
    }
    // Each point is outside on one axis only, by a thousandth, so a check that ignored either axis
    // would fail here.
    for (const eng::Point p : {eng::Point(9.999f, 30), eng::Point(40.001f, 30), eng::Point(20, 60.001f)}) {
        EXPECT_FALSE(r.containsPoint(p)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(r.intersectsRect({40, 60, 5, 5}));   // corner touching
    EXPECT_TRUE(r.intersectsRect({0, 0, 100, 100})); // containing
    EXPECT_FALSE(r.intersectsRect({40.01f, 20, 5, 5}));
    EXPECT_EQ(r.unionWith({0, 0, 5, 5}), eng::Rect(0, 0, 40, 60));
}

TEST_F(NodeTest, JoiningAndLeavingTheRunningSceneEntersAndExitsTheWholeSubtree) {
    eng::Scene* scene = runScene();
    Marker*     parent = Marker::create(1);
    Marker*     child = Marker::create(2);
    parent->addChild(child);
    // Being added to a parent that is not running itself must not enter the child; that waits
    // until the parent joins the scene.
    EXPECT_FALSE(child->isRunning());

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->m_nEnters, 1);

    // Keeps the subtree alive across the removal. Without this reference the checks below could
    // read destroyed nodes.
    parent->retain();
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->m_nExits, 1);
    parent->release();
}

TEST_F(NodeTest, RemovingWithCleanUpStopsActionsAndTimersWithoutItPausesThem) {
    eng::Scene* scene = runScene();
    for (const bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with clean-up" : "without clean-up");
        // New nodes for each pass, so the tick counts start at 0 again.
        Marker* node = Marker::create(1);
        Marker* child = Marker::create(2);
        node->addChild(child);
        scene->addChild(node);
        // An interval of 0 fires on every frame, so two frames give two ticks.
        child->schedule(&Marker::tick, 0.0f);
        child->runAction(eng::MoveTo::create(1.0f, {100.0f, 0.0f}));
        frames(2);
        EXPECT_EQ(child->m_nTicks, 2);

        node->retain();
        // Called on the parent while the timer and the action belong to the child, so the clean-up
        // has to reach the whole subtree.
        node->removeFromParent(cleanup);
        frames(3);
        EXPECT_EQ(child->m_nTicks, 2); // not running: nothing advances
        EXPECT_EQ(child->isScheduled(&Marker::tick), !cleanup);
        EXPECT_EQ(child->runningActionCount(), cleanup ? 0 : 1);

        scene->addChild(node);
        node->release();
        frames(1);
        // Joining again resumes a paused timer, which adds one tick for the one frame (2 + 1 = 3).
        // A cleaned-up timer is gone and the count stays at 2.
        EXPECT_EQ(child->m_nTicks, cleanup ? 2 : 3);
        node->removeFromParent();
    }
}

TEST_F(NodeTest, DestroyedNodesLeaveNoTimersOrActionsBehind) {
    eng::Scene* scene = runScene();
    Marker*     node = Marker::create(1);
    scene->addChild(node);
    node->schedule(&Marker::tick, 0.1f);
    node->runAction(eng::FadeOut::create(1.0f));
    // Asserted first, because the zeros at the end would prove nothing if the timer and the action
    // had never been registered.
    ASSERT_EQ(director().scheduler().timerCount(), 1);
    ASSERT_EQ(director().actions().count(), 1);

    // Unlike the tests above, this one holds no reference of its own, so the node must not be used
    // after this call.
    scene->removeChild(node, false); // no clean-up: only the destructor can stop them
    frames(1);
    EXPECT_EQ(director().scheduler().timerCount(), 0);
    EXPECT_EQ(director().actions().count(), 0);
}

} // namespace
