// What the assets hold beyond loading (asset_engine_test checks that every name loads through
// the engine): one frame size per animal, audible effects, seamless music, fonts with the HUD's glyphs.
#include "tests/assets/asset_table.h"
#include "tests/assets/sdl_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace asset_test;

namespace {

const ::testing::Environment* const s_pEnv = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

TEST(AssetAtlases, AllFramesOfOneAnimalShareOneSquareSize) {
    // the hit box side is the content width times the track scale, whatever frame is showing
    for (const std::string& prefix : animalPrefixes()) {
        Atlas atlas = readAtlas(path("Resource/" + prefix + ".plist"));
        ASSERT_TRUE(atlas.error.empty()) << atlas.error;
        std::set<std::pair<int, int>> sizes;
        for (const auto& [name, f] : atlas.frames)
            sizes.insert({f.w, f.h});
        ASSERT_EQ(sizes.size(), 1u) << prefix;
        EXPECT_EQ(sizes.begin()->first, sizes.begin()->second) << prefix;
    }
}

// Peak of |sample| over [from, to) sample frames of a 16-bit stereo chunk, as a fraction of full scale.
double peak(const Mix_Chunk* c, size_t from, size_t to) {
    const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
    size_t      frames = c->alen / 4;
    int         p = 0;
    for (size_t i = std::min(from, frames) * 2; i < std::min(to, frames) * 2; ++i)
        p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p / 32768.0;
}

TEST(AssetSounds, EveryEffectLoadsAndIsAudible) {
    for (const std::string& rel : effectFiles()) {
        Mix_Chunk* c = Mix_LoadWAV(path(rel).c_str());
        ASSERT_NE(c, nullptr) << rel << ": " << Mix_GetError();
        size_t frames = c->alen / 4;
        EXPECT_GT(frames, 44100u / 50) << rel << " is shorter than 20 ms";
        EXPECT_LT(frames, 44100u * 3) << rel << " is too long for an effect";
        EXPECT_GT(peak(c, 0, frames), 0.3) << rel << " is nearly silent";
        Mix_FreeChunk(c);
    }
}

TEST(AssetSounds, BothMusicLoopsLoadLastTwentySecondsAndCloseQuietly) {
    for (const std::string& rel : musicFiles()) {
        Mix_Music* m = Mix_LoadMUS(path(rel).c_str());
        ASSERT_NE(m, nullptr) << rel << ": " << Mix_GetError();
        EXPECT_GE(Mix_MusicDuration(m), 20.0) << rel;
        Mix_FreeMusic(m);
        // the seam of the loop sits at silence on both sides, so repeating it cannot click
        // (8 frames: 0.18 ms, shorter than any note's attack)
        Mix_Chunk* c = Mix_LoadWAV(path(rel).c_str());
        ASSERT_NE(c, nullptr) << rel;
        size_t frames = c->alen / 4;
        EXPECT_GT(peak(c, 0, frames), 0.3) << rel << " is nearly silent";
        EXPECT_LT(peak(c, 0, 8), 0.02) << rel << " starts loud";
        EXPECT_LT(peak(c, frames - 8, frames), 0.02) << rel << " ends loud";
        Mix_FreeChunk(c);
    }
}

TEST(AssetFonts, BothFontsOpenAtTheirSizesAndCoverTheHudText) {
    for (const std::string& rel : fontFiles()) {
        for (int size : {16, 26, 36}) {
            TTF_Font* f = TTF_OpenFont(path(rel).c_str(), size);
            ASSERT_NE(f, nullptr) << rel << ": " << TTF_GetError();
            for (char ch : std::string("0123456789+.-"))
                EXPECT_TRUE(TTF_GlyphIsProvided(f, static_cast<Uint16>(ch)))
                    << rel << " lacks '" << ch << "'";
            TTF_CloseFont(f);
        }
    }
}

} // namespace
