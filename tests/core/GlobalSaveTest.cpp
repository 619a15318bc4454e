// The saved settings: keys, defaults, the enciphered values (checked against OpenSSL under the key
// in use), the tokenizer, the decimal conversion, and that every save loads back in the next run.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/DeviceKey.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "tests/core/GameFixture.h"
#include "tests/core/OpenSslAes.h"

namespace {

using GlobalSave = GameFixture;

// The default is no hex text, so a key that was never written fails a cipher comparison or a
// length check instead of passing for an empty value.
std::string Stored(const char* key) {
    return eng::Settings::shared().getString(key, "<missing>");
}

// Asks for the key on each call, so it follows setFallbackDeviceKey. A stored cipher must be
// checked while the key it was saved under is still the one in use.
reference::Key KeyInUse() {
    return reference::KeyFromHex(getUUIDKey());
}

TEST_F(GlobalSave, FirstLaunchOnAnEmptyStore) {
    const Global* g = Global::sharedInstance();
    EXPECT_TRUE(g->m_bSound);
    EXPECT_EQ(g->m_nTotalPoints, 0);
    EXPECT_EQ(g->m_aHighScore[0], 0);
    EXPECT_EQ(g->m_aHighScore[1], 0);
    EXPECT_EQ(g->m_aHighScore[2], 0);
    EXPECT_EQ(g->m_nAlertCount, 0);
    EXPECT_EQ(g->m_nLevel, 0);
    EXPECT_EQ(g->m_nAnimal, 0);
    for (int i = 0; i < ANIMAL_COUNT; ++i)
        EXPECT_FALSE(g->m_bOwned[i]) << i;
    EXPECT_TRUE(Global::isOwned(0));
    EXPECT_FALSE(std::filesystem::exists(m_path)) << "loading writes nothing";
}

// An empty list is still enciphered: padding fills one whole block of 16 bytes, hence 32 digits.
TEST_F(GlobalSave, NoOwnedFlagSavesTheCipherOfTheEmptyText) {
    Global::sharedInstance()->SaveGameInfo();
    const std::string hex = Stored("tumblepaw_animals_owned");
    EXPECT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex, reference::EncryptHex(KeyInUse(), ""));
    const Global* g = Relaunch();
    for (int i = 0; i < ANIMAL_COUNT; ++i)
        EXPECT_FALSE(g->m_bOwned[i]) << i;
}

// The balance may go below zero: 30 - 100 gives -70, and the sign is part of the enciphered text.
// SavePoint alone is enough for the next run to see it.
TEST_F(GlobalSave, BalanceOfMinus70IsTheCipherOfItsDecimalText) {
    Global::sharedInstance()->m_nTotalPoints = 30;
    Global::minusPoints(100);
    Global::sharedInstance()->SavePoint();
    EXPECT_EQ(Stored("tumblepaw_points"), reference::EncryptHex(KeyInUse(), "-70"));
    EXPECT_EQ(Relaunch()->m_nTotalPoints, -70);
}

// A text of n bytes takes n / 16 + 1 blocks of 32 digits. The 7 digits of the balance fit one
// block; the names black_cat, christmas_cat and animal_dog with two separators make 34 bytes, so 3
// blocks and 96 digits.
TEST_F(GlobalSave, CipherLengthFollowsThePlainTextLength) {
    Global* g = Global::sharedInstance();
    g->m_nTotalPoints = 1234567;
    g->m_bOwned[1] = g->m_bOwned[2] = g->m_bOwned[3] = true; // 34 bytes of item names
    g->SaveGameInfo();
    EXPECT_EQ(Stored("tumblepaw_points").size(), 32u);
    EXPECT_EQ(Stored("tumblepaw_animals_owned").size(), 96u);
}

// The property behind every save: the next run loads exactly what was saved, and the ciphers in
// the file are standard AES-128-ECB/PKCS#7 under the key in use.
TEST_F(GlobalSave, EverySaveLoadsBackAndDeciphersWithOpenSsl) {
    const int POINTS[] = {0, 1, -70, 150, 1234567, INT_MAX, INT_MIN};
    const int BESTS[] = {0, 7, -3, INT_MAX, INT_MIN}; // a file may hold any int: it comes back as it was
    for (int mask = 0; mask < (1 << ANIMAL_COUNT); ++mask) {
        SCOPED_TRACE(mask);
        Global* g = Global::sharedInstance();
        g->m_nTotalPoints = POINTS[mask % 7];
        g->m_aHighScore[0] = mask;
        g->m_aHighScore[1] = BESTS[mask % 5];
        g->m_aHighScore[2] = 3 * mask + 1;
        g->m_nAlertCount = mask % 3;
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            g->m_bOwned[i] = (mask >> i) & 1;
        const std::string animals = g->toAnimalString(g->m_bOwned);
        g->SaveGameInfo();

        EXPECT_EQ(reference::DecryptHex(KeyInUse(), Stored("tumblepaw_points")),
                  std::to_string(POINTS[mask % 7]));
        EXPECT_EQ(reference::DecryptHex(KeyInUse(), Stored("tumblepaw_animals_owned")), animals);

        const Global* next = Relaunch();
        EXPECT_EQ(next->m_nTotalPoints, POINTS[mask % 7]);
        EXPECT_EQ(next->m_aHighScore[0], mask);
        EXPECT_EQ(next->m_aHighScore[1], BESTS[mask % 5]);
        EXPECT_EQ(next->m_aHighScore[2], 3 * mask + 1);
        EXPECT_EQ(next->m_nAlertCount, mask % 3);
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            EXPECT_EQ(next->m_bOwned[i], ((mask >> i) & 1) != 0) << i;
    }
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename(), "settings.xml") << "no file was set aside as unreadable";
}

TEST_F(GlobalSave, AScoreBookedInOneRoomLeavesTheOthersBestsAsTheyWere) {
    Global* g = Global::sharedInstance();
    g->m_aHighScore[0] = -3; // below anything a throw books
    g->m_aHighScore[2] = 9;
    g->bookFlyingScore(4, 1, 1); // saved at once
    EXPECT_EQ(Relaunch()->m_aHighScore[0], -3);
    g = Global::sharedInstance();
    g->bookFlyingScore(4, 1, 1);
    Global::landFlyingPoints(4);
    g->SaveGameInfo();
    const Global* next = Relaunch();
    EXPECT_EQ(next->m_aHighScore[0], -3);
    EXPECT_EQ(next->m_aHighScore[1], 1);
    EXPECT_EQ(next->m_aHighScore[2], 9);
    EXPECT_EQ(next->m_nTotalPoints, 8);
}

TEST_F(GlobalSave, OwnedTextNamesSetFlagsInIndexOrder) {
    // Flags 1 and 4 give the second and fifth names, joined by single separators with none at
    // either end.
    const bool owned[ANIMAL_COUNT] = {false, true, false, false, true};
    EXPECT_EQ(Global::sharedInstance()->toAnimalString(owned), "black_cat|animal_rat");
    const bool all[ANIMAL_COUNT] = {true, true, true, true, true};
    EXPECT_EQ(Global::sharedInstance()->toAnimalString(all),
              "yellow_cat|black_cat|christmas_cat|animal_dog|animal_rat");
}

// The delimiters are a set of characters, not one separator string: with ", " either a comma or a
// space ends a token, so " a,, b ," yields just a and b.
TEST_F(GlobalSave, TokenizerTreatsDelimiterRunsAsOneAndNeverYieldsEmptyTokens) {
    const struct {
        const char*              text;
        const char*              delimiters;
        std::vector<std::string> tokens;
    } CASES[] = {
        {"black_cat||animal_rat|", "|", {"black_cat", "animal_rat"}},
        {"|||", "|", {}},
        {"", "|", {}},
        {"yellow_cat", "|", {"yellow_cat"}},
        {"||a|b", "|", {"a", "b"}},
        {" a,, b ,", ", ", {"a", "b"}},
    };
    for (const auto& c : CASES) {
        std::vector<std::string> out = {"kept"};
        Global::split(c.text, c.delimiters, out);
        std::vector<std::string> expected = {"kept"}; // split appends
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(out, expected) << '"' << c.text << '"';
    }
}

TEST_F(GlobalSave, LoadAnimalsMatchesWholeCaseSensitiveNamesAndOnlySets) {
    const struct {
        const char* text;
        // Bit i stands for flag i, so 0b10010 expects flags 1 and 4. A name with extra or missing
        // letters, such as black_cat_x or animal_do, sets nothing.
        int         mask; // flags expected from all-false
    } CASES[] = {
        {"black_cat||animal_rat|", 0b10010},
        {"Black_cat", 0},
        {"black_cat_x|animal_do", 0},
        {"yellow_cat", 0b00001},
        {"christmas_cat|animal_dog|christmas_cat", 0b01100},
    };
    for (const auto& c : CASES) {
        // A new array for each case, since loadAnimals leaves flags that are already set and one
        // case would leak into the next.
        bool owned[ANIMAL_COUNT] = {};
        Global::loadAnimals(owned, c.text);
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            EXPECT_EQ(owned[i], ((c.mask >> i) & 1) != 0) << c.text << " " << i;
    }
    bool owned[ANIMAL_COUNT] = {false, false, true, false, false};
    Global::loadAnimals(owned, "animal_dog");
    EXPECT_TRUE(owned[2]) << "flags are never cleared";
}

// Stored balances written by hand (under the key in use). Only a text the game writes (an optional '-' and
// digits that fit an int) is a balance; any other deciphered text counts as a value under another key: the
// balance starts from 0 and the cipher is kept aside (SaveRecoveryTest).
TEST_F(GlobalSave, StoredBalanceReadsOnlyTheGamesOwnDecimalText) {
    const struct {
        const char* plain;
        int         points;
        bool        kept;
    } CASES[] = {
        {"0", 0, false},
        {"-70", -70, false},
        {"007", 7, false},
        {"2147483647", INT_MAX, false},
        {"-2147483648", INT_MIN, false},
        {"+7", 0, true},
        {"  42abc", 0, true},
        {"abc", 0, true},
        {"-", 0, true},
        {"2147483648", 0, true},
        {"99999999999999999999999999", 0, true},
        {"-2147483649", 0, true},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.plain);
        // Each case gets its own file, named by its index, so a cipher set aside by an earlier
        // case is not found here. The index comes from the address of c, which works only while c
        // is a reference into CASES.
        eng::Settings::shared().open(m_path + std::string(".") + std::to_string(&c - CASES));
        const std::string hex = reference::EncryptHex(KeyInUse(), c.plain);
        eng::Settings::shared().setString("tumblepaw_points", hex);
        // Relaunch would reopen m_path and lose this case's file, so only the Global is dropped
        // and loaded again from the open store.
        DropGlobal();
        EXPECT_EQ(Global::sharedInstance()->m_nTotalPoints, c.points);
        EXPECT_EQ(eng::Settings::shared().getString("tumblepaw_points.undeciphered-1", ""),
                  c.kept ? hex : "");
    }
    // Back to the fixture's own file, the one Relaunch reads.
    eng::Settings::shared().open(m_path);
    eng::Settings::shared().setString("tumblepaw_points", "");
    EXPECT_EQ(Relaunch()->m_nTotalPoints, 0);
    // These 36 characters are enough for one block of 32 with 4 left over, so length alone does
    // not rule the text out.
    eng::Settings::shared().setString("tumblepaw_points", "not hex at all, and not whole blocks");
    EXPECT_EQ(Relaunch()->m_nTotalPoints, 0);
}

TEST_F(GlobalSave, SoundSwitchIsNeverWritten) {
    Global* g = Global::sharedInstance();
    g->setSound(false);
    g->SaveGameInfo();
    EXPECT_FALSE(eng::Settings::shared().has("tumblepaw_sound"));
    EXPECT_TRUE(Relaunch()->m_bSound);

    eng::Settings::shared().setBool("tumblepaw_sound", false);
    // The old pointer is dead after Relaunch. A switch already in the store is read at launch,
    // though saving does not update it.
    g = Relaunch();
    EXPECT_FALSE(g->m_bSound);
    g->setSound(true);
    g->SaveGameInfo();
    // The default is true, so false here proves that the stored value is still present and
    // unchanged.
    EXPECT_FALSE(eng::Settings::shared().getBool("tumblepaw_sound", true));
}

// Values saved under one key and loaded under another decipher to meaningless bytes: no animal is
// owned and the balance is whatever the conversion reads; the next save writes the current key.
// Under another key the two ciphers load as the defaults and are kept aside for their own key
// (SaveRecoveryTest); the next save writes under the key in use.
TEST_F(GlobalSave, ValuesSavedUnderAnotherKeyLoadAsDefaultsAndAreKeptAside) {
    Global* g = Global::sharedInstance();
    g->m_nTotalPoints = 150;
    g->m_bOwned[1] = g->m_bOwned[4] = true;
    g->m_aHighScore[1] = 6;
    g->SaveGameInfo();
    const std::string points = Stored("tumblepaw_points");

    ASSERT_TRUE(setFallbackDeviceKey("00000000000000000000000000000001"));
    g = Relaunch();
    EXPECT_EQ(g->m_nTotalPoints, 0);
    for (int i = 1; i < ANIMAL_COUNT; ++i)
        EXPECT_FALSE(g->m_bOwned[i]) << i;
    EXPECT_EQ(g->m_aHighScore[1], 6) << "plain values are untouched";
    EXPECT_EQ(Stored("tumblepaw_points.undeciphered-1"), points);

    g->m_nTotalPoints = 25;
    g->m_bOwned[3] = true;
    g->SaveGameInfo();
    EXPECT_EQ(reference::DecryptHex(KeyInUse(), Stored("tumblepaw_points")), "25");
    g = Relaunch();
    EXPECT_EQ(g->m_nTotalPoints, 25);
    EXPECT_TRUE(g->m_bOwned[3]);
}

TEST_F(GlobalSave, WithoutTheJavaPartTheFallbackKeyIsInUse) {
    EXPECT_EQ(getUUIDKey(), TEST_KEY);
    Global::sharedInstance()->m_nTotalPoints = 77;
    Global::sharedInstance()->SaveGameInfo();
    // Uses TEST_KEY directly, so this check does not depend on what getUUIDKey returns.
    EXPECT_EQ(reference::DecryptHex(reference::KeyFromHex(TEST_KEY), Stored("tumblepaw_points")), "77");
    EXPECT_EQ(Relaunch()->m_nTotalPoints, 77);
}

TEST_F(GlobalSave, TheKeyNeverReachesTheLog) {
    const eng::LogLevel before = eng::logLevel();
    // Lets debug messages through as well, so they are searched too. The level outlives this test
    // and is put back below.
    eng::setLogLevel(eng::LogLevel::Debug);
    testing::internal::CaptureStderr();
    Global* g = Global::sharedInstance();
    g->m_nTotalPoints = 5;
    g->SaveGameInfo();
    Relaunch();
    deviceKeyBytes("short");                  // falls back, with a warning
    setFallbackDeviceKey("not a key at all"); // refused, with a warning
    std::string log = testing::internal::GetCapturedStderr();
    eng::setLogLevel(before);
    // Upper case makes the search find a key printed in either case; the texts searched for must
    // therefore be upper case too.
    for (char& c : log)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(log.find(TEST_KEY), std::string::npos) << log;
    EXPECT_EQ(log.find("NOT A KEY"), std::string::npos) << log;
    // Also shows that the capture worked: with an empty log the two searches above would pass
    // without proving anything.
    EXPECT_NE(log.find("FALLBACK"), std::string::npos) << "the warnings are there, without the key";
}

} // namespace
