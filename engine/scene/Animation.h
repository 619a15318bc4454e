#pragma once
// A list of atlas frames shown one after the other at a fixed delay.

#include <vector>

#include "engine/base/Object.h"

namespace eng {

class SpriteFrame;

class Animation : public Object {
public:
    // Null frames (missing in the cache) are skipped. delayPerFrame in seconds.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops = 1);
    ~Animation() override;

    const std::vector<SpriteFrame*>& frames() const { return m_aFrames; }
    float                            delayPerFrame() const { return m_fDelay; }
    int                              loops() const { return m_nLoops; }
    float                            duration() const; // frames x delay x loops

private:
    Animation() = default;
    std::vector<SpriteFrame*> m_aFrames; // retained
    float                     m_fDelay = 0.1f;
    int                       m_nLoops = 1;
};

} // namespace eng
