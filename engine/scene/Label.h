#pragma once
// One line of TTF text. Content size = the rendered text's size. Default anchor is the centre.
// The text texture is rendered again only when the text, font or colour changes.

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
    void render(); // (re)renders the texture when a renderer is there

    std::string m_sText;
    TextStyle   m_style;
    Texture*    m_pTexture = nullptr; // retained
    bool        m_bDirty = true;
};

} // namespace eng
