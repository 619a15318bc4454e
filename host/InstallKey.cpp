/*
 * Reads the device key kept in a data folder, or makes one when there is none. The file is read
 * and sorted into one of four outcomes; only a missing file, or one without a key that was moved
 * aside, leads on to drawing random bytes and placing a new file. A file that cannot be read stays
 * untouched and is flagged in the result. In read-only mode nothing is created, moved or changed.
 */
#include "host/InstallKey.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/DeviceKey.h"
#include "engine/base/Log.h"
#include "engine/platform/RegularFile.h"

namespace host {

namespace {

using eng::ReplaceRules;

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

// Sets the key only when it returns Key, and the error only for Unreadable. An oversized file
// counts as NotAKey, just like one with the wrong text.
Found ReadKey(const std::string& path, bool readOnly, std::string& key, std::string& error) {
    // Looked at before it is opened, then opened without waiting (a FIFO put in its place
    // meanwhile must not hang the launch) and never through a link.
    std::string content;
    std::string why;
    mode_t      permissions = 0;
    switch (eng::readWholeFile(path, INSTALL_KEY_MAX_BYTES, content, why, eng::AlsoAccept::Nothing, true,
                               &permissions)) {
    case eng::ReadFile::Missing:
        return Found::Missing;
    case eng::ReadFile::Refused:
        error = "\"" + path + "\" cannot be read (" + why + ")";
        return Found::Unreadable;
    case eng::ReadFile::TooLarge:
        return Found::NotAKey;
    case eng::ReadFile::Read:
        break;
    }
    if (!IsInstallKeyText(content)) return Found::NotAKey;
    // The mask picks the group and other bits: 0644 gives 044 and is narrowed to 0600, while 0600
    // gives 0 and is left alone. The file is opened afresh, so its type is checked again before
    // the change. If narrowing fails, the key is still used.
    if ((permissions & 077) != 0 && !readOnly) {
        Descriptor  file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat info {};
        if (file.fd >= 0 && fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) && fchmod(file.fd, 0600) == 0)
            ENG_LOGW(TAG, "%s could be read by others: now by the user only", path.c_str());
    }
    key = content.substr(0, 32);
    return Found::Key;
}

// Fills the whole buffer or returns false. Both loops allow for short reads and retry after a
// signal; the second starts again from the first byte, whatever getrandom had delivered.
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

// Moves what is at `path` to the first free "<path>.unreadable-<n>".
bool MoveAside(const std::string& path, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        // A hard link fails with EEXIST when the name is taken, where a rename would replace an
        // earlier set-aside file. The old name goes only once the new one exists, so the content
        // always has a name.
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

} // namespace

// Accepts 32 key characters followed by nothing but blanks, so the newline written after a new key
// passes, while a 33rd digit does not.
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
    if (!readOnly) eng::removeStrayTemporaries(folder, INSTALL_KEY_FILE);
    switch (ReadKey(path, readOnly, key, error)) {
    case Found::Key:
        result.key = std::move(key);
        return result;
    case Found::Unreadable:
        result.unreadable = true;
        return result;
    case Found::NotAKey:
        // Read-only leaves the file in place and returns an empty key without the unreadable flag.
        // If the move fails, no new key is made either.
        if (readOnly || !MoveAside(path, error)) return result;
        break;
    case Found::Missing:
        if (readOnly) return result;
        break;
    }
    if (!eng::makeFolders(folder, 0700)) {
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
    // High half first, so the byte 0xA7 becomes "A7" and 16 bytes give the 32 digits that reading
    // expects.
    for (unsigned char b : bytes) {
        key += DIGITS[b >> 4];
        key += DIGITS[b & 15];
    }
    // Placed only if no key is there yet: should one be there after all, it is the one read.
    std::string        why;
    const ReplaceRules rules{ReplaceRules::Place::Create, 0600, false, 0700, false};
    if (!eng::replaceFile(path, key + "\n", rules, why)) {
        const int placeError = errno;
        // The file that got there first wins if it holds a key, and the one just drawn is dropped;
        // otherwise the placing error is reported.
        if (placeError == EEXIST && ReadKey(path, readOnly, key, error) == Found::Key) {
            result.key = std::move(key);
            return result;
        }
        error = "cannot place " + path + " (" + why + ")";
        return result;
    }
    ENG_LOGI(TAG, "a device key was made for this install in %s", folder.c_str());
    result.key = std::move(key);
    return result;
}

} // namespace host
