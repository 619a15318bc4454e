// TTF labels, with the game's own fonts: sized by their text as soon as it is set, rasterised
// only when drawn and then exactly that size, and sized lazily when created before a renderer
// exists.

#include <string>

#include "EngineTest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Texture.h"
#include "engine/scene/Label.h"

namespace {

using enginetest::EngineTest;

// Checks when a label learns its size and when its text becomes a texture. Creating a label or
// setting its text measures it through the director's renderer, while the texture waits for a
// frame that draws. The cases swap that renderer for a counting one or for none, and switch
// drawing off. These settings and the asset root are shared by the process, so LabelTest puts them
// back after each case.
constexpr const char* FONTS[] = {"fonts/OpenSans-ExtraBold_0.ttf", "fonts/BPreplayBold.ttf"};
constexpr const char* FONT = FONTS[0];

// Counts the texts the real renderer rasterises.
class CountingRenderer final : public eng::Renderer {
public:
    // Holds only a reference, so the real renderer must outlive this one.
    explicit CountingRenderer(eng::Renderer& real) : m_real(real) {}
    int           outputWidth() const override { return m_real.outputWidth(); }
    int           outputHeight() const override { return m_real.outputHeight(); }
    eng::Texture* loadTexture(const std::string& p) override { return m_real.loadTexture(p); }
    eng::Texture* renderText(const std::string& t, const eng::TextStyle& s) override {
        // Only rasterising is counted. Measuring passes straight through below, so a label may be
        // sized any number of times while the count stays 0.
        ++texts;
        return m_real.renderText(t, s);
    }
    bool measureText(const std::string& t, const eng::TextStyle& s, eng::Size& size) override {
        return m_real.measureText(t, s, size);
    }
    void        beginFrame(eng::Color4 c) override { m_real.beginFrame(c); }
    void        drawQuad(const eng::Quad& q) override { m_real.drawQuad(q); }
    void        endFrame() override { m_real.endFrame(); }
    void        keepNextFrame() override { m_real.keepNextFrame(); }
    bool        savePng(const std::string& p, std::string* w) override { return m_real.savePng(p, w); }
    eng::Color4 readPixel(int x, int y) override { return m_real.readPixel(x, y); }

    int texts = 0;

private:
    eng::Renderer& m_real;
};

class LabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useRenderer();
        // Must follow useRenderer, which on its first call starts the platform with the fixtures
        // as asset root; the fonts lie under the game's assets.
        eng::FileSystem::shared().setAssetRoot(TP_ASSET_ROOT);
    }
    void TearDown() override {
        // useRenderer sets the root only when it starts the platform, so later suites would
        // otherwise look for their fixtures in the game's assets.
        eng::FileSystem::shared().setAssetRoot(TP_ENGINE_FIXTURES);
        // A CountingRenderer lives in the test body and is already destroyed here, so the
        // director's pointer to it is replaced before the base resets the director.
        director().setRenderer(&eng::Platform::renderer());
        director().setDrawOnlyWhenAsked(false);
        EngineTest::TearDown();
    }
};

TEST_F(LabelTest, SizeFollowsTheRenderedText) {
    eng::Label*     label = eng::Label::create("0", FONT, 36.0f);
    const eng::Size one = label->contentSize();
    EXPECT_GT(one.width, 0.0f);
    EXPECT_GT(one.height, 20.0f);
    EXPECT_EQ(label->anchorPoint(), eng::Point(0.5f, 0.5f));

    label->setText("12345");
    // Five digits against one; the factor of 3 leaves room for digits of different widths. The
    // height must stay the same whatever the digits.
    EXPECT_GT(label->contentSize().width, one.width * 3.0f);
    EXPECT_EQ(label->contentSize().height, one.height);
}

// The size known at once is the size of the texture drawn later, so nothing moves at the first draw.
TEST_F(LabelTest, TheSizeMeasuredAtOnceIsTheSizeDrawn) {
    eng::Scene* scene = runScene();
    for (const char* font : FONTS) {
        // The edge cases are the empty text, a lone space and letters of two UTF-8 bytes, where
        // counting bytes would give a wrong width.
        for (const char* text :
             {"0", "12345", "+10", "-3.75", "1.00", "yellow cat", "", " ", "\xC3\xA9t\xC3\xA9"}) {
            eng::Label* label = eng::Label::create(text, font, 26.0f);
            ASSERT_NE(label, nullptr);
            const eng::Size measured = label->contentSize();
            scene->addChild(label);
            frames(1);
            // Renders the same text and style once more to have a texture to compare with. The
            // caller owns the result and releases it below.
            eng::Texture* texture = eng::Platform::renderer().renderText(text, label->style());
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(measured, texture->contentSize()) << font << " \"" << text << "\"";
            EXPECT_EQ(label->contentSize(), measured) << font << " \"" << text << "\"";
            texture->release();
            scene->removeChild(label, true);
        }
    }
}

TEST_F(LabelTest, TextIsRasterisedOnlyWhenDrawnAndOncePerChange) {
    CountingRenderer counting(eng::Platform::renderer());
    director().setRenderer(&counting);
    eng::Scene* scene = runScene();
    eng::Label* label = eng::Label::create("0", FONT, 36.0f);
    scene->addChild(label);
    director().setDrawOnlyWhenAsked(true); // as a fast headless run: frames are not drawn
    for (int i = 1; i <= 50; ++i) {
        // Each new text is measured at once, so the width follows up to "50" without a single
        // texture.
        label->setText(std::to_string(i));
        frames(1);
    }
    EXPECT_EQ(counting.texts, 0) << "a label never drawn is never rasterised";
    EXPECT_EQ(label->contentSize().width, eng::Label::create("50", FONT, 36.0f)->contentSize().width);

    director().setDrawOnlyWhenAsked(false);
    // Three drawn frames and one rasterising: the texture is kept as long as the text and style do
    // not change.
    frames(3);
    EXPECT_EQ(counting.texts, 1) << "drawn: rasterised once for the text it shows";
    // Both changes come before the next frame, so they share one new texture and the count goes
    // from 1 to 2.
    label->setColor({255, 0, 0});
    label->setText("51");
    frames(2);
    EXPECT_EQ(counting.texts, 2) << "one more for the new text and colour together";
}

TEST_F(LabelTest, ALabelMadeWithoutARendererGetsItsSizeWhenFirstDrawn) {
    eng::Scene* scene = runScene();
    // The scene is already running; only the label's creation falls in the time without a
    // renderer, so nothing can measure it and its size stays 0 x 0.
    director().setRenderer(nullptr);
    eng::Label* label = eng::Label::create("+10", FONT, 26.0f);
    EXPECT_EQ(label->contentSize(), eng::Size(0.0f, 0.0f));
    scene->addChild(label);
    // The renderer has to be back before the frame, whose drawing gives the label its size.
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
    // Setting a new text tries the missing font again, and must leave the label empty just as
    // creation did.
    label->setText("1");
    frames(1);
    EXPECT_EQ(label->contentSize(), eng::Size(0.0f, 0.0f));
}

} // namespace
