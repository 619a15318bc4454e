#pragma once
// Short texts compared without a call: the reader compares a few names and ids in every row.

#include <cstdint>
#include <cstring>
#include <string_view>

// a == b, for the short texts of a row (names, words, ids) with overlapping word loads.
inline bool SameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *x = a.data(), *y = b.data();
    if (n >= 8 && n <= 16) {
        uint64_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 8), std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8), std::memcpy(&y1, y + n - 8, 8);
        return x0 == y0 && x1 == y1;
    }
    if (n >= 4 && n < 8) {
        uint32_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 4), std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4), std::memcpy(&y1, y + n - 4, 4);
        return x0 == y0 && x1 == y1;
    }
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }
    return std::memcmp(x, y, n) == 0;
}
