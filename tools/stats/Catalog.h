#pragma once
// The rooms and animals as the report knows them: the game's catalog (core/Catalog.h) read in one
// place. Every loop of the report over rooms or animals, the level numbers and item names its reader
// accepts, the names and prices it shows and its wind bins come from here.

#include <array>
#include <string_view>

#include "core/Catalog.h"

constexpr int ROOM_COUNT = LEVEL_COUNT;    // level numbers 1..ROOM_COUNT
constexpr int ANIMAL_KINDS = ANIMAL_COUNT; // animals 0..ANIMAL_KINDS - 1

// The report's wind bins, the catalog's: a whole unit of strength each across the maps' range.
constexpr int WIND_LOW = REPORT_WIND_BIN_LOW; // the lowest bin: WIND_LOW <= strength < WIND_LOW + 1
constexpr int WIND_BINS = REPORT_WIND_BINS;   // the top one takes its upper edge too

// A range of whole numbers for `for (int level : Rooms())`.
struct NumberRange {
    struct Iterator {
        int  value;
        int  operator*() const { return value; }
        void operator++() { ++value; }
        bool operator!=(const Iterator& other) const { return value != other.value; }
    };
    int      first, last; // both included
    Iterator begin() const { return {first}; }
    Iterator end() const { return {last + 1}; }
};
constexpr NumberRange Rooms() {
    return {1, ROOM_COUNT};
} // level numbers
constexpr NumberRange Animals() {
    return {0, ANIMAL_KINDS - 1};
} // animal indices

// The animals that are bought (a price above 0), for `for (int animal : BoughtAnimals())`.
struct AnimalIndices {
    std::array<int, ANIMAL_KINDS> indices{};
    int                           count = 0;
    const int*                    begin() const { return indices.data(); }
    const int*                    end() const { return indices.data() + count; }
};
constexpr AnimalIndices BoughtAnimals() {
    AnimalIndices list;
    for (const AnimalRow& animal : ANIMALS)
        if (animal.price > 0) list.indices[size_t(list.count++)] = animal.index;
    return list;
}

inline const char* RoomName(int level) { // "the double door"; "every room" outside the rooms
    const RoomRow* room = RoomOfLevel(level);
    return room ? room->reportName : "every room";
}
inline const char* AnimalName(int animal) { // "yellow cat"; "every animal" outside the animals
    const AnimalRow* row = AnimalOf(animal);
    return row ? row->name : "every animal";
}
inline const char* AnimalItem(int animal) {
    return ANIMALS[animal].item;
} // as the records name it
int        AnimalOfItem(std::string_view item); // -1 for a name that is none of them
inline int AnimalPrice(int animal) {
    return ANIMALS[animal].price;
}
inline int ThrowPointsOf(int animal, int level) {
    return ANIMALS[animal].points[level - 1];
}
double PlayBand(int animal); // the strongest wind the animal meets in play
