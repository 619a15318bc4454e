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

// The numbers of the copies of `key` kept aside, in increasing order. Copies are removed once
// their value is back in the key's place, so the numbers may have gaps.
std::vector<int> KeptNumbers(const std::string& key) {
    const std::string prefix = key + ".undeciphered-";
    std::vector<int>  numbers;
    for (const std::string& name : eng::Settings::shared().keys()) {
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
            name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] == '0')
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos) numbers.push_back(std::stoi(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Keeps `hex` aside unless an equal copy already is; returns its number.
int KeepAside(const std::string& key, const std::string& hex) {
    eng::Settings&         store = eng::Settings::shared();
    const std::vector<int> kept = KeptNumbers(key);
    for (int n : kept)
        if (store.getString(KeptAsideKey(key, n), "") == hex) return n;
    const int next = kept.empty() ? 1 : kept.back() + 1;
    store.setString(KeptAsideKey(key, next), hex);
    return next;
}

// True when what the store holds is in its file: nothing held, nothing waiting to be written.
bool SafelyInFile() {
    const eng::Settings& store = eng::Settings::shared();
    return !store.isReadOnly() && !store.savesHeld() && !store.isBehind();
}

// Removes the copies of `key` that hold `hex` (a value now safely in the key's place).
void ForgetCopiesOf(const std::string& key, const std::string& hex) {
    eng::Settings&             store = eng::Settings::shared();
    const eng::Settings::Batch oneWrite(store);
    for (int n : KeptNumbers(key))
        if (store.getString(KeptAsideKey(key, n), "") == hex) store.erase(KeptAsideKey(key, n));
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
    eng::Settings&     store = eng::Settings::shared();
    const std::string  current = getUUIDKey(); // asked on every load, as on every save
    const std::string& fallback = fallbackDeviceKey();
    const bool         sameKeys = deviceKeyBytes(fallback) == deviceKeyBytes(current);
    const bool         readOnly = store.isReadOnly() || store.savesHeld(); // nothing to arrange then

    // Every copy of the value: the key's place first, then the copies kept aside, newest first.
    std::vector<std::string> names = {key};
    const std::vector<int>   kept = KeptNumbers(key);
    for (auto n = kept.rbegin(); n != kept.rend(); ++n)
        names.push_back(KeptAsideKey(key, *n));
    std::vector<std::string> ciphers;
    ciphers.reserve(names.size());
    for (const std::string& name : names)
        ciphers.push_back(store.getString(name, ""));
    const std::string& stored = ciphers[0];
    if (stored.empty() && names.size() == 1) return ""; // nothing saved yet

    // The one to take: under the key in use before the fallback, the key's place before a copy.
    size_t                     chosen = 0;
    bool                       underFallback = false;
    std::optional<std::string> text;
    for (size_t i = 0; i < names.size() && !text; ++i)
        if ((text = DecipherSaved(ciphers[i], current, kind))) chosen = i;
    for (size_t i = 0; i < names.size() && !text && !sameKeys; ++i) {
        if ((text = DecipherSaved(ciphers[i], fallback, kind))) {
            chosen = i;
            underFallback = true;
        }
    }

    if (!text) {
        NoteUndeciphered(key);
        if (!readOnly && !stored.empty()) {
            const eng::Settings::Batch oneWrite(store);
            const int                  aside = KeepAside(key, stored);
            store.setString(key, EncipherUnder(current, DefaultText(kind)));
            ENG_LOGW(TAG, "%s does not decipher under the device key: kept as %s, starting from the default",
                     key, KeptAsideKey(key, aside).c_str());
        }
        return "";
    }
    if (readOnly) return *text;

    const std::string& taken = ciphers[chosen];
    const std::string  again = underFallback ? EncipherUnder(current, *text) : taken;
    if (chosen > 0 || underFallback) {
        // The value goes to the key's place under the key in use. A copy taken keeps, in its own
        // place, what the key's place held: one write, so neither value is ever out of the file.
        const eng::Settings::Batch oneWrite(store);
        store.setString(key, again);
        if (chosen > 0 && !stored.empty() &&
            std::find(ciphers.begin() + 1, ciphers.end(), stored) == ciphers.end()) {
            store.setString(names[chosen], stored);
            ENG_LOGI(TAG, "%s back from %s, which keeps the value it replaces", key, names[chosen].c_str());
        } else if (chosen > 0) {
            store.erase(names[chosen]);
            ENG_LOGI(TAG, "%s back from %s", key, names[chosen].c_str());
        } else {
            ENG_LOGI(TAG, "%s was saved under the fallback key: saved again under the device key", key);
        }
    }
    // Copies of the value now in the key's place go, once it is in the file.
    if (SafelyInFile()) {
        ForgetCopiesOf(key, again);
        if (taken != again) ForgetCopiesOf(key, taken);
    }
    return *text;
}

std::vector<std::string> KeptAsideKeys() {
    std::vector<std::string> out;
    for (const char* key : {"tumblepaw_points", "tumblepaw_animals_owned"})
        for (int n : KeptNumbers(key))
            out.push_back(KeptAsideKey(key, n));
    return out;
}

const std::vector<std::string>& UndecipheredKeys() {
    return Undeciphered();
}

void ForgetUndeciphered() {
    Undeciphered().clear();
}
