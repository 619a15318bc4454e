#pragma once
// The headless platform for the platform suites: offscreen renderer of a chosen size, virtual
// clock, silent audio, and pictures made in memory.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"

namespace platformtest {

constexpr double FRAME = 1.0 / 60.0;

inline void startHeadless(int width = 480, int height = 800) {
    eng::PlatformOptions options;
    options.headless = true;
    options.silentAudio = true;
    options.width = width;
    options.height = height;
    options.assetRoot = TP_ASSET_ROOT;
    std::string error;
    ASSERT_TRUE(eng::Platform::start(options, error)) << error;
    eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
    eng::Director::shared().reset();
}

// A texture of w x h pixels painted by `paint(x, y)` (y down from the top), RGBA.
template <class Paint> eng::Texture* makeTexture(int w, int h, Paint paint) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const eng::Color4 c = paint(x, y);
            row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
    eng::Texture* texture = eng::platformSdlRenderer()->textureFromSurface(surface);
    SDL_FreeSurface(surface);
    texture->autorelease();
    return texture;
}

inline eng::Texture* solidTexture(int w, int h, eng::Color4 colour) {
    return makeTexture(w, h, [colour](int, int) { return colour; });
}

} // namespace platformtest
