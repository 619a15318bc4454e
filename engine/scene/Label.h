#pragma once
// One line of TTF text. Content size = the rendered text's size, measured as soon as the text is
// set. Default anchor is the centre. The text texture is rendered only when the label is drawn,
// and again only after the text or colour changed: a label that is not drawn (a fast headless
// run) costs a measurement per change, never a rasterisation.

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
    Label(); // anchor (0.5, 0.5)

private:
    void measure(); // the content size of the text, when a renderer is there
    void render();  // the texture, when it is behind the text and a renderer is there

    std::string m_sText;
    TextStyle   m_style;
    Texture*    m_pTexture = nullptr; // retained; null until first drawn, or when the font is missing
    bool        m_bDirty = true;      // the texture is behind the text or colour
};

} // namespace eng
