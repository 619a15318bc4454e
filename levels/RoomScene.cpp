/*
 * Builds room scenes and does the work the rooms share. A level number leads through its catalog
 * row to that room's own factory, which passes its new layer to MakeRoomScene to be wrapped. The
 * layer's overrides then call the other helpers for pictures and scores, with the best scores kept
 * in Global between visits.
 */
#include "levels/RoomScene.h"

#include <string>

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "play/GameLayer.h"

eng::Scene* RoomScene(int level) {
    const RoomRow* room = RoomOfLevel(level);
    return room ? room->scene() : nullptr;
}

eng::Scene* MakeRoomScene(GameLayer* room, const char* name) {
    eng::Scene* scene = eng::Scene::create();
    if (room)
        scene->addChild(room, 0, PLAY_LAYER_TAG);
    else
        ENG_LOGE(name, "the room could not be built; its scene stays empty");
    return scene;
}

void AddRoomPictures(eng::Layer* room, const RoomPictures& pictures) {
    // Loaded first, since the room and panel frames below are looked up by name.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(pictures.atlas);
    eng::Sprite* outside = eng::Sprite::create(pictures.outsideFile);
    Global::setPosition(outside, pictures.outsideAt);
    room->addChild(outside, 0);
    // Drawn over the view, which shows through the room's opening.
    eng::Sprite* picture = eng::Sprite::createWithFrameName(pictures.roomFrame);
    picture->setAnchorPoint({0.0f, 0.0f});
    picture->setPosition(0.0f, 0.0f);
    room->addChild(picture, 1);
    eng::Sprite* panel = eng::Sprite::createWithFrameName(pictures.panelFrame);
    // Anchored at its top edge, so the panel hangs down from the point whatever its height.
    panel->setAnchorPoint({0.5f, 1.0f});
    Global::setPosition(panel, GameLayer::SCORE_PANEL_PT());
    room->addChild(panel, 2);
}

void ShowRoomBest(GameLayer* room, const RoomRow& row) {
    // Levels count from 1, the array from 0: level 3 reads entry 2.
    const int best = Global::sharedInstance()->m_aHighScore[row.level - 1];
    room->m_lblBest->setText(std::to_string(best));
    room->m_nScore = 0;
    room->m_nBestScore = best;
}

// Stores the score without comparing, so call it only with a new best; a lower score would replace
// the kept one.
void KeepRoomBest(const RoomRow& row, int score) {
    Global* global = Global::sharedInstance();
    global->m_aHighScore[row.level - 1] = score;
    event(row.bestEvent, score, Constants::ITEM_ANIMALS(global->m_nAnimal), true);
}
