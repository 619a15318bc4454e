/*
 * Draws a throw's wind from its wall-clock second and turns the side into a picture and a
 * direction; PlaceFan and WindDirection need the same side value, or the fan would contradict the
 * track.
 */
#include "play/Wind.h"

#include <cstdio>
#include <cstdlib>

#include "core/Catalog.h"

int32_t DrawFanSide(int64_t wallSecond, bool first) {
    std::srand(static_cast<unsigned>(wallSecond));
    int side = std::rand() % 2;
    if (first) side = 0;
    return side;
}

float DrawWindSpeed(int64_t wallSecond) {
    std::srand(static_cast<unsigned>(wallSecond));
    const int   a = std::rand();
    const int   b = std::rand();
    // With 6 whole speeds and 100 hundredths, a = 27 and b = 1234 give 3 + 0.34 = 3.34.
    const float speed = float(a % WIND_WHOLE_SPEEDS) + float(b % WIND_HUNDREDTHS) / float(WIND_HUNDREDTHS);
    return speed < WIND_SPEED_MIN ? WIND_SPEED_MIN : speed;
}

FanPlacement PlaceFan(int32_t windRight) {
    if (windRight == 0) return {{296.0f, 84.0f}, false, true};
    return {{25.0f, 84.0f}, true, false};
}

int WindDirection(int32_t windRight) {
    return windRight ? 1 : -1;
}

std::string WindSpeedText(float speed) {
    char text[10];
    std::snprintf(text, sizeof text, "%.2f", double(speed));
    return text;
}
