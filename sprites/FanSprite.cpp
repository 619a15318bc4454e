#include "sprites/FanSprite.h"

FanSprite* FanSprite::m_pInstance = nullptr;

// std::string, so that stepping on every tick of the play screen allocates nothing.
const std::string FanSprite::imageKeyPrefix[2] = {"Resource/play/play_fan00.png",
                                                  "Resource/play/play_fan01.png"};

FanSprite* FanSprite::sharedFan() {
    if (!m_pInstance) {
        m_pInstance = new FanSprite();
        m_pInstance->init();
    }
    return m_pInstance;
}

void FanSprite::removeFan() {
    delete m_pInstance;
    m_pInstance = nullptr;
}
