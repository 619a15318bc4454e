#include "core/DeviceKey.h"

#include "core/AES.h"
#include "core/JavaPartNames.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"

namespace {

const size_t KEY_DIGITS = 32;

// Used when the Java part is not there and no key was configured. Overridable, see DeviceKey.h.
const char* const BUILT_IN_KEY = "A0F5F197F5F9A5920C62868743FF72F8";

std::string& Fallback() {
    static std::string key = BUILT_IN_KEY;
    return key;
}

// Set once getUUIDKey threw: the key stays unknown for the rest of the process, so nothing of it is
// saved, under any key (values saved under the fallback would hide the player's own).
bool s_bKeyUnknown = false;

void HoldSavesForUnknownKey(const std::string& thrown) {
    eng::Settings::shared().holdSaves("the device key cannot be had: the Java part's getUUIDKey threw " +
                                      thrown);
}

} // namespace

std::string getUUIDKey() {
    if (s_bKeyUnknown) return Fallback();
    auto method =
        eng::JavaStaticMethod::find(JNI_WRAPPER_CLASS, JAVA_GET_UUID_KEY.name, JAVA_GET_UUID_KEY.signature);
    if (!method) return Fallback();
    std::string thrown;
    if (std::optional<std::string> text = method->callString({}, &thrown)) return std::move(*text);
    if (!thrown.empty()) {
        s_bKeyUnknown = true;
        HoldSavesForUnknownKey(thrown);
        return Fallback();
    }
    // The Java part has no key to give (none made yet for a read-only look, or none can be
    // kept); it says why itself.
    ENG_LOGD("DeviceKey", "getUUIDKey returned no text; using the fallback key");
    return Fallback();
}

bool isValidDeviceKeyText(std::string_view text) {
    if (text.size() != KEY_DIGITS) return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

bool setFallbackDeviceKey(std::string keyText) {
    if (!isValidDeviceKeyText(keyText)) {
        ENG_LOGW("DeviceKey", "fallback device key refused: it must be 32 hexadecimal digits");
        return false;
    }
    Fallback() = std::move(keyText);
    return true;
}

const std::string& fallbackDeviceKey() {
    return Fallback();
}

DeviceKeyBytes deviceKeyBytes(const std::string& keyText) {
    const std::string* text = &keyText;
    if (keyText.size() < KEY_DIGITS) {
        ENG_LOGW("DeviceKey", "device key text shorter than 32 characters; using the fallback key");
        text = &Fallback();
    }
    DeviceKeyBytes bytes{};
    AES::HexStringToBytesV2(text->data(), bytes.data(), static_cast<int>(KEY_DIGITS));
    return bytes;
}
