// The pictures of screens near the showing one, on the offscreen renderer with the real decoder
// thread: what a screen one step away shows is decoded ahead and made a texture between frames
// without being asked; what no screen near the showing one shows lets its pixels go (and draws the
// same when it comes back); low memory keeps the showing screen's own pictures; a sheet stands for
// its texture; a listener hears each screen and the pictures near it; a picture that is not there
// holds nothing back.

#include <chrono>
#include <thread>

#include "PlatformTest.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenPictures.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace {

using platformtest::FRAME;

const char* const MENU = "Resource/main/main_bg.png";
const char* const SHEET = "Resource/selectlevel.plist";
const char* const SHEET_TEXTURE = "Resource/selectlevel.png";
const char* const HINT = "Resource/play/toss.png";
const char* const INFO = "Resource/information/info_bg.png";
const char* const MISSING = "Resource/not-there.png";

class ScreenPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformtest::startHeadless();
        eng::ScreenPictures& plan = eng::ScreenPictures::shared();
        plan.clear();
        // "a" shows the menu's picture and a sheet, "b" one hint; "c" the information.
        plan.define("a", {MENU, SHEET}, {"b"});
        plan.define("b", {MISSING, HINT}, {});
        plan.define("c", {INFO}, {"a"});
        plan.setClassifier([](const eng::Scene& scene) {
            const char* names[] = {"", "a", "b", "c"};
            return std::string(scene.tag() >= 1 && scene.tag() <= 3 ? names[scene.tag()] : "");
        });
    }
    void TearDown() override {
        eng::ScreenPictures::shared().clear();
        eng::Director::shared().reset();
        platformtest::startHeadless(); // fresh caches for the other suites
    }

    // Runs a scene of screen `tag`, with a sprite of `picture` when given, for one frame.
    static eng::Scene* show(int tag, const char* picture = nullptr) {
        eng::Scene* scene = eng::Scene::create();
        scene->setTag(tag);
        if (picture) {
            eng::Sprite* sprite = eng::Sprite::create(picture);
            sprite->setAnchorPoint({0.0f, 0.0f});
            scene->addChild(sprite);
        }
        eng::Director::shared().replaceScene(scene);
        eng::Director::shared().runFrame(FRAME);
        return scene;
    }
    static bool resident(const char* picture) {
        const eng::Texture* texture = eng::TextureCache::shared().find(picture);
        return texture && eng::Platform::renderer().isResident(*texture);
    }
    // Frames until every picture is resident (the decoder works on its own thread), or a second.
    static bool framesUntilResident(std::initializer_list<const char*> pictures) {
        for (int i = 0; i < 500; ++i) {
            bool all = true;
            for (const char* picture : pictures)
                all = all && resident(picture);
            if (all) return true;
            eng::Director::shared().runFrame(FRAME);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

TEST_F(ScreenPicturesTest, TheNextScreensPicturesAreReadyAheadAndTheFarOnesLetGo) {
    eng::ScreenPictures& plan = eng::ScreenPictures::shared();
    ASSERT_TRUE(plan.setPlanning(true)) << "threads are there";
    show(3, INFO);
    EXPECT_EQ(plan.showing(), "c");
    const eng::Color4 info = eng::Platform::renderer().readPixel(240, 400);

    // Nothing asks for the pictures of "a" and "b": they are made between frames.
    show(1);
    EXPECT_EQ(plan.showing(), "a");
    ASSERT_TRUE(framesUntilResident({MENU, SHEET_TEXTURE, HINT}));
    EXPECT_TRUE(resident(INFO)) << "what the last frame drew stays";

    // From "b" the menu, the sheet and the information are two steps or more away.
    show(2);
    EXPECT_TRUE(resident(HINT));
    EXPECT_FALSE(resident(MENU));
    EXPECT_FALSE(resident(SHEET_TEXTURE));
    EXPECT_FALSE(resident(INFO));
    EXPECT_FALSE(eng::TextureCache::shared().find(MISSING))
        << "a picture that is not there holds nothing back";

    // Shown again, a picture that went comes back from its file: the same pixels.
    show(3, INFO);
    EXPECT_TRUE(resident(INFO));
    EXPECT_EQ(eng::Platform::renderer().readPixel(240, 400), info);
}

TEST_F(ScreenPicturesTest, LowMemoryKeepsTheShowingScreensPicturesAndForgetsWhatWasAhead) {
    eng::ScreenPictures& plan = eng::ScreenPictures::shared();
    ASSERT_TRUE(plan.setPlanning(true));
    show(1, HINT); // "a" draws a picture of "b"'s
    ASSERT_TRUE(framesUntilResident({MENU, SHEET_TEXTURE}));
    eng::Director::shared().runFrame(FRAME);
    eng::Director::shared().lowMemory();
    EXPECT_TRUE(resident(MENU)) << "the showing screen's own";
    EXPECT_TRUE(resident(SHEET_TEXTURE));
    EXPECT_TRUE(resident(HINT)) << "drawn in the last frame";
    show(2);
    for (int i = 0; i < 5; ++i)
        eng::Director::shared().runFrame(FRAME);
    eng::Director::shared().lowMemory();
    EXPECT_FALSE(resident(MENU)) << "not the showing screen's, and nothing drew it";
    EXPECT_TRUE(resident(HINT)) << "now the showing screen's own";
}

TEST_F(ScreenPicturesTest, TheTableListensAndResolvesSheetsWithoutPlanning) {
    eng::ScreenPictures&                                          plan = eng::ScreenPictures::shared();
    std::vector<std::pair<std::string, std::vector<std::string>>> heard;
    plan.setListener([&heard](const std::string& screen, const std::vector<std::string>& near) {
        heard.emplace_back(screen, near);
    });
    plan.define("broken", {"Resource/not-there.plist", HINT}, {"a", "b"});
    EXPECT_EQ(plan.picturesOf("a"), (std::vector<std::string>{MENU, SHEET_TEXTURE}));
    EXPECT_EQ(plan.picturesOf("broken"), std::vector<std::string>{HINT})
        << "a sheet that does not read stands for nothing";
    EXPECT_EQ(plan.picturesNear("broken"), (std::vector<std::string>{HINT, MENU, SHEET_TEXTURE, MISSING}))
        << "its own first, then the next screens', each once";
    EXPECT_TRUE(plan.picturesOf("nowhere").empty());

    show(3, INFO);
    show(0);
    ASSERT_EQ(heard.size(), 1u) << "a scene of no screen says nothing";
    EXPECT_EQ(heard[0].first, "c");
    EXPECT_EQ(heard[0].second, (std::vector<std::string>{INFO, MENU, SHEET_TEXTURE}));
    EXPECT_EQ(plan.showing(), "");
    EXPECT_FALSE(plan.isPlanning());
    EXPECT_FALSE(resident(MENU)) << "without planning nothing is decoded ahead";
}

} // namespace
