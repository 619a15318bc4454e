/*
 * Maps file names to textures loaded through the director's renderer. A name is looked up first
 * and loaded on a miss; the map owns one reference per texture until removeAll.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"

namespace eng {

TextureCache& TextureCache::shared() {
    static TextureCache* s_pCache = new TextureCache();
    return *s_pCache;
}

Texture* TextureCache::addImage(const std::string& file) {
    // Names are compared as written, so two spellings of one path would load twice.
    if (Texture* cached = find(file)) {
        return cached;
    }
    Renderer* renderer = Director::shared().renderer();
    if (!renderer) {
        ENG_LOGE("TextureCache", "no renderer to load \"%s\"", file.c_str());
        return nullptr;
    }
    // The renderer hands over a texture with one reference: the cache keeps it.
    Texture* texture = renderer->loadTexture(FileSystem::shared().fullPath(file));
    if (!texture) {
        ENG_LOGE("TextureCache", "\"%s\" did not load", file.c_str());
        return nullptr;
    }
    // No retain here, as the reference came with the texture. Failures are not stored, so the next
    // request tries the file again.
    m_aTextures.emplace(file, texture);
    return texture;
}

size_t TextureCache::addImagesUnder(const std::string& folder) {
    size_t held = 0;
    for (const std::string& file : FileSystem::shared().filesUnder(folder, ".png")) {
        // Files cached earlier count too; those that fail to load do not stop the rest.
        held += addImage(file) ? 1 : 0;
    }
    return held;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = m_aTextures.find(file);
    return it == m_aTextures.end() ? nullptr : it->second;
}

void TextureCache::forEach(const std::function<void(const std::string&, const Texture&)>& visit) const {
    for (const auto& [file, texture] : m_aTextures) {
        // The visitor must not add or remove textures, since that could invalidate the loop's
        // iterator.
        visit(file, *texture);
    }
}

void TextureCache::removeAll() {
    for (auto& [file, texture] : m_aTextures) {
        (void)file;
        texture->release();
    }
    m_aTextures.clear();
}

} // namespace eng
