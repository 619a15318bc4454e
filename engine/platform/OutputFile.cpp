#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

// Why what is at a path does not take this kind of output, or null.
const char* refusal(mode_t kind, OutputMode mode) {
    if (S_ISREG(kind)) return nullptr;
    if (S_ISDIR(kind)) return std::strerror(EISDIR); // as an open for writing says it
    if (S_ISSOCK(kind)) return "a socket, not a file";
    if (S_ISBLK(kind)) return "a device, not a regular file";
    if (mode == OutputMode::Append && (S_ISFIFO(kind) || S_ISCHR(kind))) return nullptr;
    if (S_ISFIFO(kind)) return "a FIFO, not a regular file";
    if (S_ISCHR(kind)) return "a device, not a regular file";
    return "not a regular file";
}

} // namespace

int openOutput(const std::string& path, OutputMode mode, std::string& reason) {
    if (path.empty()) {
        reason = std::strerror(ENOENT);
        return -1;
    }
    struct stat before {};
    if (stat(path.c_str(), &before) == 0) {
        if (const char* refused = refusal(before.st_mode, mode)) {
            reason = refused;
            return -1;
        }
    } else if (errno != ENOENT) {
        reason = std::strerror(errno);
        return -1;
    }
    // Never emptied at the open: what is there is known to be a file only once it is open.
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (mode == OutputMode::Append ? O_APPEND : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        reason = errno == ENXIO ? "a FIFO that no process reads" : std::strerror(errno);
        return -1;
    }
    const auto fail = [fd, &reason](const std::string& why) {
        reason = why;
        ::close(fd);
        return -1;
    };
    struct stat opened {};
    if (fstat(fd, &opened) != 0) return fail(std::strerror(errno));
    if (const char* refused = refusal(opened.st_mode, mode)) return fail(refused);
    if (mode == OutputMode::Replace && ftruncate(fd, 0) != 0) return fail(std::strerror(errno));
    const int status = fcntl(fd, F_GETFL);
    if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) return fail(std::strerror(errno));
    return fd;
}

} // namespace eng
