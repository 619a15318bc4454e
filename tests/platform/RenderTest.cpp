// Drawing on the offscreen surface, read back pixel by pixel: y up, anchors, mirroring,
// clockwise rotation, atlas frames stored turned, opacity, the same soft edges on every processor,
// a picture of one colour as any other, z-order, exact fit on other shapes, and PNG screenshots.

#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "PlatformTest.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

using platformtest::FRAME;

constexpr eng::Color4 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255},
    YELLOW{255, 255, 0, 255}, WHITE{255, 255, 255, 255}, BLACK{0, 0, 0, 255};

// 40 x 20 pixels in four quadrants: red top left, green top right, blue bottom left, yellow
// bottom right (as the picture is seen).
eng::Color4 quadrant(int x, int y) {
    const bool right = x >= 20, bottom = y >= 10;
    return bottom ? (right ? YELLOW : BLUE) : (right ? GREEN : RED);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformtest::startHeadless(m_nWidth, m_nHeight);
        m_pScene = eng::Scene::create();
        eng::Director::shared().runWithScene(m_pScene);
    }
    void TearDown() override { eng::Director::shared().reset(); }

    eng::Sprite* add(eng::Texture* texture, eng::Point design, int z = 0) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(design);
        m_pScene->addChild(sprite, z);
        return sprite;
    }
    static void frame() { eng::Director::shared().runFrame(FRAME); }
    // The pixel under a design point (for the 480 x 800 output: x, 800 - y).
    static eng::Color4 at(float x, float y) {
        const eng::Point view = eng::View::shared().designToView({x, y});
        return eng::Platform::renderer().readPixel(int(view.x), int(view.y));
    }
    // Colours of the four quadrants of a 40 x 20 picture centred at (cx, cy), in the order
    // top left, top right, bottom left, bottom right of the screen.
    static std::array<eng::Color4, 4> quadrantsAround(float cx, float cy, float halfW, float halfH) {
        return {at(cx - halfW / 2, cy + halfH / 2), at(cx + halfW / 2, cy + halfH / 2),
                at(cx - halfW / 2, cy - halfH / 2), at(cx + halfW / 2, cy - halfH / 2)};
    }

    int         m_nWidth = 480;
    int         m_nHeight = 800;
    eng::Scene* m_pScene = nullptr;
};

TEST_F(RenderTest, ASpriteSitsWithItsCentreOnItsPositionAndYUp) {
    add(platformtest::solidTexture(10, 10, GREEN), {240, 400});
    eng::Sprite* corner = add(platformtest::makeTexture(40, 20, quadrant), {0, 0});
    corner->setAnchorPoint({0, 0});
    frame();
    EXPECT_EQ(at(240, 400), GREEN);
    EXPECT_EQ(at(240, 406), BLACK);
    // Anchored at the bottom-left corner of the screen, picture upright.
    EXPECT_EQ((quadrantsAround(20, 10, 20, 10)), (std::array{RED, GREEN, BLUE, YELLOW}));
    EXPECT_EQ(eng::Platform::renderer().readPixel(0, 799), BLUE);
    EXPECT_EQ(eng::Platform::renderer().readPixel(0, 779), BLACK);
}

TEST_F(RenderTest, MirroringRotationAndScaleTurnThePictureTheRightWay) {
    struct Case {
        const char*                name;
        bool                       flip;
        float                      rotation;
        float                      scaleX;
        float                      halfW, halfH; // half the size on screen
        std::array<eng::Color4, 4> seen;
    } cases[] = {
        {"upright", false, 0, 1, 20, 10, {RED, GREEN, BLUE, YELLOW}},
        {"mirrored", true, 0, 1, 20, 10, {GREEN, RED, YELLOW, BLUE}},
        {"clockwise 90", false, 90, 1, 10, 20, {BLUE, RED, YELLOW, GREEN}},
        {"counter-clockwise 90", false, -90, 1, 10, 20, {GREEN, YELLOW, RED, BLUE}},
        {"half turn", false, 180, 1, 20, 10, {YELLOW, BLUE, GREEN, RED}},
        {"mirrored and turned", true, 90, 1, 10, 20, {YELLOW, GREEN, BLUE, RED}},
        {"negative scale mirrors", false, 0, -2, 40, 10, {GREEN, RED, YELLOW, BLUE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::shared().reset();
        m_pScene = eng::Scene::create();
        eng::Director::shared().runWithScene(m_pScene);
        eng::Sprite* sprite = add(platformtest::makeTexture(40, 20, quadrant), {200, 500});
        sprite->setFlipX(c.flip);
        sprite->setRotation(c.rotation);
        sprite->setScaleX(c.scaleX);
        frame();
        EXPECT_EQ(quadrantsAround(200, 500, c.halfW, c.halfH), c.seen);
        // Just outside the turned rectangle is background.
        EXPECT_EQ(at(200 + c.halfW + 2, 500), BLACK);
        EXPECT_EQ(at(200, 500 + c.halfH + 2), BLACK);
    }
}

TEST_F(RenderTest, AnAtlasFrameStoredTurnedIsDrawnUpright) {
    // The 40 x 20 picture stored turned 90 degrees clockwise: 20 wide, 40 high, at (5, 3) in a
    // larger sheet. Stored pixel (sx, sy) shows picture pixel (sy, 19 - sx).
    eng::Texture*     sheet = platformtest::makeTexture(32, 48, [](int x, int y) {
        const int sx = x - 5, sy = y - 3;
        if (sx < 0 || sy < 0 || sx >= 20 || sy >= 40) {
            return WHITE;
        }
        return quadrant(sy, 19 - sx);
    });
    eng::SpriteFrame* frameOfSheet = eng::SpriteFrame::create(sheet, {5, 3, 40, 20}, true);
    eng::Sprite*      sprite = eng::Sprite::createWithFrame(frameOfSheet);
    sprite->setPosition(300, 300);
    m_pScene->addChild(sprite);
    EXPECT_EQ(sprite->contentSize(), eng::Size(40, 20));
    frame();
    EXPECT_EQ(quadrantsAround(300, 300, 20, 10), (std::array{RED, GREEN, BLUE, YELLOW}));
    EXPECT_EQ(at(300 - 19, 300 + 9), RED) << "no pixel of the sheet around the frame shows";
    EXPECT_EQ(at(300 + 19, 300 - 9), YELLOW);
}

TEST_F(RenderTest, OpacityBlendsAndHigherZDrawsOnTop) {
    add(platformtest::solidTexture(100, 100, WHITE), {100, 100});
    eng::Sprite* half = add(platformtest::solidTexture(20, 20, RED), {100, 100}, 1);
    half->setOpacity(128);
    eng::Sprite* onBlack = add(platformtest::solidTexture(20, 20, RED), {300, 100});
    onBlack->setOpacity(64);
    add(platformtest::solidTexture(20, 20, BLUE), {300, 300}, 3);
    add(platformtest::solidTexture(20, 20, GREEN), {300, 300}, 2); // added later, lower z
    frame();
    const eng::Color4 blended = at(100, 100);
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 127, 1);
    EXPECT_NEAR(blended.b, 127, 1);
    EXPECT_NEAR(at(300, 100).r, 64, 1);
    EXPECT_EQ(at(300, 300), BLUE);
    EXPECT_EQ(at(100, 140), WHITE);
}

// A frame is the same picture on x86-64 and arm64: soft edges blend by SDL's portable rules. A faint
// pixel (alpha 17) of 0xF0D020 over 0x204080 gives 0x2D4979 copied at its own size, 0x2D4879 scaled or
// drawn as triangles. SDL's x86-only MMX blend gives 0x2C4879: it would take an ARGB8888 picture, which is
// what SDL_ttf makes of text, and the scratch picture SDL turns a cropped or scaled copy through.
TEST_F(RenderTest, AFaintPixelBlendsAlikeOnEveryProcessor) {
    const eng::Color4 faint{0xF0, 0xD0, 0x20, 17}, ground{0x20, 0x40, 0x80, 255};
    const eng::Color4 ownSize{0x2D, 0x49, 0x79, 255}, scaledOrTurned{0x2D, 0x48, 0x79, 255};
    struct Case {
        const char* name;
        bool        argb;      // the picture comes as ARGB8888, like text
        bool        fromSheet; // a 40 x 40 frame cut from a larger sheet
        float       rotation;
        float       scale;
        bool        flip;
        eng::Color4 seen;
    } cases[] = {
        {"text-like picture", true, false, 0, 1, false, ownSize},
        {"mirrored whole picture", false, false, 0, 1, true, ownSize},
        {"quarter turn of a whole text-like picture", true, false, 90, 1, false, ownSize},
        {"turned whole text-like picture at its own size", true, false, 30, 1, false, ownSize},
        {"scaled frame of a sheet", false, true, 0, 1.5f, false, scaledOrTurned},
        {"turned frame of a sheet, scaled", false, true, 30, 1.5f, false, scaledOrTurned},
        {"turned text-like picture, mirrored", true, false, -30, 0.75f, true, scaledOrTurned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::shared().reset();
        m_pScene = eng::Scene::create();
        eng::Director::shared().runWithScene(m_pScene);
        add(platformtest::solidTexture(480, 800, ground), {240, 400});
        const int    side = c.fromSheet ? 64 : 40;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
            0, side, side, 32, c.argb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, faint.r, faint.g, faint.b, faint.a));
        eng::Texture* texture = eng::platformSdlRenderer()->textureFromSurface(surface);
        SDL_FreeSurface(surface);
        texture->autorelease();
        eng::Sprite* sprite =
            c.fromSheet ? eng::Sprite::createWithFrame(eng::SpriteFrame::create(texture, {8, 8, 40, 40}))
                        : eng::Sprite::createWithTexture(texture);
        sprite->setPosition(240, 400);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scale);
        sprite->setFlipX(c.flip);
        m_pScene->addChild(sprite, 1);
        frame();
        EXPECT_EQ(at(240, 400), c.seen);
        EXPECT_EQ(at(240, 460), ground);
    }
}

// A picture of one colour stretched over much of the screen (the shop's dark backdrops) costs a
// blend of every pixel it covers: it must give the pixels of any other picture drawn alike, one of
// the same colour but for a single pixel, wherever that one pixel is not, at every opacity, whether
// it lies inside the screen or past its edges, scaled or at its own size.
TEST_F(RenderTest, APictureOfOneColourDrawsThePixelsOfAnyOtherOfItsColour) {
    const eng::Color4 dark{19, 10, 3, 158}, faint{0xF0, 0xD0, 0x20, 17}, odd{200, 220, 240, 90};
    struct Case {
        const char* name;
        eng::Color4 colour;
        eng::Point  corner; // design, bottom left of the picture
        float       scale;
        uint8_t     opacity;
        bool        scaledRule; // blends as a scaled copy: the colour times alpha, plus the rest beneath
    } cases[] = {
        {"stretched over the screen", dark, {0, 0}, 2.5f, 255, true},
        {"stretched over the screen, fading", dark, {0, 0}, 2.5f, 100, true},
        {"stretched over the screen, all but gone", dark, {0, 0}, 2.5f, 1, true},
        {"a faint one scaled inside the screen", faint, {100, 200}, 1.5f, 255, true},
        {"stretched past the right and bottom edges", dark, {100, -100}, 2.5f, 255, false},
        {"stretched past the left and top edges", dark, {-40, 30}, 2.5f, 200, false},
        {"at its own size", dark, {50, 50}, 1.0f, 255, false},
    };
    const int w = 192, h = 320;
    // Every level of each channel beneath, in changing mixtures.
    const auto ground = [](int x, int y) {
        const int i = y * 480 + x;
        return eng::Color4{uint8_t(i), uint8_t((i >> 8) * 7), uint8_t(i * 13 + y), 255};
    };
    const auto draw = [&](const Case& c, bool oneOff) {
        eng::Director::shared().reset();
        m_pScene = eng::Scene::create();
        eng::Director::shared().runWithScene(m_pScene);
        add(platformtest::makeTexture(480, 800, ground), {240, 400});
        const auto   paint = [&](int x, int y) { return oneOff && x == 0 && y == 0 ? odd : c.colour; };
        eng::Sprite* sprite = add(platformtest::makeTexture(w, h, paint), c.corner, 1);
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(c.scale);
        sprite->setOpacity(c.opacity);
        frame();
        std::vector<eng::Color4> pixels;
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 480; ++x) {
                pixels.push_back(eng::Platform::renderer().readPixel(x, y));
            }
        }
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<eng::Color4> one = draw(c, false), other = draw(c, true);
        // The odd pixel's block: the picture's top left corner, in output pixels.
        const int left = int(c.corner.x), top = 800 - int(c.corner.y) - int(float(h) * c.scale);
        const int block = int(std::ceil(c.scale)) + 1;
        int       differ = 0;
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 480; ++x) {
                const bool   inBlock = x >= left && x < left + block && y >= top && y < top + block;
                const size_t i = size_t(y) * 480 + size_t(x);
                differ += !inBlock && !(one[i] == other[i]);
            }
        }
        EXPECT_EQ(differ, 0);
        if (c.scaledRule) {
            // Inside the picture, away from the odd pixel.
            const int         x = left + 40, y = top + 60;
            const unsigned    a = unsigned(c.colour.a) * c.opacity / 255;
            const eng::Color4 beneath = ground(x, y), seen = one[size_t(y) * 480 + size_t(x)];
            const auto        blend = [a](unsigned source, unsigned under) {
                return uint8_t(source * a / 255 + (255 - a) * under / 255);
            };
            EXPECT_EQ(seen, (eng::Color4{blend(c.colour.r, beneath.r), blend(c.colour.g, beneath.g),
                                         blend(c.colour.b, beneath.b), 255}));
        }
    }
}

TEST_F(RenderTest, AScreenshotHoldsTheFrame) {
    add(platformtest::makeTexture(40, 20, quadrant), {240, 400});
    frame();
    const std::string path = std::string(::testing::TempDir()) + "tp_render_shot.png";
    ASSERT_TRUE(eng::Platform::renderer().savePng(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(shot->w, 480);
    ASSERT_EQ(shot->h, 800);
    auto pixel = [shot](int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch)[x],
                   shot->format, &r, &g, &b);
        return eng::Color4{r, g, b, 255};
    };
    EXPECT_EQ(pixel(230, 395), RED);
    EXPECT_EQ(pixel(250, 405), YELLOW);
    EXPECT_EQ(pixel(10, 10), BLACK);
    SDL_FreeSurface(shot);
    std::filesystem::remove(path);
    EXPECT_FALSE(eng::Platform::renderer().savePng("/nonexistent-folder/x.png"));
}

// Exact fit on outputs of other shapes: the design space covers the whole output, x and y
// scaled independently; touches convert back to the same design points.
class ExactFitTest : public RenderTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        std::tie(m_nWidth, m_nHeight) = GetParam();
        RenderTest::SetUp();
    }
    void TearDown() override {
        RenderTest::TearDown();
        platformtest::startHeadless(); // back to 480 x 800 for the other suites
    }
};

TEST_P(ExactFitTest, TheDesignSpaceCoversTheWholeOutput) {
    ASSERT_EQ(eng::Platform::renderer().outputWidth(), m_nWidth);
    ASSERT_EQ(eng::View::shared().frameSize(), eng::Size(float(m_nWidth), float(m_nHeight)));
    // A 48 x 80 sprite in each corner of the design space: a tenth of each side of the output.
    const std::pair<eng::Point, eng::Color4> corners[] = {
        {{0, 0}, RED}, {{1, 0}, GREEN}, {{0, 1}, BLUE}, {{1, 1}, YELLOW}};
    for (const auto& [anchor, colour] : corners) {
        eng::Sprite* sprite =
            add(platformtest::solidTexture(48, 80, colour), {anchor.x * 480, anchor.y * 800});
        sprite->setAnchorPoint(anchor);
    }
    frame();
    eng::Renderer& out = eng::Platform::renderer();
    const int      w = m_nWidth, h = m_nHeight, tenthW = w / 10, tenthH = h / 10;
    EXPECT_EQ(out.readPixel(1, h - 2), RED);
    EXPECT_EQ(out.readPixel(tenthW - 2, h - tenthH + 1), RED);
    EXPECT_EQ(out.readPixel(tenthW + 1, h - 2), BLACK);
    EXPECT_EQ(out.readPixel(1, h - tenthH - 2), BLACK);
    EXPECT_EQ(out.readPixel(w - 2, h - 2), GREEN);
    EXPECT_EQ(out.readPixel(1, 1), BLUE);
    EXPECT_EQ(out.readPixel(w - 2, 1), YELLOW);
    EXPECT_EQ(out.readPixel(w - tenthW + 1, tenthH - 2), YELLOW);
    EXPECT_EQ(out.readPixel(w / 2, h / 2), BLACK);

    // A touch on the red sprite's pixel converts into its design rectangle.
    const eng::Point design = eng::Director::shared().convertToDesign({float(tenthW) / 2, float(h) - 2});
    EXPECT_NEAR(design.x, 24.0f, 480.0f / float(w));
    EXPECT_NEAR(design.y, 800.0f * 2 / float(h), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExactFitTest,
                         ::testing::Values(std::pair{480, 800}, std::pair{240, 800}, std::pair{600, 600},
                                           std::pair{1080, 1920}, std::pair{800, 480}),
                         [](const auto& shape) {
                             return std::to_string(shape.param.first) + "x" +
                                    std::to_string(shape.param.second);
                         });

} // namespace
