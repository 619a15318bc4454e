#pragma once

#include <cstdint>
#include <string_view>

#include "Canvas.h"

// A 5 x 7 pixel font for the labels of the tool's pictures: A-Z (lower case drawn as upper case),
// 0-9 and . , : ; % + - / ( ) = ' < > | ?; anything else draws as '?'. Each glyph is scaled up by
// nScale whole pixels and advances 6 x nScale.
constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int GLYPH_ADVANCE = 6;

int TextWidth(std::string_view text, int nScale);
// Left to right with the top left corner at pixel (nLeft, nTop).
void DrawText(Canvas& canvas, int nLeft, int nTop, std::string_view text, uint32_t nRgb, int nScale);
// Turned a quarter left, reading upward, with the text's start at pixel (nLeft, nBottom): for a y axis.
void DrawTextUp(Canvas& canvas, int nLeft, int nBottom, std::string_view text, uint32_t nRgb, int nScale);
