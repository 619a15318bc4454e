// Throws per second of a fast headless run on one core: the whole game runs on the virtual clock
// (timers, actions, the rooms' checks, booking, saving) but frames are not drawn, as with
// --fast. A thrower swipes whenever the animal rests; every throw is booked and saved. Measured
// on this thread's CPU time, with the settings file in memory-backed /dev/shm when there is one.
// Goal: at least 1,000 throws a second; exits 1 below it.

#include <cstdio>
#include <filesystem>

#include "bench/AutoThrower.h"
#include "bench/BenchSupport.h"
#include "engine/platform/Settings.h"

int main(int argc, char** argv) {
    const int         throws = argc > 1 ? std::atoi(argv[1]) : 3000;
    const std::string folder = std::filesystem::is_directory("/dev/shm")
                                   ? "/dev/shm"
                                   : std::filesystem::temp_directory_path().string();
    bench::startRoom(folder);
    eng::Director::shared().setDrawOnlyWhenAsked(true);
    bench::AutoThrower thrower;
    thrower.throwMore(20); // warm: atlases, labels and the store's file are all there
    const long   frames = eng::Director::shared().frameCount();
    const double start = bench::threadSeconds();
    thrower.throwMore(throws);
    const double seconds = bench::threadSeconds() - start;
    const long   played = eng::Director::shared().frameCount() - frames;
    const double rate = double(throws) / seconds;
    std::printf("%d throws (%ld frames, %.0f game seconds) in %.3f s of CPU: %.0f throws a second "
                "(goal 1000), %.2f us a frame\n",
                throws, played, double(played) / 60.0, seconds, rate, seconds * 1e6 / double(played));
    std::filesystem::remove(eng::Settings::shared().path());
    const bool ok = rate >= 1000.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
