/*
 * Words the notice for an output that cannot be written and prints it once per object.
 */
#include "host/OutputFailure.h"

#include "engine/base/Log.h"

namespace host {

std::string OutputFailureLine(const std::string& flag, const std::string& path, const std::string& reason) {
    return "tumblepaw: " + flag + ": cannot write '" + path + "': " + reason +
           "; the game goes on, the run will exit with status 1";
}

void OutputFailure::report(const std::string& path, const std::string& reason) {
    // Later reports are dropped, even for another path or reason.
    if (m_bFailed) return;
    m_bFailed = true;
    eng::writeErrorLine(OutputFailureLine(m_sFlag, path, reason));
}

} // namespace host
