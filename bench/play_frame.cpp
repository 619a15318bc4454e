// The busiest frame of play: a flight tick of the double-door room with the whole HUD, the fan,
// the badge, the labels and a score-up label still flying from the throw before, drawn on the
// offscreen software renderer, beside raw SDL2 drawing the same quads from the same textures.
// Prints both, their ratio measured in turns (limit 1.10, aim 1.05) and the allocations per such
// frame after the first throw (limit 0). Exits 1 when a limit is broken.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/DeviceKey.h"
#include "core/Global.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "host/JavaPartStandIn.h"
#include "levels/DoubleDoor.h"
#include "physics/TrackMaker.h"
#include "sprites/CatAniSprite.h"

namespace {

constexpr double     FRAME = 1.0 / 60.0;
constexpr eng::Point REST{240.0f, 65.0f * 5.0f / 3.0f}; // the resting animal, design units
constexpr double     CLEAN_DEGREES = 75.0;              // a clean pass with the wind below
constexpr int        WIND_DIR = -1;
constexpr float      WIND_SPEED = 1.0f;

host::JavaPartStandIn s_standIn; // answers the Java part's calls, keeps nothing

GameLayer* room() {
    eng::Scene* scene = eng::Director::shared().runningScene();
    return scene ? static_cast<GameLayer*>(scene->childByTag(PLAY_LAYER_TAG)) : nullptr;
}

void start() {
    static bool s_bStarted = false;
    if (s_bStarted) return;
    s_bStarted = true;
    eng::PlatformOptions options;
    options.headless = true;
    options.silentAudio = true;
    options.assetRoot = TP_ASSET_ROOT;
    options.wallClockStart = 1'700'000'000;
    options.settingsPath =
        (std::filesystem::temp_directory_path() / ("tp_bench_play_" + std::to_string(getpid()) + ".xml"))
            .string();
    std::string error;
    if (!eng::Platform::start(options, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
    eng::java::setStandIn(&s_standIn);
    Global::sharedInstance()->m_nLevel = 0;
    eng::Director::shared().runWithScene(DoubleDoor::scene());
    eng::Director::shared().runFrame(eng::frameClock().frameDelta(FRAME)); // the room enters
}

eng::Touch touchAt(eng::Point design) {
    eng::Touch touch;
    touch.location = eng::View::shared().designToView(design);
    touch.previous = touch.start = touch.location;
    return touch;
}

// The game's own loop, one frame: the wind is set and a swipe made whenever the animal rests,
// so throw follows throw and each one scores.
struct Player {
    int  throws = 0;
    bool swiping = false;

    // True when the coming frame is a flight tick while a score-up label flies and no input arrives.
    bool nextIsBusy() const {
        const GameLayer* r = room();
        return !swiping && throws >= 2 && r->m_bThrown && r->isScheduled(&GameLayer::startMove) &&
               r->m_nFlyingPoints > 0;
    }
    void frame() {
        GameLayer*     r = room();
        eng::Director& director = eng::Director::shared();
        if (swiping) {
            const double rad = CLEAN_DEGREES * M_PI / 180.0;
            director.queueTouches(eng::TouchPhase::Ended, {touchAt({REST.x + float(80 * std::cos(rad)),
                                                                    REST.y + float(80 * std::sin(rad))})});
            swiping = false;
            ++throws;
        } else if (r->isAnimalAtRest() && !r->m_bThrown) {
            TrackMaker::sharedInstance()->SetWindSpeed(WIND_DIR, WIND_SPEED);
            director.queueTouches(eng::TouchPhase::Began, {touchAt(REST)});
            swiping = true;
        }
        director.runFrame(eng::frameClock().frameDelta(FRAME));
    }
    // Plays until the next frame is a busy one.
    void toBusy() {
        while (!nextIsBusy())
            frame();
    }
};

Player& player() {
    static Player s_player;
    return s_player;
}

std::vector<bench::RawQuad>& rawQuads() {
    static std::vector<bench::RawQuad> s_quads;
    if (s_quads.empty()) {
        start();
        player().toBusy();
        bench::RecordingRenderer recorder(eng::Platform::renderer());
        eng::Director::shared().setRenderer(&recorder);
        player().frame();
        eng::Director::shared().setRenderer(&eng::Platform::renderer());
        s_quads = recorder.quads;
    }
    return s_quads;
}

double s_fEngineNs = 0.0, s_fRawNs = 0.0;
double s_fAllocations = -1.0;

void BM_PlayFrame(benchmark::State& state) {
    rawQuads();
    int64_t busy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player().toBusy();
        bench::allocations() = 0;
        bench::counting() = true;
        state.ResumeTiming();
        player().frame();
        state.PauseTiming();
        bench::counting() = false;
        // The frame the label lands in also saves the results: that is not a flight tick's cost.
        if (room()->m_nFlyingPoints > 0)
            s_fAllocations = std::max(s_fAllocations, double(bench::allocations().load()));
        ++busy;
        state.ResumeTiming();
    }
    state.counters["allocs/frame(max)"] = s_fAllocations;
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RawSdlPlayFrame(benchmark::State& state) {
    const std::vector<bench::RawQuad>& quads = rawQuads();
    SDL_Renderer*                      renderer = eng::platformSdlRenderer()->sdlRenderer();
    for (auto _ : state)
        bench::rawFrame(quads, renderer);
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_RawSdlPlayFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const double      ns = run.GetAdjustedRealTime() * 1e6;
            if (name.rfind("BM_PlayFrame", 0) == 0) s_fEngineNs = ns;
            if (name.rfind("BM_RawSdlPlayFrame", 0) == 0) s_fRawNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Busy frames and raw frames taken in turns, on this thread's CPU time: the machine may be busy.
double pairedRatio(int pairs) {
    const std::vector<bench::RawQuad>& quads = rawQuads();
    SDL_Renderer*                      renderer = eng::platformSdlRenderer()->sdlRenderer();
    std::vector<double>                game, raw;
    for (int i = 0; i < pairs; ++i) {
        player().toBusy();
        bench::allocations() = 0;
        bench::counting() = true;
        double start = bench::threadSeconds();
        player().frame();
        const double spent = bench::threadSeconds() - start;
        bench::counting() = false;
        if (room()->m_nFlyingPoints == 0) {
            --i; // the label landed and the results were saved in this frame: not a flight tick
            continue;
        }
        game.push_back(spent);
        s_fAllocations = std::max(s_fAllocations, double(bench::allocations().load()));
        start = bench::threadSeconds();
        bench::rawFrame(quads, renderer);
        raw.push_back(bench::threadSeconds() - start);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return median(game) / median(raw);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    rawQuads();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ratio = pairedRatio(300);
    std::printf("play frame %.3f ms, raw SDL2 %.3f ms (%zu quads); in turns (median CPU time of 300 pairs) "
                "ratio %.3f (limit 1.10, aim 1.05); %.0f allocations per busy frame after the first throw "
                "(limit 0); %d throws\n",
                s_fEngineNs / 1e6, s_fRawNs / 1e6, rawQuads().size(), ratio, s_fAllocations, player().throws);
    std::filesystem::remove(eng::Settings::shared().path());
    const bool ok = ratio <= 1.10 && s_fAllocations == 0.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
