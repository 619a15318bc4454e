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

#include "bench/BenchSupport.h"
#include "bench/PairReporter.h"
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

using bench::rawFrame;
using bench::RawQuad;
using bench::RecordingRenderer;
using bench::threadSeconds;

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

double s_fAllocationsPerFrame = -1.0;
size_t s_nQuads = 0;

void BM_EngineFrame(benchmark::State& state) {
    buildScene();
    eng::Director& director = eng::Director::shared();
    bench::allocations() = 0;
    bench::counting() = true;
    for (auto _ : state) {
        director.runFrame(FRAME);
    }
    bench::counting() = false;
    const double perFrame = double(bench::allocations().load()) / double(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    s_fAllocationsPerFrame = std::max(s_fAllocationsPerFrame, perFrame);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
    return bench::median(engine) / bench::median(raw);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    // The raw quads are recorded before anything is measured (both share the scene's textures).
    rawQuads();
    bench::PairReporter reporter("BM_EngineFrame", "BM_RawSdlFrame");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ratio = pairedRatio(300);
    if (reporter.engineNs <= 0.0 || reporter.rawNs <= 0.0) {
        std::printf("in turns (median CPU time of 300 pairs): ratio %.3f (limit 1.10)\n", ratio);
        return 0; // a filter left one of the benchmarks out
    }
    std::printf("engine frame %.3f ms, raw SDL2 %.3f ms (%zu quads), ratio %.3f; in turns (median CPU time "
                "of 300 pairs) %.3f (limit 1.10); %.2f allocations per engine frame (limit 0)\n",
                reporter.engineNs / 1e6, reporter.rawNs / 1e6, s_nQuads, reporter.engineNs / reporter.rawNs,
                ratio, s_fAllocationsPerFrame);
    const bool ok = ratio <= 1.10 && s_fAllocationsPerFrame == 0.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
