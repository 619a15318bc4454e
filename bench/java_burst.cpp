// A burst of the Java part's calls in one frame: a thread of its own grants 1 point N times while
// the game is in a room (as the Java part's reward screen might after an offer), then the frame
// that runs them is timed. The calls of a frame share one durable save at its end, so the frame
// costs N small updates and one save. Beside it, the same N grants each saved on its own, as every
// call used to be: what such a frame took before. In a memory-backed folder and on a real disk.
// Goal: the longest frame under 8 ms for 1,000 grants. On a disk one durable save alone can take
// longer than that while other programs write (its sync waits for theirs); such a miss is told
// apart: it fails only when the frame is over the goal by more than the slowest single save seen
// in the same folder.
// Usage: tp_bench_java_burst [RUNS]   (20: each figure is over that many bursts)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/AutoThrower.h"
#include "bench/BenchFolders.h"
#include "bench/BenchSupport.h"
#include "bridge/JavaCallbacks.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"

namespace {

namespace fs = std::filesystem;

using bench::wallSeconds;

constexpr double GOAL_MS = 8.0;

void frame() {
    eng::Director&            director = eng::Director::shared();
    const eng::GameLock::Hold held(director.gameLock());
    director.runFrame(bench::FRAME);
}

// N grants from another thread, then the frame that runs them: its wall time, ms.
double burstFrame(int grants) {
    std::thread screen([grants] {
        for (int i = 0; i < grants; ++i)
            Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, 1, 1, 0);
    });
    screen.join();
    const double start = wallSeconds();
    frame();
    return (wallSeconds() - start) * 1e3;
}

// The same grants each with its own durable save (on the main thread, one call at a time), ms;
// `slowest` gets the slowest single one.
double oneSaveEach(int grants, double& slowest) {
    const double start = wallSeconds();
    for (int i = 0; i < grants; ++i) {
        const double one = wallSeconds();
        Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, 1, 1, 0);
        slowest = std::max(slowest, (wallSeconds() - one) * 1e3);
    }
    return (wallSeconds() - start) * 1e3;
}

struct Figures {
    double median = 0.0, longest = 0.0;
};

Figures over(std::vector<double> ms) {
    Figures f;
    for (double m : ms)
        f.longest = std::max(f.longest, m);
    f.median = bench::median(ms);
    return f;
}

bool measure(const char* where, const fs::path& folder, int runs) {
    eng::Settings::shared().open((folder / "settings.xml").string());
    frame(); // the file exists: every save below replaces it
    bool ok = true;
    for (const int grants : {100, 1000}) {
        std::vector<double> shared, each;
        double              slowestSave = 0.0;
        for (int run = 0; run < runs; ++run) {
            shared.push_back(burstFrame(grants));
            frame(); // a quiet frame between bursts
            if (run < 3) each.push_back(oneSaveEach(grants, slowestSave));
        }
        const Figures burst = over(shared), before = over(each);
        std::printf("%s (%s, %s): %4d grants in one frame: the frame takes %.2f ms (median), %.2f ms at the "
                    "longest (%d bursts; goal %.0f ms for 1,000); each saved on its own: %.1f ms (median of "
                    "%zu), a save %.2f ms, the slowest %.2f ms\n",
                    where, folder.c_str(), bench::fileSystemName(folder), grants, burst.median, burst.longest,
                    runs, GOAL_MS, before.median, each.size(), before.median / grants, slowestSave);
        if (grants == 1000 && burst.longest >= GOAL_MS && burst.longest - slowestSave >= GOAL_MS) ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: tp_bench_java_burst [RUNS]\n");
        return 2;
    }
    const std::optional<fs::path> memory = bench::memoryFolder();
    if (!memory) {
        std::perror("bench: memory folder");
        return 1;
    }
    bench::startRoom(memory->string());
    eng::Director::shared().setDrawOnlyWhenAsked(true);
    bool ok = measure("memory", *memory, runs);
    if (const std::optional<fs::path> disk = bench::diskFolder()) {
        ok = measure("disk", *disk, runs) && ok;
        fs::remove_all(*disk);
    } else {
        std::printf("disk: no folder on a real disk here; skipped\n");
    }
    fs::remove_all(*memory);
    return ok ? 0 : 1;
}
