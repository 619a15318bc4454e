#pragma once
// The game library in a real JVM for the tests of this folder: one VM for the process (created
// with -Xcheck:jni, the Java part and the probe on its class path, XDG_DATA_HOME a folder of the
// test's own so no default folder of the user's is touched), the library loaded into it by Java
// (System.load of the copy this test links, so JNI_OnLoad runs and state is shared), the platform
// started headless; and a fixture for a fresh launch with the Java part set up on a folder.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/JavaCallbacks.h"
#include "core/DeviceKey.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestJvm.h"

namespace jvmtest {

namespace fs = std::filesystem;

inline const char* const PROBE = "JavaPartProbe";
inline const char* const FALLBACK_KEY = "2B7E151628AED2A6ABF7158809CF4F3C";

inline JavaVM* s_pVM = nullptr;

// Where the Java part's default folder points for the whole process: never the user's own.
inline const fs::path& DefaultHome() {
    static const fs::path s_home = [] {
        char pattern[] = "/tmp/tp_java_home_XXXXXX";
        return fs::path(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return s_home;
}

inline JNIEnv* Env() {
    JNIEnv* env = nullptr;
    s_pVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// The file of the game library this test is linked with.
inline std::string GameLibrary() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene), &info);
    return info.dli_fname ? info.dli_fname : "";
}

// A static method of a class on the class path; fails the test on a Java exception.
inline void CallStatic(const char* cls, const char* name, const char* signature, ...) {
    JNIEnv* env = Env();
    jclass  klass = env->FindClass(cls);
    ASSERT_NE(klass, nullptr) << cls;
    jmethodID method = env->GetStaticMethodID(klass, name, signature);
    ASSERT_NE(method, nullptr) << name << signature;
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(klass, method, args);
    va_end(args);
    const bool threw = env->ExceptionCheck();
    if (threw) {
        env->ExceptionDescribe();
    }
    env->DeleteLocalRef(klass);
    ASSERT_FALSE(threw) << cls << "." << name;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("XDG_DATA_HOME", DefaultHome().c_str(), 1);
        CreateTestJvm(TP_CLASS_PATH, s_pVM);
        if (!s_pVM) return;
        const std::string library = GameLibrary();
        ASSERT_FALSE(library.empty());
        jstring path = Env()->NewStringUTF(library.c_str());
        CallStatic(PROBE, "load", "(Ljava/lang/String;)V", path); // JNI_OnLoad hands over the VM
        Env()->DeleteLocalRef(path);
        ASSERT_EQ(eng::java::vm(), s_pVM);

        eng::PlatformOptions platform;
        platform.headless = true;
        platform.silentAudio = true;
        platform.assetRoot = TP_ASSET_ROOT;
        std::string error;
        ASSERT_TRUE(eng::Platform::start(platform, error)) << error;
    }
    void TearDown() override { fs::remove_all(DefaultHome()); }
};
inline const auto* const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment());

// Standard error of this process (the engine's log and the Java part's) while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const fs::path& file) : m_file(file) {
        std::fflush(stderr);
        m_nSaved = dup(2);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    std::string text() {
        std::fflush(stderr);
        std::ifstream      in(m_file);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(m_nSaved, 2);
        close(m_nSaved);
    }

private:
    fs::path m_file;
    int      m_nSaved = -1;
};

// A fresh launch for every test: an empty settings file, no Global or sprites yet, a scene running
// (the game saves only while one does), the Java part set up on a folder of its own with a
// journal, and this thread as the engine's main thread.
class JavaPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tp_java_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        eng::setLogLevel(eng::LogLevel::Warn);
        ASSERT_TRUE(setFallbackDeviceKey(FALLBACK_KEY));
        eng::Director::shared().reset();
        eng::Director::shared().becomeMainThread();
        eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
        eng::Settings::shared().open(settingsPath());
        DropGame();
        Configure("", false, eng::LogLevel::Warn);
        eng::Director::shared().runWithScene(eng::Scene::create());
        Frames(1);
    }
    void TearDown() override {
        CallStatic("com/tumblepaw/jni/JavaPart", "close", "()V");
        eng::Director::shared().reset();
        DropGame();
        EXPECT_FALSE(Env()->ExceptionCheck()) << "a Java exception was left pending";
        fs::remove_all(m_dir);
    }

    // The Java part as the JVM host sets it up: data folder (the test's; "" for its default),
    // journal, key override, log level.
    void Configure(const std::string& deviceKey, bool readOnly, eng::LogLevel level = eng::LogLevel::Warn) {
        ConfigureIn(m_dir.string(), deviceKey, readOnly, level);
    }
    void ConfigureIn(const std::string& dataFolder, const std::string& deviceKey, bool readOnly,
                     eng::LogLevel level = eng::LogLevel::Warn) {
        JNIEnv*   env = Env();
        jclass    part = env->FindClass("com/tumblepaw/jni/JavaPart");
        jmethodID configure = env->GetStaticMethodID(
            part, "configure",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZI)Ljava/lang/String;");
        ASSERT_NE(configure, nullptr);
        jstring folder = env->NewStringUTF(dataFolder.c_str());
        jstring journal = env->NewStringUTF(journalPath().c_str());
        jstring key = env->NewStringUTF(deviceKey.c_str());
        auto refused = static_cast<jstring>(env->CallStaticObjectMethod(part, configure, folder, journal, key,
                                                                        jboolean(readOnly), jint(level)));
        ASSERT_FALSE(env->ExceptionCheck());
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(env->GetStringUTFLength(refused), 0);
        for (jobject local :
             {jobject(folder), jobject(journal), jobject(key), jobject(refused), jobject(part)})
            env->DeleteLocalRef(local);
    }

    static void DropGame() { DropGameState(); }
    Global*     Relaunch() {
            DropGame();
            eng::Settings::shared().open(settingsPath());
            return Global::sharedInstance();
    }
    // Frames as the main loop runs them: the game's lock held over each.
    static void Frames(int count) {
        eng::Director& director = eng::Director::shared();
        for (int i = 0; i < count; ++i) {
            const eng::GameLock::Hold held(director.gameLock());
            director.runFrame(1.0 / 60.0);
        }
    }

    std::string              settingsPath() const { return (m_dir / "settings.xml").string(); }
    std::string              journalPath() const { return (m_dir / "journal.jsonl").string(); }
    std::vector<std::string> journal() const {
        std::ifstream            in(journalPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path m_dir;
};

} // namespace jvmtest
