// Index
//   [tables]   the FIPS-197 S-boxes, matrices and round constants
//   [text]     Encryption / Decryption over whole blocks, hex codec
//   [block]    one block through the rounds
//   [steps]    the round steps and GF(2^8) arithmetic

#include "core/AES.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// [tables]
const unsigned char S_BOX[16][16] = {
    {0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76},
    {0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0},
    {0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15},
    {0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75},
    {0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84},
    {0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf},
    {0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8},
    {0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2},
    {0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73},
    {0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb},
    {0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79},
    {0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08},
    {0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a},
    {0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e},
    {0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf},
    {0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16},
};

// Undoes S_BOX: looking a byte up in one table and the result in the other gives the byte back,
// which is what lets InvSubBytes reverse SubBytes.
const unsigned char INV_S_BOX[16][16] = {
    {0x52, 0x09, 0x6a, 0xd5, 0x30, 0x36, 0xa5, 0x38, 0xbf, 0x40, 0xa3, 0x9e, 0x81, 0xf3, 0xd7, 0xfb},
    {0x7c, 0xe3, 0x39, 0x82, 0x9b, 0x2f, 0xff, 0x87, 0x34, 0x8e, 0x43, 0x44, 0xc4, 0xde, 0xe9, 0xcb},
    {0x54, 0x7b, 0x94, 0x32, 0xa6, 0xc2, 0x23, 0x3d, 0xee, 0x4c, 0x95, 0x0b, 0x42, 0xfa, 0xc3, 0x4e},
    {0x08, 0x2e, 0xa1, 0x66, 0x28, 0xd9, 0x24, 0xb2, 0x76, 0x5b, 0xa2, 0x49, 0x6d, 0x8b, 0xd1, 0x25},
    {0x72, 0xf8, 0xf6, 0x64, 0x86, 0x68, 0x98, 0x16, 0xd4, 0xa4, 0x5c, 0xcc, 0x5d, 0x65, 0xb6, 0x92},
    {0x6c, 0x70, 0x48, 0x50, 0xfd, 0xed, 0xb9, 0xda, 0x5e, 0x15, 0x46, 0x57, 0xa7, 0x8d, 0x9d, 0x84},
    {0x90, 0xd8, 0xab, 0x00, 0x8c, 0xbc, 0xd3, 0x0a, 0xf7, 0xe4, 0x58, 0x05, 0xb8, 0xb3, 0x45, 0x06},
    {0xd0, 0x2c, 0x1e, 0x8f, 0xca, 0x3f, 0x0f, 0x02, 0xc1, 0xaf, 0xbd, 0x03, 0x01, 0x13, 0x8a, 0x6b},
    {0x3a, 0x91, 0x11, 0x41, 0x4f, 0x67, 0xdc, 0xea, 0x97, 0xf2, 0xcf, 0xce, 0xf0, 0xb4, 0xe6, 0x73},
    {0x96, 0xac, 0x74, 0x22, 0xe7, 0xad, 0x35, 0x85, 0xe2, 0xf9, 0x37, 0xe8, 0x1c, 0x75, 0xdf, 0x6e},
    {0x47, 0xf1, 0x1a, 0x71, 0x1d, 0x29, 0xc5, 0x89, 0x6f, 0xb7, 0x62, 0x0e, 0xaa, 0x18, 0xbe, 0x1b},
    {0xfc, 0x56, 0x3e, 0x4b, 0xc6, 0xd2, 0x79, 0x20, 0x9a, 0xdb, 0xc0, 0xfe, 0x78, 0xcd, 0x5a, 0xf4},
    {0x1f, 0xdd, 0xa8, 0x33, 0x88, 0x07, 0xc7, 0x31, 0xb1, 0x12, 0x10, 0x59, 0x27, 0x80, 0xec, 0x5f},
    {0x60, 0x51, 0x7f, 0xa9, 0x19, 0xb5, 0x4a, 0x0d, 0x2d, 0xe5, 0x7a, 0x9f, 0x93, 0xc9, 0x9c, 0xef},
    {0xa0, 0xe0, 0x3b, 0x4d, 0xae, 0x2a, 0xf5, 0xb0, 0xc8, 0xeb, 0xbb, 0x3c, 0x83, 0x53, 0x99, 0x61},
    {0x17, 0x2b, 0x04, 0x7e, 0xba, 0x77, 0xd6, 0x26, 0xe1, 0x69, 0x14, 0x63, 0x55, 0x21, 0x0c, 0x7d},
};

// MixColumns and InvMixColumns matrices, row by row; each row the one above rotated right.
const unsigned char MIX_MATRIX[16] = {
    0x02, 0x03, 0x01, 0x01, 0x01, 0x02, 0x03, 0x01, 0x01, 0x01, 0x02, 0x03, 0x03, 0x01, 0x01, 0x02,
};
// The inverse of MIX_MATRIX in GF(2^8). Row 0 here times column 0 there (02, 01, 01, 03) gives 1c
// ^ 0b ^ 0d ^ 1b = 01, the first entry of the identity matrix.
const unsigned char INV_MIX_MATRIX[16] = {
    0x0e, 0x0b, 0x0d, 0x09, 0x09, 0x0e, 0x0b, 0x0d, 0x0d, 0x09, 0x0e, 0x0b, 0x0b, 0x0d, 0x09, 0x0e,
};

// Round constants of rounds 1..10 (top byte of the word).
const unsigned char ROUND_CONSTANTS[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};

const int  BLOCK_BYTES = 16;
// Two hex digits for each byte of a block.
const int  BLOCK_DIGITS = 32;
const char HEX_DIGITS[] = "0123456789ABCDEF";

} // namespace

// Copies exactly sizeof m_key bytes: a zero byte does not end the key, and the caller's buffer
// must hold at least that many. The round keys are not prepared here; each block expands them
// again from m_key.
AES::AES(const char* key) {
    std::memcpy(m_key, key, sizeof m_key);
    std::memset(m_plainText, 0, sizeof m_plainText);
    std::memset(m_state, 0, sizeof m_state);
    std::memset(m_cipherKey, 0, sizeof m_cipherKey);
    std::memset(m_roundKey, 0, sizeof m_roundKey);
    std::memset(m_cipherText, 0, sizeof m_cipherText);
    BuildSBox();
    BuildInvSBox();
}

// [text]

std::string AES::Encryption(const char* text, int length) {
    // A negative length counts as an empty text, which still yields one block made of padding
    // alone.
    const int n = std::max(length, 0);
    const int full = n / BLOCK_BYTES;
    // There is always some padding, so Decryption can rely on the last byte. A length of 20 gives
    // full = 1, rest = 4 and pad = 12; a length of 32 gives full = 2 and pad = 16, a whole extra
    // block.
    const int pad = BLOCK_BYTES - n % BLOCK_BYTES; // 1..16

    // Room for the full blocks, the padded block and the zero that BytesToHexString writes after
    // its digits. Each further block starts on the zero of the one before and overwrites it. For
    // 20 bytes of text that is 32 + 32 + 1 = 65.
    std::vector<char> out(static_cast<size_t>(full) * BLOCK_DIGITS + BLOCK_DIGITS + 1);
    char*             cursor = out.data();
    for (int i = 0; i < full; ++i) {
        const auto* block = reinterpret_cast<const unsigned char*>(text + i * BLOCK_BYTES);
        // Blocks are enciphered independently, without chaining. Cipher returns a buffer inside
        // the object, so its digits must be taken before the next call overwrites them.
        cursor += BytesToHexString(Cipher(block, m_key, BLOCK_BYTES), cursor, BLOCK_BYTES);
    }

    unsigned char last[BLOCK_BYTES];
    const int     rest = BLOCK_BYTES - pad;
    // Skipped when nothing is left over, so an empty text may come with a null pointer.
    if (rest > 0) std::memcpy(last, text + full * BLOCK_BYTES, static_cast<size_t>(rest));
    // Every padding byte holds the number of padding bytes: after 4 bytes of text come 12 bytes of
    // value 12.
    std::memset(last + rest, pad, static_cast<size_t>(pad));
    cursor += BytesToHexString(Cipher(last, m_key, BLOCK_BYTES), cursor, BLOCK_BYTES);

    return std::string(out.data(), static_cast<size_t>(cursor - out.data()));
}

// Reverses Encryption with the same key. The result is built from zero-terminated pieces, so only
// text without zero bytes comes back unchanged.
std::string AES::Decryption(const char* hex, int length) {
    const int L = std::max(length, 0);
    // Only whole blocks are deciphered: 70 digits make 35 bytes but 2 blocks, and the last 3 bytes
    // are ignored. Fewer than 32 digits give an empty string.
    const int blocks = L / BLOCK_DIGITS;

    std::vector<char> bytes(static_cast<size_t>(L / 2) + 1);
    HexStringToBytes(reinterpret_cast<const unsigned char*>(hex), bytes.data(), L);

    std::string result;
    for (int i = 0; i < blocks; ++i) {
        const auto*   block = reinterpret_cast<const unsigned char*>(bytes.data() + i * BLOCK_BYTES);
        unsigned char work[BLOCK_BYTES + 1];
        // Copied out of the object's buffer because the terminator needs a 17th byte.
        std::memcpy(work, InvCipher(block, m_key, BLOCK_BYTES), BLOCK_BYTES);
        work[BLOCK_BYTES] = 0;

        if (i == blocks - 1) {
            // Padding cut. A last byte above 16 only comes from another key or a damaged value:
            // cutting there would write before the block, so the block stays whole, as for 0.
            const int pad = work[BLOCK_BYTES - 1];
            // A pad of 12 puts the end at work[4], leaving 4 characters; a pad of 16 puts it at
            // work[0], so the block adds nothing. Only the last byte is consulted, not the other
            // padding bytes.
            if (pad >= 1 && pad <= BLOCK_BYTES) work[BLOCK_BYTES - pad] = 0;
        }
        result.append(reinterpret_cast<const char*>(work)); // up to the first 0 byte, at most 16
    }
    return result;
}

// Writes the high half of each byte first, so 0xAF becomes "AF". The buffer needs 2 * count + 1
// bytes; the returned length leaves out the closing zero.
int AES::BytesToHexString(const unsigned char* in, char* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[2 * i] = HEX_DIGITS[in[i] >> 4];
        out[2 * i + 1] = HEX_DIGITS[in[i] & 0x0f];
    }
    // A count of zero or less still writes the terminator, at out[0].
    out[2 * std::max(count, 0)] = 0;
    return 2 * std::max(count, 0);
}

char* AES::HexStringToBytes(const unsigned char* hex, char* out, int length) {
    return HexStringToBytesV2(reinterpret_cast<const char*>(hex), out, length);
}

// Writes length / 2 bytes without a terminator, so an odd last digit is dropped. Nothing reports a
// bad digit.
char* AES::HexStringToBytesV2(const char* hex, char* out, int length) {
    for (int i = 0; i < length / 2; ++i) {
        // "3C" gives 3 * 16 + 12 = 60. Letters past F count on, so "ZZ" gives 35 * 16 + 35 = 595,
        // which folds to 83.
        const int value = GetHex(hex[2 * i]) * 16 + GetHex(hex[2 * i + 1]);
        out[i] = static_cast<char>(static_cast<unsigned char>(value & 0xff)); // folded to 8 bits
    }
    return out;
}

// Takes both cases, though BytesToHexString writes capitals only. A character that is neither
// digit nor letter comes back as it is, not as an error.
char AES::GetHex(char digit) {
    const signed char c = static_cast<signed char>(digit);
    if (c >= '0' && c <= '9') return static_cast<char>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 10);
    return digit;
}

// [block]

void AES::LoadCipherKey(const unsigned char* key, int keyLength) {
    // Cleared first, so a key shorter than 16 bytes is filled up with zeros; a longer one is cut
    // to 16.
    std::memset(m_cipherKey, 0, sizeof m_cipherKey);
    std::memcpy(m_cipherKey, key, static_cast<size_t>(std::clamp(keyLength, 0, BLOCK_BYTES)));
}

// The result points into this object and lasts only until the next Cipher or InvCipher, since both
// write m_cipherText. The shared work buffers also mean that one object must not be used by two
// threads at once.
unsigned char* AES::Cipher(const unsigned char* input, const unsigned char* key, const int& keyLength) {
    std::memcpy(m_plainText, input, BLOCK_BYTES);
    LoadCipherKey(key, keyLength);
    EncryptionProcess();
    return m_cipherText;
}

// The mirror of Cipher, with the buffers in swapped roles: the input goes to m_cipherText and the
// result is left in m_plainText, again only until the next call.
unsigned char* AES::InvCipher(const unsigned char* input, const unsigned char* key, const int& keyLength) {
    std::memcpy(m_cipherText, input, BLOCK_BYTES);
    LoadCipherKey(key, keyLength);
    DecryptionProcess();
    return m_plainText;
}

// Eleven round keys are used: key 0 before the first round, keys 1 to 9 in the full rounds and key
// 10 in the last. The state must be loaded and the keys expanded before the first AddRoundKey.
void AES::EncryptionProcess() {
    InitialState(m_plainText);
    KeyExpansion();
    AddRoundKey(0);
    for (int round = 1; round <= 9; ++round)
        Round(round);
    FinalRound();
    InitialCipherText();
}

// Runs encryption backwards, with the same round keys taken from 10 down to 0. InvFinalRound
// undoes FinalRound, each InvRound undoes the Round of its number, and the closing AddRoundKey(0)
// undoes the opening one.
void AES::DecryptionProcess() {
    InitialState(m_cipherText);
    KeyExpansion();
    InvFinalRound();
    for (int round = 9; round >= 1; --round)
        InvRound(round);
    AddRoundKey(0);
    InitialplainText();
}

// Block byte i sits at row i % 4, column i / 4.
void AES::InitialState(const unsigned char* block) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_state[r * 4 + c] = block[c * 4 + r];
}

// The state read out column by column, the inverse of InitialState.
void AES::ReadOutState(unsigned char* block) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            block[c * 4 + r] = m_state[r * 4 + c];
}

void AES::InitialCipherText() {
    ReadOutState(m_cipherText);
}

void AES::InitialplainText() {
    ReadOutState(m_plainText);
}

void AES::KeyExpansion() {
    // Round key 0 is the cipher key itself, laid out in rows and columns like the state, so that
    // AddRoundKey can combine the two index by index.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_roundKey[0][r * 4 + c] = m_cipherKey[c * 4 + r];

    for (int round = 1; round <= 10; ++round) {
        const unsigned char* prev = m_roundKey[round - 1];
        unsigned char*       next = m_roundKey[round];
        unsigned char        word[4];
        // Column 3 of the previous key, moved up one place and substituted: word[0] comes from row
        // 1, and word[3] wraps round to row 0.
        for (int i = 0; i < 4; ++i) {
            const unsigned char b = prev[((i + 1) % 4) * 4 + 3]; // RotWord: column 3 rotated up
            word[i] = m_sBox[b >> 4][b & 0x0f];                  // SubWord
        }
        // Only the first byte takes the constant. The table starts with round 1, hence the - 1.
        word[0] ^= ROUND_CONSTANTS[round - 1];
        for (int i = 0; i < 4; ++i)
            next[i * 4] = word[i] ^ prev[i * 4];
        // Columns must be made from left to right, since each one needs the new column to its
        // left.
        for (int c = 1; c < 4; ++c)
            for (int i = 0; i < 4; ++i)
                next[i * 4 + c] = prev[i * 4 + c] ^ next[i * 4 + c - 1];
    }
}

// [steps]

void AES::AddRoundKey(int round) {
    // XOR undoes itself, so enciphering and deciphering share this step.
    for (int i = 0; i < 16; ++i)
        m_state[i] ^= m_roundKey[round][i];
}

void AES::Round(int round) {
    SubBytes();
    ShiftRows();
    MixColumns();
    AddRoundKey(round);
}

// The last round has no MixColumns, which is why it cannot be a call of Round(10).
void AES::FinalRound() {
    SubBytes();
    ShiftRows();
    AddRoundKey(10);
}

// Undoes the steps of Round in reverse order. The key has to come off before InvMixColumns,
// because the round keys are used here just as they were expanded for encryption.
void AES::InvRound(int round) {
    AddRoundKey(round);
    InvMixColumns();
    InvShiftRows();
    InvSubBytes();
}

void AES::InvFinalRound() {
    AddRoundKey(10);
    InvShiftRows();
    InvSubBytes();
}

// The high half of the byte picks the row and the low half the column: 0x53 is row 5, column 3,
// which holds 0xed.
void AES::SubBytes() {
    for (unsigned char& b : m_state)
        b = m_sBox[b >> 4][b & 0x0f];
}

// Indexed like SubBytes, but in the inverse table: 0xed is row 14, column 13, which holds 0x53
// again.
void AES::InvSubBytes() {
    for (unsigned char& b : m_state)
        b = m_invSBox[b >> 4][b & 0x0f];
}

// Row r rotates left by r.
void AES::ShiftRows() {
    // Row 0 stays in place. Each row is built aside, as shifting within the state would overwrite
    // bytes still to be read; row 1 turns a b c d into b c d a.
    for (int r = 1; r < 4; ++r) {
        unsigned char row[4];
        for (int c = 0; c < 4; ++c)
            row[c] = m_state[r * 4 + (c + r) % 4];
        std::memcpy(m_state + r * 4, row, 4);
    }
}

// Row r rotates right by r.
void AES::InvShiftRows() {
    // Row 1 turns b c d a back into a b c d.
    for (int r = 1; r < 4; ++r) {
        unsigned char row[4];
        for (int c = 0; c < 4; ++c)
            row[(c + r) % 4] = m_state[r * 4 + c];
        std::memcpy(m_state + r * 4, row, 4);
    }
}

void AES::MixColumns() {
    // The product is made in a block of its own, because each new byte depends on all four old
    // bytes of its column.
    const Block product = GFMultplyBytesMatrix(MIX_MATRIX, m_state);
    std::memcpy(m_state, product.data(), product.size());
}

void AES::InvMixColumns() {
    const Block product = GFMultplyBytesMatrix(INV_MIX_MATRIX, m_state);
    std::memcpy(m_state, product.data(), product.size());
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1, bit by bit.
unsigned char AES::GFMultplyByte(unsigned char a, unsigned char b) {
    // Adds up, by XOR, the multiples of a for the bits set in b. For a = 0x80 and b = 0x03, bit 0
    // adds 0x80, doubling gives 0x1b, and bit 1 adds that: 0x9b.
    unsigned char result = 0;
    unsigned char multiple = a; // a * 2^bit
    for (int bit = 0; bit < 8; ++bit) {
        if (b & (1u << bit)) result ^= multiple;
        const bool top = (multiple & 0x80) != 0;
        multiple = static_cast<unsigned char>(multiple << 1);
        // The shift has pushed out x^8, which equals x^4 + x^3 + x + 1 under the modulus, so 0x1b
        // is added in its place.
        if (top) multiple ^= 0x1b;
    }
    return result;
}

// matrix x state, both 4 x 4 row by row. The products of the cipher's own coefficients are worked
// out once by GFMultplyByte, so a term of the sum is one look-up: a save enciphers on every throw.
// Only their rows: a table of every product is 64 KiB more for the page to download.
AES::Block AES::GFMultplyBytesMatrix(const unsigned char* matrix, const unsigned char* state) {
    using Row = std::array<unsigned char, 256>;
    struct Products {
        std::array<Row, 8>             rows{}; // the distinct coefficients of the two matrices: 7
        std::array<unsigned char, 256> slot{}; // coefficient -> its row + 1; 0: none
    };
    // Built on the first call and then shared by all AES objects; C++ guarantees that this happens
    // once even if threads meet here.
    static const Products s_products = [] {
        Products products;
        int      used = 0;
        for (const unsigned char* table : {MIX_MATRIX, INV_MIX_MATRIX}) {
            for (int i = 0; i < 16; ++i) {
                const unsigned char a = table[i];
                // Most coefficients occur several times, and only the first occurrence fills a
                // row.
                if (products.slot[a] != 0) continue;
                for (int b = 0; b < 256; ++b)
                    products.rows[size_t(used)][size_t(b)] = GFMultplyByte(a, static_cast<unsigned char>(b));
                // Stored one higher than the row's index, so that 0 can stand for a coefficient
                // without a row.
                products.slot[a] = static_cast<unsigned char>(++used);
            }
        }
        return products;
    }();
    const Row* m[4];
    Block      product{};
    for (int r = 0; r < 4; ++r) {
        // The matrix must use only coefficients of the two tables: any other has slot 0, and the -
        // 1 would then index outside the rows.
        for (int k = 0; k < 4; ++k) // every coefficient of the two matrices has its row
            m[k] = &s_products.rows[size_t(s_products.slot[matrix[r * 4 + k]] - 1)];
        // Entry (r, c) is row r of the matrix times column c of the state, whose bytes lie 4
        // apart; sums in this field are XORs.
        for (int c = 0; c < 4; ++c)
            product[static_cast<size_t>(r) * 4 + static_cast<size_t>(c)] =
                (*m[0])[state[c]] ^ (*m[1])[state[4 + c]] ^ (*m[2])[state[8 + c]] ^ (*m[3])[state[12 + c]];
    }
    return product;
}

void AES::BuildSBox() {
    // The member's size sets how much is copied, so table and member must keep the same shape; the
    // same holds for the inverse.
    std::memcpy(m_sBox, S_BOX, sizeof m_sBox);
}

void AES::BuildInvSBox() {
    std::memcpy(m_invSBox, INV_S_BOX, sizeof m_invSBox);
}
