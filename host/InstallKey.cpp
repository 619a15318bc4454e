#include "host/InstallKey.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/DeviceKey.h"
#include "engine/base/Log.h"

namespace host {

namespace {

const char* const TAG = "InstallKey";

enum class Found { Missing, Key, NotAKey, Failed };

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

Found ReadKey(const std::string& path, bool readOnly, std::string& key, std::string& error) {
    Descriptor file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return Found::Missing;
        if (errno == ELOOP) return Found::NotAKey; // a link is never followed to a key
        error = "cannot read " + path + ": " + Reason();
        return Found::Failed;
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return Found::NotAKey;
    char          text[64];
    const ssize_t size = read(file.fd, text, sizeof text);
    if (size < 0) {
        error = "cannot read " + path + ": " + Reason();
        return Found::Failed;
    }
    std::string content(text, size_t(size));
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
        content.pop_back();
    if (!isValidDeviceKeyText(content)) return Found::NotAKey;
    if ((info.st_mode & 077) != 0 && !readOnly) {
        if (fchmod(file.fd, 0600) == 0)
            ENG_LOGW(TAG, "%s could be read by others: now by the user only", path.c_str());
    }
    key = std::move(content);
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

std::optional<std::string> LoadOrCreateInstallKey(const std::string& folder, bool readOnly,
                                                  std::string& error) {
    const std::string path = folder + "/" + INSTALL_KEY_FILE;
    std::string       key;
    if (!readOnly) RemoveStrayTemporaries(folder);
    switch (ReadKey(path, readOnly, key, error)) {
    case Found::Key:
        return key;
    case Found::Failed:
        return std::nullopt;
    case Found::NotAKey:
        if (readOnly || !MoveAside(path, error)) return std::nullopt;
        break;
    case Found::Missing:
        if (readOnly) return std::nullopt;
        break;
    }

    if (!MakeFolders(folder)) {
        error = "cannot make the folder " + folder + ": " + Reason();
        return std::nullopt;
    }
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes)) {
        error = "no random source for a device key";
        return std::nullopt;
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
            return std::nullopt;
        }
        if (!WriteAll(file.fd, key + "\n") || fsync(file.fd) != 0) {
            error = "cannot write " + temporary + ": " + Reason();
            unlink(temporary.c_str());
            return std::nullopt;
        }
    }
    // link() never replaces: a launch that got there first keeps its key, and this one reads it.
    const bool placed = link(temporary.c_str(), path.c_str()) == 0;
    const int  linkError = errno;
    unlink(temporary.c_str());
    if (!placed) {
        if (linkError == EEXIST && ReadKey(path, readOnly, key, error) == Found::Key) return key;
        errno = linkError;
        error = "cannot place " + path + ": " + Reason();
        return std::nullopt;
    }
    Descriptor directory{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd >= 0) fsync(directory.fd); // the new name survives a crash too
    ENG_LOGI(TAG, "a device key was made for this install in %s", folder.c_str());
    return key;
}

} // namespace host
