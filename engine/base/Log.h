#pragma once
// Tagged log lines with levels. Debug lines only when asked for. Each line goes to one sink: the
// platform's (engine/platform/LogSink.cpp: standard error on the desktop and in a JVM, the system
// log where the library is built for Android), or one set in its place. Any thread may log.

#include <string_view>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Silent = 4 };

void     setLogLevel(LogLevel level);
LogLevel logLevel();
bool     parseLogLevel(std::string_view text, LogLevel& out); // "debug", "info", "warn", "error", "silent"

// Where a line goes once it passed the level: its level, its tag and the formatted message (no
// newline). Called on the logging thread, one line at a time per call.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, const char* tag, const char* message) = 0;
};
LogSink& platformLogSink(); // defined behind engine/platform/
// Null: the platform's sink again. Not owned: it must outlive its use.
void setLogSink(LogSink* sink);
// "[W] tag: message", the form of a line on standard error.
char logLevelLetter(LogLevel level);

// printf-style; the line gets the level and the tag in front and a newline at the end.
void logLine(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A line of a host's own (a newline is added), to standard error as the log writes.
void writeErrorLine(std::string_view line);
// A line of the log or of a host could not be written (standard error closed, or a pipe whose
// reader has left): nothing more can be said there, but a run can still end with status 1.
bool standardErrorFailed();
void markStandardErrorFailed(); // by a sink writing to standard error, when a line did not go

} // namespace eng

#define ENG_LOGD(tag, ...) ::eng::logLine(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::logLine(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::logLine(::eng::LogLevel::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::logLine(::eng::LogLevel::Error, tag, __VA_ARGS__)
