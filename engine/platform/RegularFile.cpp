#include "engine/platform/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

// Index
//   [paths]    a path's folder and name
//   [read]     a whole file, looked at first, up to a limit
//   [folders]  making folders, following links, stray temporary files
//   [replace]  the temporary file, its sync, the rename or link, the folder's sync

namespace eng {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// What is at a path that is not a file the reader takes, in the words the messages use.
const char* notARegularFile(mode_t mode) {
    return S_ISLNK(mode)   ? "a symbolic link, not a regular file"
           : S_ISDIR(mode) ? "a folder, not a regular file"
                           : "not a regular file";
}

} // namespace

// [paths] ------------------------------------------------------------------------------------

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// [read] -------------------------------------------------------------------------------------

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
                       AlsoAccept also, bool noFollow, mode_t* permissions) {
    out.clear();
    const auto accepted = [also](mode_t mode) {
        return S_ISREG(mode) || (S_ISFIFO(mode) && also == AlsoAccept::Pipes);
    };
    // Looked at first: a device is never opened (opening one may do something).
    struct stat info {};
    if ((noFollow ? lstat(path.c_str(), &info) : stat(path.c_str(), &info)) != 0) {
        if (errno == ENOENT) {
            return ReadFile::Missing;
        }
        reason = std::strerror(errno);
        return ReadFile::Refused;
    }
    if (!accepted(info.st_mode)) {
        reason = notARegularFile(info.st_mode);
        return ReadFile::Refused;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; and something else
    // may have been put in the file's place since the look.
    const Descriptor file{
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0))};
    if (file.fd < 0) {
        if (errno == ENOENT) {
            return ReadFile::Missing;
        }
        reason = errno == ELOOP && noFollow ? notARegularFile(S_IFLNK) : std::strerror(errno);
        return ReadFile::Refused;
    }
    if (fstat(file.fd, &info) != 0) {
        reason = std::strerror(errno);
        return ReadFile::Refused;
    }
    const bool pipe = S_ISFIFO(info.st_mode);
    if (!accepted(info.st_mode)) {
        reason = notARegularFile(info.st_mode);
        return ReadFile::Refused;
    }
    if (!pipe && info.st_size > 0 && size_t(info.st_size) > limit) {
        reason = "larger than " + sizeText(limit);
        return ReadFile::TooLarge;
    }
    if (permissions) {
        *permissions = info.st_mode & 07777;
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
            return ReadFile::TooLarge;
        }
    }
}

// [folders] ----------------------------------------------------------------------------------

bool makeFolders(const std::string& folder, mode_t mode) {
    struct stat info {};
    if (folder.empty()) {
        return true;
    }
    if (stat(folder.c_str(), &info) == 0) {
        errno = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = folderOf(folder);
    if (parent != folder && parent != "." && !makeFolders(parent, mode)) {
        return false;
    }
    if (mkdir(folder.c_str(), mode) == 0) {
        return true;
    }
    // Made by someone else meanwhile: fine if it is a folder.
    if (errno == EEXIST && stat(folder.c_str(), &info) == 0) {
        errno = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(info.st_mode);
    }
    return false;
}

bool followLinks(const std::string& path, std::string& target, std::string& reason) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::string   link(4096, '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || size_t(n) >= link.size()) {
            reason =
                "cannot follow the link \"" + target + "\": " + (n < 0 ? std::strerror(errno) : "too long");
            return false;
        }
        link.resize(size_t(n));
        target = link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    reason = "cannot follow the link \"" + path + "\": " + std::strerror(ELOOP);
    return false;
}

bool isTemporaryOf(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + TEMPORARY_INFIX;
    if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < candidate.size(); ++i) {
        const unsigned char c = candidate[i];
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z')) {
            return false;
        }
    }
    return true;
}

StrayRemoval removeStrayTemporaries(const std::string& folder, const std::string& name) {
    StrayRemoval result;
    DIR*         dir = opendir(folder.c_str());
    if (!dir) {
        return result; // no folder yet: nothing to clean
    }
    std::vector<std::string> strays;
    while (const dirent* entry = readdir(dir)) {
        if (isTemporaryOf(entry->d_name, name)) {
            strays.push_back(folder + "/" + entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& stray : strays) {
        struct stat info {};
        if (lstat(stray.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        if (unlink(stray.c_str()) == 0) {
            result.removed.push_back(stray);
        } else {
            result.failed.emplace_back(stray, std::strerror(errno));
        }
    }
    return result;
}

// [replace] ----------------------------------------------------------------------------------

namespace {

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Six letters or digits for a temporary file's name. Unguessable enough for names that are
// created exclusively (O_EXCL) in the user's own folder; drawn without a system call per name.
std::string temporarySuffix() {
    static const char     LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local uint64_t s_state = [] {
        uint64_t seed = 0;
        if (getentropy(&seed, sizeof seed) != 0) {
            seed = uint64_t(std::time(nullptr)) ^ (uint64_t(getpid()) << 32);
        }
        return seed | 1;
    }();
    // xorshift64*
    s_state ^= s_state >> 12;
    s_state ^= s_state << 25;
    s_state ^= s_state >> 27;
    uint64_t    bits = s_state * 0x2545F4914F6CDD1Dull;
    std::string suffix(6, 'A');
    for (char& c : suffix) {
        c = LETTERS[bits % 62];
        bits /= 62;
    }
    return suffix;
}

} // namespace

FileReplacer::~FileReplacer() {
    close();
}

void FileReplacer::close() {
    if (m_nFolderFd >= 0) {
        ::close(m_nFolderFd);
    }
    m_nFolderFd = -1;
    m_bCanSync = false;
    m_sFolder.clear();
}

bool FileReplacer::openFolder(const std::string& folder, const ReplaceRules& rules, std::string& reason) {
    if (m_nFolderFd >= 0 && folder == m_sFolder) {
        // Still the folder at that path? One moved away (and perhaps replaced by another, a backup
        // put back) must not take the saves the path's folder should get.
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 && info.st_dev == m_nDevice && info.st_ino == m_nInode) {
            return true;
        }
    }
    close();
    const auto openIt = [&folder, this] {
        m_nFolderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_bCanSync = m_nFolderFd >= 0;
        if (m_nFolderFd < 0 && errno == EACCES) {
            // A folder we may write in but not list: files are still made there, only its own
            // sync is out of reach, as it always was for such a folder.
            m_nFolderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
    };
    openIt();
    if (m_nFolderFd < 0 && errno == ENOENT && rules.makeFolders) {
        if (!makeFolders(folder, rules.folderMode)) {
            reason = "cannot create the folder \"" + folder + "\": " + std::strerror(errno);
            return false;
        }
        openIt();
    }
    if (m_nFolderFd < 0) {
        const int error = errno;
        reason = errno == ENOENT || errno == ENOTDIR
                     ? "cannot create the folder \"" + folder + "\": " + std::strerror(errno)
                     : std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
        errno = error;
        return false;
    }
    struct stat info {};
    if (fstat(m_nFolderFd, &info) != 0) {
        const int error = errno;
        close();
        reason = std::string("cannot create a temporary file beside it: ") + std::strerror(error);
        errno = error;
        return false;
    }
    m_nDevice = info.st_dev;
    m_nInode = info.st_ino;
    m_sFolder = folder;
    return true;
}

// True when `path` names no link in the folder held open (which must be its folder): one look
// relative to the folder, not a walk down the whole path.
bool FileReplacer::isPlainName(const std::string& path) const {
    if (m_nFolderFd < 0 || folderOf(path) != m_sFolder) {
        return false;
    }
    char byte = 0;
    return readlinkat(m_nFolderFd, nameOf(path).c_str(), &byte, 1) < 0 &&
           (errno == EINVAL || errno == ENOENT);
}

int FileReplacer::createTemporary(const std::string& name, mode_t mode, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = name + TEMPORARY_INFIX + temporarySuffix();
        const int fd =
            ::openat(m_nFolderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1; // errno is EEXIST
}

bool FileReplacer::replace(const std::string& path, const std::string& text, const ReplaceRules& rules,
                           std::string& reason) {
    std::string target = path;
    bool        checked = false; // the target's folder was opened or checked just now
    if (rules.followLinks) {
        // Looked at relative to the folder held open, once that is surely the path's folder as it
        // is now; a link is then followed down its whole path.
        std::string notYet; // a folder that cannot be opened is said below, for the target's
        const bool  plain = openFolder(folderOf(path), rules, notYet) && isPlainName(path);
        if (!plain && !followLinks(path, target, reason)) {
            errno = ELOOP;
            return false;
        }
        checked = plain; // no link: the target is the path, in the folder just checked
    }
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    if (!checked && !openFolder(folder, rules, reason)) {
        return false;
    }
    std::string temporary;
    int         fd = createTemporary(name, rules.mode, temporary);
    if (fd < 0 && errno == ENOENT) {
        // The folder was removed since the last replace: made again, once.
        close();
        if (!openFolder(folder, rules, reason)) {
            return false;
        }
        fd = createTemporary(name, rules.mode, temporary);
    }
    if (fd < 0) {
        const int error = errno;
        reason = std::string("cannot create a temporary file beside it: ") + std::strerror(error);
        errno = error;
        return false;
    }
    // The data (and the size that reads it back) on the disk before the name points at it.
    int error = 0;
    if (!writeAll(fd, text) || fdatasync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlinkat(m_nFolderFd, temporary.c_str(), 0);
        reason = std::string("cannot write the temporary file: ") + std::strerror(error);
        errno = error;
        return false;
    }
    if (rules.place == ReplaceRules::Place::Replace) {
        if (renameat(m_nFolderFd, temporary.c_str(), m_nFolderFd, name.c_str()) != 0) {
            error = errno;
            unlinkat(m_nFolderFd, temporary.c_str(), 0);
            reason = std::string("cannot rename the temporary file over it: ") + std::strerror(error);
            errno = error;
            return false;
        }
    } else {
        // link() never replaces: a file that is there already stays the one at the name.
        const bool placed = linkat(m_nFolderFd, temporary.c_str(), m_nFolderFd, name.c_str(), 0) == 0;
        error = errno;
        unlinkat(m_nFolderFd, temporary.c_str(), 0);
        if (!placed) {
            reason = std::string("cannot place it: ") + std::strerror(error);
            errno = error;
            return false;
        }
    }
    // The new name is durable only once the folder is synced. A file system that cannot sync a
    // folder (EINVAL) has nothing more to do; an error of the disk is a failed replace.
    if (m_bCanSync && fsync(m_nFolderFd) != 0 && errno != EINVAL && errno != EROFS) {
        error = errno;
        reason = std::string("cannot sync the folder: ") + std::strerror(error);
        errno = error;
        return false;
    }
    return true;
}

bool replaceFile(const std::string& path, const std::string& text, const ReplaceRules& rules,
                 std::string& reason) {
    FileReplacer replacer;
    return replacer.replace(path, text, rules, reason);
}

} // namespace eng
