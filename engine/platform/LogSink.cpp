// The log's sink on the desktop, in a JVM and in a page: standard error, one line a call.
// An Android build compiles platform/android/AndroidLogSink.cpp in its place.
#include <cstdio>

#include "engine/base/Log.h"

namespace eng {

namespace {
class StandardErrorSink final : public LogSink {
public:
    void write(LogLevel level, const char* tag, const char* message) override {
        // One call a line: lines from two threads never mix.
        if (std::fprintf(stderr, "[%c] %s: %s\n", logLevelLetter(level), tag, message) < 0)
            markStandardErrorFailed();
    }
};
} // namespace

LogSink& platformLogSink() {
    static StandardErrorSink s_sink;
    return s_sink;
}

} // namespace eng
