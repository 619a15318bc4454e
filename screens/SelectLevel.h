#pragma once
// The level select: page through the three rooms and tap the picture to start the one shown.
// The level shown is Global's m_nLevel, so it survives between visits. Built anew on every visit.

#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class Button;
class Object;
class Scene;
class Sprite;
} // namespace eng

class SelectLevel : public eng::Layer {
public:
    static eng::Scene*  scene(); // one new SelectLevel in a new scene
    static SelectLevel* create();

    // What a tap on the picture starts: a new scene of the room of level 1..3. The rooms stand above
    // the screens, so the app hands the level select their factory (levels/RoomScene.h) at launch.
    using RoomFactory = eng::Scene* (*)(int level);
    static void setRoomFactory(RoomFactory factory) { s_pRoomFactory = factory; }

    void onEnter() override;
    bool init() override;
    void onTouchesBegan(const eng::TouchList& touches) override;
    void onTouchesEnded(const eng::TouchList& touches) override;
    void onKeyReleased(int keyCode) override;

    void loadUI();
    void btnClicked(eng::Object* sender);
    void updateLevel(); // shows the picture of the level now selected
    void back();        // a new main menu

    eng::Button* m_btnBack;
    eng::Button* m_btnPrev;
    eng::Button* m_btnNext;
    eng::Sprite* m_spLevel; // the picture; its content size is the touch area that starts the level
    eng::Sprite* m_spBackground;
    eng::Sprite* m_spTitle;
    bool         m_bStarting; // a level was started: further touches and the back key do nothing

private:
    static RoomFactory s_pRoomFactory; // null until the app sets it: then no room starts
};
