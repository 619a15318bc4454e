#pragma once

#include "sprites/ImageSteps.h"

// The fan that makes the wind: two images alternate on every step, so the blades seem to turn.
// The play screen places and mirrors the node for each throw. One instance behind sharedFan(),
// built by the first play screen and dropped by removeFan() when the player leaves.
class FanSprite : public SteppedSprite<FanSprite, 2> {
public:
    static FanSprite* sharedFan(); // builds the instance on first use
    static void       removeFan(); // gives up the node and forgets the instance

    static FanSprite*        m_pInstance;       // null until first use
    static const std::string imageKeyPrefix[2]; // image files, relative to the asset root
};
