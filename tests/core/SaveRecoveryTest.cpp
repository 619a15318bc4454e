// No key change loses a player's progress: what "deciphers" means (whole blocks, valid padding, a
// text the game writes), progress saved under the fallback key moving to the per-install key, and
// values under another key kept aside in the store until the game runs with their key again.
#include <gtest/gtest.h>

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
        EXPECT_EQ(g->m_nHighScore2, 9);
    }
    EXPECT_EQ(Stored("tumblepaw_points.undeciphered-1"), "not a cipher");
    EXPECT_FALSE(eng::Settings::shared().has("tumblepaw_points.undeciphered-2"));
    EXPECT_EQ(Stored("another_app_entry"), "kept");
}

} // namespace
