#pragma once
// How a touch on the resting animal becomes a throw angle, as values: the play screen's touch
// handlers call these with the points where the touch began and ended (design units, y up).

#include <optional>

#include "engine/base/Geometry.h"

// A touch that moved at most TAP_DISTANCE in x and in y is a tap, which throws nothing.
inline constexpr float TAP_DISTANCE = 3.0f; // design units
bool                   IsTap(eng::Point begin, eng::Point end);

// The throw angle of a swipe: atan2(dy, dx) in radians, the differences taken in float and then
// in double; strictly between 0 and pi (pi/2 straight up, less toward the right). None when the
// swipe does not go upward. Only the direction counts, not the length or the speed.
std::optional<float> SwipeAngle(eng::Point begin, eng::Point end);
