#pragma once
// Ids that must differ between runs and machines (a run of the game among many players' records):
// fresh bytes from the system's random source as lower-case hex. Not for keys or secrets.

#include <string>

namespace eng {

// `bytes` random bytes as 2 x `bytes` hex digits. Where the system gives none, the wall clock,
// the process and a counter stand in, so ids still differ.
std::string randomHexId(int bytes = 8);

} // namespace eng
