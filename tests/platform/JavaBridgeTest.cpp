// The Java bridge against a real JVM (created here, with -Xcheck:jni so every JNI call left
// unchecked after a Java call shows up): lookups, calls, strings both ways, exceptions cleared.

#include <gtest/gtest.h>
#include <jni.h>
#include <pthread.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "tests/support/TestJvm.h"

namespace {

const char* const PROBE = "BridgeProbe";

// The VM is created once for the whole run and not per test, because a process can hold only one.
// The pointer is static so that the fixture can reach it without the environment object.
class JvmEnvironment : public ::testing::Environment {
public:
    void           SetUp() override { CreateTestJvm(TP_PROBE_JAR, s_pVM); }
    static JavaVM* s_pVM;
};
JavaVM* JvmEnvironment::s_pVM = nullptr;

// Registering during static initialization puts the environment in place before the tests are run.
// GoogleTest takes ownership of the object and deletes it.
const auto* const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment());

class JavaBridgeTest : public ::testing::Test {
protected:
    // Set again for each test, so one that stopped early without a VM does not affect the next.
    void SetUp() override { eng::java::setVM(JvmEnvironment::s_pVM); }
    // Needs a VM to get an environment from, so a test that passes nullptr to setVM has to restore
    // it before returning.
    void TearDown() override {
        auto* env = static_cast<JNIEnv*>(eng::java::currentEnv());
        ASSERT_NE(env, nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    }
};

TEST_F(JavaBridgeTest, WithoutAVmEveryLookupFails) {
    eng::java::setVM(nullptr);
    EXPECT_FALSE(eng::java::hasVM());
    EXPECT_EQ(eng::java::currentEnv(), nullptr);
    EXPECT_FALSE(eng::JavaStaticMethod::find(PROBE, "echo", "(Ljava/lang/String;)Ljava/lang/String;"));
    // TearDown asks for the current environment, which is null while no VM is set.
    eng::java::setVM(JvmEnvironment::s_pVM);
}

// The host's stand-in for the Java part: found and called like Java when no VM is there,
// ignored while one is.
TEST_F(JavaBridgeTest, AStandInAnswersOnlyWithoutAVm) {
    struct Echo final : eng::JavaStandIn {
        // All three parts must match, so a lookup with the right name but another signature is
        // declined.
        bool answers(std::string_view cls, std::string_view name, std::string_view sig) const override {
            return cls == PROBE && name == "echo" && sig == "(Ljava/lang/String;)Ljava/lang/String;";
        }
        void callVoid(std::string_view, std::string_view, const std::vector<eng::JavaArg>&) override {}
        std::optional<std::string> callString(std::string_view, std::string_view name,
                                              const std::vector<eng::JavaArg>& args) override {
            return "stand-in " + std::string(name) + " " + args.at(0).s;
        }
    } standIn;
    // The bridge is given the address of a local object, so the pointer is cleared at the end of
    // the test, before the object goes away.
    eng::java::setStandIn(&standIn);
    eng::java::setVM(nullptr);
    auto echo = eng::JavaStaticMethod::find(PROBE, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->callString({eng::JavaArg::text(nullptr)}), "stand-in echo ");
    EXPECT_FALSE(eng::JavaStaticMethod::find(PROBE, "last", "()Ljava/lang/String;"));
    eng::java::setVM(JvmEnvironment::s_pVM);
    auto real = eng::JavaStaticMethod::find(PROBE, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(real);
    EXPECT_NE(real->callString({eng::JavaArg::text("x")}).value_or(""), "stand-in echo x");
    eng::java::setStandIn(nullptr);
}

TEST_F(JavaBridgeTest, MissingClassesAndMethodsAreEmptyAndLeaveNoException) {
    struct Case {
        const char* cls;
        const char* name;
        const char* signature;
    } cases[] = {{"com/nowhere/Missing", "echo", "()V"},
                 {PROBE, "absent", "()V"},
                 {PROBE, "echo", "(I)Ljava/lang/String;"},
                 {PROBE, "lastRecord", "()Ljava/lang/String;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.name + c.signature);
        // In JNI a failed class or method lookup leaves a Java error pending, and most further JNI
        // calls are not allowed until it is cleared. The check below shows that find has done so.
        EXPECT_FALSE(eng::JavaStaticMethod::find(c.cls, c.name, c.signature));
        EXPECT_FALSE(static_cast<JNIEnv*>(eng::java::currentEnv())->ExceptionCheck());
    }
    // The VM goes on: a good lookup right after works.
    EXPECT_TRUE(eng::JavaStaticMethod::find(PROBE, "last", "()Ljava/lang/String;"));
}

TEST_F(JavaBridgeTest, ArgumentsArriveAndStringsComeBackIntact) {
    auto record = eng::JavaStaticMethod::find(PROBE, "record", "(Ljava/lang/String;IZ)V");
    auto last = eng::JavaStaticMethod::find(PROBE, "last", "()Ljava/lang/String;");
    ASSERT_TRUE(record && last);
    // The signature (Ljava/lang/String;IZ)V takes a string, an int and a boolean in this order,
    // and the arguments must follow it.
    record->callVoid(
        {eng::JavaArg::text("level_2_point"), eng::JavaArg::integer(-7), eng::JavaArg::boolean(true)});
    EXPECT_EQ(last->callString(), "level_2_point|-7|true");
    // A null text arrives as an empty string and not as the word "null", so the record begins with
    // the separator.
    record->callVoid({eng::JavaArg::text(nullptr), eng::JavaArg::integer(0), eng::JavaArg::boolean(false)});
    EXPECT_EQ(last->callString(), "|0|false");

    auto echo = eng::JavaStaticMethod::find(PROBE, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(echo);
    // ASCII, accents, a character outside the BMP (a surrogate pair in Java), an embedded NUL.
    const std::string texts[] = {"2B7E151628AED2A6", "caf\xC3\xA9 \xE2\x82\xAC", "\xF0\x9F\x90\xB1 cat",
                                 std::string("a\0b", 3), ""};
    for (const std::string& text : texts) {
        // The argument is filled in directly from the std::string, so the text with the NUL goes
        // in at its full length.
        EXPECT_EQ(echo->callString({eng::JavaArg{eng::JavaArg::Kind::String, 0, false, text}}), text);
    }
    // Malformed UTF-8 never reaches the VM as such: it comes back as replacement characters.
    EXPECT_EQ(echo->callString({eng::JavaArg::text("x\xFFy")}), "x\xEF\xBF\xBDy");
}

// An exception a call throws is named, type and message, at warning level, and cleared; the
// caller may have the name too. A null result is no exception.
TEST_F(JavaBridgeTest, ExceptionsAreNamedAtWarningLevelAndCleared) {
    struct Lines final : eng::LogSink {
        std::vector<std::string> said;
        void                     write(eng::LogLevel level, const char* tag, const char* message) override {
            said.push_back(std::string(1, eng::logLevelLetter(level)) + " " + tag + ": " + message);
        }
    } log;
    eng::setLogSink(&log);
    auto fail = eng::JavaStaticMethod::find(PROBE, "fail", "()V");
    ASSERT_TRUE(fail);
    std::string thrown;
    fail->callVoid({}, &thrown);
    EXPECT_EQ(thrown, "java.lang.IllegalStateException: probe failure");
    auto failText = eng::JavaStaticMethod::find(PROBE, "failWithText", "()Ljava/lang/String;");
    ASSERT_TRUE(failText);
    EXPECT_FALSE(failText->callString());
    auto nothing = eng::JavaStaticMethod::find(PROBE, "nothing", "()Ljava/lang/String;");
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing->callString({}, &thrown));
    EXPECT_EQ(thrown, "");
    eng::setLogSink(nullptr);
    EXPECT_EQ(log.said,
              (std::vector<std::string>{
                  "W JavaBridge: BridgeProbe.fail threw java.lang.IllegalStateException: probe failure; "
                  "the game goes on",
                  "W JavaBridge: BridgeProbe.failWithText threw java.lang.IllegalStateException: probe "
                  "failure; the game goes on"}));
}

// A native thread that calls into Java is attached on its first call and detached as it ends, as
// Android requires; the VM then knows no thread of its name.
TEST_F(JavaBridgeTest, ANativeThreadIsAttachedOnItsFirstCallAndDetachedAsItEnds) {
    auto echo = eng::JavaStaticMethod::find(PROBE, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    auto named = eng::JavaStaticMethod::find(PROBE, "threadsNamed", "(Ljava/lang/String;)I");
    ASSERT_TRUE(echo && named);
    auto countNamed = [] {
        JNIEnv*    env = static_cast<JNIEnv*>(eng::java::currentEnv());
        jclass     probe = env->FindClass(PROBE);
        jmethodID  method = env->GetStaticMethodID(probe, "threadsNamed", "(Ljava/lang/String;)I");
        jstring    name = env->NewStringUTF("tp-native");
        const jint count = env->CallStaticIntMethod(probe, method, name);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(probe);
        return count;
    };
    std::string answer;
    jint        whileAlive = -1;
    std::thread native([&] {
        pthread_setname_np(pthread_self(), "tp-native");
        answer = echo->callString({eng::JavaArg::text("from a native thread")}).value_or("");
        whileAlive = countNamed();
    });
    native.join();
    EXPECT_EQ(answer, "from a native thread");
    EXPECT_EQ(whileAlive, 1) << "attached under its own name";
    EXPECT_EQ(countNamed(), 0) << "detached as it ended";
}

} // namespace
