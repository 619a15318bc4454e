// The work a page does ahead of the screens, on the offscreen renderer: a font's text, a sheet and
// a piece of work are done one a call, in that order; one whose file has not arrived yet (a stage still on
// its way) holds the rest back until it is there; each is listed once; and a label drawn after its font was
// prepared has the very pixels of one drawn without.

#include <filesystem>
#include <vector>

#include "PlatformTest.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/PrepareAhead.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;
using platformtest::FRAME;

const char* const FONT = "fonts/OpenSans-ExtraBold_0.ttf";
const char* const SHEET = "Resource/selectlevel.plist";

class PrepareAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformtest::startHeadless();
        eng::PrepareAhead::shared().clear();
    }
    void TearDown() override {
        eng::PrepareAhead::shared().clear();
        eng::FileSystem::shared().setAssetRoot(TP_ASSET_ROOT);
        eng::Director::shared().reset();
        platformtest::startHeadless(); // fresh caches for the other suites
    }

    // The frame with one label of `text` in FONT at 36, every pixel of it.
    static std::vector<eng::Color4> labelFrame(const char* text) {
        eng::Scene* scene = eng::Scene::create();
        eng::Label* label = eng::Label::create(text, FONT, 36.0f);
        label->setPosition(240.0f, 400.0f);
        scene->addChild(label);
        eng::Director::shared().replaceScene(scene);
        eng::Director::shared().runFrame(FRAME);
        std::vector<eng::Color4> pixels;
        for (int y = 370; y < 430; ++y) {
            for (int x = 180; x < 300; ++x) {
                pixels.push_back(eng::platformSdlRenderer()->readPixel(x, y));
            }
        }
        return pixels;
    }
};

TEST_F(PrepareAheadTest, EachIsDoneOnceInOrderAndWhatHasNotArrivedWaits) {
    // An asset root whose font and sheet are still on their way.
    const fs::path root = fs::path(::testing::TempDir()) / "tp_prepare_ahead";
    fs::remove_all(root);
    fs::create_directories(root / "fonts");
    fs::create_directories(root / "Resource");
    eng::FileSystem::shared().setAssetRoot(root.string());

    eng::PrepareAhead& ahead = eng::PrepareAhead::shared();
    ahead.addSheet(SHEET);
    ahead.addText({FONT, 36.0f, {}}, "0123");
    ahead.addText({FONT, 36.0f, {}}, "0123"); // again: once is enough
    ahead.addSheet(SHEET);
    int ran = 0;
    ahead.addWork("count", [&ran] { ++ran; });
    ahead.addWork("count", [&ran] { ran += 10; }); // the same name: once is enough
    EXPECT_EQ(ahead.waiting(), 3u);
    EXPECT_FALSE(ahead.next()) << "the font is not there yet";
    EXPECT_EQ(ahead.waiting(), 3u);

    fs::copy_file(fs::path(TP_ASSET_ROOT) / FONT, root / FONT);
    EXPECT_TRUE(ahead.next()) << "the text, first";
    EXPECT_EQ(ahead.waiting(), 2u);
    EXPECT_FALSE(ahead.next()) << "the sheet is not there yet";
    EXPECT_FALSE(eng::SpriteFrameCache::shared().spriteFrameByName("select_bg.png"));

    fs::copy_file(fs::path(TP_ASSET_ROOT) / SHEET, root / SHEET);
    fs::copy_file(fs::path(TP_ASSET_ROOT) / "Resource/selectlevel.png", root / "Resource/selectlevel.png");
    EXPECT_TRUE(ahead.next());
    EXPECT_NE(eng::SpriteFrameCache::shared().spriteFrameByName("select_bg.png"), nullptr)
        << "its frames are cached";
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(ahead.next());
    EXPECT_EQ(ran, 1) << "the work, last";
    EXPECT_EQ(ahead.waiting(), 0u);
    EXPECT_FALSE(ahead.next()) << "nothing left";
    fs::remove_all(root);
}

TEST_F(PrepareAheadTest, ALabelAfterItsFontWasPreparedDrawsTheSame) {
    const std::vector<eng::Color4> cold = labelFrame("+10");
    platformtest::startHeadless(); // the fonts closed again
    eng::PrepareAhead::shared().addText({FONT, 36.0f, {}}, "+-.0123456789");
    ASSERT_TRUE(eng::PrepareAhead::shared().next());
    const std::vector<eng::Color4> prepared = labelFrame("+10");
    ASSERT_EQ(cold.size(), prepared.size());
    size_t differ = 0, inked = 0;
    for (size_t i = 0; i < cold.size(); ++i) {
        differ += cold[i] == prepared[i] ? 0 : 1;
        inked += cold[i] == cold[0] ? 0 : 1;
    }
    EXPECT_GT(inked, 100u) << "the label is drawn there";
    EXPECT_EQ(differ, 0u);
}

} // namespace
