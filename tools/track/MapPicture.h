#pragma once

#include "Canvas.h"
#include "OutcomeMap.h"

// The outcome map's picture: the plane of angles and wind strengths coloured by the room's decision,
// with axes, a legend, the title and the scoring shares.
constexpr int MAP_PICTURE_WIDTH = 1100;
constexpr int MAP_PICTURE_HEIGHT = 890;

void DrawOutcomeMap(Canvas& canvas, const OutcomeMap& map);
