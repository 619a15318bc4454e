#pragma once
// Reading the two enciphered values (point balance, owned animals) without ever losing one when
// the device key changes.
//
// A stored cipher "reads" under a key when it is whole blocks of hex digits, its last block has
// valid padding (last byte 1..16, the pad bytes all equal) and the text is one the game could
// have written: for the points an optional '-' and digits that fit an int; for the animals known
// item names between '|' (or nothing). A value under another key almost never passes all three.
//
// Loading a value (ReadEnciphered) looks at every copy of it: the key's place and every copy kept
// aside ("<key>.undeciphered-<n>"), each under the key in use (getUUIDKey) and under the
// fallback key. It takes, in this order of preference:
//   1. a copy that reads under the key in use, the key's place first, then the newest copy;
//   2. a copy that reads under the fallback key (progress saved before the Java part gave a
//      per-install key, or while none could be made), the key's place first;
// and puts it in the key's place under the key in use; a copy taken keeps what the key's place
// held, in the same write. A copy is removed only once its value is in the key's place in the
// file. When nothing reads, the key's place is kept aside (once: a copy already kept is not
// made again) with a log line, gets the default under the key in use, and the game starts from
// the default. So whatever sequence of key loss, key change and return happens, the progress
// saved under a key is back as soon as the game runs with that key again. A read-only store
// changes nothing, and a store that holds its saves writes none of this.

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

// Every copy kept aside in the store ("<key>.undeciphered-<n>" of the two enciphered values).
std::vector<std::string> KeptAsideKeys();

// The store keys that read under no key since the last ForgetUndeciphered (Global::init).
const std::vector<std::string>& UndecipheredKeys();
void                            ForgetUndeciphered();

// "<key>.undeciphered-<n>": where a value that does not read is kept.
std::string KeptAsideKey(const std::string& key, int n);
