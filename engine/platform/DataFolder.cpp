/*
 * Holds one folder path under a lock, open to change until takeAppDataFolder() reads it; from then
 * on setAppDataFolder() refuses until a reset.
 */
#include "engine/platform/DataFolder.h"

#include <mutex>

#include "engine/base/Log.h"

namespace eng {

namespace {
const char* const TAG = "DataFolder";

std::mutex  s_lock;
std::string s_folder;
bool        s_bTaken = false;
} // namespace

bool setAppDataFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') {
        ENG_LOGW(TAG, "the data folder \"%s\" is not an absolute path: refused", folder.c_str());
        return false;
    }
    const std::lock_guard<std::mutex> lock(s_lock);
    if (s_bTaken) {
        ENG_LOGW(TAG, "the data folder \"%s\" came after the game started: its files stay in %s",
                 folder.c_str(), s_folder.empty() ? "the folder it started with" : s_folder.c_str());
        return false;
    }
    s_folder = folder;
    return true;
}

std::string takeAppDataFolder() {
    const std::lock_guard<std::mutex> lock(s_lock);
    // Set even when s_folder is still empty, so a folder that comes late is refused then too; the
    // warning in setAppDataFolder() has its own wording for that case.
    s_bTaken = true;
    return s_folder;
}

void resetAppDataFolder() {
    const std::lock_guard<std::mutex> lock(s_lock);
    s_folder.clear();
    s_bTaken = false;
}

} // namespace eng
