#pragma once
// Atlas frames by name, loaded from plist sprite sheets: the common XML plist with a `frames`
// dictionary (each frame: `frame` "{{x,y},{w,h}}", optional `offset`, `rotated`,
// `sourceColorRect`, `sourceSize`; the older keys `textureRect`, `textureRotated`,
// `spriteOffset`, `spriteSourceSize` too) and a `metadata` dictionary whose
// `textureFileName` (or `realTextureFileName`) names the texture relative to the plist's folder.

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // Loads every frame of the sheet (relative to the asset root). Loading a sheet again is a
    // no-op. False (with a log line naming the file) when the sheet or its texture is unusable.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // Parses a sheet's text; `plistFile` names it for messages and the texture's folder.
    bool addSpriteFramesWithText(const std::string& text, const std::string& plistFile);

    void         addSpriteFrame(SpriteFrame* frame, const std::string& name); // retains
    SpriteFrame* spriteFrameByName(const std::string& name) const;            // null (logged) when missing
    bool         hasSpriteFrame(const std::string& name) const;
    void         removeAll();
    size_t       size() const { return m_aFrames.size(); }

private:
    std::unordered_map<std::string, SpriteFrame*> m_aFrames; // retained
    std::unordered_set<std::string>               m_aLoadedSheets;
};

} // namespace eng
