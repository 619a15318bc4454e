#pragma once
// One line of TTF text. Content size = the rendered text's size. Default anchor is the centre.
// Both are found only when needed: the size when it is asked for (measured, without rendering),
// the texture when the label is drawn, each again only after the text (or, for the texture, the
// colour) changed. A label that is never drawn nor asked its size (a fast headless run) costs
// nothing per change.

#include <string>

#include "engine/platform/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Label : public Node {
public:
    // fontFile relative to the asset root; size in points (= design units).
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
    ~Label() override;

    void               setText(const std::string& text);
    const std::string& text() const { return m_sText; }
    void               setColor(Color3 color);
    Color3             color() const { return m_style.color; }
    const TextStyle&   style() const { return m_style; }

    void draw(Renderer& renderer, const AffineTransform& toDesign) override;

protected:
    Label();                         // anchor (0.5, 0.5)
    void findContentSize() override; // measures the text, when a renderer is there

private:
    void render(); // the texture, when it is behind the text and a renderer is there

    std::string m_sText;
    TextStyle   m_style;
    Texture*    m_pTexture = nullptr; // retained; null until first drawn, or when the font is missing
    bool        m_bDirty = true;      // the texture is behind the text or colour
};

} // namespace eng
