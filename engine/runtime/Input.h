#pragma once
// Input as the engine sees it. Platform backends and input scripts turn their events into these.

#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

struct Touch {
    int   id = 0;
    Point location; // view pixels, origin top left, y down
    Point previous; // location at the previous event of this touch
    Point start;    // location where the touch began
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Key {
    static constexpr int BACK() { return 6; } // device back key; Escape and Backspace on the desktop
    static constexpr int MENU() { return 15; }
};

using TouchList = std::vector<Touch>;

} // namespace eng
