#include "Catalog.h"

#include <array>

#include "Animals.h"
#include "OutcomeMap.h"
#include "Text.h"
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
    static const auto ITEMS = [] { // the names as views, their lengths known: read for every row
        std::array<std::string_view, ANIMAL_KINDS> items{};
        for (int animal : Animals())
            items[size_t(animal)] = Constants::ITEM_ANIMALS(animal);
        return items;
    }();
    for (int animal : Animals())
        if (SameText(item, ITEMS[size_t(animal)])) return animal;
    return -1;
}

double PlayBand(int animal) {
    return double(PlayBandStrength(animal));
}
