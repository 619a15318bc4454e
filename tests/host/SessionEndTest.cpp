// Ending the game in the second a scoring throw's score-up flies (booked, but not yet on the
// labels), every way a headless session ends, on both hosts: a script's quit, SIGTERM, SIGINT and
// SIGHUP while it plays, and going to the background and then SIGKILL (as a phone ends an app it
// has put away). The one property: the next launch shows every point and best score the run
// booked (its throw records say which). The window's ways (Alt+F4, the close button) are
// window_end_test.sh. And random play on a store of its own leaves no folder behind on a signal.

#include <signal.h>
#include <time.h>

#include <csignal>
#include <regex>

#include "tests/host/HostFixture.h"

namespace {

constexpr const char* KEY = "00112233445566778899AABBCCDDEEFF";
// The first room's clean pass at 78 degrees, the first throw after the room opens.
constexpr const char* CLEAN_THROW = "at 30 swipe 240 108.33 258.71 196.36 4\n";
constexpr int64_t     NEVER = 50'000'000; // a quit frame no run reaches before it is ended
constexpr int         PARALLEL = 4;       // runs at once
constexpr int         TIMEOUT_SECONDS = 60;
#ifdef TP_EMULATED
constexpr int64_t JVM_STRIDE = 6; // under emulation a JVM starts in seconds: every sixth frame
#else
constexpr int64_t JVM_STRIDE = 1;
#endif

enum class Way { Quit, Term, Int, Hup, BackgroundThenKill };

const char* NameOf(Way way) {
    switch (way) {
    case Way::Quit:
        return "quit";
    case Way::Term:
        return "SIGTERM";
    case Way::Int:
        return "SIGINT";
    case Way::Hup:
        return "SIGHUP";
    case Way::BackgroundThenKill:
        return "background, then SIGKILL";
    }
    return "?";
}

int SignalOf(Way way) {
    return way == Way::Term ? SIGTERM : way == Way::Int ? SIGINT : way == Way::Hup ? SIGHUP : SIGKILL;
}

// One run ended after frame `frame`: by its script, or by a signal once the frame's screenshot is
// written (the run goes on drawing every frame, so the signal lands a frame or two later), or
// frozen in the background from the next frame on and then killed.
struct Case {
    const HostProgram* host = nullptr;
    Way                way = Way::Quit;
    int64_t            frame = 0;
    fs::path           folder;
    pid_t              pid = -1;
    bool               signalled = false;
    timespec           started{};
};

class SessionEndTest : public HostRun {
protected:
    // Starts `program` with its output in `folder`, the signals as a shell's foreground job has them.
    pid_t spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& folder) {
        const pid_t child = fork();
        if (child == 0) {
            const int out = open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
                signal(number, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("TUMBLEPAW_JAVA_OPTIONS");
            setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
            setenv("TMPDIR", folder.c_str(), 1);
            ExecProgram(program, args);
        }
        return child;
    }

    void start(Case& c) {
        fs::create_directories(c.folder);
        std::string script = std::string("# clock 1767225600\n# level 1\n") + CLEAN_THROW;
        if (c.way == Way::Quit) {
            script += "at " + std::to_string(c.frame) + " quit\n";
        } else {
            script += "at " + std::to_string(c.frame) + " shot at.png\n";
            if (c.way == Way::BackgroundThenKill)
                script += "at " + std::to_string(c.frame + 1) + " background\n";
            script += "at " + std::to_string(NEVER) + " quit\n";
        }
        std::ofstream(c.folder / "end.script") << script;
        std::vector<std::string> args = {"--headless",
                                         "--script",
                                         (c.folder / "end.script").string(),
                                         "--shots",
                                         (c.folder / "shots").string(),
                                         "--settings",
                                         (c.folder / "settings.xml").string(),
                                         "--assets",
                                         TP_ASSET_ROOT,
                                         "--device-key",
                                         KEY,
                                         "--throws",
                                         (c.folder / "throws.csv").string(),
                                         "--log",
                                         "info"};
        // Frames only as fast as they are drawn once the signal is near, so it lands close by.
        if (c.way == Way::Quit || c.way == Way::BackgroundThenKill) args.push_back("--fast");
        c.pid = spawn(c.host->program, args, c.folder);
        clock_gettime(CLOCK_MONOTONIC, &c.started);
    }

    // True once the run has reached the moment to be ended; sends the signal then.
    void poke(Case& c) {
        if (c.way == Way::Quit || c.signalled || !fs::exists(c.folder / "shots" / "at.png")) return;
        kill(c.pid, SignalOf(c.way));
        c.signalled = true;
    }

    static double secondsSince(const timespec& start) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
    }

    // The run's last throw record: streak, best and points once its points count.
    static std::vector<std::string> LastRecord(const fs::path& file) {
        std::istringstream       text(readAll(file));
        std::vector<std::string> fields;
        bool                     header = true;
        for (std::string line; std::getline(text, line); header = false) {
            if (header || line.empty()) continue;
            if (line.back() == '\r') line.pop_back();
            fields.clear();
            std::istringstream row(line);
            for (std::string field; std::getline(row, field, ',');)
                fields.push_back(field);
        }
        return fields;
    }

    // Checks one finished run; returns the frame it ended after, when the host said it.
    int64_t judge(const Case& c, int status) {
        SCOPED_TRACE(std::string(c.host->name) + ", " + NameOf(c.way) + " after frame " +
                     std::to_string(c.frame));
        const std::string err = readAll(c.folder / "err");
        if (c.way == Way::Quit) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << err;
        } else {
            const int signal = SignalOf(c.way);
            // The desktop host ends the frame and then itself by the signal; a JVM exits with 128 + it.
            EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                        (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal))
                << status << "\n"
                << err;
        }
        const std::vector<std::string> booked = LastRecord(c.folder / "throws.csv");
        EXPECT_EQ(booked.size(), 16u) << "the throw was booked: " << readAll(c.folder / "throws.csv");
        if (booked.size() != 16u) return -1;
        EXPECT_EQ(booked[7], "clean");
        const std::string level = booked[2], best = booked[11], points = booked[12];
        const Result      saved =
            run({"--print-save", "--settings", (c.folder / "settings.xml").string(), "--device-key", KEY});
        EXPECT_EQ(saved.status, 0) << saved.err;
        EXPECT_NE(saved.out.find("\"points\":" + points + ","), std::string::npos) << saved.out;
        EXPECT_NE(saved.out.find("\"highscores\":[" + best + ",0,0]"), std::string::npos)
            << "level " << level << ": " << saved.out;
        std::smatch      frames;
        const std::regex said(R"(host: ([0-9]+) frames)");
        return std::regex_search(err, frames, said) ? std::stoll(frames[1]) - 1 : -1;
    }

    // Where the booking and the landing fall for a host: the frames of the throw's record and of
    // the best score's report in the journal.
    std::pair<int64_t, int64_t> bookingAndLanding(const HostProgram& host) {
        const fs::path folder = m_dir / (std::string("reference-") + host.name);
        fs::create_directories(folder);
        std::ofstream(folder / "reference.script") << "# clock 1767225600\n# level 1\n"
                                                   << CLEAN_THROW << "at 400 quit\n";
        const pid_t child =
            spawn(host.program,
                  {"--headless", "--fast", "--script", (folder / "reference.script").string(), "--settings",
                   (folder / "settings.xml").string(), "--assets", TP_ASSET_ROOT, "--device-key", KEY,
                   "--events", (folder / "journal.jsonl").string()},
                  folder);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(folder / "err");
        const std::string journal = readAll(folder / "journal.jsonl");
        std::smatch       m;
        int64_t           booked = -1, landed = -1;
        if (std::regex_search(journal, m,
                              std::regex(R"re(\{"frame":([0-9]+),"call":"event","name":"level_1_point")re")))
            booked = std::stoll(m[1]);
        if (std::regex_search(
                journal, m,
                std::regex(R"re(\{"frame":([0-9]+),"call":"event","name":"level_1_best_score")re")))
            landed = std::stoll(m[1]);
        return {booked, landed};
    }

    // Runs the cases, PARALLEL at a time, each judged as it ends; a run that hangs fails.
    std::vector<std::pair<Case, int64_t>> runAll(std::vector<Case> cases) {
        std::vector<std::pair<Case, int64_t>> ended;
        std::vector<Case>                     active;
        size_t                                next = 0;
        while (next < cases.size() || !active.empty()) {
            while (active.size() < size_t(PARALLEL) && next < cases.size()) {
                start(cases[next]);
                active.push_back(cases[next++]);
            }
            for (size_t i = 0; i < active.size();) {
                Case& c = active[i];
                poke(c);
                int status = 0;
                if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
                    ended.emplace_back(c, judge(c, status));
                    fs::remove_all(c.folder);
                    active.erase(active.begin() + long(i));
                    continue;
                }
                if (secondsSince(c.started) > TIMEOUT_SECONDS) {
                    ADD_FAILURE() << c.host->name << ", " << NameOf(c.way) << " after frame " << c.frame
                                  << ": hung";
                    kill(c.pid, SIGKILL);
                    waitpid(c.pid, &status, 0);
                    active.erase(active.begin() + long(i));
                    continue;
                }
                ++i;
            }
            const timespec tick{0, 200'000};
            nanosleep(&tick, nullptr);
        }
        return ended;
    }
};

// Every frame from the booking to the landing for a quit and for the background then a kill; the
// signals while the game plays at every sixth frame of that second (each lands within a frame or
// two of its mark). Under emulation the JVM host takes every sixth frame of those.
TEST_F(SessionEndTest, EveryPointAndBestBookedIsThereAtTheNextLaunchWhateverEndsTheGame) {
    std::vector<Case> cases;
    int64_t           landing = 0;
    for (const HostProgram& host : Hosts()) {
        const auto [booked, landed] = bookingAndLanding(host);
        ASSERT_GT(booked, 0) << host.name << ": the reference throw scores";
        ASSERT_GT(landed, booked) << host.name;
        EXPECT_NEAR(double(landed - booked), 61.0, 1.0) << "a second of score-up";
        landing = landed;
        const int64_t stride = host.name == std::string("jvm") ? JVM_STRIDE : 1;
        for (int64_t frame = booked; frame < landed; ++frame) {
            std::vector<Way> ways;
            if ((frame - booked) % stride == 0) ways = {Way::Quit, Way::BackgroundThenKill};
            if ((frame - booked) % (6 * stride) == 0)
                ways.insert(ways.end(), {Way::Term, Way::Int, Way::Hup});
            for (const Way way : ways) {
                Case c;
                c.host = &host;
                c.way = way;
                c.frame = frame;
                c.folder = m_dir / ("case-" + std::to_string(cases.size()));
                cases.push_back(c);
            }
        }
    }
    const auto ended = runAll(cases);
    EXPECT_EQ(ended.size(), cases.size());
    // The desktop host says how many frames it ran: most signals must have landed in the second.
    int signalled = 0, beforeTheLanding = 0;
    for (const auto& [c, last] : ended) {
        if (c.host->name != std::string("desktop") || c.way == Way::Quit || c.way == Way::BackgroundThenKill)
            continue;
        ++signalled;
        EXPECT_GE(last, c.frame) << NameOf(c.way) << ": not before its mark";
        if (last >= 0 && last < landing) ++beforeTheLanding;
    }
    EXPECT_GE(beforeTheLanding, signalled / 2) << "signals that landed before the score-up did";
    std::printf("%zu runs ended between a booking and its landing (%d of %d desktop signals before the "
                "landing): every point and best kept\n",
                ended.size(), beforeTheLanding, signalled);
}

// Random play without --settings plays on a temporary store of its own: a signal that ends the
// run removes it too, on both hosts.
TEST_F(SessionEndTest, RandomPlayOnItsOwnStoreLeavesNoFolderBehindOnASignal) {
    for (const HostProgram& host : Hosts()) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(host.name) + " " + strsignal(signal));
            const fs::path folder = m_dir / "monkey";
            fs::create_directories(folder);
            const pid_t child = spawn(host.program,
                                      {"--headless", "--monkey", "3", "--frames", std::to_string(NEVER),
                                       "--assets", TP_ASSET_ROOT, "--log", "error"},
                                      folder);
            auto        stores = [&folder] {
                int n = 0;
                for (const auto& entry : fs::directory_iterator(folder))
                    n += entry.path().filename().string().rfind("tumblepaw-monkey-", 0) == 0;
                return n;
            };
            timespec started{};
            clock_gettime(CLOCK_MONOTONIC, &started);
            while (stores() == 0 && secondsSince(started) < TIMEOUT_SECONDS) {
                const timespec tick{0, 5'000'000};
                nanosleep(&tick, nullptr);
            }
            ASSERT_EQ(stores(), 1) << readAll(folder / "err");
            const timespec playing{0, 300'000'000};
            nanosleep(&playing, nullptr);
            kill(child, signal);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                        (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal))
                << status;
            EXPECT_EQ(stores(), 0) << "the temporary store is gone";
            fs::remove_all(folder);
        }
    }
}

} // namespace
