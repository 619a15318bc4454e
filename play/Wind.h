#pragma once
// The wind of a throw as values: the fan's side and the speed drawn for a wall-clock second, where
// the fan stands and which way it blows, and the animal's factor. The play screen draws a new wind
// before every throw (setFanDir, setFanV) and shows it.
//
// Both draws reseed the C library's generator with the second and take its next numbers, so two
// throws prepared within one second get one wind, and the side (when it is drawn) shares its
// parity with the whole part of the speed. They leave the generator where they stopped.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

// m_bWindRight for the throw: 1 fan on the left, blowing toward +x; 0 fan on the right, toward -x.
// The first throw after entering a room always has the fan on the right.
int32_t DrawFanSide(int64_t wallSecond, bool first);
// WIND_SPEED_MIN to WIND_SPEED_MAX (0.01 to 5.99): a whole part 0..5 and hundredths 0..99, at least
// 0.01 (the catalog's wind rules).
float DrawWindSpeed(int64_t wallSecond);

// Where the fan of a side stands and what is mirrored.
struct FanPlacement {
    eng::Point fanAt;         // layout units
    bool       fanMirrored;   // the fan node, horizontally
    bool       arrowMirrored; // the wind arrow, horizontally
};
FanPlacement PlaceFan(int32_t windRight);
// The direction handed to the track calculator: +1 toward +x (fan on the left), -1 toward -x.
int WindDirection(int32_t windRight);

// The speed as the wind label shows it: "%.2f" in a 10-byte buffer, at most four characters.
std::string WindSpeedText(float speed);
