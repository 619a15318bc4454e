#pragma once
// Random play for soaks: touches, swipes (mostly from the resting animal, so real throws
// happen), taps on and beside every screen's controls, a second finger now and then, a finger
// held across frames (on a control or the animal) that ends released or cancelled, the back key
// (now and then in the very frame a finger leaves a control or ends a swipe), and what the Java
// part's screens send (any arguments; more often while a popup is open, where it clears the play
// screen's dialog flag). The same seed gives the same input frame by frame; with a fixed wall
// clock (the host fixes it) the same run.

#include <cstdint>
#include <random>

#include "engine/base/Geometry.h"
#include "host/ScriptPlayer.h"

namespace host {

class Monkey {
public:
    Monkey(uint64_t seed, ScriptPlayer::JavaDelivery java) : m_random(seed), m_java(std::move(java)) {}

    void    beforeFrame(int64_t frame); // queues this frame's input
    int64_t inputs() const { return m_nInputs; }

private:
    int        roll(int below) { return int(m_random() % uint64_t(below)); }
    eng::Point anywhere();
    eng::Point control(); // one of the game's buttons, or close beside one
    void       touch(int phase, eng::Point design, int id = 0);
    void       startSwipe();
    void       endTouch(eng::Point design, int id, int oneIn); // released, cancelled, with the back key
    void       holdFinger(int64_t frame);
    void       javaCall(bool sceneBack = false);

    std::mt19937_64            m_random;
    ScriptPlayer::JavaDelivery m_java;
    int64_t                    m_nInputs = 0;
    // A swipe under way: it ends on m_nSwipeEnd at m_ptSwipeTo.
    bool       m_bSwiping = false;
    int64_t    m_nSwipeEnd = 0;
    eng::Point m_ptSwipeTo;
    // A finger held across frames (its own touch id): it leaves on m_nHoldEnd at m_ptHeld.
    bool       m_bHolding = false;
    bool       m_bHeldOnPopup = false; // put down while the animal list was open
    int64_t    m_nHoldEnd = 0;
    eng::Point m_ptHeld;
};

} // namespace host
