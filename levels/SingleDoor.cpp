/*
 * Puts the door room on screen and feeds its flight ticks to the judging function. init keeps the
 * floor and edge values, reEnter the two rectangles, and geometry() joins both into the value that
 * CheckSingleDoor judges in startMove. So reEnter must have run before a throw is judged or a
 * score-up starts from the door.
 */
#include "levels/SingleDoor.h"

#include <optional>
#include <string>

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/scene/Label.h"
#include "levels/RoomCheck.h"
#include "levels/RoomScene.h"

namespace {

constexpr const RoomRow& ROOM = ROOMS[1]; // level 2

} // namespace

eng::Scene* SingleDoor::scene() {
    return MakeRoomScene(create(), ROOM.name);
}

eng::Scene* SingleDoorScene() {
    return SingleDoor::scene();
}

SingleDoor* SingleDoor::create() {
    return eng::createZeroed<SingleDoor>();
}

bool SingleDoor::init() {
    if (!eng::Layer::init()) return false;
    // These five floats are taken once per layer, while reEnter takes the rectangles anew on each
    // entry.
    const SingleDoorGeometry g = SingleDoorGeometry::make(layout());
    m_fLeftFloorSlope = g.leftFloorSlope;
    m_fLeftFloorY = g.leftFloorY;
    m_fRightEdgeY = g.rightEdgeY;
    m_fRightFloorY = g.rightFloorY;
    m_fRightFloorX = g.rightFloorX;
    initScene();
    return true;
}

void SingleDoor::loadUI() {
    AddRoomPictures(this, ROOM.pictures);
}

void SingleDoor::reEnter() {
    ShowRoomBest(this, ROOM);
    const SingleDoorGeometry g = SingleDoorGeometry::make(layout());
    m_rcDoor = g.door;
    m_rcWall = g.wall;
}

void SingleDoor::startMove(float dt) {
    (void)dt;
    // nextTick gives nothing until a throw is under way, so such a tick judges nothing.
    if (const std::optional<TrackTick> tick = nextTick())
        followTick(CheckSingleDoor(geometry(), *tick, layout()), goneThrough);
}

SingleDoorGeometry SingleDoor::geometry() const {
    return {m_rcDoor,      m_rcWall,       m_fLeftFloorSlope, m_fLeftFloorY,
            m_fRightEdgeY, m_fRightFloorY, m_fRightFloorX};
}

void SingleDoor::updateHighScore(int score) {
    KeepRoomBest(ROOM, score);
}

void SingleDoor::runScoreUpAction() {
    flyScoreUp({m_rcDoor.origin.x + m_rcDoor.size.width / 2.0f,
                m_rcDoor.origin.y + m_rcDoor.size.height / 2.0f}); // the door's middle
}
