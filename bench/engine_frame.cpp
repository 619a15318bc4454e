// One frame of the engine (timers, actions and drawing of 40 sprites of 50 to 480 px, 10 of
// them rotated or mirrored, and 6 labels, on the offscreen software renderer) beside raw SDL2
// drawing the same quads from the same textures onto the same surface. Prints both, their
// ratio (the engine's bookkeeping may add at most 10%) and the allocations per engine frame
// once the scene is built (must be 0). Exits 1 when either limit is broken.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

// [allocations] ------------------------------------------------------------------------------
// Every global operator new of the program goes through here; counted only while measuring.

namespace {
std::atomic<bool>    s_bCounting{false};
std::atomic<int64_t> s_nAllocations{0};

void* allocate(size_t size) {
    if (s_bCounting.load(std::memory_order_relaxed)) {
        s_nAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int    SPRITES = 40;
constexpr int    LABELS = 6;
constexpr int    WARM_FRAMES = 30;

// [scene] ------------------------------------------------------------------------------------

class BenchLayer : public eng::Layer {
public:
    static BenchLayer* create() { return eng::createZeroed<BenchLayer>(); }
    bool               init() override {
        if (!Layer::init()) {
                          return false;
        }
        schedule(&BenchLayer::tick, float(FRAME));           // like a game's animation tick
        schedule(&BenchLayer::everyFifth, float(FRAME * 5)); // and a slower one
        return true;
    }
    void tick(float) { ++m_nTicks; }
    void everyFifth(float) {
        if (m_pBlink) {
            m_pBlink->setOpacity(m_pBlink->opacity() == 255 ? 254 : 255);
        }
    }
    int          m_nTicks = 0;
    eng::Sprite* m_pBlink = nullptr; // child
};

std::string fontFile() {
    const std::filesystem::path own =
        std::filesystem::path(TP_ASSET_ROOT) / "fonts" / "OpenSans-ExtraBold_0.ttf";
    if (std::filesystem::exists(own)) {
        return own.string();
    }
    return "/usr/share/fonts/truetype/open-sans/OpenSans-ExtraBold.ttf";
}

eng::Texture* makeTexture(int w, int h, int seed) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const Uint8  r = Uint8(60 + seed * 37 % 190), g = Uint8(40 + seed * 71 % 200),
                b = Uint8(90 + seed * 53 % 160);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    // A translucent border, as drawn pictures have.
    const int border = std::max(2, w / 10);
    SDL_Rect  band{0, 0, w, border};
    SDL_FillRect(surface, &band, SDL_MapRGBA(surface->format, r, g, b, 120));
    band = {0, h - border, w, border};
    SDL_FillRect(surface, &band, SDL_MapRGBA(surface->format, r, g, b, 120));
    eng::Texture* texture = eng::platformSdlRenderer()->textureFromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

struct World {
    eng::Scene*                scene = nullptr;
    std::vector<eng::Texture*> textures; // retained
};

World& world() {
    static World s_world;
    return s_world;
}

void buildScene() {
    World& w = world();
    if (w.scene) {
        return;
    }
    eng::PlatformOptions options;
    options.headless = true;
    options.silentAudio = true;
    options.assetRoot = TP_ASSET_ROOT; // the labels' font folder replaces it below
    std::string error;
    if (!eng::Platform::start(options, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    const std::filesystem::path font = fontFile();
    eng::FileSystem::shared().setAssetRoot(font.parent_path().string());
    eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);

    w.scene = eng::Scene::create();
    w.scene->retain();
    BenchLayer* layer = BenchLayer::create();
    w.scene->addChild(layer);
    for (int i = 0; i < SPRITES; ++i) {
        // Sizes from 50 to 480 px, spread over the screen.
        const int     size = 50 + (480 - 50) * i / (SPRITES - 1);
        eng::Texture* texture = makeTexture(size, size * 3 / 4 + 8, i);
        w.textures.push_back(texture);
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(float(40 + (i * 97) % 400), float(60 + (i * 151) % 680));
        if (i % 4 == 1 && i < 20) {
            sprite->setRotation(float(15 * (i % 6 + 1))); // five turned
        } else if (i % 4 == 3 && i < 20) {
            sprite->setFlipX(true); // five mirrored
        }
        if (i % 5 == 0) {
            sprite->setOpacity(200);
        }
        layer->addChild(sprite, i % 3);
        if (i < 10) {
            // Sub-pixel back and forth: the drawn quads stay the same size.
            const eng::Point p = sprite->position();
            sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveTo::create(0.5f, {p.x + 0.25f, p.y}), eng::MoveTo::create(0.5f, p)})));
        }
        if (i == 10) {
            eng::SpriteFrame* a = eng::SpriteFrame::create(texture, sprite->textureRect());
            eng::SpriteFrame* b = eng::SpriteFrame::create(texture, sprite->textureRect());
            eng::Animation*   animation = eng::Animation::create({a, b}, 0.1f);
            sprite->runAction(eng::RepeatForever::create(eng::FrameAnimation::create(animation)));
        }
        if (i == 11) {
            layer->m_pBlink = sprite;
        }
    }
    for (int i = 0; i < LABELS; ++i) {
        eng::Label* label = eng::Label::create("Score " + std::to_string(1000 * (i + 1)),
                                               font.filename().string(), float(24 + 6 * i));
        label->setPosition(240.0f, float(120 + 110 * i));
        label->setColor({255, 255, Uint8(40 * i)});
        layer->addChild(label, 5);
    }
    eng::Director::shared().runWithScene(w.scene);
    for (int i = 0; i < WARM_FRAMES; ++i) {
        eng::Director::shared().runFrame(FRAME);
    }
}

// [raw] --------------------------------------------------------------------------------------
// The quads of one engine frame, turned into plain SDL calls once.

struct RawQuad {
    SDL_Texture*     texture;
    SDL_Rect         source;
    SDL_FRect        target;
    double           angle;
    SDL_RendererFlip flip;
    Uint8            opacity;
};

class RecordingRenderer final : public eng::Renderer {
public:
    explicit RecordingRenderer(eng::Renderer& real) : m_real(real) {}
    int           outputWidth() const override { return m_real.outputWidth(); }
    int           outputHeight() const override { return m_real.outputHeight(); }
    eng::Texture* loadTexture(const std::string& p) override { return m_real.loadTexture(p); }
    eng::Texture* renderText(const std::string& t, const eng::TextStyle& s) override {
        return m_real.renderText(t, s);
    }
    void        beginFrame(eng::Color4 c) override { m_real.beginFrame(c); }
    void        endFrame() override { m_real.endFrame(); }
    void        keepNextFrame() override { m_real.keepNextFrame(); }
    bool        savePng(const std::string& p) override { return m_real.savePng(p); }
    eng::Color4 readPixel(int x, int y) override { return m_real.readPixel(x, y); }
    void        drawQuad(const eng::Quad& quad) override {
        // The scene is plain: design space = output (480 x 800), rotation and mirroring only.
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

std::vector<RawQuad>& rawQuads() {
    static std::vector<RawQuad> s_quads;
    if (s_quads.empty()) {
        buildScene();
        RecordingRenderer recorder(eng::Platform::renderer());
        eng::Director::shared().setRenderer(&recorder);
        eng::Director::shared().runFrame(FRAME);
        eng::Director::shared().setRenderer(&eng::Platform::renderer());
        s_quads = recorder.quads;
    }
    return s_quads;
}

// [benchmarks] -------------------------------------------------------------------------------

double s_fEngineNs = 0.0, s_fRawNs = 0.0;
double s_fAllocationsPerFrame = -1.0;
size_t s_nQuads = 0;

void BM_EngineFrame(benchmark::State& state) {
    buildScene();
    eng::Director& director = eng::Director::shared();
    s_nAllocations = 0;
    s_bCounting = true;
    for (auto _ : state) {
        director.runFrame(FRAME);
    }
    s_bCounting = false;
    const double perFrame = double(s_nAllocations.load()) / double(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    s_fAllocationsPerFrame = std::max(s_fAllocationsPerFrame, perFrame);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void rawFrame(const std::vector<RawQuad>& quads, SDL_Renderer* renderer) {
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

void BM_RawSdlFrame(benchmark::State& state) {
    const std::vector<RawQuad>& quads = rawQuads();
    SDL_Renderer*               renderer = eng::platformSdlRenderer()->sdlRenderer();
    s_nQuads = quads.size();
    for (auto _ : state) {
        rawFrame(quads, renderer);
    }
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const double      ns = run.GetAdjustedRealTime() * 1e6; // reported in ms
            if (name.rfind("BM_EngineFrame", 0) == 0) {
                s_fEngineNs = ns;
            } else if (name.rfind("BM_RawSdlFrame", 0) == 0) {
                s_fRawNs = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The machine may be busy with other work: frames of both kinds taken in turns, on this
// thread's CPU time, give a ratio that drifts far less than two separate runs.
double pairedRatio(int pairs) {
    const std::vector<RawQuad>& quads = rawQuads();
    SDL_Renderer*               renderer = eng::platformSdlRenderer()->sdlRenderer();
    std::vector<double>         engine, raw;
    engine.reserve(size_t(pairs));
    raw.reserve(size_t(pairs));
    for (int i = 0; i < pairs; ++i) {
        double start = threadSeconds();
        eng::Director::shared().runFrame(FRAME);
        engine.push_back(threadSeconds() - start);
        start = threadSeconds();
        rawFrame(quads, renderer);
        raw.push_back(threadSeconds() - start);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return median(engine) / median(raw);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    // The raw quads are recorded before anything is measured (both share the scene's textures).
    rawQuads();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ratio = pairedRatio(300);
    if (s_fEngineNs <= 0.0 || s_fRawNs <= 0.0) {
        std::printf("in turns (median CPU time of 300 pairs): ratio %.3f (limit 1.10)\n", ratio);
        return 0; // a filter left one of the benchmarks out
    }
    std::printf("engine frame %.3f ms, raw SDL2 %.3f ms (%zu quads), ratio %.3f; in turns (median CPU time "
                "of 300 pairs) %.3f (limit 1.10); %.2f allocations per engine frame (limit 0)\n",
                s_fEngineNs / 1e6, s_fRawNs / 1e6, s_nQuads, s_fEngineNs / s_fRawNs, ratio,
                s_fAllocationsPerFrame);
    const bool ok = ratio <= 1.10 && s_fAllocationsPerFrame == 0.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
