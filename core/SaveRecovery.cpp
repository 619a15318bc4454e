#include "core/SaveRecovery.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/AES.h"
#include "core/Constants.h"
#include "core/DeviceKey.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {

const char* const TAG = "GlobalSave";
const size_t      BLOCK_BYTES = 16;
const size_t      BLOCK_DIGITS = 2 * BLOCK_BYTES;

std::vector<std::string>& Undeciphered() {
    static std::vector<std::string> keys;
    return keys;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsPlausiblePoints(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 11) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    errno = 0;
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

bool IsPlausibleAnimals(std::string_view text) {
    std::vector<std::string> tokens;
    Global::split(std::string(text), "|", tokens);
    for (const std::string& token : tokens) {
        bool known = false;
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            known = known || token == Constants::ITEM_ANIMALS(i);
        if (!known) return false;
    }
    return true;
}

std::string EncipherUnder(const std::string& keyText, const std::string& text) {
    const DeviceKeyBytes key = deviceKeyBytes(keyText);
    return AES(key.data()).Encryption(text.data(), static_cast<int>(text.size()));
}

// The plain text the game starts from when a value reads under no key.
const char* DefaultText(SavedText kind) {
    return kind == SavedText::Points ? "0" : "";
}

// How many copies of `key` are kept aside: they are numbered from 1 without gaps.
int KeptCount(const std::string& key) {
    eng::Settings& store = eng::Settings::shared();
    int            n = 0;
    while (store.has(KeptAsideKey(key, n + 1)))
        ++n;
    return n;
}

// Keeps `hex` aside unless an equal copy already is; returns its number.
int KeepAside(const std::string& key, const std::string& hex) {
    eng::Settings& store = eng::Settings::shared();
    const int      kept = KeptCount(key);
    for (int n = 1; n <= kept; ++n)
        if (store.getString(KeptAsideKey(key, n), "") == hex) return n;
    store.setString(KeptAsideKey(key, kept + 1), hex);
    return kept + 1;
}

void NoteUndeciphered(const std::string& key) {
    std::vector<std::string>& keys = Undeciphered();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

} // namespace

std::string KeptAsideKey(const std::string& key, int n) {
    return key + ".undeciphered-" + std::to_string(n);
}

bool IsPlausibleSavedText(std::string_view text, SavedText kind) {
    return kind == SavedText::Points ? IsPlausiblePoints(text) : IsPlausibleAnimals(text);
}

std::optional<std::string> DecipherSaved(std::string_view hex, const std::string& keyText, SavedText kind) {
    if (hex.empty() || hex.size() % BLOCK_DIGITS != 0) return std::nullopt;
    std::vector<unsigned char> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    const DeviceKeyBytes key = deviceKeyBytes(keyText);
    AES                  cipher(key.data());
    std::string          text;
    const auto*          keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    for (size_t at = 0; at < bytes.size(); at += BLOCK_BYTES) {
        const unsigned char* plain = cipher.InvCipher(bytes.data() + at, keyBytes, BLOCK_BYTES);
        text.append(reinterpret_cast<const char*>(plain), BLOCK_BYTES);
    }
    const unsigned char pad = static_cast<unsigned char>(text.back());
    if (pad < 1 || pad > BLOCK_BYTES) return std::nullopt;
    for (size_t k = text.size() - pad; k < text.size(); ++k)
        if (static_cast<unsigned char>(text[k]) != pad) return std::nullopt;
    text.resize(text.size() - pad);
    if (!IsPlausibleSavedText(text, kind)) return std::nullopt;
    return text;
}

std::string ReadEnciphered(const char* key, SavedText kind) {
    eng::Settings&    store = eng::Settings::shared();
    const std::string stored = store.getString(key, "");
    const std::string current = getUUIDKey(); // asked on every load, as on every save
    if (stored.empty()) return "";
    if (std::optional<std::string> text = DecipherSaved(stored, current, kind)) return *text;

    const std::string& fallback = fallbackDeviceKey();
    const bool         sameKeys = deviceKeyBytes(fallback) == deviceKeyBytes(current);
    auto               underEither = [&](const std::string& hex) {
        std::optional<std::string> text = DecipherSaved(hex, current, kind);
        if (!text && !sameKeys) text = DecipherSaved(hex, fallback, kind);
        return text;
    };
    const bool readOnly = store.isReadOnly();

    if (!sameKeys) {
        if (std::optional<std::string> text = DecipherSaved(stored, fallback, kind)) {
            if (!readOnly) {
                store.setString(key, EncipherUnder(current, *text));
                ENG_LOGI(TAG, "%s was saved under the fallback key: saved again under the device key", key);
            }
            return *text;
        }
    }

    for (int n = KeptCount(key); n >= 1; --n) {
        if (std::optional<std::string> text = underEither(store.getString(KeptAsideKey(key, n), ""))) {
            if (!readOnly) {
                const eng::Settings::Batch oneWrite(store);
                const int                  aside = KeepAside(key, stored);
                store.setString(key, EncipherUnder(current, *text));
                ENG_LOGI(TAG, "%s back from %s; the value it replaces is kept as %s", key,
                         KeptAsideKey(key, n).c_str(), KeptAsideKey(key, aside).c_str());
            }
            return *text;
        }
    }

    NoteUndeciphered(key);
    if (!readOnly) {
        const eng::Settings::Batch oneWrite(store);
        const int                  aside = KeepAside(key, stored);
        store.setString(key, EncipherUnder(current, DefaultText(kind)));
        ENG_LOGW(TAG, "%s does not decipher under the device key: kept as %s, starting from the default", key,
                 KeptAsideKey(key, aside).c_str());
    }
    return "";
}

const std::vector<std::string>& UndecipheredKeys() {
    return Undeciphered();
}

void ForgetUndeciphered() {
    Undeciphered().clear();
}
