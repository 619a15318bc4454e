#pragma once
// A node that draws a texture rectangle. Content size = the rectangle's size. Default anchor
// is the centre.

#include <string>

#include "engine/platform/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;

class Sprite : public Node {
public:
    // From an image file through the texture cache. A file that does not load gives an empty
    // sprite (size 0, draws nothing) and a log line, so the game goes on.
    static Sprite* create(const std::string& file);
    // From an atlas frame of the sprite-frame cache (empty sprite when missing).
    static Sprite* createWithFrameName(const std::string& frameName);
    static Sprite* createWithFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);                   // the whole texture
    static Sprite* createWithTexture(Texture* texture, const Rect& rect); // rect in pixels
    ~Sprite() override;
    bool init() override;

    // Replaces the texture in place (position, scale, z-order stay). The rectangle is kept:
    // call setTextureRect for the new picture's size. Inline, with setTextureRect: the fan
    // changes its picture every frame.
    void setTexture(Texture* texture) {
        if (texture == m_pTexture) {
            return;
        }
        if (texture) {
            texture->retain();
        }
        if (m_pTexture) {
            m_pTexture->release();
        }
        m_pTexture = texture;
        // An empty sprite (its file was missing) takes the whole new picture.
        if (texture && m_rect.size.width <= 0.0f && m_rect.size.height <= 0.0f) {
            setTextureRect(texture->wholeRect());
        }
    }
    Texture* texture() const { return m_pTexture; }
    // Pixels; sets the content size.
    void setTextureRect(const Rect& rect, bool rotated = false) {
        m_rect = rect;
        m_bRotated = rotated;
        m_ptDrawOffset = {};
        setContentSize(rect.size);
    }
    const Rect& textureRect() const { return m_rect; }
    bool        isTextureRectRotated() const { return m_bRotated; }

    void         setSpriteFrame(SpriteFrame* frame); // texture + rectangle of the frame
    bool         isFrameDisplayed(const SpriteFrame* frame) const;
    SpriteFrame* displayedFrame() const { return m_pFrame; } // last frame set, may be null

    void draw(Renderer& renderer, const AffineTransform& toDesign) override;

protected:
    Sprite(); // anchor (0.5, 0.5)

private:
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);

    Texture*     m_pTexture = nullptr; // retained
    SpriteFrame* m_pFrame = nullptr;   // retained
    Rect         m_rect;
    bool         m_bRotated = false;
    Point        m_ptDrawOffset; // trimmed frames: where the picture sits in the content, local units
};

} // namespace eng
