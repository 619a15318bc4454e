#pragma once
// Level 2: one narrow door in the back wall. A throw through it scores and the animal vanishes;
// one that strikes the wall beside it, misses it or leaves the screen at either edge (on any
// tick) slides down to a height that depends on where it hit. The decision is CheckSingleDoor
// (RoomCheck.h); this class shows it.

#include "engine/base/Geometry.h"
#include "levels/RoomCheck.h"
#include "play/GameLayer.h"

namespace eng {
class Scene;
}

class SingleDoor : public GameLayer {
public:
    static eng::Scene* scene(); // the room layer under PLAY_LAYER_TAG in a new scene
    static SingleDoor* create();
    ~SingleDoor() override = default;
    bool init() override;

    void loadUI() override;
    void startMove(float dt) override;
    void reEnter() override;
    void updateHighScore(int score) override;
    void runScoreUpAction() override;

    eng::Rect m_rcDoor;          // the opening (design units, set by reEnter)
    eng::Rect m_rcWall;          // the back wall around it (design units, set by reEnter)
    float     m_fLeftFloorSlope; // of the floor line left of the wall
    float     m_fLeftFloorY;     // design y: off the left edge, and the floor line's base
    float     m_fRightEdgeY;     // design y: off the right edge
    float     m_fRightFloorY;    // design y: a miss right of m_fRightFloorX
    float     m_fRightFloorX;    // design x

private:
    SingleDoorGeometry geometry() const; // the rectangles as reEnter set them, the floats as init did
};
