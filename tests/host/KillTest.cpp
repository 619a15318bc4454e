// A player's phone kills apps at any moment. The host plays a save-heavy script (a save after
// every throw, grants and purchases from the Java part, the shop) and is killed with SIGKILL at
// random moments spread over whole runs; after each kill the next launch must read a settings
// file that is exactly one of the states the game saved, never torn, never older than a save
// the run had finished, and stray temporary files of the killed writer are gone after it. In
// every round a second instance starts on the same folder just before the kill: it is refused
// while the first one lives (naming it) and touches nothing, or it comes after the kill and
// finds the folder free: a killed process never leaves its lock behind.
//
// TP_KILLS sets the number of kills (default 12; scripts/soak runs 1,000).

#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <map>
#include <random>
#include <regex>

#include "tests/host/HostFixture.h"

namespace {

constexpr const char* KEY = "00112233445566778899AABBCCDDEEFF";

class KillTest : public HostRun {
protected:
    // Throws every 140 frames in level 1, and between them what the Java part's screens send.
    fs::path saveHeavyScript() {
        std::ostringstream text;
        int                frame = 30;
        for (int i = 0; i < 14; ++i) {
            const double degrees = 60.0 + 5.0 * (i % 8);
            const double rad = degrees * M_PI / 180.0;
            text << "at " << frame << " swipe 240 108.33 " << 240.0 + 90.0 * std::cos(rad) << " "
                 << 108.33 + 90.0 * std::sin(rad) << " 3\n";
            if (i % 3 == 0) text << "at " << frame + 125 << " java scene 1 " << 40 + i << " 0\n";
            if (i % 4 == 1)
                text << "at " << frame + 127 << " java scene 2 " << 30 + i << " " << (i / 4) % 5 << "\n";
            if (i % 5 == 2) text << "at " << frame + 129 << " java alerts " << i << "\n";
            frame += 140;
        }
        text << "at " << frame << " quit\n";
        return writeScript("save-heavy.script", text.str());
    }

    // Drawn runs last long enough for kills to land all over them; fast ones (the same run) make
    // the reference states quickly.
    std::vector<std::string> args(const fs::path& folder, const fs::path& script, int64_t frames = -1,
                                  bool fast = false) {
        std::vector<std::string> a = {"--headless",
                                      "--script",
                                      script.string(),
                                      "--settings",
                                      (folder / "settings.xml").string(),
                                      "--assets",
                                      TP_ASSET_ROOT,
                                      "--clock",
                                      "1767225600",
                                      "--device-key",
                                      KEY,
                                      "--level",
                                      "1",
                                      "--events",
                                      (folder / "journal.jsonl").string()};
        if (frames > 0) a.insert(a.end(), {"--frames", std::to_string(frames)});
        if (fast) a.push_back("--fast");
        return a;
    }

    // The progress as the next launch reads it (the store's own "store" field left out).
    std::string progress(const fs::path& folder) {
        const Result r =
            run({"--print-save", "--settings", (folder / "settings.xml").string(), "--device-key", KEY});
        EXPECT_EQ(r.status, 0) << r.err;
        return std::regex_replace(r.out, std::regex(R"(,"store":"[a-z]+"|\n)"), "");
    }

    static std::vector<int> saveFrames(const std::string& journal) {
        // Each save asks for the device key twice, in one frame; the first pair is the load.
        std::vector<int> frames;
        std::regex       key(R"re(\{"frame":([0-9]+),"call":"getUUIDKey"\})re");
        for (auto it = std::sregex_iterator(journal.begin(), journal.end(), key);
             it != std::sregex_iterator(); ++it)
            frames.push_back(std::stoi((*it)[1]));
        std::vector<int> saves;
        for (size_t i = 2; i + 1 < frames.size(); i += 2)
            saves.push_back(frames[i]);
        return saves;
    }

    pid_t spawn(const std::vector<std::string>& arguments, const fs::path& errors = "/dev/null") {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(null, 1);
            dup2(err, 2);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("XDG_DATA_HOME", (m_dir / "xdg").c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(TP_TUMBLEPAW_EXE)};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TP_TUMBLEPAW_EXE, argv.data());
            _exit(127);
        }
        return child;
    }
};

TEST_F(KillTest, AKilledRunLeavesTheLastSaveOrTheOneBeingWrittenAndNothingStray) {
    const fs::path script = saveHeavyScript();

    // The reference: every state the game saves, in order, one frame after each save.
    const fs::path reference = m_dir / "reference";
    fs::create_directories(reference);
    timespec started{}, ended{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    ASSERT_EQ(run(args(reference, script)).status, 0);
    clock_gettime(CLOCK_MONOTONIC, &ended);
    const double seconds =
        double(ended.tv_sec - started.tv_sec) + double(ended.tv_nsec - started.tv_nsec) * 1e-9;
    const std::vector<int> saves = saveFrames(readAll(reference / "journal.jsonl"));
    ASSERT_GE(saves.size(), 20u) << "a save-heavy run";
    std::vector<std::string> states = {progress(m_dir / "nothing-yet")};
    for (size_t k = 0; k < saves.size(); ++k) {
        ASSERT_TRUE(k == 0 || saves[k] > saves[k - 1]) << "one save a frame, so every state is seen";
        const fs::path at = m_dir / ("at-" + std::to_string(k));
        fs::create_directories(at);
        ASSERT_EQ(run(args(at, script, saves[k] + 1, true)).status, 0);
        states.push_back(progress(at));
        fs::remove_all(at);
    }

    const int    kills = std::getenv("TP_KILLS") ? std::atoi(std::getenv("TP_KILLS")) : 12;
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> moment(0.0, seconds * 1.05);
    std::map<std::string, int>             seen;
    int                                    refused = 0; // second instances that came while the first lived
    for (int round = 0; round < kills; ++round) {
        const fs::path folder = m_dir / "killed";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const pid_t  child = spawn(args(folder, script));
        const double wait = moment(random);
        timespec     pause{time_t(wait), long((wait - double(time_t(wait))) * 1e9)};
        nanosleep(&pause, nullptr);
        // A second instance on the same folder, and the kill while it is being refused.
        const fs::path secondErr = m_dir / "second.err";
        const pid_t    second =
            spawn({"--headless", "--frames", "3", "--settings", (folder / "settings.xml").string(),
                   "--assets", TP_ASSET_ROOT, "--device-key", KEY},
                  secondErr);
        const timespec beat{0, long(std::uniform_int_distribution<int>(0, 80)(random)) * 1'000'000};
        nanosleep(&beat, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        waitpid(second, &status, 0);
        const int secondStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_TRUE(secondStatus == 2 || secondStatus == 0) << "kill " << round << ": " << readAll(secondErr);
        if (secondStatus == 2) {
            ++refused;
            EXPECT_NE(readAll(secondErr).find("(process " + std::to_string(child) + ")"), std::string::npos)
                << readAll(secondErr);
        }

        // Saves the run had finished: those followed by a later line of its journal.
        const std::string journal = readAll(folder / "journal.jsonl");
        int               lastFrame = -1;
        const std::regex  frameField(R"re("frame":([0-9]+))re");
        for (auto it = std::sregex_iterator(journal.begin(), journal.end(), frameField);
             it != std::sregex_iterator(); ++it)
            lastFrame = std::max(lastFrame, std::stoi((*it)[1]));
        size_t finished = 0;
        while (finished < saves.size() && saves[finished] < lastFrame)
            ++finished;

        // A save that changed nothing leaves the state of the save before: the latest equal one counts.
        const std::string state = progress(folder);
        const auto        at = std::find(states.rbegin(), states.rend(), state);
        ASSERT_NE(at, states.rend()) << "kill " << round << " after " << wait
                                     << " s: a state the game never saved: " << state;
        const size_t index = size_t(states.rend() - at) - 1;
        EXPECT_GE(index, finished) << "kill " << round << ": a finished save was lost";
        ++seen[std::to_string(index)];

        // The next launch of the game cleans what a killed writer left and reads the same state.
        ASSERT_EQ(run({"--headless", "--frames", "2", "--settings", (folder / "settings.xml").string(),
                       "--assets", TP_ASSET_ROOT, "--device-key", KEY})
                      .status,
                  0);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << "kill " << round << ": " << entry.path();
        EXPECT_EQ(progress(folder), state) << "kill " << round;
    }
    // A loaded machine stretches the runs; the spread is only judged over many kills.
    if (kills >= 100) {
        EXPECT_GE(seen.size(), size_t(8)) << "kills spread over the whole run";
    }
    std::printf("%d kills over runs of %.2f s and %zu saves: every one left a saved state (%zu distinct); "
                "%d second instances refused while the first lived, the others found the folder free\n",
                kills, seconds, saves.size(), seen.size(), refused);
}

} // namespace
