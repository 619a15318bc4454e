// The log's sink in an Android build: the system log, with the line's tag and a priority for its
// level, as `adb logcat` shows them. Compiled only where the NDK is (engine/CMakeLists.txt); the
// machines this game is developed on have none, so this file is built by the app's own build.
#include <android/log.h>

#include "engine/base/Log.h"

namespace eng {

namespace {
int androidPriority(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return ANDROID_LOG_DEBUG;
    case LogLevel::Info:
        return ANDROID_LOG_INFO;
    case LogLevel::Warn:
        return ANDROID_LOG_WARN;
    case LogLevel::Error:
        return ANDROID_LOG_ERROR;
    case LogLevel::Silent:
        break;
    }
    return ANDROID_LOG_SILENT;
}

class AndroidLogSink final : public LogSink {
public:
    void write(LogLevel level, const char* tag, const char* message) override {
        __android_log_write(androidPriority(level), tag, message);
    }
};
} // namespace

LogSink& platformLogSink() {
    static AndroidLogSink s_sink;
    return s_sink;
}

} // namespace eng
