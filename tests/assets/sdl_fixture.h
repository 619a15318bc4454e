// SDL with the dummy video and audio drivers, opened once for all asset tests of this executable.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace asset_test {

class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        // the sound tests read decoded chunks as 16-bit stereo frames
        int    rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

// An image as 8-bit RGBA rows, whatever format the file has; null pixels if it did not load.
struct Rgba {
    SDL_Surface* m_pSurface = nullptr;
    explicit Rgba(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            m_pSurface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Rgba() { SDL_FreeSurface(m_pSurface); }
    Rgba(const Rgba&) = delete;
    Rgba&          operator=(const Rgba&) = delete;
    int            w() const { return m_pSurface ? m_pSurface->w : 0; }
    int            h() const { return m_pSurface ? m_pSurface->h : 0; }
    const uint8_t* at(int x, int y) const {
        return static_cast<const uint8_t*>(m_pSurface->pixels) + y * m_pSurface->pitch + x * 4;
    }
};

} // namespace asset_test
