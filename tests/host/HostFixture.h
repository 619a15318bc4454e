#pragma once
// The built host as a subprocess, in a fresh folder of its own: run it with arguments (optionally
// without a display), read what it wrote, and build the usual headless command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// After an ordinary exit status is the exit code. It is -1 when a signal ended the child, so a
// crash matches no expected code, and 127 when the child could not enter the folder or start the
// program.
struct Result {
    int         status = -1;
    std::string out;
    std::string err;
};

// In a forked child, once its files and environment are set: becomes `program` with `args`, or
// ends with status 127 when it cannot.
[[noreturn]] inline void ExecProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// A file that cannot be opened gives an empty string and no error, so a caller that needs the file
// must check for that.
inline std::string readAll(const fs::path& path) {
    std::ifstream      in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hosts a table of runs goes over: the desktop host, and the JVM host where it is built.
struct HostProgram {
    const char* name;
    std::string program;
};

inline const std::vector<HostProgram>& Hosts() {
    static const std::vector<HostProgram> hosts = {
        {"desktop", TP_TUMBLEPAW_EXE},
#ifdef TP_TUMBLEPAW_JVM
        {"jvm", TP_TUMBLEPAW_JVM},
#endif
    };
    return hosts;
}

class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tp_host_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path writeScript(const std::string& name, const std::string& text) {
        const fs::path path = m_dir / name;
        std::ofstream(path) << text;
        return path;
    }

    // Runs tumblepaw with `args` in the test folder; `noDisplay` removes DISPLAY and friends.
    Result run(const std::vector<std::string>& args, bool noDisplay = false) {
        return runProgram(TP_TUMBLEPAW_EXE, args, noDisplay);
    }

    // The same with another host program (tumblepaw-jvm).
    Result runProgram(const std::string& program, const std::vector<std::string>& args,
                      bool noDisplay = false) {
        const fs::path outFile = m_dir / "stdout.txt", errFile = m_dir / "stderr.txt";
        const pid_t    child = fork();
        if (child == 0) {
            if (chdir(m_dir.c_str()) != 0) {
                _exit(127);
            }
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            if (noDisplay) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("SDL_VIDEODRIVER");
            }
            setenv("XDG_DATA_HOME", (m_dir / "xdg").c_str(), 1); // never the user's own settings
            ExecProgram(program, args);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Result result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readAll(outFile);
        result.err = readAll(errFile);
        fs::remove(outFile);
        fs::remove(errFile);
        return result;
    }

    // Everything in the test folder except the scripts written by the test itself.
    std::set<std::string> written() const {
        // Directories count too, so even an empty folder left by the child is noticed.
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir)) {
            if (entry.path().extension() != ".script") {
                names.insert(fs::relative(entry.path(), m_dir).string());
            }
        }
        return names;
    }

    std::vector<std::string> headless(const fs::path& script, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless",
                                         "--script",
                                         script.string(),
                                         "--shots",
                                         (m_dir / "shots").string(),
                                         "--settings",
                                         (m_dir / "settings.xml").string(),
                                         "--assets",
                                         TP_ASSET_ROOT};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    fs::path m_dir;
};

// Runs of the JVM host: every JVM checks its JNI calls (the children inherit the option), and
// no key comes from the environment.
class JvmHostRun : public HostRun {
protected:
    void SetUp() override {
        HostRun::SetUp();
        setenv("TUMBLEPAW_JAVA_OPTIONS", "-Xcheck:jni", 1);
        unsetenv("TUMBLEPAW_DEVICE_KEY");
    }
    void TearDown() override {
        unsetenv("TUMBLEPAW_JAVA_OPTIONS");
        unsetenv("LC_ALL");
        HostRun::TearDown();
    }
    static void expectNoJniWarnings(const Result& result) {
        for (const std::string* text : {&result.out, &result.err}) {
            EXPECT_EQ(text->find("WARNING in native method"), std::string::npos) << *text;
            EXPECT_EQ(text->find("FATAL ERROR"), std::string::npos) << *text;
        }
    }
};
