#pragma once
// A named piece of a texture (an atlas frame).

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {

class Texture;

class SpriteFrame : public Object {
public:
    // rect: pixels in the texture (y down from its top). rotated: stored turned 90 degrees
    // clockwise in the texture. offset / originalSize: trimming, in pixels (y up).
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, Point offset = {},
                               Size originalSize = {});
    ~SpriteFrame() override;

    Texture*    texture() const { return m_pTexture; }
    const Rect& rect() const { return m_rect; }
    bool        isRotated() const { return m_bRotated; }
    Point       offset() const { return m_ptOffset; }
    Size        originalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;
    Texture* m_pTexture = nullptr; // retained
    Rect     m_rect;
    bool     m_bRotated = false;
    Point    m_ptOffset;
    Size     m_originalSize;
};

} // namespace eng
