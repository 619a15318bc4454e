#pragma once
// What the fan and the badge share: one sprite node whose whole image file is swapped on every
// step, cycling through the class's static table of files (loaded through the texture cache).

#include <string>

#include "engine/scene/Sprite.h"

// Shows files[image] (image wraps to 0 past the last entry) on the sprite, with the texture's
// whole rectangle, then moves image on. A picture that does not load leaves the node as it was.
void ShowNextImage(eng::Sprite* sprite, int& image, const std::string* files, int count);

// Self provides `static const std::string imageKeyPrefix[COUNT]`.
template <class Self, int COUNT> class SteppedSprite {
public:
    bool               init() { return true; }
    eng::Sprite*       sprite() { return m_pSprite; }
    void               step() { stepFrame(); }
    void               stepFrame() { ShowNextImage(m_pSprite, m_nImage, Self::imageKeyPrefix, COUNT); }
    const std::string& getImageKeyFromState(int index) {
        return Self::imageKeyPrefix[index >= 0 && index < COUNT ? index : 0];
    }
    static constexpr int IMAGE_COUNT() { return COUNT; }

    int          m_nImage = 0;        // the image the next step shows
    eng::Sprite* m_pSprite = nullptr; // retained; the play screen's layer holds it too

protected:
    SteppedSprite() : m_pSprite(eng::Sprite::create(Self::imageKeyPrefix[0])) { m_pSprite->retain(); }
    ~SteppedSprite() { m_pSprite->release(); }
    SteppedSprite(const SteppedSprite&) = delete;
    SteppedSprite& operator=(const SteppedSprite&) = delete;
};
