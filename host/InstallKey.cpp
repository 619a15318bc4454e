#include "host/InstallKey.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/DeviceKey.h"
#include "engine/base/Log.h"

namespace host {

namespace {

const char* const TAG = "InstallKey";

enum class Found { Missing, Key, NotAKey, Unreadable };

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

std::string Reason() {
    return std::strerror(errno);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What is in the key's place when it is not a regular file, in the words the Java part uses too.
const char* NotARegularFile(mode_t mode) {
    return S_ISLNK(mode)   ? "a symbolic link, not a regular file"
           : S_ISDIR(mode) ? "a folder, not a regular file"
                           : "not a regular file";
}

Found ReadKey(const std::string& path, bool readOnly, std::string& key, std::string& error) {
    const auto unreadable = [&](const std::string& why) {
        error = "\"" + path + "\" cannot be read (" + why + ")";
        return Found::Unreadable;
    };
    // Looked at before it is opened, then opened without waiting (a FIFO put in its place
    // meanwhile must not hang the launch) and never through a link.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? Found::Missing : unreadable(Reason());
    }
    if (!S_ISREG(info.st_mode)) return unreadable(NotARegularFile(info.st_mode));
    Descriptor file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return Found::Missing;
        return unreadable(errno == ELOOP ? NotARegularFile(S_IFLNK) : Reason());
    }
    if (fstat(file.fd, &info) != 0) return unreadable(Reason());
    if (!S_ISREG(info.st_mode)) return unreadable(NotARegularFile(info.st_mode));
    std::string content;
    char        text[1024];
    for (;;) {
        const ssize_t size = read(file.fd, text, sizeof text);
        if (size < 0 && errno == EINTR) continue;
        if (size < 0) return unreadable(Reason());
        if (size == 0) break;
        content.append(text, size_t(size));
        if (content.size() > INSTALL_KEY_MAX_BYTES) return Found::NotAKey;
    }
    if (!IsInstallKeyText(content)) return Found::NotAKey;
    if ((info.st_mode & 077) != 0 && !readOnly) {
        if (fchmod(file.fd, 0600) == 0)
            ENG_LOGW(TAG, "%s could be read by others: now by the user only", path.c_str());
    }
    key = content.substr(0, 32);
    return Found::Key;
}

bool MakeFolders(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool RandomBytes(unsigned char* out, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = getrandom(out + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    if (got == count) return true;
    Descriptor urandom{open("/dev/urandom", O_RDONLY | O_CLOEXEC)};
    for (got = 0; urandom.fd >= 0 && got < count;) {
        const ssize_t n = read(urandom.fd, out + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += size_t(n);
    }
    return got == count;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Moves what is at `path` to the first free "<path>.unreadable-<n>".
bool MoveAside(const std::string& path, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        if (link(path.c_str(), aside.c_str()) == 0) {
            unlink(path.c_str());
            ENG_LOGW(TAG, "%s does not hold a device key: moved to %s", path.c_str(), aside.c_str());
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = "cannot move " + path + " aside: " + Reason();
    return false;
}

// What a launch killed while making a key left behind: never linked, so never anyone's key.
void RemoveStrayTemporaries(const std::string& folder) {
    const std::string prefix = std::string(INSTALL_KEY_FILE) + ".tmp-";
    std::error_code   error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace

bool IsInstallKeyText(const std::string& content) {
    if (content.size() < 32 || !isValidDeviceKeyText(std::string_view(content).substr(0, 32))) return false;
    for (size_t i = 32; i < content.size(); ++i)
        if (!IsBlank(content[i])) return false;
    return true;
}

InstallKey LoadOrCreateInstallKey(const std::string& folder, bool readOnly) {
    const std::string path = folder + "/" + INSTALL_KEY_FILE;
    InstallKey        result;
    std::string       key;
    std::string&      error = result.problem;
    // Only the folder's one owner writes here (FolderLock.h): no other launch is making a key.
    if (!readOnly) RemoveStrayTemporaries(folder);
    switch (ReadKey(path, readOnly, key, error)) {
    case Found::Key:
        result.key = std::move(key);
        return result;
    case Found::Unreadable:
        result.unreadable = true;
        return result;
    case Found::NotAKey:
        if (readOnly || !MoveAside(path, error)) return result;
        break;
    case Found::Missing:
        if (readOnly) return result;
        break;
    }
    if (!MakeFolders(folder)) {
        error = "cannot make the folder " + folder + ": " + Reason();
        return result;
    }
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes)) {
        error = "no random source for a device key";
        return result;
    }
    static const char DIGITS[] = "0123456789ABCDEF";
    key.clear();
    for (unsigned char b : bytes) {
        key += DIGITS[b >> 4];
        key += DIGITS[b & 15];
    }
    std::string temporary = path + ".tmp-XXXXXX";
    {
        Descriptor file{mkstemp(temporary.data())}; // mode 0600
        if (file.fd < 0) {
            error = "cannot write in " + folder + ": " + Reason();
            return result;
        }
        if (!WriteAll(file.fd, key + "\n") || fsync(file.fd) != 0) {
            error = "cannot write " + temporary + ": " + Reason();
            unlink(temporary.c_str());
            return result;
        }
    }
    // link() never replaces: should a key be there after all, it is the one read.
    const bool placed = link(temporary.c_str(), path.c_str()) == 0;
    const int  linkError = errno;
    unlink(temporary.c_str());
    if (!placed) {
        if (linkError == EEXIST && ReadKey(path, readOnly, key, error) == Found::Key) {
            result.key = std::move(key);
            return result;
        }
        errno = linkError;
        error = "cannot place " + path + ": " + Reason();
        return result;
    }
    Descriptor directory{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd >= 0) fsync(directory.fd); // the new name survives a crash too
    ENG_LOGI(TAG, "a device key was made for this install in %s", folder.c_str());
    result.key = std::move(key);
    return result;
}

} // namespace host
