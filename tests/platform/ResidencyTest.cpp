// Textures whose pixels go and come back, on the offscreen renderer: the surface lost (every
// texture's pixels gone, nothing drawn or made) and ready again (what had pixels, or was asked for
// meanwhile, has them again before the next frame, drawn the same), a surface of another shape (the view
// letterboxed in it), low memory (only what the last frame drew keeps its pixels; the rest comes back when
// drawn), and a picture that can no longer be read (said once, drawn as nothing, the game goes on).

#include <filesystem>

#include "PlatformTest.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace {

using platformtest::FRAME;

constexpr eng::Color4 BLACK{0, 0, 0, 255};
const char* const     SHOWN = "Resource/main/main_bg.png";      // 480 x 800, opaque
const char* const     ASIDE = "Resource/play/play_badge01.png"; // not on the screen
const char* const     FONT = "fonts/OpenSans-ExtraBold_0.ttf";

class ResidencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformtest::startHeadless();
        m_pScene = eng::Scene::create();
        eng::Director::shared().runWithScene(m_pScene);
        eng::Sprite* background = eng::Sprite::create(SHOWN);
        background->setPosition(240, 400);
        m_pScene->addChild(background);
        m_pLabel = eng::Label::create("Tumble", FONT, 40);
        m_pLabel->setPosition(240, 600);
        m_pScene->addChild(m_pLabel, 1);
        m_pAside = eng::TextureCache::shared().addImage(ASIDE);
        ASSERT_NE(m_pAside, nullptr);
        frame();
    }
    void TearDown() override {
        eng::Director::shared().reset();
        platformtest::startHeadless(); // a fresh renderer and caches for the other suites
    }

    static void           frame() { eng::Director::shared().runFrame(FRAME); }
    static eng::Renderer& renderer() { return eng::Platform::renderer(); }
    static eng::Texture*  shown() { return eng::TextureCache::shared().find(SHOWN); }
    // The pixels of a row across the label and one down the background, as a fingerprint.
    static std::vector<uint32_t> picture() {
        std::vector<uint32_t> pixels;
        for (int x = 0; x < renderer().outputWidth(); x += 7)
            for (int y : {200, 395, 590}) {
                const eng::Color4 c = renderer().readPixel(x, y);
                pixels.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return pixels;
    }

    eng::Scene*   m_pScene = nullptr;
    eng::Label*   m_pLabel = nullptr;
    eng::Texture* m_pAside = nullptr;
};

TEST_F(ResidencyTest, TheSurfaceComesBackWithEveryTextureItHadBeforeTheNextFrame) {
    const std::vector<uint32_t> before = picture();
    ASSERT_TRUE(renderer().isResident(*shown()));
    ASSERT_TRUE(renderer().drawnInLastFrame(*shown()));
    ASSERT_FALSE(renderer().drawnInLastFrame(*m_pAside));

    eng::Director::shared().surfaceLost();
    EXPECT_FALSE(eng::Director::shared().hasSurface());
    EXPECT_FALSE(renderer().isResident(*shown()));
    EXPECT_FALSE(renderer().isResident(*m_pAside));
    m_pLabel->setPosition(240, 100); // the game goes on; nothing of it is drawn
    frame();
    EXPECT_EQ(picture(), before) << "no frame drawn without a surface";
    m_pLabel->setPosition(240, 600);

    // A picture asked for meanwhile waits for the surface with the others.
    eng::Texture* late = eng::TextureCache::shared().addImage("Resource/play/spend.png");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->pixelsWide(), 200) << "its size is known at once";
    EXPECT_FALSE(renderer().isResident(*late));

    eng::Director::shared().surfaceReady(480, 800);
    EXPECT_TRUE(renderer().isResident(*shown())) << "made again before the next frame";
    EXPECT_TRUE(renderer().isResident(*m_pAside)) << "every texture that had pixels";
    EXPECT_TRUE(renderer().isResident(*late));
    frame();
    EXPECT_EQ(picture(), before);
}

TEST_F(ResidencyTest, LowMemoryKeepsWhatTheLastFrameDrewAndTheRestComesBackWhenDrawn) {
    const std::vector<uint32_t> before = picture();
    eng::Director::shared().lowMemory();
    EXPECT_TRUE(renderer().isResident(*shown()));
    EXPECT_FALSE(renderer().isResident(*m_pAside)) << "not on the screen: its pixels went";
    frame();
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(renderer().isResident(*m_pAside)) << "nothing asked for it";

    // Shown again, it is made again from its file: the same pixels as a texture never released.
    eng::Sprite* badge = eng::Sprite::createWithTexture(m_pAside);
    badge->setPosition(100, 100);
    m_pScene->addChild(badge, 2);
    frame();
    EXPECT_TRUE(renderer().isResident(*m_pAside));
    const eng::Color4 released = renderer().readPixel(100, 700);
    badge->setTexture(renderer().loadTexture(eng::FileSystem::shared().fullPath(ASIDE)));
    badge->texture()->release(); // the sprite holds it
    frame();
    EXPECT_EQ(renderer().readPixel(100, 700), released);

    // Released while the surface is away, or before it went, it stays away until drawn.
    eng::Director::shared().surfaceLost();
    eng::Director::shared().lowMemory();
    eng::Director::shared().surfaceReady(480, 800);
    EXPECT_TRUE(renderer().isResident(*shown()));
    EXPECT_FALSE(renderer().isResident(*m_pAside));
    eng::Director::shared().lowMemory();
    eng::Director::shared().surfaceLost();
    eng::Director::shared().surfaceReady(480, 800);
    EXPECT_TRUE(renderer().isResident(*shown()));
    EXPECT_FALSE(renderer().isResident(*m_pAside));
}

TEST_F(ResidencyTest, ASurfaceOfAnotherShapeShowsTheViewLetterboxed) {
    const eng::Color4 centre = renderer().readPixel(240, 400);
    eng::Director::shared().surfaceLost();
    eng::Director::shared().surfaceReady(300, 700); // the 3:5 view is 300 x 500, bars of 100 above and below
    EXPECT_EQ(renderer().outputWidth(), 300);
    EXPECT_EQ(renderer().outputHeight(), 500);
    EXPECT_EQ(eng::View::shared().frameSize(), eng::Size(300.0f, 500.0f));
    frame();
    EXPECT_EQ(renderer().readPixel(150, 50), BLACK) << "the bar above";
    EXPECT_EQ(renderer().readPixel(150, 650), BLACK) << "the bar below";
    EXPECT_NE(renderer().readPixel(150, 150), BLACK) << "the picture begins under the bar";
    EXPECT_EQ(renderer().readPixel(150, 350), centre) << "the centre stays the centre";
    // Touches map through the view, as a script's points do.
    const eng::Point view = eng::View::shared().designToView({240, 400});
    EXPECT_EQ(eng::Director::shared().convertToDesign(view), eng::Point(240, 400));

    // Sizes that are no surface keep the size there was.
    for (const auto& [w, h] : {std::pair{0, 800}, std::pair{480, -1}, std::pair{20000, 800}}) {
        eng::Director::shared().surfaceReady(w, h);
        EXPECT_EQ(renderer().outputWidth(), 300);
        EXPECT_TRUE(eng::Director::shared().hasSurface());
    }
    eng::Director::shared().surfaceReady(480, 800);
    frame();
    EXPECT_EQ(renderer().outputWidth(), 480);
    EXPECT_EQ(renderer().readPixel(240, 400), centre);
}

TEST_F(ResidencyTest, APictureThatCannotBeReadAgainIsSaidOnceAndDrawsNothing) {
    const std::filesystem::path copy = std::filesystem::path(::testing::TempDir()) / "tp_residency_badge.png";
    std::filesystem::copy_file(eng::FileSystem::shared().fullPath(ASIDE), copy,
                               std::filesystem::copy_options::overwrite_existing);
    const eng::Color4 ground = renderer().readPixel(100, 700);
    eng::Texture*     texture = renderer().loadTexture(copy.string());
    ASSERT_NE(texture, nullptr);
    eng::Sprite* badge = eng::Sprite::createWithTexture(texture);
    texture->release(); // the sprite holds it
    badge->setPosition(100, 100);
    m_pScene->addChild(badge, 2);
    frame();
    ASSERT_NE(renderer().readPixel(100, 700), ground) << "the badge shows";

    eng::Director::shared().surfaceLost();
    std::filesystem::remove(copy);
    eng::Director::shared().surfaceReady(480, 800);
    EXPECT_FALSE(renderer().isResident(*texture));
    for (int i = 0; i < 3; ++i)
        frame(); // tried once, not at every frame
    EXPECT_FALSE(renderer().isResident(*texture));
    EXPECT_TRUE(renderer().isResident(*shown())) << "the others came back";
    EXPECT_EQ(renderer().readPixel(100, 700), ground) << "drawn as nothing";
}

} // namespace
