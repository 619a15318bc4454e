// Names of every asset the game loads, relative to the asset root (the rooms' and the animals' from
// their catalog rows), and a reader for the atlases' plist sprite sheets (frame rectangles in
// texture pixels, y down from the texture's top).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace asset_test {

struct AtlasUse {
    std::string              plist;  // e.g. "Resource/play01.plist"
    std::vector<std::string> frames; // every frame name the game asks that atlas for
};

struct AtlasFrame {
    int  x, y, w, h; // texture pixels
    bool bRotated;
};

struct Atlas {
    std::string                       texture; // file name relative to the plist's folder
    int                               w = 0, h = 0;
    std::map<std::string, AtlasFrame> frames;
    std::string                       error; // empty when the plist parsed
};

std::string                     root();
std::string                     path(const std::string& rel);
const std::vector<std::string>& imageFiles();
const std::vector<AtlasUse>&    atlases();
const std::vector<std::string>& musicFiles();
const std::vector<std::string>& effectFiles();
const std::vector<std::string>& fontFiles();
const std::vector<std::string>& animalPrefixes();

Atlas readAtlas(const std::string& plistPath);

} // namespace asset_test
