#pragma once
// Tagged log lines with levels, written to standard error. Debug lines only when asked for.

#include <string_view>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Silent = 4 };

void     setLogLevel(LogLevel level);
LogLevel logLevel();
bool     parseLogLevel(std::string_view text, LogLevel& out); // "debug", "info", "warn", "error", "silent"

// printf-style; the line gets the level and the tag in front and a newline at the end.
void logLine(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A line of a host's own (a newline is added), to standard error as the log writes.
void writeErrorLine(std::string_view line);
// A line of the log or of a host could not be written (standard error closed, or a pipe whose
// reader has left): nothing more can be said there, but a run can still end with status 1.
bool standardErrorFailed();

} // namespace eng

#define ENG_LOGD(tag, ...) ::eng::logLine(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::logLine(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::logLine(::eng::LogLevel::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::logLine(::eng::LogLevel::Error, tag, __VA_ARGS__)
