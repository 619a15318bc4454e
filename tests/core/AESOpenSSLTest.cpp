// Encryption against OpenSSL's AES-128-ECB with PKCS#7 padding, both ways, for texts of 0..40 bytes.
#include <gtest/gtest.h>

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

} // namespace
