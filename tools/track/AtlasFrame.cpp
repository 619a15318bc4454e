#include "AtlasFrame.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include <pugixml.hpp>

namespace fs = std::filesystem;

namespace {

// The value node that follows <key>strKey</key> in a plist <dict>.
pugi::xml_node DictValue(const pugi::xml_node& dict, const char* szKey) {
    for (pugi::xml_node node = dict.child("key"); node; node = node.next_sibling("key"))
        if (std::string(node.child_value()) == szKey) return node.next_sibling();
    return {};
}

pugi::xml_node DictValueAny(const pugi::xml_node& dict, const char* szKey, const char* szOtherKey) {
    pugi::xml_node node = DictValue(dict, szKey);
    return node ? node : DictValue(dict, szOtherKey);
}

// The numbers of a plist geometry string such as "{{1,2},{3,4}}".
std::vector<float> Numbers(const char* szText) {
    std::vector<float> aValues;
    const char*        p = szText;
    while (*p) {
        char*       pEnd = nullptr;
        const float f = std::strtof(p, &pEnd);
        if (pEnd != p) {
            aValues.push_back(f);
            p = pEnd;
        } else {
            ++p;
        }
    }
    return aValues;
}

} // namespace

bool ReadAtlasFrame(const fs::path& plistPath, const char* szFrame, AtlasFrame& info) {
    pugi::xml_document doc;
    if (!doc.load_file(plistPath.c_str())) return false;
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frame = DictValue(DictValue(root, "frames"), szFrame);
    if (!frame) return false;
    const std::vector<float> aRect = Numbers(DictValueAny(frame, "frame", "textureRect").child_value());
    if (aRect.size() != 4 || aRect[2] <= 0.0f || aRect[3] <= 0.0f) return false;
    info.m_nX = static_cast<int>(aRect[0]);
    info.m_nY = static_cast<int>(aRect[1]);
    info.m_nWidth = static_cast<int>(aRect[2]);
    info.m_nHeight = static_cast<int>(aRect[3]);
    info.m_bRotated = std::string(DictValueAny(frame, "rotated", "textureRotated").name()) == "true";
    const std::vector<float> aOffset = Numbers(DictValueAny(frame, "offset", "spriteOffset").child_value());
    if (aOffset.size() == 2) {
        info.m_fOffsetX = aOffset[0];
        info.m_fOffsetY = aOffset[1];
    }
    const std::vector<float> aSource =
        Numbers(DictValueAny(frame, "sourceSize", "spriteSourceSize").child_value());
    if (aSource.size() == 2) {
        info.m_fSourceWidth = aSource[0];
        info.m_fSourceHeight = aSource[1];
    }
    // The texture sits beside the plist; only its file name is taken from the metadata.
    info.m_strTexture.clear();
    const pugi::xml_node metadata = DictValue(root, "metadata");
    for (const char* szKey : {"textureFileName", "realTextureFileName"}) {
        const fs::path  name = fs::path(DictValue(metadata, szKey).child_value()).filename();
        std::error_code error;
        if (!name.empty() && fs::is_regular_file(plistPath.parent_path() / name, error)) {
            info.m_strTexture = (plistPath.parent_path() / name).string();
            break;
        }
    }
    return true;
}

float ContentWidth(const AtlasFrame& frame) {
    return frame.m_fSourceWidth > 0.0f ? frame.m_fSourceWidth : static_cast<float>(frame.m_nWidth);
}
