// Outputs that are streams, on both hosts: a reader that goes away (the journal on a pipe into
// `head`, throw records into a FIFO whose reader leaves, standard error or standard output on a
// pipe closed at the other end) never kills the run nor holds it: the failure is said once (where
// it can be said), the game plays on to its end, the progress is saved, and the run exits 1. What
// an output is given is checked alike for the journal, the records and the screenshots: a FIFO
// nobody reads, a socket, a folder are refused at once, /dev/null is taken.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>

#include <algorithm>
#include <csignal>

#include "tests/host/HostFixture.h"

namespace {

constexpr const char* KEY = "00112233445566778899AABBCCDDEEFF";

struct Ended {
    int         status = -1; // the exit status, or -(signal) for a run a signal ended
    std::string err;
};

class OutputStreamsTest : public HostRun {
protected:
    void SetUp() override {
        HostRun::SetUp();
        // Four scoring throws in the first room in its winds, then the end: time for a reader to leave.
        m_script = writeScript("throws.script", "# clock 1767225600\n# level 1\n"
                                                "at 30 swipe 240 108.33 258.71 196.36 4\n"
                                                "at 230 swipe 240 108.33 232.16 197.99 4\n"
                                                "at 430 swipe 240 108.33 209.22 192.90 4\n"
                                                "at 630 swipe 240 108.33 209.22 192.90 4\n"
                                                "at 900 quit\n");
    }

    std::vector<std::string> play(const fs::path& folder, std::vector<std::string> more) {
        fs::create_directories(folder);
        // Every frame drawn (not --fast): the four throws take a second or so, and a reader that
        // leaves after the first lines is gone long before the next one, however busy the machine.
        std::vector<std::string> args = {"--headless",
                                         "--script",     m_script.string(),
                                         "--settings",   (folder / "settings.xml").string(),
                                         "--shots",      (folder / "shots").string(),
                                         "--assets",     TP_ASSET_ROOT,
                                         "--device-key", KEY};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Runs `program`; `out` and `err` become its standard output and error when given (else
    // files), with SIGPIPE as a shell leaves it: deadly. `whileRunning` runs meanwhile.
    Ended launch(const std::string& program, const std::vector<std::string>& args, int out = -1, int err = -1,
                 const std::function<void()>& whileRunning = {}) {
        const fs::path errFile = m_dir / "run.err";
        const pid_t    child = fork();
        if (child == 0) {
            const int o = out >= 0 ? out : open("/dev/null", O_WRONLY);
            const int e = err >= 0 ? err : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            dup2(e, 2);
            for (const int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
                signal(number, SIG_DFL);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("TUMBLEPAW_JAVA_OPTIONS");
            setenv("XDG_DATA_HOME", (m_dir / "xdg").c_str(), 1);
            ExecProgram(program, args);
        }
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        if (whileRunning) whileRunning();
        int status = 0;
        waitpid(child, &status, 0);
        Ended ended;
        ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        ended.err = err >= 0 ? "" : readAll(errFile);
        return ended;
    }

    // What the next launch reads: four clean passes are 4 points and a best of 4.
    void expectAllFourThrowsSaved(const fs::path& folder) {
        const Result saved =
            run({"--print-save", "--settings", (folder / "settings.xml").string(), "--device-key", KEY});
        EXPECT_NE(saved.out.find(R"("points":4,"highscores":[4,0,0])"), std::string::npos) << saved.out;
    }

    // Reads `lines` whole lines from a reader that does not wait (the writer may not be there yet),
    // then closes it: the reader leaves.
    static void readLinesAndLeave(int reader, int lines) {
        fcntl(reader, F_SETFL, O_NONBLOCK);
        timespec started{};
        clock_gettime(CLOCK_MONOTONIC, &started);
        for (char c = 0; lines > 0;) {
            if (read(reader, &c, 1) == 1) {
                lines -= c == '\n';
                continue;
            }
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec - started.tv_sec > 60) break;
            const timespec tick{0, 1'000'000};
            nanosleep(&tick, nullptr);
        }
        close(reader);
    }

    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    fs::path m_script;
};

// `--events /dev/stdout | head -n 3`, `--throws FIFO` read for a while, and standard error on a
// pipe whose reader has gone.
TEST_F(OutputStreamsTest, AReaderThatLeavesIsSaidOnceAndTheRunPlaysOnAndSaves) {
    for (const HostProgram& host : Hosts()) {
        SCOPED_TRACE(host.name);
        {
            const fs::path folder = m_dir / (std::string("journal-") + host.name);
            int            pipeEnds[2];
            ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
            const int   reader = pipeEnds[0];
            const Ended ended = launch(host.program, play(folder, {"--events", "/dev/stdout"}), pipeEnds[1],
                                       -1, [reader] { readLinesAndLeave(reader, 3); }); // as `head -n 3`
            EXPECT_EQ(ended.status, 1) << ended.err;
            EXPECT_EQ(count(ended.err, "--events: cannot write '/dev/stdout': Broken pipe"), 1u) << ended.err;
            expectAllFourThrowsSaved(folder);
        }
        {
            const fs::path folder = m_dir / (std::string("fifo-") + host.name);
            fs::create_directories(folder);
            const fs::path fifo = folder / "throws.fifo";
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            // The header and the first throw's row, then the reader leaves.
            const Ended ended = launch(host.program, play(folder, {"--throws", fifo.string()}), -1, -1,
                                       [reader] { readLinesAndLeave(reader, 2); });
            EXPECT_EQ(ended.status, 1) << ended.err;
            EXPECT_EQ(count(ended.err, "--throws: cannot write '" + fifo.string() + "': Broken pipe"), 1u)
                << ended.err;
            expectAllFourThrowsSaved(folder);
        }
        {
            const fs::path folder = m_dir / (std::string("stderr-") + host.name);
            int            pipeEnds[2];
            ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
            close(pipeEnds[0]); // gone before the first line
            const Ended ended = launch(host.program, play(folder, {"--log", "info"}), -1, pipeEnds[1]);
            EXPECT_EQ(ended.status, 1) << "not SIGPIPE's death: it could not say why, but it ends with 1";
            expectAllFourThrowsSaved(folder);
        }
        {
            int pipeEnds[2];
            ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
            close(pipeEnds[0]);
            const Ended ended =
                launch(host.program,
                       {"--print-save", "--settings", (m_dir / "none.xml").string(), "--device-key", KEY},
                       pipeEnds[1]);
            EXPECT_EQ(ended.status, 1);
            EXPECT_EQ(count(ended.err, "tumblepaw: standard output: cannot write: Broken pipe"), 1u)
                << ended.err;
        }
    }
}

// The same check for the journal, the throw records and a screenshot: nothing waits on a FIFO,
// nothing is written into a socket or a folder, a stream that takes writes is taken.
TEST_F(OutputStreamsTest, EveryOutputIsCheckedAlikeAndNothingWaits) {
    const fs::path fifo = m_dir / "nobody.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = m_dir / "a.socket";
    const int      listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un    address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directories(m_dir / "a-folder");
    const struct {
        std::string path;
        int         status; // for --events and --throws; 0: taken
        const char* says;
    } CASES[] = {
        {fifo.string(), 1, "a FIFO that no process reads"},
        {socketPath.string(), 1, "a socket, not a file"},
        {"/dev/null", 0, nullptr},
    };
    for (const HostProgram& host : Hosts()) {
        for (const auto& c : CASES) {
            for (const char* flag : {"--events", "--throws"}) {
                SCOPED_TRACE(std::string(host.name) + " " + flag + " " + c.path);
                const fs::path folder = m_dir / "run";
                const Ended    ended = launch(host.program, play(folder, {flag, c.path}));
                EXPECT_EQ(ended.status, c.status) << ended.err;
                if (c.says) {
                    EXPECT_EQ(
                        count(ended.err, std::string(flag) + ": cannot open '" + c.path + "': " + c.says), 1u)
                        << ended.err;
                    EXPECT_FALSE(fs::exists(folder / "settings.xml")) << "refused before the game starts";
                } else {
                    expectAllFourThrowsSaved(folder);
                }
                fs::remove_all(folder);
            }
        }
        // A screenshot's name taken by a FIFO: said once, never waited on; the next shot is written.
        SCOPED_TRACE(std::string(host.name) + " --shots");
        const fs::path folder = m_dir / "shots-run";
        fs::create_directories(folder / "shots");
        ASSERT_EQ(mkfifo((folder / "shots" / "blocked.png").c_str(), 0600), 0);
        const fs::path shots =
            writeScript("shots.script", "at 2 shot blocked.png\nat 3 shot later.png\nat 5 quit\n");
        std::vector<std::string> args = play(folder, {});
        *(std::find(args.begin(), args.end(), "--script") + 1) = shots.string();
        const Ended ended = launch(host.program, args);
        EXPECT_EQ(ended.status, 1);
        EXPECT_EQ(count(ended.err, "blocked.png': a FIFO, not a regular file"), 1u) << ended.err;
        EXPECT_TRUE(fs::exists(folder / "shots" / "later.png"));
        fs::remove_all(folder);
    }
    close(listener);
}

} // namespace
