#pragma once
// What the frame benchmarks share: a count of the program's allocations, a renderer that records
// the quads of one frame as plain SDL2 calls, the raw SDL2 frame that draws them, and thread CPU
// time for measurements taken in turns.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/platform/Renderer.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/Texture.h"

namespace bench {

// Every global operator new of the program counts while counting() is true (BenchAlloc.cpp).
std::atomic<bool>&    counting();
std::atomic<int64_t>& allocations();

struct RawQuad {
    SDL_Texture*     texture;
    SDL_Rect         source;
    SDL_FRect        target;
    double           angle;
    SDL_RendererFlip flip;
    Uint8            opacity;
};

// Passes everything to the real renderer and keeps each quad as the SDL2 call that draws it.
// Scenes drawn 1:1 (design space = a 480 x 800 output) with uniform scale, rotation and mirroring.
class RecordingRenderer final : public eng::Renderer {
public:
    explicit RecordingRenderer(eng::Renderer& real) : m_real(real) {}
    int           outputWidth() const override { return m_real.outputWidth(); }
    int           outputHeight() const override { return m_real.outputHeight(); }
    eng::Texture* loadTexture(const std::string& p) override { return m_real.loadTexture(p); }
    eng::Texture* renderText(const std::string& t, const eng::TextStyle& s) override {
        return m_real.renderText(t, s);
    }
    bool measureText(const std::string& t, const eng::TextStyle& s, eng::Size& size) override {
        return m_real.measureText(t, s, size);
    }
    void        beginFrame(eng::Color4 c) override { m_real.beginFrame(c); }
    void        endFrame() override { m_real.endFrame(); }
    void        keepNextFrame() override { m_real.keepNextFrame(); }
    bool        savePng(const std::string& p, std::string* w) override { return m_real.savePng(p, w); }
    eng::Color4 readPixel(int x, int y) override { return m_real.readPixel(x, y); }
    void        drawQuad(const eng::Quad& quad) override {
        const eng::AffineTransform& t = quad.toDesign;
        const eng::Point            centre = t.apply({quad.size.width / 2, quad.size.height / 2});
        const float                 scale = std::hypot(t.a, t.b);
        const float                 w = quad.size.width * scale, h = quad.size.height * scale;
        RawQuad                     raw;
        raw.texture = static_cast<eng::SdlTexture*>(quad.texture->backendHandle())->texture;
        raw.source = {int(quad.source.origin.x), int(quad.source.origin.y), int(quad.source.size.width),
                             int(quad.source.size.height)};
        raw.target = {std::round(centre.x - w / 2), std::round(800.0f - centre.y - h / 2), w, h};
        raw.angle = std::atan2(-t.b, t.a) * 180.0 / M_PI;
        raw.flip = quad.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        raw.opacity = quad.opacity;
        quads.push_back(raw);
        m_real.drawQuad(quad);
    }
    std::vector<RawQuad> quads;

private:
    eng::Renderer& m_real;
};

inline void rawFrame(const std::vector<RawQuad>& quads, SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const RawQuad& q : quads) {
        SDL_SetTextureAlphaMod(q.texture, q.opacity);
        if (q.angle == 0.0 && q.flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer, q.texture, &q.source, &q.target);
        } else {
            SDL_RenderCopyExF(renderer, q.texture, &q.source, &q.target, q.angle, nullptr, q.flip);
        }
    }
    SDL_RenderFlush(renderer);
}

// The middle value (reorders v).
inline double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace bench
