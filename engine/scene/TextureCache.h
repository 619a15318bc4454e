#pragma once
// Textures by file name (relative to the asset root), loaded once and kept.

#include <functional>
#include <string>
#include <unordered_map>

namespace eng {

class Texture;

class TextureCache {
public:
    static TextureCache& shared();

    // The cached texture, loading it on first use; null (with a log line) when it cannot load.
    Texture* addImage(const std::string& file);
    Texture* find(const std::string& file) const;
    // Loads every PNG under a root-relative folder now, under the names the game asks for, so
    // no frame stalls decoding a picture the first time a screen shows it. Returns how many
    // the cache holds from that folder.
    size_t addImagesUnder(const std::string& folder);
    void   removeAll();
    size_t size() const { return m_aTextures.size(); }
    // Every cached texture with its name, in no particular order.
    void forEach(const std::function<void(const std::string& file, const Texture& texture)>& visit) const;

private:
    std::unordered_map<std::string, Texture*> m_aTextures; // retained
};

} // namespace eng
