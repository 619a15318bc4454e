#include "levels/SingleWindow.h"

#include <string>

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/scene/Label.h"
#include "levels/RoomCheck.h"

namespace {
// The fixtures from the layout factors as they stand, computed on every call.
SingleWindowGeometry Geometry() {
    return SingleWindowGeometry::make(GameLayer::layout());
}
} // namespace

eng::Scene* SingleWindow::scene() {
    return MakeRoomScene(create(), "SingleWindow");
}

SingleWindow* SingleWindow::create() {
    return eng::createZeroed<SingleWindow>();
}

bool SingleWindow::init() {
    if (!eng::Layer::init()) return false;
    initScene();
    return true;
}

float SingleWindow::HEIGHT_OF_CLOSET() {
    return Geometry().closetHeight;
}
float SingleWindow::BOTTOM_OF_CLOSET() {
    return Geometry().closetBottom;
}
float SingleWindow::HEIGHT_OF_WASHBASIN() {
    return Geometry().washbasinHeight;
}
float SingleWindow::POSX_OF_BUCKET() {
    return Geometry().bucketX;
}
float SingleWindow::HEIGHT_OF_BUCKET() {
    return Geometry().bucketHeight;
}
float SingleWindow::POSX_OF_BATH() {
    return Geometry().bathX;
}
float SingleWindow::HEIGHT_OF_BATH() {
    return Geometry().bathHeight;
}
float SingleWindow::BOTTOM_OF_BATH() {
    return Geometry().bathBottom;
}
float SingleWindow::POSY_OF_FLOOR() {
    return Geometry().floorY;
}

void SingleWindow::loadUI() {
    addRoomPictures("Resource/play03.plist", "Resource/play/play_out03.png", {159.5f, 332.0f},
                    "play_bg03.png", "play_scorepanel03.png");
}

void SingleWindow::reEnter() {
    Global* global = Global::sharedInstance();
    m_lblBest->setText(std::to_string(global->m_nHighScore3));
    m_nScore = 0;
    m_nBestScore = global->m_nHighScore3;
    const SingleWindowGeometry g = Geometry();
    m_rcWindow = g.window;
    m_rcWall = g.wall;
}

void SingleWindow::startMove(float dt) {
    (void)dt;
    if (!m_bThrown) return;
    ++m_nFrame;
    getTrack();
    // The fixtures computed once for this tick, the rectangles as reEnter set them.
    SingleWindowGeometry geometry = Geometry();
    geometry.window = m_rcWindow;
    geometry.wall = m_rcWall;
    const TickDecision decision = CheckSingleWindow(geometry, currentTick(), layout());
    if (followVanishing(decision)) moveOrLand();
}

void SingleWindow::updateHighScore(int score) {
    Global* global = Global::sharedInstance();
    global->m_nHighScore3 = score;
    event("level_3_best_score", score, Constants::ITEM_ANIMALS(global->m_nAnimal), true);
}

void SingleWindow::runScoreUpAction() {
    flyScoreUp({m_rcWindow.origin.x + m_rcWindow.size.width / 2.0f,
                m_rcWindow.origin.y + m_rcWindow.size.height / 2.0f}); // the window's middle
}
