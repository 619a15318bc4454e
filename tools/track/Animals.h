#pragma once

#include <string>

#include "core/Catalog.h" // ANIMAL_COUNT, ANIMALS

// Width of every animal frame in assets/, design units at scale 1; used when the atlas cannot be read.
constexpr float FALLBACK_ANIMAL_WIDTH = 112.0f;

// The content width of the animal's first flight frame (its sprite's width, design units at scale 1).
// Returns false with strNote saying what was missing when the atlas or the frame is not there.
bool ReadAnimalWidth(const std::string& strAssetRoot, int nAnimal, float& fWidth, std::string& strNote);

// "yellow cat, black cat, ..., rat": the catalog's names, in its order.
std::string AnimalList();
