/*
 * Writes random bytes as hex text, filling them from a small generator of its own when the system
 * call cannot serve.
 */
#include "engine/platform/RandomId.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace eng {

std::string randomHexId(int bytes) {
    // Zero or a negative count still gives one byte, so two digits.
    std::vector<unsigned char> raw(size_t(bytes > 0 ? bytes : 1));
    // getentropy() refuses more than 256 bytes a call.
    if (raw.size() > 256 || getentropy(raw.data(), raw.size()) != 0) {
        static std::atomic<uint64_t> s_count{0};
        // The counter sets apart calls that read the same clock value.
        uint64_t state = uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                         (uint64_t(getpid()) << 40) ^ (s_count.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : raw) { // splitmix64, a byte a step
            uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            b = static_cast<unsigned char>(z ^ (z >> 31));
        }
    }
    static const char DIGITS[] = "0123456789abcdef";
    std::string       text;
    text.reserve(raw.size() * 2);
    for (const unsigned char b : raw) {
        // High half first: 0xA7 becomes "a7".
        text += DIGITS[b >> 4];
        text += DIGITS[b & 15];
    }
    return text;
}

} // namespace eng
