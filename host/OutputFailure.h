#pragma once
// A requested output that cannot be written (the --events journal, a screenshot, the settings
// file) does not stop the game: its first failure is said once on standard error, with the path
// and the system's reason, and the run ends with status 1 instead of 0. Each output keeps one of
// these; Host::Run asks them all after the last frame.

#include <string>

namespace host {

// The line said, without the newline. The JVM host's Java part words its journal's failure alike.
//   tumblepaw: --events: cannot write 'PATH': REASON; the game goes on, the run will exit with status 1
std::string OutputFailureLine(const std::string& flag, const std::string& path, const std::string& reason);

class OutputFailure {
public:
    explicit OutputFailure(std::string flag) : m_sFlag(std::move(flag)) {}

    // The first call says the line; later ones only keep the run failed.
    void report(const std::string& path, const std::string& reason);
    bool failed() const { return m_bFailed; }
    void reset() { m_bFailed = false; } // a new output of the same kind (a journal opened again)

private:
    std::string m_sFlag; // the flag that asked for the output: "--events", "--shots", ...
    bool        m_bFailed = false;
};

} // namespace host
