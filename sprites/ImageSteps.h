#pragma once
// What the fan and the badge share: one sprite node whose whole image file is swapped on every
// step, cycling through the class's static table of files (loaded through the texture cache).
// Each file's texture is resolved once, on its first step, and kept: the fan steps on every tick.

#include <string>

#include "engine/platform/Texture.h"
#include "engine/scene/Sprite.h"

// The texture of `file` from the texture cache, or null when it does not load; kept in `*slot`
// (retained) when `slot` is given and it loaded.
eng::Texture* ResolveImage(const std::string& file, eng::Texture** slot);

// Shows files[image] (image wraps to 0 past the last entry) on the sprite, with the texture's
// whole rectangle, then moves image on. A picture that does not load leaves the node as it was.
// With `textures` (count entries, null until resolved), each file is looked up in the texture
// cache only until it has loaded, and its texture is kept there (retained by the caller's table).
// Inline: the fan steps on every tick.
inline void ShowNextImage(eng::Sprite* sprite, int& image, const std::string* files, int count,
                          eng::Texture** textures = nullptr) {
    if (image > count - 1) image = 0;
    eng::Texture* texture = textures ? textures[image] : nullptr;
    if (!texture) texture = ResolveImage(files[image], textures ? &textures[image] : nullptr);
    if (texture) {
        sprite->setTexture(texture);
        sprite->setTextureRect(texture->wholeRect());
    }
    ++image;
}

// Self provides `static const std::string imageKeyPrefix[COUNT]`.
template <class Self, int COUNT> class SteppedSprite {
public:
    bool         init() { return true; }
    eng::Sprite* sprite() { return m_pSprite; }
    void         step() { stepFrame(); }
    void         stepFrame() { ShowNextImage(m_pSprite, m_nImage, Self::imageKeyPrefix, COUNT, m_aTextures); }
    const std::string& getImageKeyFromState(int index) {
        return Self::imageKeyPrefix[index >= 0 && index < COUNT ? index : 0];
    }
    static constexpr int IMAGE_COUNT() { return COUNT; }

    int          m_nImage = 0;        // the image the next step shows
    eng::Sprite* m_pSprite = nullptr; // retained; the play screen's layer holds it too

protected:
    SteppedSprite() : m_pSprite(eng::Sprite::create(Self::imageKeyPrefix[0])) { m_pSprite->retain(); }
    ~SteppedSprite() {
        for (eng::Texture* texture : m_aTextures)
            if (texture) texture->release();
        m_pSprite->release();
    }
    SteppedSprite(const SteppedSprite&) = delete;
    SteppedSprite& operator=(const SteppedSprite&) = delete;

private:
    eng::Texture* m_aTextures[COUNT] = {}; // retained, resolved on first use
};
