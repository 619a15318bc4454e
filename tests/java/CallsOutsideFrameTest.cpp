// The Java part's calls from a second Java thread at every stage of a run, through the real
// natives in a real JVM: before the loop has claimed its main thread, while frames run, while the
// game is in the background (put there by the Activity's own native) and after the end. Each row
// holds a property on the saved progress as the next launch reads it from the file.

#include <mutex>

#include "bridge/ActivityCallbacks.h"
#include "engine/platform/DataFolder.h"
#include "engine/runtime/Application.h"
#include "play/GameLayer.h"
#include "sprites/CatAniSprite.h"
#include "tests/java/JvmFixture.h"

namespace {

using namespace jvmtest;

// Every log line, as the platform's sink would get it (any thread).
class CapturingSink final : public eng::LogSink {
public:
    CapturingSink() { eng::setLogSink(this); }
    ~CapturingSink() override { eng::setLogSink(nullptr); }
    void write(eng::LogLevel level, const char* tag, const char* message) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_back(std::string(1, eng::logLevelLetter(level)) + " " + tag + ": " + message);
    }
    std::vector<std::string> lines() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_lines;
    }

private:
    std::mutex               m_lock;
    std::vector<std::string> m_lines;
};

class CallsOutsideFrameTest : public JavaPartTest {
protected:
    void SetUp() override {
        JavaPartTest::SetUp();
        if (!eng::Application::shared()) eng_application_init(nullptr); // the game's own GameApp
    }
    void TearDown() override {
        eng::Director::shared().startAnimation();
        eng::resetAppDataFolder();
        JavaPartTest::TearDown();
    }

    // What the file holds, as the next launch reads it.
    Global*            NextLaunch() { return Relaunch(); }
    std::string        fileText() const { return readFile(settingsPath()); }
    static std::string readFile(const fs::path& path) {
        std::ifstream      in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A session before this one left `points` saved under the Java part's key.
    void SavedBefore(int points) {
        Global* g = Relaunch();
        g->m_nTotalPoints = points;
        g->SaveGameInfo();
        DropGame();
    }
};

// The Java part's start-up calls come before the game's loop: they wait, build nothing, touch no
// file (not even the device key, in the Java part's default folder), and run in order on the
// first frame, on the progress the game has loaded by then.
TEST_F(CallsOutsideFrameTest, BeforeTheLoopCallsWaitAndRunInOrderOnTheFirstFrame) {
    SavedBefore(500);
    const std::string saved = fileText();
    eng::Director&    director = eng::Director::shared();
    director.reset();
    director.forgetMainThread();
    ConfigureIn("", "", false); // the Java part as it starts, before the game hands it a folder
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(1), jint(50), jint(0));
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(0), jint(0), jint(2));
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(2), jint(100), jint(3));
    CallStatic(PROBE, "alertsFromAnotherThread", "(I)V", jint(4));
    CallStatic(PROBE, "alertsFromAnotherThread", "(I)V", jint(7));
    Frames(0);
    EXPECT_EQ(Global::s_SharedInstance, nullptr) << "the shared state is loaded by the game, not by a call";
    EXPECT_EQ(CatAniSprite::m_pInstance, nullptr) << "no sprite before the assets";
    EXPECT_EQ(fileText(), saved);
    EXPECT_FALSE(fs::exists(DefaultHome() / "tumblepaw" / "device.key")) << "no key in the default folder";

    // The game starts: the Java part gets the folder, the store opens, the loop's first frame.
    Configure("", false);
    eng::Settings::shared().open(settingsPath());
    director.runWithScene(eng::Scene::create());
    Frames(1);
    const Global* g = Global::s_SharedInstance;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_nTotalPoints, 450) << "500 + 50 - 100, in order";
    EXPECT_EQ(g->m_nAnimal, 3) << "selected 2, then bought 3";
    EXPECT_EQ(g->m_nAlertCount, 7);
    EXPECT_FALSE(fs::exists(DefaultHome() / "tumblepaw" / "device.key"));
    const Global* next = NextLaunch();
    EXPECT_EQ(next->m_nTotalPoints, 450) << "saved on the first frame";
    EXPECT_TRUE(next->m_bOwned[3]);
    EXPECT_EQ(next->m_nAlertCount, 7);
}

// While frames run, a call from another thread lands at the start of the next frame, and what it
// keeps is saved before that frame ends.
TEST_F(CallsOutsideFrameTest, WhileFramesRunACallLandsAtTheNextFrame) {
    Global* g = Global::sharedInstance();
    Frames(1);
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(1), jint(40), jint(0));
    EXPECT_EQ(g->m_nTotalPoints, 0) << "not on the other thread";
    EXPECT_FALSE(fs::exists(settingsPath()));
    Frames(1);
    EXPECT_EQ(g->m_nTotalPoints, 40) << "on the main thread, at the start of the next frame";
    EXPECT_EQ(NextLaunch()->m_nTotalPoints, 40);
}

// Calls from another thread while frames run arrive in the order made, each within two frames of
// its return (the frame under way may have taken its queue already; the next one takes it).
TEST_F(CallsOutsideFrameTest, CallsFromAnotherThreadArriveInOrderWithinTwoFrames) {
    Global*   g = Global::sharedInstance();
    const int COUNT = 200;
    CallStatic(PROBE, "startAlertBurst", "(I)V", jint(COUNT));
    std::vector<std::pair<long, int>> afterFrame; // frame count, alert count
    JNIEnv*                           env = Env();
    jclass                            probe = env->FindClass(PROBE);
    jmethodID                         running = env->GetStaticMethodID(probe, "burstRunning", "()Z");
    jmethodID                         frames = env->GetStaticMethodID(probe, "burstFrames", "()[J");
    for (int guard = 0; guard < 1'000'000; ++guard) {
        const bool more = env->CallStaticBooleanMethod(probe, running);
        ASSERT_FALSE(env->ExceptionCheck());
        Frames(1);
        afterFrame.emplace_back(eng::Director::shared().frameCount(), g->m_nAlertCount);
        if (!more && g->m_nAlertCount == COUNT) break;
    }
    auto called = static_cast<jlongArray>(env->CallStaticObjectMethod(probe, frames));
    ASSERT_FALSE(env->ExceptionCheck());
    std::vector<jlong> callFrames(COUNT);
    env->GetLongArrayRegion(called, 0, COUNT, callFrames.data());
    env->DeleteLocalRef(called);
    env->DeleteLocalRef(probe);
    for (size_t k = 1; k < afterFrame.size(); ++k)
        ASSERT_GE(afterFrame[k].second, afterFrame[k - 1].second) << "in the order made";
    for (int i = 0; i < COUNT; ++i) {
        auto landed = std::find_if(afterFrame.begin(), afterFrame.end(),
                                   [i](const std::pair<long, int>& seen) { return seen.second >= i + 1; });
        ASSERT_NE(landed, afterFrame.end()) << i;
        EXPECT_LE(landed->first, callFrames[size_t(i)] + 2)
            << "call " << i + 1 << " returned at frame " << callFrames[size_t(i)];
    }
    EXPECT_EQ(NextLaunch()->m_nAlertCount, COUNT);
}

// The Activity pauses the game from its UI thread; a grant that arrives then is saved before the
// call returns, with no frame run (the app may be killed there); what it shows waits for a frame.
TEST_F(CallsOutsideFrameTest, InTheBackgroundWhatACallKeepsIsSavedAtOnce) {
    Global* g = Global::sharedInstance();
    g->m_nTotalPoints = 30;
    g->SaveGameInfo();
    CallStatic(PROBE, "pauseFromAnotherThread", "()V");
    Frames(1);
    ASSERT_FALSE(eng::Director::shared().isAnimating()) << "GameApp's background path ran";
    GameLayer::m_ShowDialog = 1;
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(1), jint(50), jint(0));
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(2), jint(60), jint(1));
    CallStatic(PROBE, "alertsFromAnotherThread", "(I)V", jint(3));
    EXPECT_EQ(GameLayer::m_ShowDialog, 1) << "the screen's part waits for a frame";
    {
        // A kill now: the next launch reads the file as it is.
        eng::Settings reader;
        reader.openReadOnly(settingsPath());
        EXPECT_EQ(reader.getInt("tumblepaw_sm_alert_count", -1), 3);
    }
    EXPECT_EQ(g->m_nTotalPoints, 20) << "30 + 50 - 60";
    Frames(1);
    EXPECT_EQ(GameLayer::m_ShowDialog, 0) << "shown at the next frame, still in the background";
    CallStatic(PROBE, "resumeFromAnotherThread", "()V");
    Frames(1);
    EXPECT_TRUE(eng::Director::shared().isAnimating());
    const Global* next = NextLaunch();
    EXPECT_EQ(next->m_nTotalPoints, 20);
    EXPECT_TRUE(next->m_bOwned[1]);
    EXPECT_EQ(next->m_nAlertCount, 3);
}

// After the end every call is refused with one warning line and changes nothing; one that was
// queued and never ran keeps what it saves as the run ends.
TEST_F(CallsOutsideFrameTest, AfterTheEndCallsAreRefusedAndNothingQueuedIsLost) {
    Global* g = Global::sharedInstance();
    Frames(1);
    GameLayer::m_ShowDialog = 1;
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(1), jint(25), jint(0)); // queued
    eng::Director& director = eng::Director::shared();
    {
        const eng::GameLock::Hold held(director.gameLock());
        director.finish();
    }
    EXPECT_EQ(g->m_nTotalPoints, 25) << "the queued grant kept";
    EXPECT_EQ(GameLayer::m_ShowDialog, 1) << "and nothing shown after the end";
    const std::string saved = fileText();
    CapturingSink     log;
    CallStatic(PROBE, "sceneFromAnotherThread", "(III)V", jint(1), jint(100), jint(0));
    CallStatic(PROBE, "alertsFromAnotherThread", "(I)V", jint(9));
    CallStatic(PROBE, "pauseFromAnotherThread", "()V");
    EXPECT_EQ(g->m_nTotalPoints, 25);
    EXPECT_EQ(fileText(), saved) << "nothing saved";
    std::vector<std::string> warnings;
    for (const std::string& line : log.lines())
        if (line[0] == 'W') warnings.push_back(line);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "W AppCall: nativeUpdateGameScene arrived after the game ended: refused",
                            "W AppCall: nativeUpdateAlertCount arrived after the game ended: refused"}))
        << "one line each; the Activity's pause as it finishes is no fault";
    EXPECT_EQ(NextLaunch()->m_nTotalPoints, 25);
}

// The app's files folder is taken before the game starts, from any thread, and refused after.
TEST_F(CallsOutsideFrameTest, TheDataFolderComesBeforeTheStart) {
    jstring relative = Env()->NewStringUTF("files");
    CallStatic(PROBE, "dataFolderFromAnotherThread", "(Ljava/lang/String;)V", relative);
    Env()->DeleteLocalRef(relative);
    jstring folder = Env()->NewStringUTF((m_dir / "files").c_str());
    CallStatic(PROBE, "dataFolderFromAnotherThread", "(Ljava/lang/String;)V", folder);
    EXPECT_EQ(eng::takeAppDataFolder(), (m_dir / "files").string()) << "the relative one refused";
    CapturingSink log;
    CallStatic(PROBE, "dataFolderFromAnotherThread", "(Ljava/lang/String;)V", folder);
    Env()->DeleteLocalRef(folder);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("came after the game started"), std::string::npos) << log.lines()[0];
}

} // namespace
