// Turning a device key text into key bytes: never reading past the text, falling back on short
// texts, and the configured fallback refusing anything but 32 hexadecimal digits.
#include <gtest/gtest.h>

#include <string>

#include "core/DeviceKey.h"
#include "tests/core/OpenSslAes.h"

namespace {

const char* const KEY_A = "2B7E151628AED2A6ABF7158809CF4F3C";
const char* const KEY_B = "000102030405060708090A0B0C0D0E0F";

DeviceKeyBytes Bytes(const char* hex32) {
    const reference::Key key = reference::KeyFromHex(hex32);
    DeviceKeyBytes       out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(key[i]);
    return out;
}

TEST(DeviceKey, ValidTextIsExactly32HexDigits) {
    const struct {
        std::string text;
        bool        valid;
    } CASES[] = {
        {KEY_A, true},
        {"2b7e151628aed2a6abf7158809cf4f3c", true},
        {"2B7E151628AED2A6ABF7158809CF4F3", false},   // 31
        {"2B7E151628AED2A6ABF7158809CF4F3C0", false}, // 33
        {"", false},
        {"2B7E151628AED2A6ABF7158809CF4F3G", false},
        {"2B7E151628AED2A6ABF7158809CF4F3 ", false},
        {std::string("2B7E151628AED2A6ABF7158809CF4F3\0", 32), false},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(isValidDeviceKeyText(c.text), c.valid) << '"' << c.text << '"';
}

TEST(DeviceKey, FallbackRefusesBadTextsAndKeepsItsKey) {
    ASSERT_TRUE(setFallbackDeviceKey(KEY_A));
    EXPECT_FALSE(setFallbackDeviceKey("1234"));
    EXPECT_FALSE(setFallbackDeviceKey(""));
    EXPECT_FALSE(setFallbackDeviceKey("ZZ7E151628AED2A6ABF7158809CF4F3C"));
    EXPECT_EQ(fallbackDeviceKey(), KEY_A);
    EXPECT_EQ(getUUIDKey(), KEY_A) << "no JVM here: the Java method is missing";
    ASSERT_TRUE(setFallbackDeviceKey(KEY_B));
    EXPECT_EQ(getUUIDKey(), KEY_B);
}

TEST(DeviceKey, KeyBytesComeFromTheFirst32CharactersOrTheFallback) {
    ASSERT_TRUE(setFallbackDeviceKey(KEY_B));
    const struct {
        std::string    text;
        DeviceKeyBytes bytes;
    } CASES[] = {
        {KEY_A, Bytes(KEY_A)},
        {"2b7e151628aed2a6abf7158809cf4f3c", Bytes(KEY_A)},
        {std::string(KEY_A) + "FFFF-extra", Bytes(KEY_A)}, // longer texts: the tail is ignored
        {"2B7E151628AED2A6ABF7158809CF4F3", Bytes(KEY_B)}, // 31 characters: fallback
        {"", Bytes(KEY_B)},
        {"abc", Bytes(KEY_B)},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(deviceKeyBytes(c.text), c.bytes) << '"' << c.text << '"';

    // 32 characters that are not all hex fold as the codec defines ('z' = 35).
    const DeviceKeyBytes folded = deviceKeyBytes(std::string(32, 'z'));
    for (char b : folded)
        EXPECT_EQ(static_cast<unsigned char>(b), (35 * 16 + 35) & 0xff);
}

} // namespace
