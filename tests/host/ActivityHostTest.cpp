// The JVM host as an Android app runs the library: the app's classes in a class loader of their
// own, the game on a native render thread attached to the VM, and a UI thread that delivers the
// Java part's calls and the Activity's life (pause, resume, back, the surface, low memory) through
// the natives, under -Xcheck:jni. Against the desktop host: the same pictures after the surface
// came back, the same journal wherever the game runs, nothing earned lost, a grant in the
// background kept through a kill; paths given as bytes, in any locale; a device key that cannot be
// had; the app's own files folder.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/host/HostFixture.h"

namespace {

const std::string JVM = TP_TUMBLEPAW_JVM;
const char* const KEY = "000102030405060708090A0B0C0D0E0F";

class ActivityHostTest : public JvmHostRun {
protected:
    // The saved progress as the desktop host reads it (no lock taken, nothing changed).
    std::string saved(const fs::path& settings, bool withKey = true) {
        std::vector<std::string> args = {"--print-save", "--settings", settings.string()};
        if (withKey) args.insert(args.end(), {"--device-key", KEY});
        return run(args).out;
    }
    // A headless demo-like run into NAME/ (shots), NAME.jsonl and NAME/settings.xml.
    Result play(const std::string& program, const std::string& name, const std::string& script) {
        const fs::path path = writeScript(name + ".script", script);
        fs::create_directories(m_dir / name);
        return runProgram(program,
                          {"--headless", "--script", path.string(), "--shots", (m_dir / name).string(),
                           "--settings", (m_dir / name / "settings.xml").string(), "--assets", TP_ASSET_ROOT,
                           "--clock", "1767225600", "--device-key", KEY, "--events",
                           (m_dir / (name + ".jsonl")).string()});
    }
};

std::string at(int frame, const std::string& line) {
    return "at " + std::to_string(frame) + " " + line + "\n";
}

// The demo's every screen with the Activity's life added: the surface lost and made again on the
// information, in a room, in the shop and its alert; low memory on the menu, the information, the
// level select, each room, the shop and its alert; back pressed in a room, the shop, the alert,
// the level select and on the menu (which ends the app); and at the end a pause, a grant and an
// alert count while paused, a resume.
TEST_F(ActivityHostTest, TheLifecycleThroughTheUiThreadPlaysAsTheDesktopDoes) {
    const std::string demo = readAll(fs::path(TP_SOURCE_ROOT) / "host/demo.script");
    std::string       life = demo;
    life += at(35, "low-memory") + at(92, "surface-lost") + at(100, "surface-ready 480 800") +
            at(105, "low-memory");
    life += at(145, "low-memory") + at(340, "surface-lost") + at(350, "surface-ready 480 800");
    life += at(480, "low-memory") + at(1200, "low-memory") + at(2300, "low-memory");
    life += at(3335, "surface-lost") + at(3336, "key back") + at(3338, "surface-ready 480 800");
    life += at(3345, "low-memory") + at(3352, "key back") + at(3355, "low-memory") + at(3356, "surface-lost");
    life += at(3358, "surface-ready 480 800") + at(3455, "low-memory");
    life += at(3785, "background") + at(3788, "java scene 1 50 0") + at(3791, "java alerts 2") +
            at(3794, "foreground");

    const Result plain = play(TP_TUMBLEPAW_EXE, "plain", demo);
    const Result desktop = play(TP_TUMBLEPAW_EXE, "desktop", life);
    const Result jvm = play(JVM, "jvm", life);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    ASSERT_EQ(jvm.status, 0) << jvm.err;
    EXPECT_EQ(jvm.err, desktop.err);
    expectNoJniWarnings(jvm);

    const std::string journal = readAll(m_dir / "desktop.jsonl");
    EXPECT_EQ(readAll(m_dir / "jvm.jsonl"), journal) << "the Java part's calls, wherever the game runs";
    const std::string plainJournal = readAll(m_dir / "plain.jsonl");
    EXPECT_EQ(journal.substr(0, plainJournal.size()), plainJournal) << "the same calls, and then the pause's";

    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "plain")) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        const std::string picture = readAll(entry.path());
        EXPECT_TRUE(readAll(m_dir / "jvm" / name) == picture) << name << ": not the picture of a plain run";
        EXPECT_TRUE(readAll(m_dir / "desktop" / name) == picture) << name;
        ++compared;
    }
    EXPECT_GT(compared, 40u);

    const std::string kept = saved(m_dir / "jvm" / "settings.xml");
    EXPECT_EQ(saved(m_dir / "desktop" / "settings.xml"), kept);
    const std::regex  points(R"("points":(-?\d+))");
    std::smatch       withLife, without;
    const std::string plainSaved = saved(m_dir / "plain" / "settings.xml");
    ASSERT_TRUE(std::regex_search(kept, withLife, points)) << kept;
    ASSERT_TRUE(std::regex_search(plainSaved, without, points)) << plainSaved;
    EXPECT_EQ(std::stoi(withLife[1]), std::stoi(without[1]) + 50) << "the grant made while paused is kept";
    EXPECT_NE(kept.find(R"("alert_count":2)"), std::string::npos) << kept;
}

// A long session of random play (the Java part's calls among it, through the UI thread) under
// -Xcheck:jni: not one warning from the JNI checks, and the run ends well.
TEST_F(ActivityHostTest, ALongSessionUnderCheckJniGivesNoWarning) {
    const Result result =
        runProgram(JVM, {"--headless", "--fast", "--monkey", "7", "--frames", "100000", "--settings",
                         (m_dir / "settings.xml").string(), "--device-key", KEY, "--log", "error"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("monkey: 100000 frames"), std::string::npos) << result.out;
    expectNoJniWarnings(result);
    EXPECT_EQ(result.err, "");
}

// The Activity pauses the game, the Java part grants 50 points, and the app is killed while it
// sleeps: the next launch has the points, though no frame ran after the grant's.
TEST_F(ActivityHostTest, PauseThenAGrantThenAKillKeepsTheGrant) {
    const fs::path settings = m_dir / "settings.xml";
    const fs::path script =
        writeScript("sleep.script", at(5, "java scene 1 200 0") + at(20, "background") +
                                        at(30, "java scene 1 50 0") + at(50'000'000, "quit"));
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        setenv("XDG_DATA_HOME", (m_dir / "xdg").c_str(), 1);
        execl(JVM.c_str(), JVM.c_str(), "--headless", "--fast", "--script", script.c_str(), "--settings",
              settings.c_str(), "--device-key", KEY, "--assets", TP_ASSET_ROOT, static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    bool       granted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!granted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        granted = saved(settings).find(R"("points":250)") != std::string::npos;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(granted) << "the grant made while paused never reached the file: " << saved(settings);
    EXPECT_TRUE(WIFSIGNALED(status)) << "killed while it slept, not ended";
    EXPECT_NE(saved(settings).find(R"("points":250)"), std::string::npos) << "the next launch has them";
}

// Arguments and paths reach the game as the bytes given, in any locale: a folder whose name is
// not UTF-8, and one that is but is not ASCII under LANG=C, are the same folder for both hosts
// (one key, one lock, the progress of both sessions).
TEST_F(ActivityHostTest, BothHostsPlayInTheFolderNamedWhateverItsBytesAndLocale) {
    setenv("LC_ALL", "C", 1);
    for (const std::string& name : {std::string("caf\xE9"), std::string("caf\xC3\xA9")}) {
        SCOPED_TRACE(name);
        const fs::path                 folder = m_dir / name;
        const fs::path                 settings = folder / "settings.xml";
        const std::vector<std::string> session = {"--headless",
                                                  "--script",
                                                  "",
                                                  "--settings",
                                                  settings.string(),
                                                  "--events",
                                                  (folder / "journal.jsonl").string()};
        auto                           grant = [&](const std::string& program, int points) {
            std::vector<std::string> args = session;
            args[2] = writeScript("grant.script",
                                                            at(3, "java scene 1 " + std::to_string(points) + " 0") + at(6, "quit"))
                          .string();
            const Result result = runProgram(program, args);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err.find("Exception"), std::string::npos) << result.err;
            expectNoJniWarnings(result);
        };
        grant(TP_TUMBLEPAW_EXE, 100);
        grant(JVM, 10);
        grant(TP_TUMBLEPAW_EXE, 1);
        EXPECT_NE(saved(settings, false).find(R"("points":111)"), std::string::npos)
            << saved(settings, false);
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files,
                  (std::set<std::string>{"device.key", "journal.jsonl", "settings.xml", "tumblepaw.lock"}));
        size_t lines = 0;
        for (char c : readAll(folder / "journal.jsonl"))
            lines += c == '\n';
        EXPECT_GT(lines, 3u) << "both hosts journalled into the one file";
    }
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(m_dir))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    EXPECT_EQ(folders, (std::set<std::string>{"caf\xE9", "caf\xC3\xA9"})) << "no other folder was played in";
}

// When the Java part's getUUIDKey throws, the session plays on, says once why nothing of it will
// be saved, saves nothing and ends with 1; the next run, with a key again, finds everything.
TEST_F(ActivityHostTest, AKeyThatCannotBeHadHoldsTheSessionsSaves) {
    const fs::path                 settings = m_dir / "settings.xml";
    const std::vector<std::string> args = {
        "--headless", "--script",
        writeScript("grant.script", at(3, "java scene 1 100 0") + at(8, "quit")).string(), "--settings",
        settings.string()};
    Result first = runProgram(JVM, args);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string before = readAll(settings);

    setenv("TUMBLEPAW_JAVA_OPTIONS",
           ("-Xcheck:jni -Dtumblepaw.app=" + std::string(TP_THROWING_KEY_JAR) + ":" + TP_GAME_JAR).c_str(),
           1);
    const Result locked = runProgram(JVM, args);
    EXPECT_EQ(locked.status, 1) << locked.err;
    expectNoJniWarnings(locked);
    const std::string said =
        "JniWrapper.getUUIDKey threw java.lang.IllegalStateException: the key store is locked";
    EXPECT_NE(locked.err.find("[W] JavaBridge: com/tumblepaw/jni/" + said), std::string::npos) << locked.err;
    EXPECT_NE(
        locked.err.find(
            "the device key cannot be had: the Java part's getUUIDKey threw java.lang.IllegalStateException: "
            "the key store is locked: this session's progress will not be saved"),
        std::string::npos)
        << locked.err;
    size_t errors = 0;
    for (size_t at = locked.err.find("[E]"); at != std::string::npos; at = locked.err.find("[E]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << "said once: " << locked.err;
    EXPECT_EQ(readAll(settings), before) << "nothing saved";

    setenv("TUMBLEPAW_JAVA_OPTIONS", "-Xcheck:jni", 1);
    const Result after = runProgram(JVM, args);
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_NE(saved(settings, false).find(R"("points":200)"), std::string::npos)
        << "the first run's 100 and this one's";
}

// The app hands over its own files folder before the game starts: the progress, the key and the
// lock live there, not in the default folder.
TEST_F(ActivityHostTest, TheAppsFilesFolderHoldsTheProgress) {
    const fs::path files = m_dir / "app-files";
    fs::create_directories(files);
    setenv("TUMBLEPAW_JAVA_OPTIONS", ("-Xcheck:jni -Dtumblepaw.files=" + files.string()).c_str(), 1);
    const Result result =
        runProgram(JVM, {"--headless", "--script",
                         writeScript("grant.script", at(3, "java scene 1 30 0") + at(6, "quit")).string()});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* name : {"settings.xml", "device.key", "tumblepaw.lock"})
        EXPECT_TRUE(fs::exists(files / name)) << name;
    EXPECT_FALSE(fs::exists(m_dir / "xdg" / "tumblepaw")) << "the default folder is not used";
    EXPECT_NE(saved(files / "settings.xml", false).find(R"("points":30)"), std::string::npos);
}

} // namespace
