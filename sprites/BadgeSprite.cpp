#include "sprites/BadgeSprite.h"

BadgeSprite* BadgeSprite::m_pInstance = nullptr;

// std::string, so that stepping on every tick of the play screen allocates nothing.
const std::string BadgeSprite::imageKeyPrefix[6] = {
    "Resource/play/play_badge01.png", "Resource/play/play_badge02.png", "Resource/play/play_badge03.png",
    "Resource/play/play_badge04.png", "Resource/play/play_badge05.png", "Resource/play/play_badge06.png"};

BadgeSprite* BadgeSprite::sharedBadge() {
    if (!m_pInstance) {
        m_pInstance = new BadgeSprite();
        m_pInstance->init();
    }
    return m_pInstance;
}

void BadgeSprite::removeBadge() {
    delete m_pInstance;
    m_pInstance = nullptr;
}
