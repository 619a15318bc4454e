// The log's lines reach its sink with their level and tag, only from the level asked for, from
// any thread; the platform's own sink on these machines writes them to standard error as
// "[W] tag: message".

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

// Checks what the log macros deliver, first through a sink that stores the lines and then by
// catching what the platform's own sink writes to standard error. LogTest installs the storing
// sink before each case and afterwards puts back the platform's sink and the earlier level, since
// both are shared by the process. Lines compare by level, tag and message, so one comparison
// covers a whole list and its order.
struct Line {
    eng::LogLevel level;
    std::string   tag;
    std::string   message;
    bool          operator==(const Line& other) const {
                 return level == other.level && tag == other.tag && message == other.message;
    }
};

class Sink final : public eng::LogSink {
public:
    void write(eng::LogLevel level, const char* tag, const char* message) override {
        // The log may call from several threads at once, and an unguarded push_back could corrupt
        // the vector. Tag and message are copied into strings, so the stored line does not depend
        // on the pointers after the call.
        const std::lock_guard<std::mutex> lock(m_lock);
        lines.push_back({level, tag, message});
    }
    std::mutex        m_lock;
    std::vector<Line> lines;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_level = eng::logLevel();
        eng::setLogSink(&m_sink);
    }
    void TearDown() override {
        // Null selects the platform's sink. It must be set before the fixture goes, as m_sink is
        // destroyed with it.
        eng::setLogSink(nullptr);
        eng::setLogLevel(m_level);
    }
    Sink          m_sink;
    eng::LogLevel m_level = eng::LogLevel::Info;
};

TEST_F(LogTest, ALineReachesTheSinkWithItsLevelAndTagFromTheLevelAskedFor) {
    eng::setLogLevel(eng::LogLevel::Info);
    ENG_LOGD("Quiet", "not asked for");
    ENG_LOGI("Host", "%d frames", 600);
    ENG_LOGW("JavaBridge", "%s threw %s", "JniWrapper.getUUIDKey", "java.lang.IllegalStateException: locked");
    ENG_LOGE("Settings", "cannot save");
    // Silent holds back even errors, so the line below must be absent from the list.
    eng::setLogLevel(eng::LogLevel::Silent);
    ENG_LOGE("Quiet", "silent");
    const std::vector<Line> expected = {
        {eng::LogLevel::Info, "Host", "600 frames"},
        {eng::LogLevel::Warn, "JavaBridge",
         "JniWrapper.getUUIDKey threw java.lang.IllegalStateException: locked"},
        {eng::LogLevel::Error, "Settings", "cannot save"},
    };
    EXPECT_EQ(m_sink.lines, expected);
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole) {
    eng::setLogLevel(eng::LogLevel::Debug);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                ENG_LOGD("Thread", "%d:%d", t, i);
        });
    // Once all threads are joined, the lines can be read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(m_sink.lines.size(), 400u);
    // The order between threads is not fixed, so only the count of 4 * 100 and the tags are
    // checked.
    for (const Line& line : m_sink.lines)
        EXPECT_EQ(line.tag, "Thread");
}

TEST_F(LogTest, ThePlatformSinkWritesStandardErrorLines) {
    char      path[] = "/tmp/tp_log_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    // Flushed before descriptor 2 is switched, so that earlier output does not end up in the file.
    std::fflush(stderr);
    // Keeps the real standard error open so that it can be put back below.
    const int saved = dup(2);
    dup2(file, 2);
    eng::setLogSink(nullptr);
    eng::setLogLevel(eng::LogLevel::Warn);
    ENG_LOGW("JniHelper", "animal %d is not one of 0..4", 7);
    ENG_LOGI("Quiet", "below the level");
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    char       text[256] = {};
    // Descriptor 2 shared its offset with this file, which now stands at the end; pread reads from
    // 0 regardless.
    const auto read = pread(file, text, sizeof text - 1, 0);
    close(file);
    unlink(path);
    // A failed read gives -1, taken as length 0, so the comparison fails instead of building a
    // huge string.
    EXPECT_EQ(std::string(text, size_t(read > 0 ? read : 0)), "[W] JniHelper: animal 7 is not one of 0..4\n");
}

} // namespace
