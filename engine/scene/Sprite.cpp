/*
 * Builds sprites and turns their texture, rectangle and trimming into one quad per draw. The
 * create functions all end in build, which hands out an autoreleased sprite. A frame passes
 * through setSpriteFrame, which sets the texture, then the rectangle, then the trimming; each step
 * can overwrite what the one before it set, so the order matters.
 */
#include "engine/scene/Sprite.h"

#include "engine/platform/Renderer.h"
#include "engine/platform/Texture.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {
template <class Init> Sprite* build(Sprite* sprite, Init init) {
    // Until autorelease the new sprite belongs to this function, so a failed init deletes it
    // directly.
    if (!sprite->init() || !init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::~Sprite() {
    // Texture and frame are retained separately, because setTexture can replace the texture while
    // m_pFrame stays.
    if (m_pTexture) {
        m_pTexture->release();
    }
    if (m_pFrame) {
        m_pFrame->release();
    }
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    setTexture(texture);
    // Comes second because setTexture gives an empty sprite the whole picture, which this narrows
    // to the rectangle asked for.
    setTextureRect(rect, rotated);
    return true;
}

Sprite* Sprite::create(const std::string& file) {
    // A missing file is logged by the cache and gives an empty sprite.
    return createWithTexture(TextureCache::shared().addImage(file));
}

Sprite* Sprite::createWithFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName);
    // A null frame still makes a sprite, an empty one, so the caller gets an object either way.
    return createWithFrame(frame);
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    return build(new Sprite(), [frame](Sprite* sprite) {
        if (frame) {
            sprite->setSpriteFrame(frame);
        }
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWithTexture(texture, texture ? texture->wholeRect() : Rect());
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return build(new Sprite(),
                 [texture, rect](Sprite* sprite) { return sprite->initWithTexture(texture, rect, false); });
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    // Setting the same frame again skips the swap but still reapplies its texture and rectangle,
    // which may have been changed directly since.
    if (frame != m_pFrame) {
        frame->retain();
        if (m_pFrame) {
            m_pFrame->release();
        }
        m_pFrame = frame;
    }
    setTexture(frame->texture());
    setTextureRect(frame->rect(), frame->isRotated());
    // A trimmed frame keeps the untrimmed size; the picture sits at its offset from the centre.
    const Size original = frame->originalSize();
    // Must follow setTextureRect, which resets the content size and draw offset. For a 60x40
    // picture in a 100x80 original with offset (5,-10), the draw offset is (20 + 5, 20 - 10) =
    // (25, 10). A zero original size means no trimming is recorded.
    if (original.width > 0.0f && original.height > 0.0f && !(original == frame->rect().size)) {
        setContentSize(original);
        m_ptDrawOffset = {(original.width - m_rect.size.width) / 2.0f + frame->offset().x,
                          (original.height - m_rect.size.height) / 2.0f + frame->offset().y};
    }
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares what is shown, not the frame pointer: another frame object with the same texture
    // and rectangle also counts.
    return frame && frame->texture() == m_pTexture && frame->rect() == m_rect;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toDesign) {
    if (!m_pTexture || m_rect.size.width <= 0.0f || m_rect.size.height <= 0.0f) {
        return;
    }
    Quad quad;
    quad.texture = m_pTexture;
    quad.source = m_rect;
    quad.sourceRotated = m_bRotated;
    quad.size = m_rect.size;
    quad.toDesign = toDesign;
    // The offset is in the node's own units, so it is combined with the transform and follows the
    // node's scale and rotation.
    if (m_ptDrawOffset.x != 0.0f || m_ptDrawOffset.y != 0.0f) {
        AffineTransform shift;
        shift.tx = m_ptDrawOffset.x;
        shift.ty = m_ptDrawOffset.y;
        quad.toDesign = shift.concat(toDesign);
    }
    quad.flipX = isFlipX();
    quad.opacity = opacity();
    renderer.drawQuad(quad);
}

} // namespace eng
