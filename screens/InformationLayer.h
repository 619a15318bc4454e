#pragma once
// The information overlay over the main menu: a full-screen picture and a close button. It never
// hides itself: it tells its owner, which does.

#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class Button;
class Object;
} // namespace eng
class LayerInterface;

extern const char* const IMG_BACKGROUND; // "Resource/information/info_bg.png"
extern const char* const IMG_CLOSE;      // "Resource/information/info_btn_close_nl.png"

class InformationLayer : public eng::Layer {
public:
    static InformationLayer* create();
    bool                     init() override;

    void loadUI();
    void btnClicked(eng::Object* sender);

    LayerInterface* m_pListener; // the owner, not owned; set right after create
    eng::Button*    m_btnClose;
};
