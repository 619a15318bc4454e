#pragma once

#include "sprites/ImageSteps.h"

// The alert badge in the lower right corner of the play screen: six images cycle, one per step.
// Shown with its count label only while the alert count is not zero. One instance behind
// sharedBadge(), built by the first play screen and dropped by removeBadge() when the player leaves.
class BadgeSprite : public SteppedSprite<BadgeSprite, 6> {
public:
    static BadgeSprite* sharedBadge(); // builds the instance on first use
    static void         removeBadge(); // gives up the node and forgets the instance

    static BadgeSprite*      m_pInstance;       // null until first use
    static const std::string imageKeyPrefix[6]; // image files, relative to the asset root
};
