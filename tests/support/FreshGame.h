#pragma once
// What a fresh launch of the game starts without, for everything that launches it many times in
// one process (the game's tests, the JVM tests, the fuzz targets): no shared state, no sprite
// singletons, no popup flags.

#include "core/Global.h"
#include "play/GameLayer.h"
#include "screens/AnimalListLayer.h"
#include "sprites/BadgeSprite.h"
#include "sprites/CatAniSprite.h"
#include "sprites/FanSprite.h"

inline void DropGameState() {
    CatAniSprite::removeCat();
    FanSprite::removeFan();
    BadgeSprite::removeBadge();
    delete Global::s_SharedInstance;
    Global::s_SharedInstance = nullptr;
    GameLayer::m_ShowDialog = 0;
    AnimalListLayer::m_ShowDialog = 0;
    Global::m_bClickID = false;
}
