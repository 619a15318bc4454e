#pragma once
// The rooms and animals as the report knows them, in one place: every loop of the report over
// rooms or animals, the range of level numbers its reader accepts, the item names it reads and the
// names and prices it shows come from here.

#include <string_view>

#include "core/GameConstants.h"

constexpr int ROOM_COUNT = LEVEL_COUNT;    // level numbers 1..ROOM_COUNT
constexpr int ANIMAL_KINDS = ANIMAL_COUNT; // animals 0..ANIMAL_KINDS - 1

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
// The animals that are bought: all but the one owned from the start.
constexpr NumberRange BoughtAnimals() {
    return {1, ANIMAL_KINDS - 1};
}

const char* RoomName(int level);                 // "the double door"; "every room" outside the rooms
const char* AnimalName(int animal);              // "yellow cat"; "every animal" outside the animals
const char* AnimalItem(int animal);              // "yellow_cat", as the records name it
int         AnimalOfItem(std::string_view item); // -1 for a name that is none of them
inline int  AnimalPrice(int animal) {
     return ANIMAL_PRICE[animal];
}
inline int ThrowPointsOf(int animal, int level) {
    return THROW_POINTS[animal * LEVEL_COUNT + level - 1];
} // what a scoring throw earns
double PlayBand(int animal); // the strongest wind the animal meets in play
