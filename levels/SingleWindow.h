#pragma once
// Level 3: a bathroom with a small window high in the back wall, a closet on the left, a
// washbasin, a bucket and a bath toward the right. A throw through the window scores and the
// animal vanishes; one that strikes the wall at its sides, misses it or leaves the screen slides
// down to the fixture it ran into. The decision is CheckSingleWindow (RoomCheck.h).

#include "engine/base/Geometry.h"
#include "levels/RoomCheck.h"
#include "play/GameLayer.h"

namespace eng {
class Scene;
}

class SingleWindow : public GameLayer {
public:
    static eng::Scene*   scene(); // the room layer under PLAY_LAYER_TAG in a new scene
    static SingleWindow* create();
    ~SingleWindow() override = default;
    bool init() override;

    void loadUI() override;
    void startMove(float dt) override;
    void reEnter() override;
    void updateHighScore(int score) override;
    void runScoreUpAction() override;

    // The room's fixtures, design units, computed on every call from the layout factors.
    float HEIGHT_OF_CLOSET();    // top of the closet at the left
    float BOTTOM_OF_CLOSET();    // its foot
    float HEIGHT_OF_WASHBASIN(); // left of the wall region
    float POSX_OF_BUCKET();      // left limit of the bucket region
    float HEIGHT_OF_BUCKET();
    float POSX_OF_BATH();   // left limit of the bath region
    float HEIGHT_OF_BATH(); // top of the bath at the right
    float BOTTOM_OF_BATH(); // its foot
    float POSY_OF_FLOOR();  // the floor line along the back wall

    eng::Rect m_rcWindow; // the opening (design units, set by reEnter)
    eng::Rect m_rcWall;   // the back wall around it (design units, set by reEnter)

private:
    SingleWindowGeometry geometry(); // the rectangles as reEnter set them, the fixtures as they stand
};
