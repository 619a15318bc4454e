#pragma once

#include "Canvas.h"
#include "OutcomeMap.h"

// The outcome map's picture: the plane of angles and wind strengths coloured by the room's decision,
// with axes, a legend, the title and the scoring shares. A cell is 6 x 3 pixels, a degree across and
// a tenth of strength up; the plot stands 100 pixels in from the left and the top, with the legend
// in 394 pixels on its right and the axes in 67 below: 1100 x 890 for the catalog's plane.
constexpr int MAP_CELL_WIDTH = 6;
constexpr int MAP_CELL_HEIGHT = 3;
constexpr int MAP_PLOT_LEFT = 100;
constexpr int MAP_PLOT_TOP = 100;
constexpr int MAP_PICTURE_WIDTH = MAP_PLOT_LEFT + MAP_COLUMNS * MAP_CELL_WIDTH + 394;
constexpr int MAP_PICTURE_HEIGHT = MAP_PLOT_TOP + MAP_ROWS * MAP_CELL_HEIGHT + 67;

void DrawOutcomeMap(Canvas& canvas, const OutcomeMap& map);
