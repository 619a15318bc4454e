// Every asset name the game uses loads through the engine's own loaders on the headless
// platform: the texture cache, the sprite-frame cache, the audio backend and the text renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/Audio.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/assets/asset_table.h"

using namespace asset_test;

namespace {

// The platform is started once for the whole suite, not for each test, so the tests share its
// caches, mixer and renderer.
class EngineAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before the platform starts, so that the mixer opens with it. The last argument 0
        // keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0); // a real mixer without a sound card
        eng::PlatformOptions options;
        options.headless = true;
        options.assetRoot = root();
        std::string error;
        ASSERT_TRUE(eng::Platform::start(options, error)) << error;
    }
    static void TearDownTestSuite() { eng::Platform::stop(); }
};

TEST_F(EngineAssets, EveryImageFileLoadsThroughTheTextureCache) {
    for (const std::string& file : imageFiles()) {
        const eng::Texture* texture = eng::TextureCache::shared().addImage(file);
        // An ASSERT, since the next line reads the texture; the first picture that fails to load
        // ends the test.
        ASSERT_NE(texture, nullptr) << file;
        EXPECT_GT(texture->pixelsWide(), 0) << file;
    }
}

TEST_F(EngineAssets, EveryAtlasLoadsWithEveryFrameTheGameAsksFor) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    for (const AtlasUse& use : atlases()) {
        ASSERT_TRUE(cache.addSpriteFramesWithFile(use.plist)) << use.plist;
        for (const std::string& name : use.frames) {
            // Asked before the lookup because the frame is dereferenced right after it.
            ASSERT_TRUE(cache.hasSpriteFrame(name)) << use.plist << " lacks " << name;
            const eng::SpriteFrame* frame = cache.spriteFrameByName(name);
            // The far edges may equal the texture's size but not pass it: a frame that ends at the
            // last pixel column has maxX equal to the width.
            EXPECT_LE(frame->rect().maxX(), float(frame->texture()->pixelsWide())) << name;
            EXPECT_LE(frame->rect().maxY(), float(frame->texture()->pixelsHigh())) << name;
        }
    }
}

TEST_F(EngineAssets, EverySoundLoadsThroughTheAudioBackend) {
    eng::AudioBackend& backend = eng::Audio::shared().backend();
    // Stops the test if the silent backend is in use, because its answers would say nothing about
    // whether the files decode.
    ASSERT_STRNE(backend.name(), "silent") << "the asset check needs the real mixer";
    for (const auto* files : {&effectFiles(), &musicFiles()}) {
        for (const std::string& file : *files) {
            // The backend is asked directly, so the name is first turned into a full path; the
            // texture cache above takes the relative name.
            EXPECT_TRUE(backend.canLoad(eng::FileSystem::shared().fullPath(file))) << file;
        }
    }
}

TEST_F(EngineAssets, BothFontsRenderTheHudText) {
    for (const std::string& font : fontFiles()) {
        eng::TextStyle style;
        style.fontFile = font;
        style.fontSize = 36.0f;
        eng::Texture* text = eng::Platform::renderer().renderText("+10 5.99", style);
        ASSERT_NE(text, nullptr) << font;
        // Eight characters at size 36 need only average a little over 5 pixels each, so the bound
        // catches a collapsed picture without depending on either font's exact widths.
        EXPECT_GT(text->pixelsWide(), 40) << font;
        text->release();
    }
}

} // namespace
