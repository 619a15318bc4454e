/*
 * Scales a picture to fit a window and maps window points back through the resulting box, keeping
 * no state between calls.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

PixelBox letterbox(int windowW, int windowH, int pictureW, int pictureH) {
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0) {
        return {0, 0, std::max(windowW, 0), std::max(windowH, 0)};
    }
    // The tighter side sets one scale for both: a 400x300 picture in a 1000x500 window takes 1.67,
    // giving 667x500 at x 166, the odd pixel going right.
    const double scale = std::min(double(windowW) / pictureW, double(windowH) / pictureH);
    // At least 1, so a very thin picture still gets a box windowToPicture accepts.
    const int    w = std::clamp(int(std::lround(pictureW * scale)), 1, windowW);
    const int    h = std::clamp(int(std::lround(pictureH * scale)), 1, windowH);
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

bool windowToPicture(const PixelBox& box, int pictureW, int pictureH, Point window, bool beyond,
                     Point& picture) {
    // Guards the divisions below; picture stays unwritten whenever false is returned.
    if (box.w <= 0 || box.h <= 0) {
        return false;
    }
    const float left = window.x - float(box.x);
    const float top = window.y - float(box.y);
    const bool  inside = left >= 0.0f && top >= 0.0f && left < float(box.w) && top < float(box.h);
    if (!inside && !beyond) {
        return false;
    }
    const auto within = [](float at, float side) {
        // Each axis is limited separately: a 400 wide picture allows -3200 to 3600.
        return std::clamp(at, -TOUCH_REACH * side, (1.0f + TOUCH_REACH) * side);
    };
    picture = {within(left * float(pictureW) / float(box.w), float(pictureW)),
               within(top * float(pictureH) / float(box.h), float(pictureH))};
    return true;
}

} // namespace eng
