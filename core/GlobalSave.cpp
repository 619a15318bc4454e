// What the game keeps in the settings store, under which keys, and the enciphered form of the
// point balance and the owned-animal list. Only Global touches the store (SaveRecovery.cpp reads
// the two enciphered values for it).
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "core/AES.h"
#include "core/Constants.h"
#include "core/DeviceKey.h"
#include "core/Global.h"
#include "core/SaveRecovery.h"
#include "engine/platform/Settings.h"

namespace {

// Strings made once: every throw's save sets all of them, and the store takes strings.
const std::string KEY_SOUND = "tumblepaw_sound";                // bool, never written by the game
const std::string KEY_POINTS = "tumblepaw_points";              // string, enciphered balance
const std::string KEY_ALERT_COUNT = "tumblepaw_sm_alert_count"; // int
const std::string KEY_ANIMALS = "tumblepaw_animals_owned";      // string, enciphered owned list

// Each room's best score, an int under its row's key ("tumblepaw_highscore1", ...), by level index.
const std::array<std::string, LEVEL_COUNT> KEY_HIGHSCORE = [] {
    std::array<std::string, LEVEL_COUNT> keys;
    for (int level = 0; level < LEVEL_COUNT; ++level)
        keys[size_t(level)] = ROOMS[level].bestScoreKey;
    return keys;
}();

eng::Settings& Store() {
    return eng::Settings::shared();
}

// What one value was last enciphered to. A save after a throw changes the balance only: the owned
// list's cipher, the same text under the same key, is the one worked out before (the cipher is a
// function of the two). The key is still asked for on every save, and a fresh cipher made under
// it whenever the text or the key differs.
struct LastCipher {
    DeviceKeyBytes key{};
    std::string    plain;
    std::string    hex;
    bool           known = false;
};

// The cipher of `text` under the Java part's key; kept in `last` until the next call.
const std::string& Encipher(const std::string& text, LastCipher& last) {
    const DeviceKeyBytes key = deviceKeyBytes(getUUIDKey());
    if (!last.known || last.key != key || last.plain != text) {
        last.hex = AES(key.data()).Encryption(text.data(), static_cast<int>(text.size()));
        last.key = key;
        last.plain = text;
        last.known = true;
    }
    return last.hex;
}

LastCipher s_lastPoints;

// The balance with the points of a score-up still flying, within the int range.
long SavedBalance(int balance, int flying) {
    const long long sum = static_cast<long long>(balance) + flying;
    return static_cast<long>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}
LastCipher s_lastAnimals;

} // namespace

bool Global::init() {
    m_bClickID = false;
    ForgetUndeciphered();
    m_bSound = Store().getBool(KEY_SOUND, true);
    m_nTotalPoints = GetPoint();
    for (int level = 0; level < LEVEL_COUNT; ++level)
        m_aHighScore[level] = Store().getInt(KEY_HIGHSCORE[size_t(level)], 0);
    m_nAlertCount = Store().getInt(KEY_ALERT_COUNT, 0);
    for (bool& owned : m_bOwned)
        owned = false;
    loadAnimals(m_bOwned, GetAnimalString());
    return true;
}

// A value that reads under neither the device key nor the fallback is kept aside, never lost
// (SaveRecovery.h), and loads as its default.
int Global::GetPoint() {
    const std::string text = ReadEnciphered(KEY_POINTS.c_str(), SavedText::Points);
    if (text.empty()) return 0;
    // The C decimal conversion, as the game always read the balance. A text that reads is an
    // optional '-' and digits that fit an int, so the clamps below are only a guard. The points of
    // a score-up still flying are saved with the balance but are not part of it yet.
    const long long value = std::strtoll(text.c_str(), nullptr, 10) - m_nFlyingPoints;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string Global::GetAnimalString() {
    return ReadEnciphered(KEY_ANIMALS.c_str(), SavedText::Animals);
}

void Global::SavePoint() {
    Store().setString(KEY_POINTS,
                      Encipher(to_string(SavedBalance(m_nTotalPoints, m_nFlyingPoints)), s_lastPoints));
}

void Global::SaveAnimals() {
    Store().setString(KEY_ANIMALS, Encipher(toAnimalString(m_bOwned), s_lastAnimals));
}

void Global::SaveGameInfo() {
    const eng::Settings::Batch oneWrite; // the values reach the file together
    for (int level = 0; level < LEVEL_COUNT; ++level)
        Store().setInt(KEY_HIGHSCORE[size_t(level)], BestWithBooked(level));
    Store().setInt(KEY_ALERT_COUNT, m_nAlertCount);
    SavePoint();
    SaveAnimals();
}

std::string Global::toAnimalString(const bool* owned) {
    std::string text;
    for (int i = 0; i < ANIMAL_COUNT; ++i) {
        if (!owned[i]) continue;
        if (!text.empty()) text += '|';
        text += Constants::ITEM_ANIMALS(i);
    }
    return text;
}

void Global::loadAnimals(bool* owned, std::string text) { // NOLINT(performance-unnecessary-value-param)
    std::vector<std::string> tokens;
    split(text, "|", tokens);
    for (const std::string& token : tokens)
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            if (token == Constants::ITEM_ANIMALS(i)) owned[i] = true;
}
