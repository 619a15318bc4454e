#pragma once

#include <array>
#include <string>

// AES-128 (FIPS-197) in ECB mode with padding to whole blocks, and an upper-case hex codec.
// Used to keep the saved point balance and owned-animal list out of plain sight in the settings
// store. One object per encipher or decipher; it owns its tables and keeps no state between calls
// beyond the key.
//
// Padding: the last block is filled with pad bytes of value pad (1..16); a text that fills whole
// blocks gets one extra block of sixteen 16s. Deciphering cuts the padding of the last block only
// when its last byte is 1..16; any other value (a value saved under another key, or damaged) keeps
// the block whole. Each block contributes its bytes up to its first 0 byte, so plain texts must
// not contain 0 bytes (the game's texts are decimal digits and item names).
class AES {
public:
    // key: 16 bytes.
    explicit AES(const char* key);

    // text of `length` bytes (negative counts as 0) -> 32 x (length / 16 + 1) upper-case hex digits.
    std::string Encryption(const char* text, int length);
    // `length` hex characters (either case; negative counts as 0) -> the plain text. Digits beyond
    // the last whole block of 32 are ignored; an empty text deciphers to "".
    std::string Decryption(const char* hex, int length);

    // One block. keyLength is the number of key bytes (16; more are ignored). The result points
    // into this object and stays valid until its next block operation.
    unsigned char* Cipher(const unsigned char* input, const unsigned char* key, const int& keyLength);
    unsigned char* InvCipher(const unsigned char* input, const unsigned char* key, const int& keyLength);

    // Writes 2 x count digits and a terminating 0 into out (room for 2 x count + 1); returns 2 x count.
    static int BytesToHexString(const unsigned char* in, char* out, int count);
    // Decodes length / 2 bytes of hex text into out (a trailing odd digit is ignored); returns out.
    static char* HexStringToBytes(const unsigned char* hex, char* out, int length);
    static char* HexStringToBytesV2(const char* hex, char* out, int length);
    // '0'..'9' -> 0..9, 'a'..'z' and 'A'..'Z' -> 10..35, anything else its own code.
    static char GetHex(char digit);

private:
    using Block = std::array<unsigned char, 16>;

    void                 LoadCipherKey(const unsigned char* key, int keyLength); // at most 16 bytes
    void                 EncryptionProcess();
    void                 DecryptionProcess();
    void                 InitialState(const unsigned char* block);
    void                 ReadOutState(unsigned char* block) const;
    void                 KeyExpansion();
    void                 AddRoundKey(int round);
    void                 Round(int round);
    void                 FinalRound();
    void                 InvRound(int round);
    void                 InvFinalRound();
    void                 SubBytes();
    void                 InvSubBytes();
    void                 ShiftRows();
    void                 InvShiftRows();
    void                 MixColumns();
    void                 InvMixColumns();
    void                 InitialCipherText();
    void                 InitialplainText();
    static unsigned char GFMultplyByte(unsigned char a, unsigned char b);
    static Block         GFMultplyBytesMatrix(const unsigned char* matrix, const unsigned char* state);
    void                 BuildSBox();
    void                 BuildInvSBox();

    unsigned char m_key[16];          // the key given to the constructor
    unsigned char m_plainText[16];    // plain block: encipher input, decipher output
    unsigned char m_state[16];        // 4 x 4, row by row: (row r, column c) at r * 4 + c
    unsigned char m_cipherKey[16];    // key bytes of the block operation under way
    unsigned char m_roundKey[11][16]; // round keys 0..10, each 4 x 4 row by row like the state
    unsigned char m_cipherText[16];   // cipher block: encipher output, decipher input
    unsigned char m_sBox[16][16];     // row = high nibble, column = low nibble
    unsigned char m_invSBox[16][16];  // same layout
};
