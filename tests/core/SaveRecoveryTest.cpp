// No key change loses a player's progress: what "deciphers" means (whole blocks, valid padding, a
// text the game writes), progress saved under the fallback key moving to the per-install key, and
// values under another key kept aside in the store until the game runs with their key again.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/SaveRecovery.h"
#include "engine/platform/JavaBridge.h"
#include "host/JavaPartStandIn.h"
#include "tests/core/GameFixture.h"
#include "tests/core/OpenSslAes.h"

namespace {

const std::string KEY_A = "000102030405060708090A0B0C0D0E0F";
const std::string KEY_B = "F0E0D0C0B0A090807060504030201000";

// The Java part answering getUUIDKey with a key of its own (GameFixture's TEST_KEY is the fallback).
class SaveRecovery : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::java::setStandIn(&m_standIn);
    }
    void TearDown() override {
        eng::java::setStandIn(nullptr);
        GameFixture::TearDown();
    }
    // The next launch with the Java part giving `key` (none: the game's fallback is the key in use).
    Global* LaunchWith(const std::optional<std::string>& key) {
        if (key) {
            m_standIn.useDeviceKey(key, "", false);
        } else {
            eng::java::setStandIn(nullptr);
        }
        Global* g = Relaunch();
        eng::java::setStandIn(&m_standIn);
        return g;
    }
    static std::string Stored(const std::string& key) {
        return eng::Settings::shared().getString(key, "<missing>");
    }
    static void Play(Global* g, int points, int animal) {
        g->m_nTotalPoints = points;
        g->m_bOwned[animal] = true;
        g->SaveGameInfo();
    }

    host::JavaPartStandIn m_standIn;
};

// One raw block (no padding added) enciphered under `key`.
std::string RawBlock(const reference::Key& key, const std::string& sixteenBytes) {
    return reference::EncryptHex(key, sixteenBytes).substr(0, 32);
}

TEST(SavedCipher, DeciphersOnlyWholeBlocksWithValidPaddingAndAPlausibleText) {
    const reference::Key key = reference::KeyFromHex(KEY_A);
    const std::string    pad13(13, '\x0d');
    const struct {
        std::string                hex;
        std::optional<std::string> text;
        const char*                why;
    } CASES[] = {
        {reference::EncryptHex(key, "120"), "120", "the game's own cipher"},
        {reference::EncryptHex(key, "-70"), "-70", ""},
        {reference::EncryptHex(key, "2147483647"), "2147483647", "the largest int"},
        {reference::EncryptHex(key, "-2147483648"), "-2147483648", "the smallest int"},
        {reference::EncryptHex(key, "0012"), "0012", "leading zeros still fit"},
        {reference::EncryptHex(reference::KeyFromHex(KEY_B), "120"), std::nullopt, "another key"},
        {reference::EncryptHex(key, "120").substr(0, 31), std::nullopt, "not whole blocks"},
        {reference::EncryptHex(key, "120") + "0", std::nullopt, "a digit past the last block"},
        {"", std::nullopt, "no block"},
        {"Z" + reference::EncryptHex(key, "120").substr(1), std::nullopt, "not hex"},
        {RawBlock(key, "120" + pad13), "120", "the padding written by hand"},
        {RawBlock(key, "120" + std::string(12, '\x0c') + "\x0d"), std::nullopt, "pad bytes that differ"},
        {RawBlock(key, "120" + std::string(13, '\0')), std::nullopt, "a last byte of 0"},
        {RawBlock(key, "120" + std::string(13, '\x11')), std::nullopt, "a last byte above 16"},
        {reference::EncryptHex(key, "12a"), std::nullopt, "not digits"},
        {reference::EncryptHex(key, "-"), std::nullopt, "a sign alone"},
        {reference::EncryptHex(key, ""), std::nullopt, "no digits"},
        {reference::EncryptHex(key, "2147483648"), std::nullopt, "past the int range"},
        {reference::EncryptHex(key, "99999999999999999999"), std::nullopt, "far past it"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecipherSaved(c.hex, KEY_A, SavedText::Points), c.text);
    }
    const struct {
        std::string text;
        bool        plausible;
    } ANIMALS[] = {
        {"", true},
        {"black_cat|animal_rat", true},
        {"yellow_cat|black_cat|christmas_cat|animal_dog|animal_rat", true},
        {"black_cat||animal_rat|", true}, // runs of '|' read as the game reads them
        {"Black_cat", false},
        {"black_cat|dog", false},
        {"120", false},
    };
    for (const auto& c : ANIMALS) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecipherSaved(reference::EncryptHex(key, c.text), KEY_A, SavedText::Animals).has_value(),
                  c.plausible);
    }
}

// Progress from before the Java part gave a per-install key reads under the fallback and is
// saved again under the new key at once.
TEST_F(SaveRecovery, ProgressUnderTheFallbackKeyMovesToThePerInstallKey) {
    Play(LaunchWith(std::nullopt), 120, 3);
    Global* g = LaunchWith(KEY_A);
    EXPECT_EQ(g->m_nTotalPoints, 120);
    EXPECT_TRUE(g->m_bOwned[3]);
    EXPECT_TRUE(UndecipheredKeys().empty());
    EXPECT_EQ(reference::DecryptHex(reference::KeyFromHex(KEY_A), Stored("tumblepaw_points")), "120");
    EXPECT_EQ(reference::DecryptHex(reference::KeyFromHex(KEY_A), Stored("tumblepaw_animals_owned")),
              "animal_dog");
    EXPECT_FALSE(eng::Settings::shared().has(KeptAsideKey("tumblepaw_points", 1)));
    const std::string file = FileText();
    g = LaunchWith(KEY_A);
    EXPECT_EQ(g->m_nTotalPoints, 120);
    EXPECT_EQ(FileText(), file) << "once moved, loading writes nothing";
}

// A key change never overwrites a value: it waits in the store under its own name, and the game
// gets it back as soon as it runs with the key it was saved under, whichever way the keys go.
TEST_F(SaveRecovery, ValuesUnderAnotherKeyAreKeptAsideAndComeBackWithTheirKey) {
    Play(LaunchWith(KEY_A), 120, 3);
    const std::string pointsA = Stored("tumblepaw_points");
    const std::string animalsA = Stored("tumblepaw_animals_owned");

    Global* g = LaunchWith(KEY_B);
    EXPECT_EQ(g->m_nTotalPoints, 0) << "the defaults, not whatever the bytes read as";
    EXPECT_FALSE(g->m_bOwned[3]);
    EXPECT_EQ(UndecipheredKeys(), (std::vector<std::string>{"tumblepaw_points", "tumblepaw_animals_owned"}));
    EXPECT_EQ(Stored("tumblepaw_points.undeciphered-1"), pointsA);
    EXPECT_EQ(Stored("tumblepaw_animals_owned.undeciphered-1"), animalsA);
    EXPECT_EQ(reference::DecryptHex(reference::KeyFromHex(KEY_B), Stored("tumblepaw_points")), "0");
    Play(g, 7, 1); // the next save cannot touch them
    EXPECT_EQ(Stored("tumblepaw_points.undeciphered-1"), pointsA);

    g = LaunchWith(KEY_A);
    EXPECT_EQ(g->m_nTotalPoints, 120) << "back with the key it was saved under";
    EXPECT_TRUE(g->m_bOwned[3]);
    EXPECT_FALSE(g->m_bOwned[1]);
    EXPECT_TRUE(UndecipheredKeys().empty());

    g = LaunchWith(KEY_B);
    EXPECT_EQ(g->m_nTotalPoints, 7) << "and the other way";
    EXPECT_TRUE(g->m_bOwned[1]);
    for (int round = 0; round < 3; ++round) {
        LaunchWith(KEY_A);
        LaunchWith(KEY_B);
    }
    EXPECT_EQ(LaunchWith(KEY_A)->m_nTotalPoints, 120);
    EXPECT_FALSE(eng::Settings::shared().has("tumblepaw_points.undeciphered-3")) << "each value kept once";
}

// Without a save in between, a value that reads under no key is kept once, however often it loads.
TEST_F(SaveRecovery, AnUnreadableValueIsKeptOnceAndTheRestOfTheStoreSurvives) {
    eng::Settings::shared().setString("tumblepaw_points", "not a cipher");
    eng::Settings::shared().setInt("tumblepaw_highscore2", 9);
    eng::Settings::shared().setString("another_app_entry", "kept");
    for (int launch = 0; launch < 3; ++launch) {
        eng::Settings::shared().setString("tumblepaw_points", "not a cipher");
        Global* g = LaunchWith(KEY_A);
        EXPECT_EQ(g->m_nTotalPoints, 0);
        EXPECT_EQ(g->m_aHighScore[1], 9);
    }
    EXPECT_EQ(Stored("tumblepaw_points.undeciphered-1"), "not a cipher");
    EXPECT_FALSE(eng::Settings::shared().has("tumblepaw_points.undeciphered-2"));
    EXPECT_EQ(Stored("another_app_entry"), "kept");
}

// What a launch of the game finds as its key: an install key, none from the Java part (the
// fallback is the key in use), or a key file that cannot be read (the host holds the session's
// saves, and the game reads under the fallback).
struct KeyState {
    enum Kind { Install, NoJavaKey, Unreadable } kind;
    std::string key; // Install
};

// The property: whatever sequence of key loss, key change and return happens, a launch under a
// key gets back the progress last saved under that key (the fallback's, for a key new to this
// store), plus what it earns itself; a launch that cannot read its key saves nothing at all.
class KeySequences : public SaveRecovery {
protected:
    struct Progress {
        int           points = 0;
        std::set<int> owned;
        bool          operator==(const Progress&) const = default;
    };
    // Plays a sequence of launches, each earning `earned[i]` points and animal 1 + i % 4, and
    // checks every launch against the model.
    void Play(const std::vector<KeyState>& launches, const std::vector<int>& earned) {
        std::map<std::string, Progress> model; // by key: what was last saved under it
        const std::string               fallback = TEST_KEY;
        for (size_t i = 0; i < launches.size(); ++i) {
            const KeyState& state = launches[i];
            SCOPED_TRACE("launch " + std::to_string(i));
            const std::string file = FileText();
            // The key source stays as it is for the whole launch: its saves use it too.
            if (state.kind == KeyState::Install) {
                m_standIn.useDeviceKey(state.key, "", false);
                eng::java::setStandIn(&m_standIn);
            } else {
                eng::java::setStandIn(nullptr);
            }
            Global* g = nullptr;
            if (state.kind == KeyState::Unreadable) {
                DropGlobal();
                eng::Settings::shared().openHeld(m_path, "\"device.key\" cannot be read (a test)");
                g = Global::sharedInstance();
            } else {
                g = Relaunch();
                const std::string key = state.kind == KeyState::Install ? state.key : fallback;
                Progress          expected;
                if (model.count(key)) {
                    expected = model[key];
                } else if (model.count(fallback)) {
                    expected = model[fallback]; // progress from before this key: it moves over
                    model.erase(fallback);
                }
                Progress loaded{g->m_nTotalPoints, {}};
                for (int a = 1; a < ANIMAL_COUNT; ++a)
                    if (g->m_bOwned[a]) loaded.owned.insert(a);
                EXPECT_EQ(loaded.points, expected.points);
                EXPECT_EQ(loaded.owned, expected.owned);
                expected.points += earned[i];
                expected.owned.insert(1 + int(i) % 4);
                model[key] = expected;
            }
            g->m_nTotalPoints += earned[i];
            g->m_bOwned[1 + i % 4] = true;
            g->SaveGameInfo();
            if (state.kind == KeyState::Unreadable) {
                EXPECT_EQ(FileText(), file) << "nothing of it reaches the file";
            }
        }
    }
};

TEST_F(KeySequences, EveryKeysProgressComesBackWithItsKey) {
    const KeyState A{KeyState::Install, KEY_A}, B{KeyState::Install, KEY_B},
        C{KeyState::Install, "0F1E2D3C4B5A69788796A5B4C3D2E1F0"}, F{KeyState::NoJavaKey, ""},
        U{KeyState::Unreadable, ""};
    const struct {
        const char*           name;
        std::vector<KeyState> launches;
    } CASES[] = {
        {"the key unreadable for one run", {A, U, A}},
        {"unreadable, then a new key, then the old one back", {A, U, C, A, C}},
        {"another key and back, twice", {A, B, A, B, A}},
        {"the key lost: a new one made, then the old one found", {A, C, C, A, C, A}},
        {"progress from before the install key, then keys change", {F, A, B, A, U, B}},
        {"no Java key between install keys", {A, F, A, F, B, F}},
        {"unreadable while copies wait", {A, B, U, U, A, B}},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        std::vector<int> earned;
        for (size_t i = 0; i < c.launches.size(); ++i)
            earned.push_back(10 * int(i) + 3);
        Play(c.launches, earned);
        std::filesystem::remove(m_path);
    }
    // And random sequences over the same states.
    std::mt19937 random(20261224);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("random sequence " + std::to_string(round));
        std::vector<KeyState> launches;
        std::vector<int>      earned;
        const KeyState        STATES[] = {A, B, C, F, U};
        for (int i = 0; i < 8; ++i) {
            launches.push_back(STATES[std::uniform_int_distribution<int>(0, 4)(random)]);
            earned.push_back(std::uniform_int_distribution<int>(1, 9)(random));
        }
        Play(launches, earned);
        std::filesystem::remove(m_path);
    }
}

} // namespace
