#pragma once
// The per-install device key, kept in the data folder beside settings.xml as "device.key": 32
// upper-case hexadecimal digits and a newline, made once from the system's random source, readable
// by the user only (0600). The Java part keeps it the same way (java/.../InstallKey.java), so both
// hosts read a player's progress under the same key.
//
// A new key is written to a temporary file, flushed, and linked into place only if no key is
// there yet: a crash never leaves half a key, and two launches at once agree on one key; the
// temporary file of a launch killed meanwhile goes at the next launch. A file that does not hold
// a key is moved aside ("device.key.unreadable-<n>"), never overwritten.
// Nothing here logs, prints or returns the key except as the result.

#include <optional>
#include <string>

namespace host {

inline constexpr const char* INSTALL_KEY_FILE = "device.key";

// The key kept in `folder`, made there (folder included) when there is none. `readOnly` makes
// nothing and changes nothing: empty when no key is kept yet. Empty with `error` set when the
// folder cannot hold one.
std::optional<std::string> LoadOrCreateInstallKey(const std::string& folder, bool readOnly,
                                                  std::string& error);

} // namespace host
