#include "Catalog.h"

#include "Animals.h"
#include "OutcomeMap.h"
#include "core/Constants.h"

const char* RoomName(int level) {
    static const char* const NAMES[] = {"the double door", "the kitchen door", "the bathroom window"};
    static_assert(sizeof NAMES / sizeof NAMES[0] == ROOM_COUNT, "a name for every room");
    return level >= 1 && level <= ROOM_COUNT ? NAMES[level - 1] : "every room";
}

const char* AnimalName(int animal) {
    return animal >= 0 && animal < ANIMAL_KINDS ? Animal(animal).m_szName : "every animal";
}

const char* AnimalItem(int animal) {
    return Constants::ITEM_ANIMALS(animal);
}

int AnimalOfItem(std::string_view item) {
    for (int animal : Animals())
        if (item == Constants::ITEM_ANIMALS(animal)) return animal;
    return -1;
}

int AnimalPrice(int animal) {
    return ANIMAL_PRICE[animal];
}

int ThrowPointsOf(int animal, int level) {
    return THROW_POINTS[animal * LEVEL_COUNT + level - 1];
}

double PlayBand(int animal) {
    return double(PlayBandStrength(animal));
}
