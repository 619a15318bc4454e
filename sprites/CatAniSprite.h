#pragma once

#include <array>
#include <string>

#include "core/GameConstants.h"

namespace eng {
class Sprite;
class FrameAnimation;
} // namespace eng

// The thrown animal: one sprite node that the play screen shows, moves, scales and fades, and
// for each animal of the catalog a stored idle loop and flight loop. Switching the selected animal
// needs no new node: the next loop run on it draws the new animal's frames. A small state
// record (0 normal, 1 flying, 2 hit, 3 finished) tells the play screen whether the animal rests.
//
// One instance behind sharedCat(), built by the first play screen and dropped by removeCat() when
// the player leaves, so the next visit builds it again. Main thread only.
class CatAniSprite {
public:
    static CatAniSprite* sharedCat(); // builds the instance on first use
    // Gives up the instance's references (the loops and the node) and forgets the instance.
    static void removeCat();

    bool         init() { return true; }
    eng::Sprite* sprite() { return m_pSprite; }

    // Run the selected animal's loop, repeated forever. A loop already running on the node is
    // replaced; moves and fades the play screen runs on it go on.
    void runAnimation();
    void runFlyAnimation();
    // The idle loop again as the Java part's callbacks ask for it, but only in the normal state:
    // a throw (flying, hit, finished) keeps its frames, and its end runs the idle loop anyway.
    void runAnimationUnlessThrown();
    // Stops every action of the node, the loops and the play screen's moves and fades alike; the
    // node keeps showing the last frame drawn.
    void stopAnimation();
    // Takes over the requested state (m_nNextState), then resultStep().
    void step();
    void resultStep() {}
    // "%s%03d.png" of imageKeyPrefix[animal * 4 + state] and the frame number.
    std::string getImageKeyFromState(int animal, int state, int frame);

    int                  m_nState = 0;                   // current state
    int                  m_nNextState = 0;               // requested state, taken over by step()
    eng::Sprite*         m_pSprite = nullptr;            // retained
    eng::FrameAnimation* m_aIdleAnim[ANIMAL_COUNT] = {}; // idle loop bodies by animal, retained
    eng::FrameAnimation* m_aFlyAnim[ANIMAL_COUNT] = {};  // flight loop bodies by animal, retained

    static CatAniSprite* m_pInstance; // null until the first sharedCat()
    static const std::array<std::string, ANIMAL_COUNT * 4>
        imageKeyPrefix;                                           // animal * 4 + state: nor, fly, hit, fail
    static const std::array<std::string, ANIMAL_COUNT> atlasFile; // sprite sheet by animal

    // Tag of the repeat-forever loop on the node, so a new loop replaces only the old loop.
    static constexpr int LOOP_TAG() { return 0x10A7; }

private:
    CatAniSprite();
    ~CatAniSprite();
    void runLoop(eng::FrameAnimation* const* loops);
};
