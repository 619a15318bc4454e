// TTF labels: sized by their rendered text, and sized lazily when created before a renderer
// exists.

#include <filesystem>
#include <string>

#include "EngineTest.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Label.h"

namespace {

using enginetest::EngineTest;

// Debian's Open Sans (fonts-open-sans), else DejaVu: the system font folder as asset root.
constexpr const char* FONT_ROOT = "/usr/share/fonts/truetype";
constexpr const char* FONTS[] = {"open-sans/OpenSans-ExtraBold.ttf", "dejavu/DejaVuSans.ttf"};

class LabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useRenderer();
        for (const char* font : FONTS) {
            if (std::filesystem::exists(std::filesystem::path(FONT_ROOT) / font)) {
                m_sFont = font;
                break;
            }
        }
        if (m_sFont.empty()) {
            GTEST_SKIP() << "no TrueType font installed";
        }
        eng::FileSystem::shared().setAssetRoot(FONT_ROOT);
    }
    void TearDown() override {
        eng::FileSystem::shared().setAssetRoot(TP_ENGINE_FIXTURES);
        director().setRenderer(&eng::Platform::renderer());
        EngineTest::TearDown();
    }
    std::string m_sFont;
};

TEST_F(LabelTest, SizeFollowsTheRenderedText) {
    eng::Label*     label = eng::Label::create("0", m_sFont, 36.0f);
    const eng::Size one = label->contentSize();
    EXPECT_GT(one.width, 0.0f);
    EXPECT_GT(one.height, 20.0f);
    EXPECT_EQ(label->anchorPoint(), eng::Point(0.5f, 0.5f));

    label->setText("12345");
    EXPECT_GT(label->contentSize().width, one.width * 3.0f);
    EXPECT_EQ(label->contentSize().height, one.height);
}

TEST_F(LabelTest, ALabelMadeWithoutARendererGetsItsSizeWhenFirstDrawn) {
    eng::Scene* scene = runScene();
    director().setRenderer(nullptr);
    eng::Label* label = eng::Label::create("+10", m_sFont, 26.0f);
    EXPECT_EQ(label->contentSize(), eng::Size(0.0f, 0.0f));
    scene->addChild(label);
    director().setRenderer(&eng::Platform::renderer());
    frames(1);
    EXPECT_GT(label->contentSize().width, 0.0f);
}

TEST_F(LabelTest, AMissingFontGivesAnEmptyLabelAndTheGameGoesOn) {
    eng::Scene* scene = runScene();
    eng::Label* label = eng::Label::create("0", "fonts/none.ttf", 36.0f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->contentSize(), eng::Size(0.0f, 0.0f));
    scene->addChild(label);
    frames(2);
    EXPECT_EQ(label->text(), "0");
}

} // namespace
