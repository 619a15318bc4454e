// The cipher and its hex codec on any text: a stored value under any key, of any length the
// caller may pass (negative, odd, a partial block). Exact-size buffers, so a byte read or written
// past what the contract allows is caught. A text without 0 bytes comes back from its own cipher
// text unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/AES.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<char>  key = input.ConsumeBytes<char>(16);
    key.resize(16, 0);
    const bool              negative = input.ConsumeBool();
    const std::string       rest = input.ConsumeRemainingBytesAsString();
    const std::vector<char> text(rest.begin(), rest.end()); // no terminating 0 to lean on
    const int length = negative ? -static_cast<int>(text.size()) - 1 : static_cast<int>(text.size());

    AES aes(key.data());
    (void)aes.Decryption(text.data(), length);

    std::vector<char> bytes(text.size() / 2);
    const auto*       hex = reinterpret_cast<const unsigned char*>(text.data());
    AES::HexStringToBytes(hex, bytes.data(), static_cast<int>(text.size()));
    std::vector<char> bytesV2(text.size() / 2);
    AES::HexStringToBytesV2(text.data(), bytesV2.data(), static_cast<int>(text.size()));
    if (bytes != bytesV2) fuzz::Broken("the two hex decoders disagree");

    const std::string plain = rest.substr(0, rest.find('\0'));
    const std::string cipher = aes.Encryption(plain.data(), static_cast<int>(plain.size()));
    if (cipher.size() != 32 * (plain.size() / 16 + 1)) fuzz::Broken("the cipher text has the wrong length");
    if (aes.Decryption(cipher.data(), static_cast<int>(cipher.size())) != plain)
        fuzz::Broken("a text does not come back from its cipher text");
    return 0;
}
