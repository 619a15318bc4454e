/*
 * Fills a name-to-frame map from sprite sheets. The file entry point reads the text and passes it
 * to the text entry point, which parses it, loads the texture through TextureCache, checks the
 * frames and only then adds them. The map holds one reference to each frame, and a separate set
 * remembers which sheets were loaded.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Texture.h"
#include "engine/scene/PlistSheet.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {

constexpr const char* TAG = "SpriteFrameCache";

// A frame must lie inside its texture; a rotated one occupies h x w pixels there.
bool fitsTexture(const SheetFrame& frame, const Texture& texture) {
    // A 30x10 frame stored rotated covers 10x30 pixels, so at x = 0 it fits a texture 16 wide,
    // which it would not do unrotated.
    const float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    return frame.rect.origin.x >= 0.0f && frame.rect.origin.y >= 0.0f &&
           frame.rect.origin.x + w <= float(texture.pixelsWide()) &&
           frame.rect.origin.y + h <= float(texture.pixelsHigh());
}

} // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache* s_pCache = new SpriteFrameCache();
    return *s_pCache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    // Only sheets that loaded in full are in this set, so one that failed is read and tried again
    // on the next call.
    if (m_aLoadedSheets.count(plistFile)) {
        return true;
    }
    const std::optional<std::string> text = FileSystem::shared().readText(plistFile);
    if (!text) {
        ENG_LOGE(TAG, "sheet \"%s\" not found", plistFile.c_str());
        return false;
    }
    return addSpriteFramesWithText(*text, plistFile);
}

// Does not consult m_aLoadedSheets: a repeat call parses the text again and replaces the frames of
// the same names.
bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, const std::string& plistFile) {
    const char* sheetName = plistFile.c_str();
    PlistSheet  sheet;
    std::string why;
    if (!ReadPlistSheet(text, plistFile, sheet, why)) {
        ENG_LOGE(TAG, "sheet \"%s\"%s", sheetName, why.c_str());
        return false;
    }
    const std::string texturePath = SheetTexturePath(plistFile, sheet);
    Texture*          texture = TextureCache::shared().addImage(texturePath);
    if (!texture) {
        ENG_LOGE(TAG, "sheet \"%s\": texture \"%s\" did not load", sheetName, texturePath.c_str());
        return false;
    }
    // Every frame is checked before any is added: a bad sheet adds nothing.
    for (const SheetFrame& frame : sheet.frames) {
        if (!fitsTexture(frame, *texture)) {
            ENG_LOGE(TAG, "sheet \"%s\": frame \"%s\" lies outside its %dx%d texture", sheetName,
                     frame.name.c_str(), texture->pixelsWide(), texture->pixelsHigh());
            return false;
        }
    }
    for (const SheetFrame& frame : sheet.frames) {
        addSpriteFrame(
            SpriteFrame::create(texture, frame.rect, frame.rotated, frame.offset, frame.originalSize),
            frame.name);
    }
    m_aLoadedSheets.insert(plistFile);
    ENG_LOGD(TAG, "sheet \"%s\": %zu frames", sheetName, sheet.frames.size());
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        return;
    }
    // Retained before the old entry is released: adding the same frame under its own name again
    // must not drop its last reference in between.
    frame->retain();
    auto [it, added] = m_aFrames.emplace(name, frame);
    if (!added) {
        it->second->release(); // a later sheet's frame of the same name wins
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_aFrames.find(name);
    if (it == m_aFrames.end()) {
        ENG_LOGW(TAG, "no frame named \"%s\"", name.c_str());
        return nullptr;
    }
    // Handed out without an extra reference; a caller that keeps it past a replacement or
    // removeAll must retain it.
    return it->second;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return m_aFrames.count(name) != 0;
}

void SpriteFrameCache::removeAll() {
    for (auto& [name, frame] : m_aFrames) {
        (void)name;
        frame->release();
    }
    m_aFrames.clear();
    // Must go together with the frames: a sheet still listed here would be reported as loaded
    // without its frames coming back.
    m_aLoadedSheets.clear();
}

} // namespace eng
