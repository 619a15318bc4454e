#pragma once
// The per-install device key, kept in the data folder beside settings.xml as "device.key": 32
// upper-case hexadecimal digits and a newline, made once from the system's random source, readable
// by the user only (0600). The Java part keeps it the same way (java/.../InstallKey.java), so both
// hosts read a player's progress under the same key.
//
// One rule for a key file, kept alike by the Java part: a regular file of at most 4 KiB that
// holds 32 hexadecimal digits, then nothing but white space (spaces, tabs, line ends). A regular
// file that holds anything else is moved aside ("device.key.unreadable-<n>"), never overwritten,
// and a new key is made. Anything else in the key's place (a folder, a FIFO, a device, a
// symbolic link) or a file that cannot be read (permissions, an I/O error) is refused with its
// path without waiting on it: the progress saved under that key must not be saved over, so the
// host plays the session without saving it.
//
// A new key is written to a temporary file, flushed, and linked into place only if no key is
// there yet: a crash never leaves half a key. Making a key and removing the temporary file of a
// launch killed meanwhile happen only under the data folder's lock (FolderLock.h).
// Nothing here logs, prints or returns the key except as the result.

#include <optional>
#include <string>

namespace host {

inline constexpr const char* INSTALL_KEY_FILE = "device.key";
inline constexpr size_t      INSTALL_KEY_MAX_BYTES = 4096;

struct InstallKey {
    std::optional<std::string> key; // the key; none when it cannot be read or made
    // Why there is none, one line with the path (never the key). Empty for a read-only look that
    // found no key yet.
    std::string problem;
    // A key file is there but cannot be read: the progress under it must not be saved over.
    bool unreadable = false;
};

// The key kept in `folder`, made there (folder included) when there is none. `readOnly` makes
// nothing and changes nothing.
InstallKey LoadOrCreateInstallKey(const std::string& folder, bool readOnly);

// True for a key file's content by the rule above (the size limit aside).
bool IsInstallKeyText(const std::string& content);

} // namespace host
