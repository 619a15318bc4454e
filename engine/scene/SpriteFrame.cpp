/*
 * Makes an autoreleased frame that records a texture, a rectangle and its trimming. It holds one
 * retain on the texture from create to the destructor; a null texture skips both calls.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/platform/Texture.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Point offset,
                                 Size originalSize) {
    auto* frame = new SpriteFrame();
    frame->m_pTexture = texture;
    frame->m_rect = rect;
    frame->m_bRotated = rotated;
    frame->m_ptOffset = offset;
    frame->m_originalSize = originalSize;
    if (texture) {
        texture->retain();
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (m_pTexture) {
        m_pTexture->release();
    }
}

} // namespace eng
