#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::string sizeText(size_t bytes) {
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes >> 10) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

ReadFile readWholeFile(const std::string& path, size_t limit, std::string& out, std::string& reason,
                       AlsoAccept also, bool noFollow) {
    out.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const Descriptor file{
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0))};
    if (file.fd < 0) {
        if (errno == ENOENT) {
            return ReadFile::Missing;
        }
        reason = errno == ELOOP && noFollow ? "a symbolic link, not a regular file" : std::strerror(errno);
        return ReadFile::Refused;
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0) {
        reason = std::strerror(errno);
        return ReadFile::Refused;
    }
    const bool pipe = S_ISFIFO(info.st_mode);
    if (!S_ISREG(info.st_mode) && !(pipe && also == AlsoAccept::Pipes)) {
        reason = S_ISDIR(info.st_mode) ? "a folder, not a regular file" : "not a regular file";
        return ReadFile::Refused;
    }
    if (!pipe && info.st_size > 0 && size_t(info.st_size) > limit) {
        reason = "larger than " + sizeText(limit);
        return ReadFile::Refused;
    }
    Descriptor blocking;
    if (pipe) {
        // A pipe the person gave us: opened again the way any reader waits for its writer.
        blocking.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
        if (blocking.fd < 0 || fstat(blocking.fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
            reason = blocking.fd < 0 ? std::strerror(errno) : "not a pipe any more";
            return ReadFile::Refused;
        }
    }
    const int from = pipe ? blocking.fd : file.fd;
    // The file may still grow while it is read: never more than the limit and one byte.
    char buffer[16384];
    for (;;) {
        const size_t  room = limit + 1 - out.size();
        const ssize_t n = ::read(from, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = std::strerror(errno);
            out.clear();
            return ReadFile::Refused;
        }
        if (n == 0) {
            return ReadFile::Read;
        }
        out.append(buffer, size_t(n));
        if (out.size() > limit) {
            reason = "larger than " + sizeText(limit);
            out.clear();
            return ReadFile::Refused;
        }
    }
}

} // namespace eng
