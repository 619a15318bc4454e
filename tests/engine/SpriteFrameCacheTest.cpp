// The plist sprite-sheet loader on a real sheet (fixtures/sheet.plist + sheet.png), its
// rejection of malformed sheets, and sprites cut from its frames.

#include <filesystem>
#include <ostream>
#include <string>

#include "EngineTest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace {

using enginetest::EngineTest;

// Loads sprite sheets into the shared frame cache and follows their frames through to drawn
// pixels. The cache and the asset root are shared by the whole process, so the fixture resets both
// around each test, and the counts in the tests start from an empty cache. Well-formed sheets come
// from the fixture folder or as inline text in other formats; BadSheetTest runs a table of broken
// ones, each of which must leave the cache empty. The last test loads the atlases in the game's
// own asset folder, if there are any.
class SpriteFrameCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useRenderer();
        eng::FileSystem::shared().setAssetRoot(TP_ENGINE_FIXTURES);
        eng::SpriteFrameCache::shared().removeAll();
    }
    void TearDown() override {
        eng::SpriteFrameCache::shared().removeAll();
        // The test of the game's atlases moves the root, so it is put back here, which also
        // happens when that test skips.
        eng::FileSystem::shared().setAssetRoot(TP_ENGINE_FIXTURES);
        EngineTest::TearDown();
    }
    static eng::SpriteFrameCache& cache() { return eng::SpriteFrameCache::shared(); }
};

TEST_F(SpriteFrameCacheTest, LoadsEveryFrameOfARealSheetOnce) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache().size(), 4u);
    eng::SpriteFrame* red = cache().spriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect(), eng::Rect(0, 0, 16, 16));
    EXPECT_FALSE(red->isRotated());
    // Frames share the texture held by the texture cache, where it is found under the name the
    // sheet gives.
    EXPECT_EQ(red->texture(), eng::TextureCache::shared().find("sheet.png"));
    EXPECT_EQ(red->texture()->pixelsWide(), 64);
    EXPECT_EQ(cache().spriteFrameByName("yellow.png")->rect(), eng::Rect(40, 0, 24, 32)); // spaces inside
    eng::SpriteFrame* rotated = cache().spriteFrameByName("blue_rot.png");
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->isRotated());
    // In the sheet this picture lies on its side and covers 8 x 24 pixels from x = 32 to 40, where
    // the yellow one begins. The rectangle still reports 24 x 8.
    EXPECT_EQ(rotated->rect(), eng::Rect(32, 0, 24, 8)); // the unrotated picture's size
    EXPECT_EQ(cache().spriteFrameByName("missing.png"), nullptr);

    EXPECT_TRUE(cache().addSpriteFramesWithFile("sheet.plist")); // again: a no-op
    // The same pointer shows that the second load kept the frames already handed out instead of
    // replacing them.
    EXPECT_EQ(cache().spriteFrameByName("red.png"), red);
    EXPECT_FALSE(cache().addSpriteFramesWithFile("absent.plist"));
}

TEST_F(SpriteFrameCacheTest, SpritesFromFramesTakeTheFramesSizeAndDrawItsPixels) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheet.plist"));
    eng::Scene*  scene = runScene();
    eng::Sprite* rotated = eng::Sprite::createWithFrameName("blue_rot.png");
    // The size comes from the unrotated picture, so layout code need not know how the sheet was
    // packed.
    EXPECT_EQ(rotated->contentSize(), eng::Size(24, 8));
    EXPECT_TRUE(rotated->isTextureRectRotated());
    eng::Sprite* green = eng::Sprite::createWithFrameName("green.png");
    EXPECT_EQ(green->contentSize(), eng::Size(16, 16));
    eng::Sprite* missing = eng::Sprite::createWithFrameName("nothing.png");
    ASSERT_NE(missing, nullptr); // an empty sprite, so the game goes on
    EXPECT_EQ(missing->contentSize(), eng::Size(0, 0));

    green->setPosition(100.0f, 100.0f);
    green->setScale(2.0f);
    rotated->setPosition(300.0f, 300.0f);
    scene->addChild(green);
    scene->addChild(rotated);
    scene->addChild(missing);
    director().runFrame(enginetest::FRAME);
    eng::Renderer&    renderer = eng::Platform::renderer();
    // readPixel counts rows from the top of the 800 pixel high view, while positions count from
    // the bottom, hence 800 - y. An offset of 14 is within half of the scaled 32 but beyond half
    // of the unscaled 16, so the scale must have been applied.
    const eng::Color4 g = renderer.readPixel(100 + 14, 800 - 100 - 14); // inside the 32 x 32 square
    EXPECT_EQ(int(g.g), 255);
    EXPECT_EQ(int(g.r), 0);
    // The bar reaches 12 to each side of its position and 4 up and down, so (10, 2) is inside.
    // Were the picture drawn as it lies in the sheet, only 4 wide to each side, this point would
    // miss it.
    const eng::Color4 b = renderer.readPixel(300 + 10, 800 - 300 - 2); // inside the 24 x 8 bar
    EXPECT_EQ(int(b.b), 255);
    EXPECT_EQ(int(b.r), 0);
    // 10 above the centre is outside a bar lying flat but would be inside one standing upright, so
    // this too checks that the rotation was undone.
    const eng::Color4 outside = renderer.readPixel(300, 800 - 300 - 10); // above the bar
    EXPECT_NE(int(outside.b), 255);
}

TEST_F(SpriteFrameCacheTest, ReadsTheOtherFormatsKeyNames) {
    // Format 0 gives the rectangle as four separate numbers, which may be integers or reals.
    const std::string format0 = R"(<plist><dict><key>frames</key><dict>
        <key>a</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>
        <key>width</key><integer>3</integer><key>height</key><real>4.0</real></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>0</integer>
        <key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)";
    // Format 3 has its own key names for the rectangle, rotation, offset and source size; the
    // frame is the same as blue_rot.png in the fixture sheet.
    const std::string format3 = R"(<plist><dict><key>frames</key><dict>
        <key>b</key><dict><key>textureRect</key><string>{{32,0},{24,8}}</string>
        <key>textureRotated</key><true/><key>spriteOffset</key><string>{0,0}</string>
        <key>spriteSourceSize</key><string>{24,8}</string></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>3</integer>
        <key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)";
    ASSERT_TRUE(cache().addSpriteFramesWithText(format0, "f0.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithText(format3, "f3.plist"));
    EXPECT_EQ(cache().spriteFrameByName("a")->rect(), eng::Rect(1, 2, 3, 4));
    EXPECT_TRUE(cache().spriteFrameByName("b")->isRotated());
    EXPECT_EQ(cache().spriteFrameByName("b")->rect(), eng::Rect(32, 0, 24, 8));
}

// A sheet that must be refused. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct BadSheet {
    const char* name;
    std::string text;
};
void PrintTo(const BadSheet& c, std::ostream* out) {
    *out << c.name;
}

// Builds a format 2 sheet around one frame named bad.png. With no metadata given it names the
// existing sheet.png, so a rejection can be put down to the frame body; metadata that is given
// replaces the texture key altogether.
std::string sheetWith(const std::string& frameBody, const std::string& metadata = "") {
    return "<plist><dict><key>frames</key><dict><key>bad.png</key><dict>" + frameBody +
           "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>" +
           (metadata.empty() ? "<key>textureFileName</key><string>sheet.png</string>" : metadata) +
           "</dict></dict></plist>";
}

// A rectangle that fits the sheet, for cases whose fault lies elsewhere.
const std::string GOOD_FRAME = "<key>frame</key><string>{{0,0},{16,16}}</string>";

class BadSheetTest : public SpriteFrameCacheTest, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(BadSheetTest, IsRejectedWithoutAddingAnything) {
    EXPECT_FALSE(cache().addSpriteFramesWithText(GetParam().text, "bad.plist"));
    // Loading is all or nothing, so a refused sheet may not leave some of its frames behind.
    EXPECT_EQ(cache().size(), 0u);
    EXPECT_FALSE(cache().hasSpriteFrame("bad.png"));
}

// The sheet is 64 pixels wide. outsideTexture ends at 60 + 16 = 76. The rotated 24 x 16 frame
// takes up 16 across, so it ends at 56 + 16 = 72. The two extreme format numbers do not fit an int
// and must be refused like any unknown format. textureOutsideFolder leads back to a picture that
// exists, so what is refused there is the path leaving the folder, not an absent file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSheetTest,
    ::testing::Values(
        BadSheet{"notXml", "<plist><dict><key>frames</key>"},
        BadSheet{"noFrames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        BadSheet{"framesNotADict", "<plist><dict><key>frames</key><array/></dict></plist>"},
        BadSheet{"frameNotADict",
                 "<plist><dict><key>frames</key><dict><key>x</key><string/></dict></dict></plist>"},
        BadSheet{"noRect", sheetWith("<key>rotated</key><false/>")},
        BadSheet{"shortRect", sheetWith("<key>frame</key><string>{{0,0},{16}}</string>")},
        BadSheet{"longRect", sheetWith("<key>frame</key><string>{{0,0},{16,16,3}}</string>")},
        BadSheet{"lettersInRect", sheetWith("<key>frame</key><string>{{0,0},{a,16}}</string>")},
        BadSheet{"negativeSize", sheetWith("<key>frame</key><string>{{0,0},{-16,16}}</string>")},
        BadSheet{"badOffset", sheetWith(GOOD_FRAME + "<key>offset</key><string>{1}</string>")},
        BadSheet{"outsideTexture", sheetWith("<key>frame</key><string>{{60,0},{16,16}}</string>")},
        BadSheet{"rotatedOutsideTexture",
                 sheetWith("<key>frame</key><string>{{56,10},{24,16}}</string><key>rotated</key><true/>")},
        BadSheet{"unknownFormat", "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format"
                                  "</key><integer>7</integer></dict></dict></plist>"},
        BadSheet{
            "formatBeyondTheIntRange",
            "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format"
            "</key><integer>8888888888888888888888888888888888888888888882</integer></dict></dict></plist>"},
        BadSheet{"negativeFormat", "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format"
                                   "</key><real>-1e39</real></dict></dict></plist>"},
        BadSheet{"missingTexture",
                 sheetWith(GOOD_FRAME, "<key>textureFileName</key><string>missing.png</string>")},
        BadSheet{"textureOutsideFolder",
                 sheetWith(GOOD_FRAME, "<key>textureFileName</key><string>../fixtures/sheet.png</string>")}),
    [](const ::testing::TestParamInfo<BadSheet>& param) { return std::string(param.param.name); });

TEST_F(SpriteFrameCacheTest, TheGamesOwnAtlasesLoad) {
    const std::filesystem::path resources = std::filesystem::path(TP_ASSET_ROOT) / "Resource";
    // The game's assets may be absent from a checkout; then the test is reported as skipped, not
    // failed.
    if (!std::filesystem::is_directory(resources)) {
        GTEST_SKIP() << "no game assets yet";
    }
    eng::FileSystem::shared().setAssetRoot(TP_ASSET_ROOT);
    int sheets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        if (entry.path().extension() != ".plist") {
            continue;
        }
        // Relative to the asset root and not to Resource, since that is how the file system looks
        // names up; generic_string() gives forward slashes on every platform.
        const std::string relative = std::filesystem::relative(entry.path(), TP_ASSET_ROOT).generic_string();
        const size_t      before = cache().size();
        EXPECT_TRUE(cache().addSpriteFramesWithFile(relative)) << relative;
        // The cache is not emptied between sheets, so each one must bring at least one frame name
        // that no earlier sheet had.
        EXPECT_GT(cache().size(), before) << relative;
        ++sheets;
    }
    // A folder without sheets would otherwise pass with nothing checked.
    if (sheets == 0) {
        GTEST_SKIP() << "no atlases yet";
    }
}

} // namespace
