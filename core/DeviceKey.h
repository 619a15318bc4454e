#pragma once

// The device key that enciphers the saved point balance and owned-animal list.
//
// getUUIDKey asks the app's Java part (JniWrapper.getUUIDKey) for the key as 32 hexadecimal
// digits: a key made once per install. Without the Java part, or when it returns nothing, the
// configured fallback is used: a built-in default that the host overrides with --device-key HEX
// or $TUMBLEPAW_DEVICE_KEY (the override is then the Java part's answer too). Values saved under
// one key decipher only under the same key; those saved under the fallback before a per-install
// key existed are read under it and saved again under the key in use (SaveRecovery.h).
//
// Turning a key text into the 16 key bytes (deviceKeyBytes):
//   - 32 characters or more: the first 32 are decoded two by two (AES::HexStringToBytesV2, so
//     letters beyond F and other characters fold into the byte as the codec defines); anything
//     after them is ignored, exactly as before, so values saved with a longer key text still
//     decipher;
//   - fewer than 32 characters (the empty text too): there are not 16 bytes to read, so the
//     configured fallback is used instead, with a warning line.
// Never read past the text, and never log or print a key.
//
// When the Java part's getUUIDKey throws, the key is unknown for the rest of the process: play goes
// on under the fallback, but every save of the session is held (the store says so once, with the
// exception's type and message), since values saved under another key would hide the player's
// progress; the next run, with its key again, finds everything.

#include <array>
#include <string>
#include <string_view>

using DeviceKeyBytes = std::array<char, 16>;

// The key text from the Java part, else the configured fallback. Asked for on every load and save.
std::string getUUIDKey();

// True for exactly 32 hexadecimal digits, either case.
bool isValidDeviceKeyText(std::string_view text);

// Replaces the fallback key. Refuses (false, with a warning that does not show the text) anything
// but 32 hexadecimal digits and keeps the fallback it had.
bool setFallbackDeviceKey(std::string keyText);
// The fallback in use (tests check the store against it). Not for logging.
const std::string& fallbackDeviceKey();

// The 16 key bytes of a key text, by the rules above.
DeviceKeyBytes deviceKeyBytes(const std::string& keyText);
