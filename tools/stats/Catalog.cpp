#include "Catalog.h"

#include "OutcomeMap.h"
#include "Text.h"

int AnimalOfItem(std::string_view item) {
    static const auto ITEMS = [] { // the names as views, their lengths known: read for every row
        std::array<std::string_view, ANIMAL_KINDS> items{};
        for (int animal : Animals())
            items[size_t(animal)] = ANIMALS[animal].item;
        return items;
    }();
    for (int animal : Animals())
        if (SameText(item, ITEMS[size_t(animal)])) return animal;
    return -1;
}

double PlayBand(int animal) {
    return double(PlayBandStrength(animal));
}
