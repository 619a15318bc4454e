// Encryption against OpenSSL's AES-128-ECB with PKCS#7 padding, both ways, for texts of 0..40 bytes;
// single blocks under many keys, so every byte value goes through the column mixing both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/AES.h"
#include "tests/core/OpenSslAes.h"

namespace {

TEST(AESOpenSSL, EncryptionMatchesEcbWithPkcs7ForEveryLengthUpTo40) {
    const reference::Key key = reference::KeyFromHex("3C9107E25A44B81FD06E7329AA05C498");
    AES                  aes(reinterpret_cast<const char*>(key.data()));
    unsigned             seed = 12345;
    for (int n = 0; n <= 40; ++n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(static_cast<char>(1 + (seed >> 16) % 255)); // any byte but 0
        }
        const std::string ours = aes.Encryption(text.data(), n);
        EXPECT_EQ(ours, reference::EncryptHex(key, text)) << n;
        EXPECT_EQ(reference::DecryptHex(key, ours), text) << n;
        EXPECT_EQ(aes.Decryption(ours.c_str(), static_cast<int>(ours.size())), text) << n;
    }
}

TEST(AESOpenSSL, BlocksUnderManyKeysMatchBothWays) {
    unsigned seed = 20261224;
    auto     next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<unsigned char>(seed >> 16);
    };
    for (int round = 0; round < 500; ++round) {
        reference::Key key;
        unsigned char  block[16];
        for (unsigned char& b : key)
            b = next();
        for (unsigned char& b : block)
            b = next();
        AES aes(reinterpret_cast<const char*>(key.data()));
        // OpenSSL pads a whole block with a second one: the first 32 digits are the block's cipher.
        const std::string expected =
            reference::EncryptHex(key, std::string(reinterpret_cast<const char*>(block), 16)).substr(0, 32);
        const unsigned char* cipher = aes.Cipher(block, key.data(), 16);
        ASSERT_EQ(reference::ToHex(cipher, 16), expected) << round;
        unsigned char copy[16];
        std::copy(cipher, cipher + 16, copy);
        const unsigned char* plain = aes.InvCipher(copy, key.data(), 16);
        ASSERT_TRUE(std::equal(plain, plain + 16, block)) << round;
    }
}

} // namespace
