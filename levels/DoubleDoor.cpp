#include "levels/DoubleDoor.h"

#include <optional>
#include <string>

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "levels/RoomCheck.h"
#include "levels/RoomScene.h"

namespace {

constexpr const RoomRow& ROOM = ROOMS[0]; // level 1

} // namespace

eng::Scene* DoubleDoor::scene() {
    return MakeRoomScene(create(), ROOM.name);
}

eng::Scene* DoubleDoorScene() {
    return DoubleDoor::scene();
}

DoubleDoor* DoubleDoor::create() {
    return eng::createZeroed<DoubleDoor>();
}

bool DoubleDoor::init() {
    if (!eng::Layer::init()) return false;
    showMemInfo();
    initScene();
    return true;
}

void DoubleDoor::loadUI() {
    AddRoomPictures(this, ROOM.pictures);
}

void DoubleDoor::reEnter() {
    ShowRoomBest(this, ROOM);
    const DoubleDoorGeometry g = DoubleDoorGeometry::make(layout());
    m_rcDoor = g.door;
    m_rcLeftJamb = g.leftJamb;
    m_rcRightJamb = g.rightJamb;
    m_rcLeftLeaf = g.leftLeaf;
    m_rcRightLeaf = g.rightLeaf;
    m_rcPost = g.post;
}

void DoubleDoor::startMove(float dt) {
    (void)dt;
    if (const std::optional<TrackTick> tick = nextTick())
        followTick(CheckDoubleDoor(geometry(), *tick, layout()), [this](eng::Sprite* cat) {
            // Behind the room picture, in front of the view: seen through the door only.
            reorderChild(cat, 0);
            // The sprite still stands on the previous frame: this tick has not moved it yet.
            m_bPassedLeft = cat->position().x < m_rcDoor.origin.x + m_rcDoor.size.width / 2.0f;
        });
}

// The values are matched to the fields of DoubleDoorGeometry by position. All six are rectangles,
// so a swapped pair would still compile and change the decisions.
DoubleDoorGeometry DoubleDoor::geometry() const {
    return {m_rcDoor, m_rcLeftJamb, m_rcRightJamb, m_rcLeftLeaf, m_rcRightLeaf, m_rcPost};
}

void DoubleDoor::updateHighScore(int score) {
    KeepRoomBest(ROOM, score);
}

void DoubleDoor::runScoreUpAction() {
    // From the middle of the leaf the animal went through.
    const eng::Rect& leaf = m_bPassedLeft ? m_rcLeftLeaf : m_rcRightLeaf;
    // With factors 1.5 and 5/3 the left leaf starts at (142.5, 380) and measures 70.5 x 203.33, so
    // the score rises from about (177.75, 481.67).
    flyScoreUp({leaf.origin.x + leaf.size.width / 2.0f, leaf.origin.y + leaf.size.height / 2.0f});
}
