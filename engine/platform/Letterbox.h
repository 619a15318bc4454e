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

// How far a touch that began on the picture is still followed beyond it, in picture sizes past
// each edge: a swipe that ends on a bar keeps its real direction, within reason.
constexpr float TOUCH_REACH = 8.0f;

// A point of the window (pixels) -> the same point of the picture (its pixels, 0..pictureW on it).
// Outside the box: false, unless `beyond`, which keeps its real place off the picture (a drag that
// leaves the picture goes on where the finger is), up to TOUCH_REACH.
bool windowToPicture(const PixelBox& box, int pictureW, int pictureH, Point window, bool beyond,
                     Point& picture);

} // namespace eng
