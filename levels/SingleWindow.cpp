/*
 * Puts the window room on screen and hands each flight tick to CheckSingleWindow. Only the window
 * and wall rectangles are stored, by reEnter; the fixture heights and positions are worked out
 * from the layout factors whenever geometry() asks for them. reEnter must therefore run before the
 * first throw is judged.
 */
#include "levels/SingleWindow.h"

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

constexpr const RoomRow& ROOM = ROOMS[2]; // level 3

} // namespace

eng::Scene* SingleWindow::scene() {
    return MakeRoomScene(create(), ROOM.name);
}

eng::Scene* SingleWindowScene() {
    return SingleWindow::scene();
}

SingleWindow* SingleWindow::create() {
    return eng::createZeroed<SingleWindow>();
}

bool SingleWindow::init() {
    if (!eng::Layer::init()) return false;
    initScene();
    return true;
}

// The fixtures from the layout factors as they stand, on every call.
float SingleWindow::HEIGHT_OF_CLOSET() {
    return SingleWindowGeometry::CLOSET_HEIGHT * layout().y;
}
float SingleWindow::BOTTOM_OF_CLOSET() {
    return SingleWindowGeometry::CLOSET_BOTTOM * layout().y;
}
float SingleWindow::HEIGHT_OF_WASHBASIN() {
    return SingleWindowGeometry::WASHBASIN_HEIGHT * layout().y;
}
float SingleWindow::POSX_OF_BUCKET() {
    return SingleWindowGeometry::BUCKET_X * layout().x;
}
float SingleWindow::HEIGHT_OF_BUCKET() {
    return SingleWindowGeometry::BUCKET_HEIGHT * layout().y;
}
float SingleWindow::POSX_OF_BATH() {
    return SingleWindowGeometry::BATH_X * layout().x;
}
float SingleWindow::HEIGHT_OF_BATH() {
    return SingleWindowGeometry::BATH_HEIGHT * layout().y;
}
float SingleWindow::BOTTOM_OF_BATH() {
    return SingleWindowGeometry::BATH_BOTTOM * layout().y;
}
float SingleWindow::POSY_OF_FLOOR() {
    return SingleWindowGeometry::FLOOR_Y * layout().y;
}

void SingleWindow::loadUI() {
    AddRoomPictures(this, ROOM.pictures);
}

void SingleWindow::reEnter() {
    ShowRoomBest(this, ROOM);
    // Of the whole geometry made here only the rectangles are kept, because the fixtures have
    // their own functions.
    const SingleWindowGeometry g = SingleWindowGeometry::make(layout());
    m_rcWindow = g.window;
    m_rcWall = g.wall;
}

void SingleWindow::startMove(float dt) {
    (void)dt;
    // Without a throw under way nextTick is empty and geometry() is not even built.
    if (const std::optional<TrackTick> tick = nextTick())
        followTick(CheckSingleWindow(geometry(), *tick, layout()), goneThrough);
}

SingleWindowGeometry SingleWindow::geometry() {
    // The values fill the struct by position, so this order must match the field order of
    // SingleWindowGeometry; two swapped floats would still compile.
    return {
        m_rcWindow,       m_rcWall,           HEIGHT_OF_CLOSET(), BOTTOM_OF_CLOSET(), HEIGHT_OF_WASHBASIN(),
        POSX_OF_BUCKET(), HEIGHT_OF_BUCKET(), POSX_OF_BATH(),     HEIGHT_OF_BATH(),   BOTTOM_OF_BATH(),
        POSY_OF_FLOOR()};
}

void SingleWindow::updateHighScore(int score) {
    KeepRoomBest(ROOM, score);
}

void SingleWindow::runScoreUpAction() {
    // Half the size is added to the origin corner: an opening at x 100 and 40 wide starts the
    // label at x 120.
    flyScoreUp({m_rcWindow.origin.x + m_rcWindow.size.width / 2.0f,
                m_rcWindow.origin.y + m_rcWindow.size.height / 2.0f}); // the window's middle
}
