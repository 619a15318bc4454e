// Action timing: the start frame adds no time, moves are linear, sequences hand leftover time on
// and run each call-back once, repeats keep leftover time, animations pick floor(progress * n).

#include <vector>

#include "EngineTest.h"
#include "engine/action/Action.h"
#include "engine/action/ActionRunner.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

using enginetest::EngineTest;
using enginetest::FRAME;

// Steps actions frame by frame on nodes and checks positions, opacity, call-back counts and how
// many actions are left. Cases that measure time first spend one frame on the start, then count
// frames of 1/60 s or hand runFrame one large step that crosses several action ends at once. The
// runner is shared through the director, so a node's actions advance only while the node hangs in
// the running scene, which runningNode arranges.
class ActionTest : public EngineTest {
protected:
    // runScene has already run its frame when the node is added, so an action started on the node
    // has its start frame in the caller's next frame. The scene keeps the node alive once that
    // frame drains the release pool.
    eng::Node* runningNode() {
        eng::Scene* scene = runScene();
        eng::Node*  node = eng::Node::create();
        scene->addChild(node);
        return node;
    }
};

TEST_F(ActionTest, MoveToIsHalfWayAtHalfItsTimeAndLandsExactlyAtTheEnd) {
    eng::Node* node = runningNode();
    node->setPosition(10.0f, 20.0f);
    node->runAction(eng::MoveTo::create(1.0f, {110.0f, -80.0f}));
    frames(1); // the start frame adds no time
    EXPECT_EQ(node->position(), eng::Point(10.0f, 20.0f));
    // 30 of 60 frames is half the way: x = 10 + 100 * 0.5 = 60 and y = 20 - 100 * 0.5 = -30.
    frames(30);
    EXPECT_NEAR(node->position().x, 60.0f, 1e-3f);
    EXPECT_NEAR(node->position().y, -30.0f, 1e-3f);
    // After 59 timed frames the move must still be running; the 60th lands it on the exact target
    // and removes it.
    frames(29);
    EXPECT_EQ(node->runningActionCount(), 1);
    frames(1);
    EXPECT_EQ(node->position(), eng::Point(110.0f, -80.0f));
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(ActionTest, FadeOutGoesFromTheStartOpacityToZero) {
    eng::Node* node = runningNode();
    node->setOpacity(200);
    node->runAction(eng::FadeOut::create(0.5f));
    // One start frame and 15 timed ones make 0.25 s of 0.5 s, so half of the starting 200 is left,
    // not half of 255.
    frames(1 + 15);
    EXPECT_EQ(node->opacity(), 100);
    frames(15);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(ActionTest, SequenceRunsEachCallBackOnceEvenWhenOneFrameSpansEverything) {
    // The steps take about 60 timed frames, four, and a single one. The start frame comes on top,
    // so even the 100 s step needs two frames.
    for (const double dt : {FRAME, 0.25, 100.0}) {
        SCOPED_TRACE(dt);
        eng::Node* node = runningNode();
        int        calls[2] = {0, 0};
        node->runAction(eng::Sequence::create(
            {eng::Delay::create(0.5f), eng::CallBack::create([&] { ++calls[0]; }),
             eng::MoveTo::create(0.5f, {100.0f, 0.0f}), eng::CallBack::create([&] { ++calls[1]; })}));
        // The bound of 200 frames turns a sequence that never finishes into a failed check instead
        // of a hang.
        for (int frame = 0; frame < 200 && node->runningActionCount() > 0; ++frame) {
            director().runFrame(dt);
        }
        EXPECT_EQ(calls[0], 1);
        EXPECT_EQ(calls[1], 1);
        EXPECT_EQ(node->position(), eng::Point(100.0f, 0.0f));
        director().reset();
    }
}

TEST_F(ActionTest, SequenceCallBackFiresOnTheFrameItsTimeIsReached) {
    eng::Node* node = runningNode();
    int        calls = 0;
    node->runAction(
        eng::Sequence::create({eng::Delay::create(0.5f), eng::CallBack::create([&] { ++calls; })}));
    // 29 timed frames are about 0.483 s, short of the delay; the 30th reaches 0.5 s and must fire
    // in that same frame.
    frames(1 + 29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, SequenceHandsLeftoverTimeToTheNextActionInTheSameFrame) {
    eng::Node* node = runningNode();
    node->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.1f, {10.0f, 0.0f}), eng::MoveTo::create(0.1f, {10.0f, 10.0f})}));
    frames(1);
    // The first move uses 0.1 s of the 0.15 s; the 0.05 s left is half of the second move, so y =
    // 10 * 0.5 = 5.
    director().runFrame(0.15);
    EXPECT_NEAR(node->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(node->position().y, 5.0f, 1e-3f);
}

TEST_F(ActionTest, RepeatForeverKeepsLeftoverTimeAcrossRounds) {
    eng::Node* node = runningNode();
    int        calls = 0;
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Delay::create(0.1f), eng::CallBack::create([&] { ++calls; })})));
    frames(1);
    director().runFrame(0.25); // rounds end at 0.1 and 0.2
    EXPECT_EQ(calls, 2);
    // This step starts with 0.05 s already spent in the third round. Were that time dropped at the
    // end of the frame, only two more rounds would end, giving 4 calls.
    director().runFrame(0.25); // 0.3, 0.4, 0.5
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->runningActionCount(), 1);
}

TEST_F(ActionTest, FrameAnimationShowsFloorOfProgressTimesFrameCount) {
    eng::Scene*                    scene = runScene();
    eng::Sprite*                   sprite = eng::Sprite::createWithTexture(nullptr);
    std::vector<eng::SpriteFrame*> frameList;
    for (int i = 0; i < 4; ++i) {
        frameList.push_back(eng::SpriteFrame::create(nullptr, {float(i) * 10.0f, 0.0f, 10.0f, 12.0f}));
    }
    scene->addChild(sprite);
    eng::FrameAnimation* animation = eng::FrameAnimation::create(eng::Animation::create(frameList, 0.1f));
    animation->retain(); // held by its owner and run again
    for (int run = 0; run < 2; ++run) {
        // The second run starts while the last frame of the first is still displayed, so it must
        // go back to frame 0 by itself.
        sprite->runAction(animation);
        EXPECT_EQ(sprite->displayedFrame(), frameList[0]); // at once, before any frame
        EXPECT_EQ(sprite->contentSize(), eng::Size(10.0f, 12.0f));
        frames(1);
        director().runFrame(0.25); // progress 0.625 -> frame 2
        EXPECT_EQ(sprite->displayedFrame(), frameList[2]);
        EXPECT_TRUE(sprite->isFrameDisplayed(frameList[2]));
        // 0.45 s is past the 0.4 s length. Full progress would give floor(1 * 4) = 4, one past the
        // list, so the last frame, index 3, has to stay.
        director().runFrame(0.2);
        EXPECT_EQ(sprite->displayedFrame(), frameList[3]);
        EXPECT_EQ(sprite->runningActionCount(), 0);
    }
    animation->release();
}

TEST_F(ActionTest, CallBacksMayStopRestartOrRemoveTheirOwnTarget) {
    eng::Node* node = runningNode();
    // Keeps the node valid across all three parts, until the last one gives this hold up.
    node->retain();

    // Stops everything on its target from inside a sequence: nothing after it runs.
    int after = 0;
    node->runAction(eng::Sequence::create({eng::CallBack::create([node] { node->stopAllActions(); }),
                                           eng::CallBack::create([&] { ++after; })}));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->runningActionCount(), 0);

    // Runs its own sequence again: it restarts cleanly once per frame.
    int          rounds = 0;
    eng::Action* sequence = nullptr;
    // The lambda captures the pointer by reference, because it gets its value only after create
    // returns.
    sequence = eng::Sequence::create({eng::CallBack::create([&] {
        if (++rounds < 3) {
            node->runAction(sequence);
        }
    })});
    node->runAction(sequence);
    // Three rounds need three frames; the two spare ones would reveal a round too many.
    frames(5);
    EXPECT_EQ(rounds, 3);

    // Removes its target from the scene with clean-up; the target is destroyed after the frame.
    int more = 0;
    node->runAction(eng::Sequence::create({eng::CallBack::create([node] { node->removeFromParent(); }),
                                           eng::CallBack::create([&] { ++more; })}));
    // With this hold gone the scene is the node's only owner, so the removal happens while the
    // node's own call-back runs. The node must not be touched afterwards, hence the count taken
    // from the director.
    node->release();
    frames(2);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(director().actions().count(), 0);
}

TEST_F(ActionTest, ActionsOfNodesOutsideTheRunningSceneWait) {
    runScene();
    eng::Node* node = eng::Node::create();
    // Without a parent the node would be destroyed when the first frame drains the pool.
    node->retain();
    node->runAction(eng::MoveTo::create(1.0f, {100.0f, 0.0f}));
    frames(30);
    EXPECT_EQ(node->position(), eng::Point(0.0f, 0.0f));
    director().runningScene()->addChild(node);
    node->release();
    // The start frame comes only now. Had the 30 waiting frames counted, x would be near 100
    // instead of 50.
    frames(1 + 30);
    EXPECT_NEAR(node->position().x, 50.0f, 1e-3f);
}

} // namespace
