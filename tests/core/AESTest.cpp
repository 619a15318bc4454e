// The block cipher against FIPS-197, the padding and the hex codec at their edges.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/AES.h"

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes(hex.size() / 2);
    AES::HexStringToBytesV2(hex.c_str(), reinterpret_cast<char*>(bytes.data()), static_cast<int>(hex.size()));
    return bytes;
}

std::string ToHex(const unsigned char* bytes, int count) {
    std::string hex(static_cast<size_t>(2 * count) + 1, '\0');
    hex.resize(static_cast<size_t>(AES::BytesToHexString(bytes, hex.data(), count)));
    return hex;
}

const char KEY[17] = "0123456789abcdef";

struct BlockVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 Appendix B and Appendix C.1.
const BlockVector FIPS_VECTORS[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841D02DC09FBDC118597196A0B32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69C4E0D86A7B0430D8CDB78070B4C55A"},
};

TEST(AESBlock, CipherAndInvCipherReproduceTheFipsVectors) {
    for (const BlockVector& v : FIPS_VECTORS) {
        SCOPED_TRACE(v.cipher);
        const auto key = FromHex(v.key);
        const auto plain = FromHex(v.plain);
        const int  len = 16;
        AES        aes(reinterpret_cast<const char*>(key.data()));
        EXPECT_EQ(ToHex(aes.Cipher(plain.data(), key.data(), len), 16), v.cipher);
        const auto cipher = FromHex(v.cipher);
        EXPECT_EQ(ToHex(aes.InvCipher(cipher.data(), key.data(), len), 16), ToHex(plain.data(), 16));
    }
}

// The cipher of a block of sixteen 16s: the whole output for "" and the tail of every 16-byte text.
std::string PaddingBlockHex(AES& aes) {
    unsigned char block[16];
    for (unsigned char& b : block)
        b = 16;
    const int len = 16;
    return ToHex(aes.Cipher(block, reinterpret_cast<const unsigned char*>(KEY), len), 16);
}

TEST(AESText, EmptyTextIsOnePaddingBlockAndDeciphersToEmpty) {
    AES               aes(KEY);
    const std::string hex = aes.Encryption("", 0);
    EXPECT_EQ(hex, PaddingBlockHex(aes));
    EXPECT_EQ(aes.Decryption(hex.c_str(), 32), "");
    EXPECT_EQ(aes.Decryption("", 0), "");
}

TEST(AESText, SixteenByteTextGetsAWholePaddingBlock) {
    AES               aes(KEY);
    const std::string hex = aes.Encryption("black_cat|animal", 16);
    ASSERT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(32), PaddingBlockHex(aes));
    EXPECT_EQ(aes.Decryption(hex.c_str(), 64), "black_cat|animal");
}

TEST(AESText, OutputLengthAndUpperCaseDigits) {
    AES aes(KEY);
    for (int n = 0; n <= 40; ++n) {
        const std::string text(static_cast<size_t>(n), 'x');
        const std::string hex = aes.Encryption(text.c_str(), n);
        EXPECT_EQ(hex.size(), static_cast<size_t>(32 * (n / 16 + 1))) << n;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        EXPECT_EQ(aes.Decryption(hex.c_str(), static_cast<int>(hex.size())), text);
    }
}

TEST(AESText, LowerCaseDigitsGiveTheSameText) {
    AES         aes(KEY);
    std::string hex = aes.Encryption("animal_dog|animal_rat", 21);
    for (char& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(aes.Decryption(hex.c_str(), static_cast<int>(hex.size())), "animal_dog|animal_rat");
}

// Only whole blocks of 32 digits count. The first block of a 16-byte text ends in 'P' (80), so as
// the last block deciphered it must stay whole.
TEST(AESText, FortyDigitsDecipherOnlyTheFirstBlock) {
    AES               aes(KEY);
    const std::string hex = aes.Encryption("ABCDEFGHIJKLMNOP", 16);
    EXPECT_EQ(aes.Decryption(hex.c_str(), 40), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(aes.Decryption(hex.c_str(), 31), "");
    EXPECT_EQ(aes.Decryption(hex.c_str(), 65), "ABCDEFGHIJKLMNOP"); // odd digit count: the tail is dropped
}

// A last block whose final byte is not a padding count (another key, damaged store): nothing is
// cut, and nothing is written outside the block (AddressSanitizer builds would catch it).
TEST(AESText, LastByteAboveSixteenKeepsTheBlockWhole) {
    AES aes(KEY);
    for (int last : {17, 32, 127, 128, 200, 255}) {
        unsigned char block[16];
        for (int i = 0; i < 15; ++i)
            block[i] = static_cast<unsigned char>('a' + i);
        block[15] = static_cast<unsigned char>(last);
        const int         len = 16;
        const std::string hex =
            ToHex(aes.Cipher(block, reinterpret_cast<const unsigned char*>(KEY), len), 16);
        const std::string plain = aes.Decryption(hex.c_str(), 32);
        EXPECT_EQ(plain, std::string(reinterpret_cast<const char*>(block), 16)) << last;
    }
}

TEST(AESText, ZeroByteEndsTheBlockAndZeroPadKeepsIt) {
    AES           aes(KEY);
    unsigned char block[16] = {'4', '2', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 0};
    const int     len = 16;
    const std::string hex = ToHex(aes.Cipher(block, reinterpret_cast<const unsigned char*>(KEY), len), 16);
    EXPECT_EQ(aes.Decryption(hex.c_str(), 32), "42");
}

TEST(AESText, NegativeLengthsCountAsEmpty) {
    AES aes(KEY);
    EXPECT_EQ(aes.Encryption("ignored", -3), aes.Encryption("", 0));
    EXPECT_EQ(aes.Decryption("00", -7), "");
}

TEST(AESHex, BytesToHexStringWritesUpperCaseAndCountsDigits) {
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
    char                out[7];
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(AES::BytesToHexString(bytes, out, 3), 6);
    EXPECT_STREQ(out, "00ABFF");
}

TEST(AESHex, GetHexFoldsLettersAndPassesOtherCharacters) {
    const struct {
        char digit;
        int  value;
    } CASES[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'z', 35},
                 {'A', 10}, {'F', 15}, {'Z', 35}, {'-', '-'}, {' ', ' '}};
    for (const auto& c : CASES)
        EXPECT_EQ(AES::GetHex(c.digit), c.value) << c.digit;
}

TEST(AESHex, DecodingTruncatesToEightBitsAndIgnoresAnOddDigit) {
    char out[3] = {1, 2, 3};
    AES::HexStringToBytesV2("zZ0fA", out, 5);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), (35 * 16 + 35) & 0xff);
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0x0f);
    EXPECT_EQ(out[2], 3) << "a trailing odd digit must not be decoded";
    const unsigned char hex[] = "ff";
    AES::HexStringToBytes(hex, out, 2);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xff);
}

// A damaged stored value may hold bytes above 0x7F. They are taken as signed characters, and the fold to
// 8 bits gives the same byte whether char is signed (x86-64) or unsigned (arm64).
TEST(AESHex, BytesAboveSevenBitsFoldAlikeWhateverTheSignOfChar) {
    char out[2] = {0, 0};
    AES::HexStringToBytesV2("\xC3\xA9\xFF"
                            "0",
                            out, 4);
    // (-61 x 16 - 87) and (-1 x 16 + 0), folded to 8 bits.
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xD9);
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xF0);
}

} // namespace
