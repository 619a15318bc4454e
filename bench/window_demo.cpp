// Memory and first frames as a phone counts them: the whole demo (host/demo.script) played in a
// real window, as `tumblepaw --script` plays it there, a fresh process each run. Reports the
// peak resident memory of the process (the kernel's count of the child), the time from starting
// the process to the window showing its first frame, and, for each screen the demo enters (a
// scene, or a popup layer over one), the longest frame of those that enter it (the frame before
// the change, where the tap built it, to ten frames after). A frame's time is the game's work on
// its thread: input, timers, actions, drawing, and what the engine does between them. The
// script's screenshots are left out (a player takes none).
// Goals: at most 64 MiB, 0.15 s, no frame over 8 ms.
//   xvfb-run -a -s "-screen 0 800x1000x24" tp_bench_window_demo [RUNS [SCRIPT]]
// Needs a display (SDL's software renderer where there is no graphics card, as under Xvfb).

#include <cxxabi.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/DesktopJavaPart.h"
#include "host/Host.h"

namespace {

namespace fs = std::filesystem;

constexpr double GOAL_MIB = 64.0, GOAL_FIRST_S = 0.15, GOAL_FRAME_MS = 8.0;
constexpr int    ENTRY_BEFORE = 1, ENTRY_AFTER = 10; // frames around a screen's change

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The calling thread's own processor time: a frame's work without the time other programs had
// the processor (the machine is shared).
int64_t threadNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string typeName(const eng::Node& node) {
    int                                    status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(node).name();
}

// What is showing: the running scene's layers, outermost first, by their class ("MainMenu",
// "DoubleDoor > AnimalListLayer > CustomAlertLayer"). A popup is a layer added over the others.
void layers(const eng::Node& node, std::string& out) {
    for (const eng::Node* child : node.children()) {
        if (dynamic_cast<const eng::Layer*>(child) && child->isVisible()) {
            out += (out.empty() ? "" : " > ") + typeName(*child);
            layers(*child, out);
        }
    }
}

std::string showing() {
    std::string out;
    eng::Scene* scene = eng::Director::shared().runningScene();
    if (scene) layers(*scene, out);
    return out.empty() ? "(none)" : out;
}

// The child: the host's run with the observer, then its figures on `report`, one line each:
// "first NS" (the first frame shown, steady clock), "frame N WALL_MS CPU_MS", "screen N NAME".
int child(int argc, char** argv, const char* report) {
    std::vector<std::string> lines;
    std::string              last;
    int64_t                  began = 0, beganCpu = 0;
    bool                     shown = false;
    host::RunObserver        observer;
    observer.frameBegins = [&](int64_t) {
        began = nowNs();
        beganCpu = threadNs();
    };
    observer.frameEnds = [&](int64_t frame) {
        const double ms = double(nowNs() - began) / 1e6, cpu = double(threadNs() - beganCpu) / 1e6;
        lines.push_back("frame " + std::to_string(frame) + " " + std::to_string(ms) + " " +
                        std::to_string(cpu));
        const std::string now = showing();
        if (now != last) lines.push_back("screen " + std::to_string(frame) + " " + now);
        last = now;
    };
    observer.presented = [&](int64_t) {
        if (!shown) lines.push_back("first " + std::to_string(nowNs()));
        shown = true;
    };
    host::DesktopJavaPart javaPart;
    const int             status = host::Run(argc, argv, javaPart, {}, &observer);
    std::ofstream         out(report);
    for (const std::string& line : lines)
        out << line << '\n';
    return status;
}

struct Entry {
    std::string screen;                // "FRAME NAME"
    double      wall = 0.0, cpu = 0.0; // its longest entering frame, ms
};

struct Figures {
    double             peakMiB = 0.0, firstS = 0.0;
    std::vector<Entry> entries;
    double             longest = 0.0, longestCpu = 0.0;
    int                longestAt = 0; // the frame of the longest, by the wall
    int                over = 0, overCpu = 0, frames = 0;
};

bool runOnce(const char* self, const std::vector<std::string>& args, const fs::path& folder,
             Figures& figures) {
    const fs::path report = folder / "report.txt";
    fs::remove(folder / "settings.xml");
    const int64_t started = nowNs();
    const pid_t   pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(self), const_cast<char*>("--child"),
                                const_cast<char*>(report.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int           status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "tp_bench_window_demo: the run failed (status %d)\n", status);
        return false;
    }
    figures.peakMiB = double(usage.ru_maxrss) / 1024.0;
    std::ifstream                            in(report);
    std::vector<double>                      ms, cpu;
    std::vector<std::pair<int, std::string>> screens;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string        kind;
        words >> kind;
        if (kind == "first") {
            int64_t at = 0;
            words >> at;
            figures.firstS = double(at - started) / 1e9;
        } else if (kind == "frame") {
            size_t frame = 0;
            double cost = 0, own = 0;
            words >> frame >> cost >> own;
            ms.resize(std::max(ms.size(), frame + 1));
            cpu.resize(ms.size());
            ms[frame] = cost;
            cpu[frame] = own;
        } else if (kind == "screen") {
            int         frame = 0;
            std::string name;
            words >> frame;
            std::getline(words >> std::ws, name);
            screens.emplace_back(frame, name);
        }
    }
    figures.frames = int(ms.size());
    for (size_t f = 0; f < ms.size(); ++f) {
        if (ms[f] > figures.longest) {
            figures.longest = ms[f];
            figures.longestAt = int(f);
        }
        figures.longestCpu = std::max(figures.longestCpu, cpu[f]);
        figures.over += ms[f] > GOAL_FRAME_MS ? 1 : 0;
        figures.overCpu += cpu[f] > GOAL_FRAME_MS ? 1 : 0;
    }
    for (const auto& [frame, name] : screens) {
        Entry entry{std::to_string(frame) + " " + name};
        for (int f = std::max(0, frame - ENTRY_BEFORE); f <= frame + ENTRY_AFTER && f < int(ms.size()); ++f) {
            entry.wall = std::max(entry.wall, ms[size_t(f)]);
            entry.cpu = std::max(entry.cpu, cpu[size_t(f)]);
        }
        figures.entries.push_back(entry);
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        // The run's own arguments follow the report's path.
        std::vector<char*> args{argv[0]};
        for (int i = 3; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        return child(int(args.size()) - 1, args.data(), argv[2]);
    }
    const int         runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string script = argc > 2 ? argv[2] : TP_SOURCE_ROOT "/host/demo.script";
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tp_bench_window_demo needs a display: run it under xvfb-run\n");
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("tp_window_demo_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A player takes no screenshots: their read-back and encoding are no frame of the game's.
    const fs::path played = folder / "played.script";
    {
        std::ifstream in(script);
        std::ofstream out(played);
        for (std::string line; std::getline(in, line);)
            if (line.find(" shot ") == std::string::npos) out << line << '\n';
    }
    const std::vector<std::string> args = {"--script",     played.string(),
                                           "--assets",     TP_ASSET_ROOT,
                                           "--settings",   (folder / "settings.xml").string(),
                                           "--clock",      "1767225600",
                                           "--device-key", "000102030405060708090A0B0C0D0E0F",
                                           "--log",        "error"};
    std::vector<Figures>           all;
    for (int run = 0; run < runs; ++run) {
        Figures figures;
        if (!runOnce(argv[0], args, folder, figures)) {
            fs::remove_all(folder);
            return 1;
        }
        std::printf("run %d: peak %.1f MiB, first frame %.3f s, %d frames, longest %.2f ms at frame %d (the "
                    "longest by its thread's own time %.2f), %d over %.0f ms (%d)\n",
                    run + 1, figures.peakMiB, figures.firstS, figures.frames, figures.longest,
                    figures.longestAt, figures.longestCpu, figures.over, GOAL_FRAME_MS, figures.overCpu);
        all.push_back(std::move(figures));
    }
    fs::remove_all(folder);

    std::vector<double> peaks, firsts;
    for (const Figures& f : all) {
        peaks.push_back(f.peakMiB);
        firsts.push_back(f.firstS);
    }
    std::printf("\nmedian of %d runs: peak resident memory %.1f MiB (goal at most %.0f), first frame %.3f s "
                "(goal %.2f)\n",
                runs, median(peaks), GOAL_MIB, median(firsts), GOAL_FIRST_S);
    std::printf(
        "the longest frame entering each screen, ms: the median of the runs and the worst, as the clock "
        "on the wall saw it, then the game thread's own processor time (goal none over %.0f):\n",
        GOAL_FRAME_MS);
    bool entriesMet = true;
    for (size_t i = 0; i < all.front().entries.size(); ++i) {
        std::vector<double> walls, cpus;
        for (const Figures& f : all) {
            if (i < f.entries.size()) {
                walls.push_back(f.entries[i].wall);
                cpus.push_back(f.entries[i].cpu);
            }
        }
        const double worst = *std::max_element(walls.begin(), walls.end());
        const double worstCpu = *std::max_element(cpus.begin(), cpus.end());
        entriesMet = entriesMet && worst <= GOAL_FRAME_MS;
        std::printf("  %6.2f %6.2f | %6.2f %6.2f  frame %s\n", median(walls), worst, median(cpus), worstCpu,
                    all.front().entries[i].screen.c_str());
    }
    const bool met = median(peaks) <= GOAL_MIB && median(firsts) <= GOAL_FIRST_S && entriesMet;
    std::printf("goals %s\n", met ? "met" : "NOT met");
    return 0;
}
