#pragma once
// Level 1: a room whose back wall holds a wide double door, two leaves with a post between them
// framed by a jamb on each side. A throw through the opening scores; one that strikes the post or
// the wall beside the door, or misses it, slides down to the door's foot. The decision is
// CheckDoubleDoor (RoomCheck.h); this class shows it.

#include "engine/base/Geometry.h"
#include "levels/RoomCheck.h"
#include "play/GameLayer.h"

namespace eng {
class Scene;
}

class DoubleDoor : public GameLayer {
public:
    static eng::Scene* scene(); // the room layer under PLAY_LAYER_TAG in a new scene
    static DoubleDoor* create();
    ~DoubleDoor() override = default;
    bool init() override;

    void loadUI() override;
    void startMove(float dt) override;
    void reEnter() override;
    void updateHighScore(int score) override;
    void runScoreUpAction() override;

    // Design units, set by reEnter.
    eng::Rect m_rcDoor; // the whole opening, jambs included
    eng::Rect m_rcLeftJamb;
    eng::Rect m_rcRightJamb;
    eng::Rect m_rcLeftLeaf;
    eng::Rect m_rcRightLeaf;
    eng::Rect m_rcPost;      // between the two leaves
    bool      m_bPassedLeft; // the scoring animal went through the left half

private:
    DoubleDoorGeometry geometry() const; // the rectangles as reEnter set them
};
