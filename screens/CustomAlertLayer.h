#pragma once
// A yes/no popup over its owner: a darkened backdrop, a dialog picture chosen by m_nKind (non-zero:
// "buy this animal?", 0: "not enough points") and YES and NO buttons. It never hides or removes
// itself: it reports the answer and the owner removes it.

#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class Button;
class Object;
} // namespace eng
class CustomAlertInterface;

extern const char* const IMG_BACKGROUND_Black2; // "Resource/drawable/Transparentdark_bg.png"
extern const char* const IMG_notenoughdialogue; // "Resource/drawable/notenoughdialogue.png"
extern const char* const IMG_buydialogue;       // "Resource/drawable/buydialogue.png"
extern const char* const YES_img_N;             // "Resource/drawable/yes1.png"
extern const char* const YES_img_S;             // "Resource/drawable/yes2.png"
extern const char* const NO_img_N;              // "Resource/drawable/no1.png"
extern const char* const NO_img_S;              // "Resource/drawable/no2.png"

class CustomAlertLayer : public eng::Layer {
public:
    static CustomAlertLayer* create(); // does not build the controls
    bool                     init() override;

    void loadUI(); // after m_nKind is set
    void btnClicked(eng::Object* sender);

    CustomAlertInterface* m_pListener; // the owner, not owned
    int32_t               m_nKind;     // non-zero: the player can afford it
    eng::Button*          m_btnYes;
    eng::Button*          m_btnNo;
};
