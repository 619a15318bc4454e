// The animal, fan and badge singletons on the real engine and atlases: frames, loops, steps,
// rebuilding after they are dropped, and a loop started while the play screen moves the node.

#include "engine/scene/Sprite.h"
#include "engine/action/Action.h"
#include "engine/platform/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "sprites/ImageSteps.h"
#include "tests/support/GameWorld.h"

namespace {

class SpriteTest : public GameWorld {
protected:
    // The animal's node in a running scene.
    eng::Sprite* CatOnStage() {
        eng::Scene*  scene = eng::Scene::create();
        eng::Sprite* cat = CatAniSprite::sharedCat()->sprite();
        scene->addChild(cat);
        Run(scene);
        return cat;
    }
    static bool Shows(eng::Sprite* sprite, const std::string& frame) {
        return sprite->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
    }
};

TEST_F(SpriteTest, FrameNamesAndTheIdleLoopChangingEverySixFrames) {
    CatAniSprite* cat = CatAniSprite::sharedCat();
    EXPECT_EQ(cat->getImageKeyFromState(3, 1, 4), "dog_fly004.png");
    EXPECT_EQ(cat->getImageKeyFromState(0, 0, 11), "yellowcat_nor011.png");
    EXPECT_EQ(cat->getImageKeyFromState(9, 7, 0), "yellowcat_nor000.png"); // never past the table

    eng::Sprite* node = CatOnStage();
    cat->runAnimation();
    // 0.1 s a picture at 60 frames a second: a change every 6 frames over three cycles, the
    // wrap to the first picture included. (The frame a loop starts in adds no time.)
    std::vector<int>  changes;
    eng::SpriteFrame* shown = node->displayedFrame();
    for (int frame = 1; frame <= 217; ++frame) {
        Frames(1);
        if (node->displayedFrame() != shown) changes.push_back(frame);
        shown = node->displayedFrame();
    }
    ASSERT_EQ(changes.size(), 36u);
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(changes[i], 7 + int(i) * 6) << "change " << i;
}

TEST_F(SpriteTest, TheSelectedAnimalShowsFromTheNextLoopOnAndStopKeepsTheLastFrame) {
    eng::Sprite*  node = CatOnStage();
    CatAniSprite* cat = CatAniSprite::sharedCat();
    EXPECT_TRUE(Shows(node, "yellowcat_nor000.png"));
    cat->runAnimation();
    Frames(7);
    Global::sharedInstance()->m_nAnimal = 4;
    Frames(6);
    EXPECT_TRUE(Shows(node, "yellowcat_nor002.png")) << "nothing changes until the next loop";
    cat->runAnimation();
    Frames(1);
    EXPECT_TRUE(Shows(node, "rat_nor000.png"));
    Frames(7);
    cat->stopAnimation();
    Frames(30);
    EXPECT_TRUE(Shows(node, "rat_nor001.png"));

    cat->m_nNextState = 2;
    cat->step();
    EXPECT_EQ(cat->m_nState, 2);
    cat->step();
    EXPECT_EQ(cat->m_nState, 2);

    // Dropped and built again: a new node showing the animal selected now.
    Global::sharedInstance()->m_nAnimal = 3;
    CatAniSprite::removeCat();
    CatAniSprite* fresh = CatAniSprite::sharedCat();
    EXPECT_TRUE(Shows(fresh->sprite(), "dog_nor000.png"));
    EXPECT_EQ(fresh->m_nState, 0);

    // An animal the Java part made up draws the default animal's frames.
    Global::sharedInstance()->m_nAnimal = 12;
    CatAniSprite::removeCat();
    EXPECT_TRUE(Shows(CatAniSprite::sharedCat()->sprite(), "yellowcat_nor000.png"));
}

TEST_F(SpriteTest, StartingALoopReplacesTheLoopButNotTheMovesAndFades) {
    eng::Sprite*  node = CatOnStage();
    CatAniSprite* cat = CatAniSprite::sharedCat();
    cat->runFlyAnimation();
    node->setPosition(0.0f, 0.0f);
    node->runAction(eng::MoveTo::create(1.0f, {60.0f, 0.0f}));
    node->runAction(eng::FadeOut::create(1.0f));
    Frames(30);
    cat->runAnimation(); // the Java part may do this at any moment, also mid-flight
    cat->runAnimation();
    EXPECT_EQ(node->runningActionCount(), 3) << "one loop, the move and the fade";
    std::vector<int>  changes;
    eng::SpriteFrame* shown = node->displayedFrame();
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        if (node->displayedFrame() != shown) changes.push_back(frame);
        shown = node->displayedFrame();
    }
    EXPECT_EQ(changes, (std::vector<int>{7, 13, 19, 25})) << "one loop's steps, no skipping";
    Frames(2);
    EXPECT_NEAR(node->position().x, 60.0f, 0.01f);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(SpriteTest, FanAndBadgeStepThroughTheirImagesAndRebuildAfterBeingDropped) {
    FanSprite*    fan = FanSprite::sharedFan();
    eng::Texture* fan0 = eng::TextureCache::shared().addImage("Resource/play/play_fan00.png");
    eng::Texture* fan1 = eng::TextureCache::shared().addImage("Resource/play/play_fan01.png");
    ASSERT_TRUE(fan0 && fan1);
    EXPECT_EQ(fan->sprite()->texture(), fan0);
    fan->step();
    EXPECT_EQ(fan->sprite()->texture(), fan0) << "the first step shows image 0 again";
    fan->step();
    EXPECT_EQ(fan->sprite()->texture(), fan1);
    fan->step();
    EXPECT_EQ(fan->sprite()->texture(), fan0);

    BadgeSprite*  badge = BadgeSprite::sharedBadge();
    eng::Texture* first = eng::TextureCache::shared().addImage("Resource/play/play_badge01.png");
    for (int i = 0; i < 6; ++i)
        badge->step();
    EXPECT_NE(badge->sprite()->texture(), first);
    badge->step();
    EXPECT_EQ(badge->sprite()->texture(), first) << "six steps later the cycle starts over";

    eng::Sprite* oldNode = fan->sprite();
    oldNode->retain();
    FanSprite::removeFan();
    FanSprite* again = FanSprite::sharedFan();
    EXPECT_NE(again->sprite(), oldNode);
    EXPECT_EQ(again->sprite()->texture(), fan0);
    EXPECT_EQ(again->m_nImage, 0);
    oldNode->release();
}

TEST_F(SpriteTest, AMissingPictureLeavesTheNodeAsItWas) {
    FanSprite*        fan = FanSprite::sharedFan();
    eng::Texture*     before = fan->sprite()->texture();
    const std::string missing[] = {"Resource/play/no_such_fan.png"};
    int               image = 0;
    ShowNextImage(fan->sprite(), image, missing, 1);
    EXPECT_EQ(fan->sprite()->texture(), before);
    EXPECT_EQ(image, 1);
}

} // namespace
