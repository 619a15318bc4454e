#include "host/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/platform/RegularFile.h"

namespace host {

namespace {

// The pid a holder wrote into the lock file; 0 when there is none (yet).
pid_t PidInFile(int fd) {
    char          text[24] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    char*      end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && end != text && (*end == '\n' || *end == '\0') ? pid_t(pid) : 0;
}

// The holder as the kernel lists it: "1: FLOCK  ADVISORY  WRITE 1234 08:02:131074 0 EOF", the
// device in hexadecimal major:minor and the inode in decimal. For a holder that has not written
// its pid yet.
pid_t PidInKernelList(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return 0;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string        number, kind, mode, access, file;
        long               pid = 0;
        if (!(words >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
        unsigned           devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) == 3 &&
            inode == info.st_ino && devMajor == major(info.st_dev) && devMinor == minor(info.st_dev))
            return pid_t(pid);
    }
    return 0;
}

} // namespace

FolderLock::~FolderLock() {
    if (m_nFd >= 0) close(m_nFd); // releases the lock
}

FolderLock::Result FolderLock::take(const std::string& folder) {
    m_sPath = folder + "/" + LOCK_FILE;
    m_nHolder = 0;
    const auto failed = [this](const std::string& why) {
        m_sProblem = "cannot lock \"" + m_sPath + "\" (" + why + ")";
        return Result::Failed;
    };
    if (!eng::makeFolders(folder, 0700)) return failed(std::strerror(errno));
    // Never follow a link to somewhere else, never wait on a FIFO put in its place.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int       fd = open(m_sPath.c_str(), O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = open(m_sPath.c_str(), O_RDONLY | flags);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return failed("not a regular file");
    }
    int locked = 0;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            m_nHolder = PidInFile(fd);
            if (m_nHolder == 0) m_nHolder = PidInKernelList(fd);
            close(fd);
            return Result::Busy;
        }
        close(fd);
        return failed(std::strerror(error));
    }
    m_nFd = fd;
    // A lock file opened read-only still locks; a second instance then finds the holder in the
    // kernel's list instead.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    return Result::Taken;
}

} // namespace host
