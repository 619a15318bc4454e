/*
 * Turns the ANIMALS table into a comma-separated name list, and looks up one animal's sprite width
 * in its atlas plist under the asset root.
 */
#include "Animals.h"

#include <filesystem>

#include "AtlasFrame.h"

namespace fs = std::filesystem;

std::string AnimalList() {
    std::string strList;
    for (const AnimalRow& animal : ANIMALS) {
        if (!strList.empty()) strList += ", ";
        strList += animal.name;
    }
    return strList;
}

// Writes fWidth only on success and strNote only on failure, so a width preset by the caller
// survives a false return. nAnimal must be a valid index into ANIMALS.
bool ReadAnimalWidth(const std::string& strAssetRoot, int nAnimal, float& fWidth, std::string& strNote) {
    if (strAssetRoot.empty()) {
        strNote = "no asset folder found";
        return false;
    }
    const std::string strAtlas = ANIMALS[nAnimal].atlas;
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
