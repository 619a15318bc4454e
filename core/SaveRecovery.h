#pragma once
// Reading the two enciphered values (point balance, owned animals) without ever losing one when
// the device key changes.
//
// A stored cipher "reads" under a key when it is whole blocks of hex digits, its last block has
// valid padding (last byte 1..16, the pad bytes all equal) and the text is one the game could
// have written: for the points an optional '-' and digits that fit an int; for the animals known
// item names between '|' (or nothing). A value under another key almost never passes all three.
//
// Loading a value (ReadEnciphered) tries, in order:
//   1. the key in use (getUUIDKey);
//   2. the fallback key: progress saved before the Java part gave a per-install key. It is
//      enciphered again under the key in use at once;
//   3. the copies kept aside by earlier loads (newest first), under either key: the player is
//      back on the key they were saved with. The value in the key's place is kept aside first.
// When nothing reads, the stored cipher is kept aside under "<key>.undeciphered-<n>" (once: a
// copy already kept is not made again) with a log line, the key's place gets the default under
// the key in use, and the game starts from the default. A read-only store changes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SavedText { Points, Animals };

// The plain text of `hex` under the 32-digit `keyText`, or empty when it does not read.
std::optional<std::string> DecipherSaved(std::string_view hex, const std::string& keyText, SavedText kind);
// True for a text the game writes for that value.
bool IsPlausibleSavedText(std::string_view text, SavedText kind);

// The plain text of the value under `key` in the settings store ("" when missing, empty or
// unreadable under every key), by the steps above.
std::string ReadEnciphered(const char* key, SavedText kind);

// The store keys that read under no key since the last ForgetUndeciphered (Global::init).
const std::vector<std::string>& UndecipheredKeys();
void                            ForgetUndeciphered();

// "<key>.undeciphered-<n>": where a value that does not read is kept.
std::string KeptAsideKey(const std::string& key, int n);
