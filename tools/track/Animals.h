#pragma once

#include <string>

#include "core/Catalog.h" // ANIMAL_COUNT, ANIMALS

// An animal of the catalog as the tools name it (index 0..ANIMAL_COUNT - 1).
struct AnimalKind {
    const char* m_szAtlas;     // atlas and frame prefix, "yellowcat" for Resource/yellowcat.plist
    const char* m_szName;      // for titles
    float       m_fWindFactor; // multiplies the fan's speed when a throw is computed
};
const AnimalKind& Animal(int nAnimal);

// Width of every animal frame in assets/, design units at scale 1; used when the atlas cannot be read.
constexpr float FALLBACK_ANIMAL_WIDTH = 112.0f;

// The content width of the animal's first flight frame (its sprite's width, design units at scale 1).
// Returns false with strNote saying what was missing when the atlas or the frame is not there.
bool ReadAnimalWidth(const std::string& strAssetRoot, int nAnimal, float& fWidth, std::string& strNote);

// "0 yellow cat, 1 black cat, ..., 4 rat" ("I name" pairs) or "yellow cat, black cat, ..., rat".
std::string AnimalList(bool bNumbered);
