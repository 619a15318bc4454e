#pragma once
// Where a window shows the game's picture: the largest rectangle of the picture's shape that
// fits the window, centred, with bars on the other two sides. The game's own view inside stays
// exact fit; only the window around it is letterboxed. All sizes in output pixels, y down.

#include "engine/base/Geometry.h"

namespace eng {

struct PixelBox {
    int x = 0, y = 0; // top left corner in the window
    int w = 0, h = 0;

    constexpr bool operator==(const PixelBox&) const = default;
};

// The picture's place in a window of windowW x windowH pixels. A degenerate window or picture
// gives the whole window.
PixelBox letterbox(int windowW, int windowH, int pictureW, int pictureH);

// A point of the window (pixels) -> the same point of the picture (its pixels, 0..pictureW).
// Outside the box: false, unless `clamp`, which moves it onto the picture's nearest edge (a drag
// that leaves the picture still ends somewhere on it).
bool windowToPicture(const PixelBox& box, int pictureW, int pictureH, Point window, bool clamp,
                     Point& picture);

} // namespace eng
