// Scene replacement between frames, the animation loop, end() and the per-frame pool drain.

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Layer.h"

namespace {

using enginetest::EngineTest;
using enginetest::FRAME;

// Checks the order in which the director enters, exits and destroys scenes, and what a frame does
// with queued keys, timers and the release pool. LoggedScene appends its name and the event to
// this shared list, and KeyLayer replaces the scene from inside a frame when a key arrives. Cases
// clear the list once their set-up is done, so the expected lists hold just the events under test,
// in order.
std::vector<std::string> s_aLog;

class LoggedScene : public eng::Scene {
public:
    static LoggedScene* create(const std::string& name) {
        auto* scene = new LoggedScene();
        scene->m_sName = name;
        scene->init();
        // The caller gets no ownership: a scene nobody has taken is destroyed when the next frame
        // drains the pool.
        scene->autorelease();
        return scene;
    }
    ~LoggedScene() override { s_aLog.push_back(m_sName + ".destroyed"); }
    void onEnter() override {
        // The base runs first, so the logged line marks an enter that is complete; onExit does the
        // same.
        Scene::onEnter();
        s_aLog.push_back(m_sName + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        s_aLog.push_back(m_sName + ".exit");
    }
    void tick(float) { s_aLog.push_back(m_sName + ".tick"); }

    std::string m_sName;
};

class KeyLayer : public eng::Layer {
public:
    static KeyLayer* create() {
        auto* layer = new KeyLayer();
        layer->init();
        layer->setKeyEnabled(true);
        layer->autorelease();
        return layer;
    }
    void onKeyReleased(int keyCode) override {
        m_aKeys.push_back(keyCode);
        if (m_pNext) {
            eng::Director::shared().replaceScene(m_pNext);
        }
    }
    std::vector<int> m_aKeys;
    // Not retained, so the scene must still be alive when the key arrives. The case creates it
    // just before that frame, while the pool still holds it.
    eng::Scene*      m_pNext = nullptr;
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The reset in the base's TearDown destroys the previous case's scene, which logs lines
        // after that case has ended.
        s_aLog.clear();
    }
};

TEST_F(DirectorTest, ReplacementTakesEffectAtTheNextFrameOldExitBeforeNewEnter) {
    LoggedScene* first = LoggedScene::create("A");
    director().runWithScene(first);
    EXPECT_EQ(director().runningScene(), nullptr); // starts with the next frame
    frames(1);
    EXPECT_EQ(director().runningScene(), first);

    // An interval of 0 makes the timer fire in each frame, so a tick shows which scene a frame
    // belonged to.
    first->schedule(&LoggedScene::tick, 0.0f);
    KeyLayer*    layer = KeyLayer::create();
    LoggedScene* second = LoggedScene::create("B");
    layer->m_pNext = second;
    first->addChild(layer);
    director().queueKeyReleased(eng::Key::BACK());
    s_aLog.clear();

    frames(1); // the key replaces the scene: this frame still belongs to A
    EXPECT_EQ(director().runningScene(), first);
    EXPECT_EQ(director().pendingScene(), second);
    EXPECT_EQ(layer->m_aKeys, std::vector<int>{eng::Key::BACK()});
    EXPECT_EQ(s_aLog, std::vector<std::string>{"A.tick"});

    frames(1);
    EXPECT_EQ(director().runningScene(), second);
    // The list was not cleared, so the one A.tick is from the frame before. The swap comes ahead
    // of the timers: A gets no second tick, and is gone before B enters.
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"A.tick", "A.exit", "A.destroyed", "B.enter"}));
}

TEST_F(DirectorTest, ReplacingTwiceInOneFrameRunsOnlyTheLastScene) {
    runScene(LoggedScene::create("A"));
    director().replaceScene(LoggedScene::create("B"));
    director().replaceScene(LoggedScene::create("C"));
    s_aLog.clear();
    frames(1);
    // B never enters. Only the pool still holds it, so it is destroyed at the drain, after C has
    // entered.
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"A.exit", "A.destroyed", "C.enter", "B.destroyed"}));
}

TEST_F(DirectorTest, StoppedAnimationFreezesFramesAndDropsQueuedInput) {
    LoggedScene* scene = LoggedScene::create("A");
    runScene(scene);
    KeyLayer* layer = KeyLayer::create();
    scene->addChild(layer);
    scene->schedule(&LoggedScene::tick, 0.0f);
    const long before = director().frameCount();

    director().stopAnimation();
    director().queueKeyReleased(eng::Key::BACK());
    s_aLog.clear();
    frames(3);
    EXPECT_TRUE(s_aLog.empty());
    EXPECT_EQ(director().frameCount(), before);

    director().startAnimation();
    frames(1);
    EXPECT_TRUE(layer->m_aKeys.empty()); // dropped while stopped
    // One tick only: the three frames asked for while stopped are not made up for.
    EXPECT_EQ(s_aLog, std::vector<std::string>{"A.tick"});
}

TEST_F(DirectorTest, EndStopsFramesAndTheRunningSceneExitsAtTheEndOfThatFrame) {
    LoggedScene* scene = LoggedScene::create("A");
    runScene(scene);
    scene->schedule(&LoggedScene::tick, 0.0f);
    s_aLog.clear();
    director().end();
    frames(3);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().runningScene(), nullptr);
    // There is no A.tick although the timer was due: once end() is called, the next frame only
    // takes the scene down, and the other two do nothing.
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"A.exit", "A.destroyed"}));
}

TEST_F(DirectorTest, EachFrameDrainsThePool) {
    runScene();
    eng::Node* loose = eng::Node::create();
    // The count is now 2, one for the pool and one for the test; the drain takes away the pool's
    // and leaves 1.
    loose->retain();
    EXPECT_TRUE(eng::ReleasePool::shared().contains(loose));
    frames(1);
    EXPECT_FALSE(eng::ReleasePool::shared().contains(loose));
    EXPECT_EQ(loose->referenceCount(), 1);
    loose->release();
}

TEST_F(DirectorTest, ResetExitsTheSceneAndForgetsTimersAndInput) {
    LoggedScene* scene = LoggedScene::create("A");
    runScene(scene);
    // The timer and the key below are left pending so that the reset has something to forget.
    scene->schedule(&LoggedScene::tick, 0.0f);
    director().queueKeyReleased(eng::Key::BACK());
    s_aLog.clear();
    director().reset();
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"A.exit", "A.destroyed"}));
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_EQ(director().scheduler().timerCount(), 0);
    EXPECT_TRUE(director().isAnimating());
}

} // namespace
