#pragma once
// One owner per data folder. A run that saves takes an exclusive flock on "tumblepaw.lock" beside
// settings.xml before it reads the device key or the store, and keeps it until the process ends:
// the kernel drops it when the process dies, so a SIGKILL never leaves a stale lock. The holder
// writes its process id into the file, so a second instance can say who holds the folder. Both
// hosts take the same lock (the JVM host's Java part reads and makes the key under it too).

#include <string>
#include <sys/types.h>

namespace host {

inline constexpr const char* LOCK_FILE = "tumblepaw.lock";

class FolderLock {
public:
    enum class Result {
        Taken,  // this process owns the folder until it ends (or the lock is destroyed)
        Busy,   // another process holds it: holder() says which, when it can be found
        Failed, // no lock could be taken (a folder that cannot be made or written): problem()
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder`, making the folder (0700) and the lock file (0600) if needed.
    // Never waits for another holder.
    Result             take(const std::string& folder);
    pid_t              holder() const { return m_nHolder; }   // Busy: the holder's pid, 0 if unknown
    const std::string& problem() const { return m_sProblem; } // Failed: the path and the reason
    const std::string& path() const { return m_sPath; }

private:
    int         m_nFd = -1;
    pid_t       m_nHolder = 0;
    std::string m_sPath;
    std::string m_sProblem;
};

} // namespace host
