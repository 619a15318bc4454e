#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"

namespace eng {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* label = new Label();
    label->m_sText = text;
    label->m_style.fontFile = fontFile;
    label->m_style.fontSize = fontSize;
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->markContentSizeDue();
    label->autorelease();
    return label;
}

Label::~Label() {
    if (m_pTexture) {
        m_pTexture->release();
    }
}

void Label::setText(const std::string& text) {
    if (text == m_sText) {
        return;
    }
    m_sText = text;
    m_bDirty = true;
    markContentSizeDue();
}

void Label::setColor(Color3 color) {
    if (color == m_style.color) {
        return;
    }
    m_style.color = color;
    m_bDirty = true; // same size
}

void Label::findContentSize() {
    Renderer* renderer = Director::shared().renderer();
    if (!renderer) {
        return; // without a renderer the size stays as it is, and due, until one exists
    }
    Size size;
    if (renderer->measureText(m_sText, m_style, size)) {
        setContentSize(size);
        return;
    }
    // A font that does not open is reported once, not at every frame.
    ENG_LOGE("Label", "font \"%s\" did not open for \"%s\"", m_style.fontFile.c_str(), m_sText.c_str());
    m_bDirty = false;
    if (m_pTexture) {
        m_pTexture->release();
        m_pTexture = nullptr;
    }
    setContentSize({});
}

void Label::render() {
    Renderer* renderer = Director::shared().renderer();
    if (!m_bDirty || !renderer) {
        return;
    }
    m_bDirty = false; // a font that does not open is reported once, not every frame
    // The renderer hands over a texture with one reference: the label keeps it.
    Texture* texture = renderer->renderText(m_sText, m_style);
    if (m_pTexture) {
        m_pTexture->release();
    }
    m_pTexture = texture;
    if (!texture) {
        ENG_LOGE("Label", "font \"%s\" did not open for \"%s\"", m_style.fontFile.c_str(), m_sText.c_str());
        setContentSize({});
        return;
    }
    setContentSize(texture->contentSize());
}

void Label::draw(Renderer& renderer, const AffineTransform& toDesign) {
    render();
    if (!m_pTexture) {
        return;
    }
    Quad quad;
    quad.texture = m_pTexture;
    quad.source = {0.0f, 0.0f, float(m_pTexture->pixelsWide()), float(m_pTexture->pixelsHigh())};
    quad.size = m_pTexture->contentSize();
    quad.toDesign = toDesign;
    quad.flipX = isFlipX();
    quad.opacity = opacity();
    renderer.drawQuad(quad);
}

} // namespace eng
