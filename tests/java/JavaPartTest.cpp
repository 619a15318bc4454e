// The game library in a real JVM (created here, -Xcheck:jni), loaded by Java with System.load so
// that Java finds its natives in the copy this test links: the natives called from Java, also
// from a second Java thread, and every outgoing call arriving in the Java part (java/) with its
// arguments, journalled and logged as the Java part does, with its per-install device key.

#include <sys/stat.h>

#include <regex>

#include "bridge/JavaCalls.h"
#include "core/Catalog.h"
#include "core/DeviceKey.h"
#include "core/Global.h"
#include "core/JavaPartNames.h"
#include "host/JavaPartStandIn.h"
#include "play/GameLayer.h"
#include "tests/java/JvmFixture.h"

namespace {

using namespace jvmtest;

// [natives] ----------------------------------------------------------------------------------

TEST_F(JavaPartTest, BuyingAnAnimalFromJavaPaysOwnsSelectsAndSaves) {
    Global* g = Global::sharedInstance();
    g->m_nTotalPoints = 150;
    GameLayer::m_ShowDialog = 1;
    CallStatic(PROBE, "scene", "(III)V", jint(2), jint(100), jint(3));
    EXPECT_EQ(g->m_nTotalPoints, 50);
    EXPECT_TRUE(g->m_bOwned[3]);
    EXPECT_EQ(g->m_nAnimal, 3);
    EXPECT_EQ(GameLayer::m_ShowDialog, 0);
    const Global* next = Relaunch();
    EXPECT_EQ(next->m_nTotalPoints, 50) << "saved";
    EXPECT_TRUE(next->m_bOwned[3]);
}

TEST_F(JavaPartTest, SelectGrantAlertsAndClickFromJava) {
    Global* g = Global::sharedInstance();
    CallStatic(PROBE, "scene", "(III)V", jint(0), jint(0), jint(2));
    EXPECT_EQ(g->m_nAnimal, 2);
    CallStatic(PROBE, "scene", "(III)V", jint(1), jint(25), jint(0));
    EXPECT_EQ(g->m_nTotalPoints, 25);
    CallStatic(PROBE, "alerts", "(I)V", jint(3));
    EXPECT_EQ(g->m_nAlertCount, 3);
    CallStatic(PROBE, "clickId", "(Z)V", jboolean(JNI_TRUE));
    EXPECT_TRUE(Global::m_bClickID);
    const Global* next = Relaunch();
    EXPECT_EQ(next->m_nTotalPoints, 25);
    EXPECT_EQ(next->m_nAlertCount, 3);
    EXPECT_EQ(next->m_nAnimal, 0) << "the selected animal is not saved";
}

// Each of these leaves the shared state as it was and writes nothing; every one clears the
// play screen's dialog flag first, and says what it did in the log.
TEST_F(JavaPartTest, CallsThatChangeNothingButTheDialogFlag) {
    const struct {
        jint        type, amount, index;
        const char* logged;
    } CASES[] = {
        {-1, 5, 4, "called -1,5,4"},  // the idle animation again, nothing more
        {7, 5, 4, "called 7,5,4"},    // an unknown type
        {0, 0, ANIMAL_COUNT + 2, ""}, // an animal the game does not have
        {2, 100, -1, ""},             // nor buy one
        {0, 0, ANIMAL_COUNT, ""},
    };
    for (const auto& c : CASES) {
        // An animal out of range is named with the range of the catalog's animals.
        const std::string logged = *c.logged ? c.logged
                                             : "animal " + std::to_string(c.index) + " is not one of 0.." +
                                                   std::to_string(ANIMAL_COUNT - 1);
        SCOPED_TRACE(logged);
        Global* g = Relaunch();
        g->m_nTotalPoints = 150;
        GameLayer::m_ShowDialog = 1;
        eng::setLogLevel(eng::LogLevel::Debug);
        StderrCapture log(m_dir / "log.txt");
        CallStatic(PROBE, "scene", "(III)V", c.type, c.amount, c.index);
        eng::setLogLevel(eng::LogLevel::Warn);
        EXPECT_NE(log.text().find(logged), std::string::npos) << log.text();
        EXPECT_EQ(GameLayer::m_ShowDialog, 0);
        EXPECT_EQ(g->m_nTotalPoints, 150);
        EXPECT_EQ(g->m_nAnimal, 0);
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            EXPECT_FALSE(g->m_bOwned[i]) << i;
        EXPECT_FALSE(fs::exists(settingsPath())) << "nothing saved";
    }
}

// [outgoing] ---------------------------------------------------------------------------------

TEST_F(JavaPartTest, EveryOutgoingCallArrivesWithItsArguments) {
    Global::sharedInstance();
    const size_t loaded = journal().size(); // the load asked for the key
    Frames(3);
    event("level_2_point", 3, "black_cat", true);
    event(nullptr, -1, nullptr, false);
    event("quote\"back\\slash\ttab", 0, "caf\xC3\xA9", true);
    showAd(0);
    showAd(2);
    showMemInfo();
    const std::vector<std::string> lines = journal();
    ASSERT_EQ(lines.size(), loaded + 6);
    const std::string frame = "{\"frame\":" + std::to_string(eng::Director::shared().frameCount());
    const std::vector<std::string> expected = {
        frame + R"(,"call":"event","name":"level_2_point","value":3,"data":"black_cat","flag":true})",
        frame + R"(,"call":"event","name":"","value":-1,"data":"","flag":false})",
        frame + "," +
            "\"call\":\"event\",\"name\":\"quote\\\"back\\\\slash\\ttab\",\"value\":0,"
            "\"data\":\"caf\xC3\xA9\",\"flag\":true}",
        frame + R"(,"call":"showAd","count":0,"interstitial":false})",
        frame + R"(,"call":"showAd","count":2,"interstitial":true})",
        frame + R"(,"call":"showMemInfo"})",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(loaded), lines.end()), expected);
}

// The one table of the Java part's names: the Java part in the JVM declares every method the game
// calls with its signature, and the desktop stand-in answers exactly those.
TEST_F(JavaPartTest, TheJavaPartAndTheStandInAnswerEveryMethodOfTheTable) {
    host::JavaPartStandIn standIn;
    for (const JavaPartMethod& method : JNI_WRAPPER_METHODS) {
        SCOPED_TRACE(std::string(method.name) + method.signature);
        EXPECT_TRUE(eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, method.name, method.signature));
        EXPECT_TRUE(standIn.answers(JNI_WRAPPER_CLASS, method.name, method.signature));
        EXPECT_FALSE(standIn.answers("com/tumblepaw/jni/JniHelper", method.name, method.signature));
        EXPECT_FALSE(standIn.answers(JNI_WRAPPER_CLASS, method.name, "()I"));
    }
}

// The Java part's own decisions: the ad policy of the desktop stand-in, and a memory report in
// the engine's log format at debug level only.
TEST_F(JavaPartTest, AdsFollowTheStandInsPolicyAndMemoryReportsLogAtDebugLevel) {
    for (int count = -1; count < 10; ++count)
        showAd(count);
    int              count = -1;
    const std::regex line(R"(\{"frame":\d+,"call":"showAd","count":(-?\d+),"interstitial":(true|false)\})");
    const std::vector<std::string> lines = journal();
    ASSERT_EQ(lines.size(), 11u);
    for (const std::string& text : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_EQ(std::stoi(m[1]), count);
        EXPECT_EQ(m[2] == "true", host::ShowsInterstitial(count)) << count;
        ++count;
    }

    Configure("", false, eng::LogLevel::Debug);
    StderrCapture log(m_dir / "log.txt");
    showMemInfo();
    EXPECT_TRUE(std::regex_search(log.text(), std::regex(R"(\[D\] JniWrapper: heap \d+ KiB used of \d+ KiB)"
                                                         R"( \(at most \d+ KiB\), resident \d+ KiB)")))
        << log.text();
}

// Once the host ends its frames, a frame's lines reach the file together at its end, whole: in
// the Java part and in the desktop host's stand-in alike. A file that refuses them is named once
// on standard error, in the same words by both.
TEST_F(JavaPartTest, OnceFramesEndTheJournalIsWrittenAFrameAtATimeInBothParts) {
    JNIEnv*   env = Env();
    jclass    part = env->FindClass("com/tumblepaw/jni/JavaPart");
    jmethodID endFrameId = env->GetStaticMethodID(part, "endFrame", "()V");
    jmethodID failedId = env->GetStaticMethodID(part, "failedOutput", "()Ljava/lang/String;");
    ASSERT_NE(endFrameId, nullptr);
    ASSERT_NE(failedId, nullptr);
    auto javaEndFrame = [&]() { env->CallStaticVoidMethod(part, endFrameId); };
    auto javaFailed = [&]() {
        auto        path = static_cast<jstring>(env->CallStaticObjectMethod(part, failedId));
        const char* chars = env->GetStringUTFChars(path, nullptr);
        std::string text = chars;
        env->ReleaseStringUTFChars(path, chars);
        env->DeleteLocalRef(path);
        return text;
    };

    host::JavaPartStandIn standIn;
    const std::string     standInPath = (m_dir / "stand-in.jsonl").string();
    ASSERT_TRUE(standIn.openJournal(standInPath));
    auto standInLines = [&standInPath] {
        std::ifstream in(standInPath);
        size_t        count = 0;
        for (std::string line; std::getline(in, line);)
            ++count;
        return count;
    };
    const std::vector<eng::JavaArg> ad = {eng::JavaArg::integer(1)};

    showAd(0);
    standIn.callVoid("com/tumblepaw/jni/JniWrapper", "showAd", ad);
    EXPECT_EQ(journal().size(), 1u) << "no frames ended yet: each line at once";
    EXPECT_EQ(standInLines(), 1u);

    javaEndFrame();
    standIn.endFrame();
    for (int i = 0; i < 3; ++i) {
        showAd(i);
        standIn.callVoid("com/tumblepaw/jni/JniWrapper", "showAd", ad);
    }
    EXPECT_EQ(journal().size(), 1u) << "the frame's lines wait for its end";
    EXPECT_EQ(standInLines(), 1u);
    javaEndFrame();
    standIn.endFrame();
    EXPECT_EQ(journal().size(), 4u);
    EXPECT_EQ(standInLines(), 4u);
    javaEndFrame(); // a frame without calls writes nothing
    EXPECT_EQ(journal().size(), 4u);
    EXPECT_FALSE(standIn.journalFailed());
    EXPECT_EQ(javaFailed(), "");

    if (fs::exists("/dev/full")) {
        const std::string said =
            "tumblepaw: --events: cannot write '/dev/full': No space left on device; the game goes on, "
            "the run will exit with status 1\n";
        {
            StderrCapture log(m_dir / "stand-in-full.txt");
            ASSERT_TRUE(standIn.openJournal("/dev/full"));
            standIn.endFrame();
            for (int frame = 0; frame < 2; ++frame) {
                standIn.callVoid("com/tumblepaw/jni/JniWrapper", "showAd", ad);
                standIn.endFrame();
            }
            EXPECT_TRUE(standIn.journalFailed());
            EXPECT_EQ(log.text(), said) << "said once";
        }

        jmethodID configure = env->GetStaticMethodID(
            part, "configure",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZI)Ljava/lang/String;");
        jstring folder = env->NewStringUTF(m_dir.c_str());
        jstring full = env->NewStringUTF("/dev/full");
        jstring none = env->NewStringUTF("");
        env->DeleteLocalRef(env->CallStaticObjectMethod(part, configure, folder, full, none, jboolean(false),
                                                        jint(eng::LogLevel::Silent)));
        for (jobject local : {jobject(folder), jobject(full), jobject(none)})
            env->DeleteLocalRef(local);
        StderrCapture log(m_dir / "java-full.txt");
        javaEndFrame();
        for (int frame = 0; frame < 2; ++frame) {
            showAd(5);
            javaEndFrame();
        }
        EXPECT_EQ(javaFailed(), "/dev/full");
        EXPECT_EQ(log.text(), said) << "said once, in the same words";
    }
    env->DeleteLocalRef(part);
}

TEST_F(JavaPartTest, TheDeviceKeyIsMadeOnceKeptForTheUserAndNeverJournalled) {
    const std::string key = getUUIDKey();
    EXPECT_TRUE(isValidDeviceKeyText(key)) << "32 hexadecimal digits";
    EXPECT_NE(key, FALLBACK_KEY);
    for (char c : key)
        EXPECT_FALSE(c >= 'a' && c <= 'f') << "upper case";
    struct stat info {};
    ASSERT_EQ(stat((m_dir / "device.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(getUUIDKey(), key);
    Configure("", false); // the next launch
    EXPECT_EQ(getUUIDKey(), key);
    for (const std::string& line : journal())
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\{"frame":\d+,"call":"getUUIDKey"\})"))) << line;

    // The host's override wins; a read-only look makes no key (the game then uses its fallback).
    Configure("000102030405060708090A0B0C0D0E0F", false);
    EXPECT_EQ(getUUIDKey(), "000102030405060708090A0B0C0D0E0F");
    fs::remove(m_dir / "device.key");
    Configure("", true);
    EXPECT_EQ(getUUIDKey(), FALLBACK_KEY);
    EXPECT_FALSE(fs::exists(m_dir / "device.key"));
}

// A file in the key's place that holds no key is moved aside, never overwritten.
TEST_F(JavaPartTest, AKeyFileWithoutAKeyIsMovedAsideAndANewKeyMade) {
    std::ofstream(m_dir / "device.key") << "not a key\n";
    const std::string key = getUUIDKey();
    EXPECT_TRUE(isValidDeviceKeyText(key));
    std::ifstream      aside(m_dir / "device.key.unreadable-1");
    std::ostringstream text;
    text << aside.rdbuf();
    EXPECT_EQ(text.str(), "not a key\n");
}

} // namespace
