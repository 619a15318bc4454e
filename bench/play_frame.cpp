// The busiest frame of play: a flight tick of the double-door room with the whole HUD, the fan,
// the badge, the labels and a score-up label still flying from the throw before, drawn on the
// offscreen software renderer, beside raw SDL2 drawing the same quads from the same textures.
// Prints both, their ratio measured in turns (limit 1.10, aim 1.05), the engine's work in that
// frame without the drawing (timers, actions, the room's tick, the journal: what --fast pays a
// frame) in microseconds, and the allocations per such frame after the first throw (limit 0).
// Exits 1 when a limit is broken.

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

#include "bench/AutoThrower.h"
#include "bench/BenchSupport.h"
#include "bench/PairReporter.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"

namespace {

using bench::AutoThrower;
using bench::room;

AutoThrower& player() {
    static AutoThrower s_player;
    return s_player;
}

std::vector<bench::RawQuad>& rawQuads() {
    static std::vector<bench::RawQuad> s_quads;
    if (s_quads.empty()) {
        bench::startRoom(std::filesystem::temp_directory_path().string());
        player().toBusy();
        bench::RecordingRenderer recorder(eng::Platform::renderer());
        eng::Director::shared().setRenderer(&recorder);
        player().frame();
        eng::Director::shared().setRenderer(&eng::Platform::renderer());
        s_quads = recorder.quads;
    }
    return s_quads;
}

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
    return bench::median(game) / bench::median(raw);
}

// The same busy frames with nothing drawn, as --fast runs them: median microseconds of CPU time.
double engineWorkMicros(int frames) {
    std::vector<double> spent;
    eng::Director::shared().setDrawOnlyWhenAsked(true);
    while (int(spent.size()) < frames) {
        player().toBusy();
        const double start = bench::threadSeconds();
        player().frame();
        const double seconds = bench::threadSeconds() - start;
        if (room()->m_nFlyingPoints > 0) spent.push_back(seconds); // else the label landed: a save
    }
    eng::Director::shared().setDrawOnlyWhenAsked(false);
    return bench::median(spent) * 1e6;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    rawQuads();
    bench::PairReporter reporter("BM_PlayFrame", "BM_RawSdlPlayFrame");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ratio = pairedRatio(300);
    const double work = engineWorkMicros(300);
    std::printf("play frame %.3f ms, raw SDL2 %.3f ms (%zu quads); in turns (median CPU time of 300 pairs) "
                "ratio %.3f (limit 1.10, aim 1.05); engine work without drawing %.2f us (median of 300); "
                "%.0f allocations per busy frame after the first throw (limit 0); %d throws\n",
                reporter.engineNs / 1e6, reporter.rawNs / 1e6, rawQuads().size(), ratio, work, s_fAllocations,
                player().throws);
    std::filesystem::remove(eng::Settings::shared().path());
    const bool ok = ratio <= 1.10 && s_fAllocations == 0.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
