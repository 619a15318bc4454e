#include "Animals.h"

#include <array>
#include <cassert>
#include <filesystem>

#include "AtlasFrame.h"

namespace fs = std::filesystem;

const AnimalKind& Animal(int nAnimal) {
    // The catalog's rows: the wind factors are the play screen's.
    static const std::array<AnimalKind, ANIMAL_COUNT> s_aAnimals = [] {
        std::array<AnimalKind, ANIMAL_COUNT> aAnimals{};
        for (int i = 0; i < ANIMAL_COUNT; ++i)
            aAnimals[size_t(i)] = {ANIMALS[i].atlas, ANIMALS[i].name, ANIMALS[i].windFactor};
        return aAnimals;
    }();
    assert(nAnimal >= 0 && nAnimal < ANIMAL_COUNT && "the options keep --animal within the catalog");
    return s_aAnimals[size_t(nAnimal)];
}

std::string AnimalList(bool bNumbered) {
    std::string strList;
    for (const AnimalRow& animal : ANIMALS) {
        if (!strList.empty()) strList += ", ";
        if (bNumbered) strList += std::to_string(animal.index) + " ";
        strList += animal.name;
    }
    return strList;
}

bool ReadAnimalWidth(const std::string& strAssetRoot, int nAnimal, float& fWidth, std::string& strNote) {
    if (strAssetRoot.empty()) {
        strNote = "no asset folder found";
        return false;
    }
    const std::string strAtlas = Animal(nAnimal).m_szAtlas;
    const fs::path    plistPath = fs::path(strAssetRoot) / "Resource" / (strAtlas + ".plist");
    const std::string strFrame = strAtlas + "_fly000.png";
    AtlasFrame        frame;
    if (!ReadAtlasFrame(plistPath, strFrame.c_str(), frame)) {
        strNote = "no frame " + strFrame + " in " + plistPath.string();
        return false;
    }
    fWidth = ContentWidth(frame);
    return true;
}
