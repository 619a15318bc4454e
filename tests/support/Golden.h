#pragma once
// One constant on every processor: 32-bit hashes of a fixed fan of throws and of the demo's journal,
// asserted by the native suite, the arm64 suite (under qemu-user) and the browser build alike. The track
// and the rooms truncate to whole units, so one fused multiply-add, one libm result a bit apart or one
// char of another signedness moves a frame and changes the hash somewhere. When the game is meant to
// change, the new values go here, and every platform must then agree on them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace golden {

// The fan of tests/support/GoldenFan.h: its counts, then the hash of every frame and decision in order.
constexpr int      FAN_THROWS = 59094;   // 3 levels x 98 winds x 201 angles
constexpr int      FAN_ACCEPTED = 58800; // the angle of 40 degrees gives 39 whole degrees: refused
constexpr int      FAN_SCORED = 4873;    // for a sprite 112 design units wide
constexpr uint32_t FAN_HASH = 0x99195de9;

// The journal the demo (host/demo.script, clock 1767225600) writes with --events, byte for byte.
constexpr uint32_t DEMO_JOURNAL_HASH = 0x8abc535c;

// FNV-1a, 32 bits.
class Hash {
public:
    void bytes(const void* pData, size_t nSize) {
        const auto* p = static_cast<const unsigned char*>(pData);
        for (size_t i = 0; i < nSize; ++i)
            m_nValue = (m_nValue ^ p[i]) * 16777619u;
    }
    // Little-endian whatever the machine, so that the value is the same everywhere.
    void word(uint32_t nWord) {
        const unsigned char a[4] = {static_cast<unsigned char>(nWord), static_cast<unsigned char>(nWord >> 8),
                                    static_cast<unsigned char>(nWord >> 16),
                                    static_cast<unsigned char>(nWord >> 24)};
        bytes(a, sizeof a);
    }
    void integer(int32_t n) { word(static_cast<uint32_t>(n)); }
    void real(float f) { // memcpy, not bit_cast: the browser's C++ library has none yet
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        word(bits);
    }
    void     text(std::string_view str) { bytes(str.data(), str.size()); }
    uint32_t value() const { return m_nValue; }

private:
    uint32_t m_nValue = 2166136261u;
};

} // namespace golden
