#pragma once

// Constants shared by all game code.

inline constexpr int ANIMAL_COUNT = 5; // animal kinds, indices 0..4
inline constexpr int LEVEL_COUNT = 3;  // levels, indices 0..2

// Tag of a room's play-screen layer among its scene's direct children.
inline constexpr int PLAY_LAYER_TAG = 100000;

// Points needed to unlock animal 0..4.
inline constexpr int ANIMAL_PRICE[ANIMAL_COUNT] = {0, 50, 100, 150, 300};

// Points earned by one scoring throw, row by row: index animal * LEVEL_COUNT + level.
inline constexpr int THROW_POINTS[ANIMAL_COUNT * LEVEL_COUNT] = {
    1, 2, 3,  // yellow_cat
    2, 3, 4,  // black_cat
    3, 4, 5,  // christmas_cat
    4, 6, 8,  // animal_dog
    5, 8, 10, // animal_rat
};

// Points of one scoring throw with the selected animal in the current level; the same value as
// Global::getThrowPoints.
class Points {
public:
    static int getThrowPoints();
};
