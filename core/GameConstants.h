#pragma once

// Constants shared by all game code. The counts and every room's and animal's facts are the
// catalog's (core/Catalog.h); the tables here are read from its rows.

#include <array>

#include "core/Catalog.h"

// Tag of a room's play-screen layer among its scene's direct children.
inline constexpr int PLAY_LAYER_TAG = 100000;

// Points needed to unlock animal 0..ANIMAL_COUNT - 1.
inline constexpr std::array<int, ANIMAL_COUNT> ANIMAL_PRICE = [] {
    std::array<int, ANIMAL_COUNT> prices{};
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal)
        prices[size_t(animal)] = ANIMALS[animal].price;
    return prices;
}();

// Points earned by one scoring throw, row by row: index animal * LEVEL_COUNT + level.
inline constexpr std::array<int, ANIMAL_COUNT* LEVEL_COUNT> THROW_POINTS = [] {
    std::array<int, ANIMAL_COUNT * LEVEL_COUNT> points{};
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal)
        for (int level = 0; level < LEVEL_COUNT; ++level)
            points[size_t(animal) * LEVEL_COUNT + size_t(level)] = ANIMALS[animal].points[level];
    return points;
}();

// Points of one scoring throw with the selected animal in the current level; the same value as
// Global::getThrowPoints.
class Points {
public:
    static int getThrowPoints();
};
