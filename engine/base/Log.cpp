/*
 * Filters log messages by a shared level, formats them and hands them to one sink, the platform's
 * own when none is set. Plain error lines skip level and sink and go straight to stderr. A failed
 * write there sets a flag that stays set for the rest of the run.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
std::atomic<LogLevel> s_level{LogLevel::Info};
std::atomic<LogSink*> s_pSink{nullptr};
std::atomic<bool>     s_bErrorFailed{false}; // lines may come from any thread
} // namespace

char logLevelLetter(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return 'D';
    case LogLevel::Info:
        return 'I';
    case LogLevel::Warn:
        return 'W';
    case LogLevel::Error:
        return 'E';
    case LogLevel::Silent:
        break;
    }
    return '?';
}

// Stores the bare pointer, so the sink must outlive its use by any thread still logging; null
// brings back the platform sink. The release store pairs with the acquire load in logLine, so a
// logging thread sees the sink fully built.
void setLogSink(LogSink* sink) {
    s_pSink.store(sink, std::memory_order_release);
}

void setLogLevel(LogLevel level) {
    s_level = level;
}

LogLevel logLevel() {
    return s_level;
}

// Matches exact lower-case names, so "Info" fails; on failure `out` keeps its value.
bool parseLogLevel(std::string_view text, LogLevel& out) {
    static constexpr struct {
        std::string_view name;
        LogLevel         level;
    } NAMES[] = {{"debug", LogLevel::Debug},
                 {"info", LogLevel::Info},
                 {"warn", LogLevel::Warn},
                 {"error", LogLevel::Error},
                 {"silent", LogLevel::Silent}};
    for (const auto& entry : NAMES) {
        if (entry.name == text) {
            out = entry.level;
            return true;
        }
    }
    return false;
}

void logLine(LogLevel level, const char* tag, const char* format, ...) {
    // Silent is a threshold, not a message level: without the first test, a Silent message would
    // pass a Silent threshold, as equal levels pass.
    if (level == LogLevel::Silent || level < s_level) {
        return;
    }
    // One fixed buffer: logging allocates nothing. Longer messages are cut at 1 KiB.
    char    message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    LogSink* sink = s_pSink.load(std::memory_order_acquire);
    (sink ? *sink : platformLogSink()).write(level, tag ? tag : "", message);
}

void writeErrorLine(std::string_view line) {
    // The precision bounds the read, since a string_view need not end in a null.
    if (std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()) < 0)
        markStandardErrorFailed();
}

void markStandardErrorFailed() {
    s_bErrorFailed.store(true, std::memory_order_relaxed);
}

bool standardErrorFailed() {
    return s_bErrorFailed.load(std::memory_order_relaxed);
}

} // namespace eng
