/*
 * Keeps the fixed table of animals and finds how wide one of them is drawn. ReadAnimalWidth turns
 * the animal's atlas name into a plist path and a frame name, then measures that frame through
 * AtlasFrame.
 */
#include "Animals.h"

#include <cassert>
#include <filesystem>

#include "AtlasFrame.h"

namespace fs = std::filesystem;

const AnimalKind& Animal(int nAnimal) {
    // The wind factors are the play screen's: light animals drift further.
    static const AnimalKind s_aAnimals[ANIMAL_COUNT] = {
        {"yellowcat", "yellow cat", 1.0f},
        {"blackcat", "black cat", 0.7f},
        {"whitecat", "white cat", 1.0f},
        {"dog", "dog", 1.5f},
        {"rat", "rat", 2.0f},
    };
    assert(nAnimal >= 0 && nAnimal < ANIMAL_COUNT && "the options keep --animal within 0..4");
    return s_aAnimals[nAnimal];
}

bool ReadAnimalWidth(const std::string& strAssetRoot, int nAnimal, float& fWidth, std::string& strNote) {
    if (strAssetRoot.empty()) {
        strNote = "no asset folder found";
        return false;
    }
    // Index 0 gives Resource/yellowcat.plist under the asset root and the frame
    // yellowcat_fly000.png.
    const std::string strAtlas = Animal(nAnimal).m_szAtlas;
    const fs::path    plistPath = fs::path(strAssetRoot) / "Resource" / (strAtlas + ".plist");
    const std::string strFrame = strAtlas + "_fly000.png";
    AtlasFrame        frame;
    if (!ReadAtlasFrame(plistPath, strFrame.c_str(), frame)) {
        strNote = "no frame " + strFrame + " in " + plistPath.string();
        return false;
    }
    // fWidth is written only here, so a value the caller set beforehand survives a false return.
    fWidth = ContentWidth(frame);
    return true;
}
