#pragma once
// The first screen: a full-screen picture, play (to the level select), information (an overlay
// over the menu) and a sound switch. The back key ends the app. Built anew on every visit.

#include <cstdint>

#include "engine/scene/Layer.h"
#include "screens/LayerInterface.h"

namespace eng {
class Button;
class Object;
class Scene;
class Sprite;
} // namespace eng
class InformationLayer;

class MainMenu : public eng::Layer, public LayerInterface {
public:
    static eng::Scene* scene(); // one new MainMenu in a new scene
    static MainMenu*   create();

    void onEnter() override;
    bool init() override;
    void onTouchesBegan(const eng::TouchList& touches) override;
    void onTouchesEnded(const eng::TouchList& touches) override;
    void onKeyReleased(int keyCode) override;
    void informationClosed() override;

    void loadUI();
    void btnClicked(eng::Object* sender);

    eng::Sprite*      m_spSoundToggle; // the sound switch: a plain sprite hit-tested in its own space
    eng::Button*      m_btnPlay;
    eng::Button*      m_btnInfo;
    InformationLayer* m_pInfoLayer; // built once, hidden until the information button
    bool              m_bInfoOpen;  // presses are ignored while the overlay is shown
    eng::Sprite*      m_spBackground;
};
