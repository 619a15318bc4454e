// A save enciphers a value again only when its text or the device key changed: whatever the order
// of keys and values, each stored cipher is the one of the value saved under the key of that save.
#include <gtest/gtest.h>

#include <string>

#include "core/DeviceKey.h"
#include "core/Global.h"
#include "tests/core/GameFixture.h"
#include "tests/core/OpenSslAes.h"

namespace {

using CipherReuse = GameFixture;

TEST_F(CipherReuse, EveryStoredCipherIsTheSavedValueUnderTheKeyOfItsSave) {
    const char* const OTHER_KEY = "000102030405060708090A0B0C0D0E0F";
    struct Save {
        const char* key;
        int         points;
        bool        dog; // owned
    };
    const Save saves[] = {
        {TEST_KEY, 10, false},  {TEST_KEY, 10, false}, {OTHER_KEY, 10, false}, {TEST_KEY, 10, false},
        {TEST_KEY, 20, false},  {TEST_KEY, 10, false}, {TEST_KEY, 10, true},   {OTHER_KEY, 10, true},
        {OTHER_KEY, 30, false}, {TEST_KEY, 30, true},
    };
    Global* g = Global::sharedInstance();
    for (const Save& save : saves) {
        ASSERT_TRUE(setFallbackDeviceKey(save.key));
        g->m_nTotalPoints = save.points;
        g->m_bOwned[3] = save.dog;
        g->SaveGameInfo();
        const reference::Key key = reference::KeyFromHex(save.key);
        const std::string    where = std::string(save.key) + " " + std::to_string(save.points);
        EXPECT_EQ(eng::Settings::shared().getString("tumblepaw_points", ""),
                  reference::EncryptHex(key, std::to_string(save.points)))
            << where;
        EXPECT_EQ(eng::Settings::shared().getString("tumblepaw_animals_owned", ""),
                  reference::EncryptHex(key, save.dog ? "animal_dog" : ""))
            << where;
    }
    // The file holds the last save, and reads back under its key.
    const Global* again = Relaunch();
    EXPECT_EQ(again->m_nTotalPoints, 30);
    EXPECT_TRUE(again->m_bOwned[3]);
}

} // namespace
