/*
 * Text goes through the cipher and then ToHex on the way out, and through FromHex and then the
 * cipher on the way back. KeyFromHex builds the key that both directions take. No state is kept
 * between calls: each one creates and frees its own OpenSSL context.
 */
#pragma once
// AES-128-ECB with PKCS#7 padding through OpenSSL, and a hex codec of its own, as an independent
// reference for the game's cipher and for the values in the settings file.

#include <openssl/evp.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace reference {

using Key = std::array<unsigned char, 16>;

// Accepts digits in either case: "2b" gives 2 * 16 + 11 = 43. An empty string gives an empty
// vector, not nullopt.
inline std::optional<std::vector<unsigned char>> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = hex[k];
            const int  digit = (c >= '0' && c <= '9')   ? c - '0'
                               : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                               : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                        : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out.push_back(static_cast<unsigned char>(value));
    }
    return out;
}

inline std::string ToHex(const unsigned char* bytes, size_t count) {
    // Output is upper case, which matters wherever the hex is compared as text.
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string       hex;
    for (size_t i = 0; i < count; ++i) {
        hex.push_back(DIGITS[bytes[i] >> 4]);
        hex.push_back(DIGITS[bytes[i] & 15]);
    }
    return hex;
}

inline Key KeyFromHex(const std::string& hex32) {
    Key        key{};
    const auto bytes = FromHex(hex32);
    // Unless hex32 is exactly 32 valid digits, the key keeps its initial zeros.
    if (bytes && bytes->size() == key.size()) std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

inline std::string EncryptHex(const Key& key, const std::string& text) {
    EVP_CIPHER_CTX*            ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 3 characters become 16 bytes, 16
    // become 32.
    std::vector<unsigned char> out(text.size() + 32);
    int                        n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    // Writes the padded last block after the n1 bytes already there; for "120", n1 is 0 and n2 is
    // 16.
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    return ToHex(out.data(), static_cast<size_t>(n1 + n2));
}

// None when the hex is malformed or the padding does not check out (wrong key).
inline std::optional<std::string> DecryptHex(const Key& key, const std::string& hex) {
    const auto bytes = FromHex(hex);
    if (!bytes) return std::nullopt;
    EVP_CIPHER_CTX*            ctx = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out(bytes->size() + 32);
    int                        n1 = 0, n2 = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    bool ok = EVP_DecryptUpdate(ctx, out.data(), &n1, bytes->data(), static_cast<int>(bytes->size())) == 1;
    // The padding is checked here, and a length that is not a multiple of 16 fails here too.
    ok = ok && EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n1 + n2));
}

} // namespace reference
