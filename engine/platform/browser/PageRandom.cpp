// The C library's srand/rand in a page, as on the desktop (glibc): the game seeds the wind with the
// wall clock's second and draws it with rand(), so the same clock must give the same winds in the
// page as in the desktop host, or a run cannot be replayed or compared there. The page's own C
// library (musl) draws another sequence, so these replace it in the link.
//
// glibc's rand: an additive feedback generator, r[i] = r[i-3] + r[i-31] (mod 2^32), returning
// r[i] >> 1; its 34 first words come from the seed by the Park-Miller step (16807 x mod 2^31 - 1)
// and the 310 outputs after them are thrown away. Main thread only, like the game.

#include <cstdint>
#include <cstdlib>

namespace {
int32_t  s_aState[34]; // the last 34 words of the sequence, as a ring
unsigned s_nAt = 0;    // the ring's oldest word
bool     s_bSeeded = false;

uint32_t step() {
    // r[i] = r[i-31] + r[i-3]: the words 34 - 31 = 3 and 34 - 3 = 31 places after the oldest.
    const uint32_t next = uint32_t(s_aState[(s_nAt + 3) % 34]) + uint32_t(s_aState[(s_nAt + 31) % 34]);
    s_aState[s_nAt] = int32_t(next);
    s_nAt = (s_nAt + 1) % 34;
    return next;
}

void seed(unsigned value) {
    int32_t r[34];
    r[0] = int32_t(value == 0 ? 1 : value);
    for (int i = 1; i < 31; ++i) {
        // 16807 * r[i-1] mod (2^31 - 1), as glibc computes it without overflowing.
        const int32_t hi = r[i - 1] / 127773;
        const int32_t lo = r[i - 1] % 127773;
        int32_t       word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        r[i] = word;
    }
    for (int i = 31; i < 34; ++i)
        r[i] = r[i - 31];
    for (int i = 0; i < 34; ++i)
        s_aState[i] = r[i];
    s_nAt = 0;
    for (int i = 0; i < 310; ++i)
        step();
    s_bSeeded = true;
}
} // namespace

extern "C" void srand(unsigned value) {
    seed(value);
}

extern "C" int rand() {
    if (!s_bSeeded) seed(1);
    return int(step() >> 1);
}
