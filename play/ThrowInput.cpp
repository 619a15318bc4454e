/*
 * Tells a tap from a swipe by the touch's two end points and turns an upward swipe into its angle.
 */
#include "play/ThrowInput.h"

#include <cmath>

bool IsTap(eng::Point begin, eng::Point end) {
    return std::fabs(end.x - begin.x) <= TAP_DISTANCE && std::fabs(end.y - begin.y) <= TAP_DISTANCE;
}

std::optional<float> SwipeAngle(eng::Point begin, eng::Point end) {
    const double dx = double(end.x - begin.x);
    const double dy = double(end.y - begin.y);
    if (dy <= 0.0) return std::nullopt;
    return float(std::atan2(dy, dx));
}
