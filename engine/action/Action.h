#pragma once
// Actions change a node over time. Timing rule: the frame in which an action starts adds no
// time; from the next frame on each frame adds its delta. So k frames after the start a
// move-to of duration d is k*dt/d of the way, and it lands exactly on its target on the frame
// where the elapsed time reaches d. A call-back runs once, on its first update.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {

class Node;
class Animation;
class Sprite;

class Action : public Object {
public:
    virtual void startWithTarget(Node* target);
    virtual void stop(); // called once when the action ends or is stopped; forgets the target
    virtual bool isDone() const = 0;
    virtual void step(float dt) = 0;                  // one frame
    Node*        target() const { return m_pTarget; } // not owned; null once stopped
    void         setTag(int tag) { m_nTag = tag; }
    int          tag() const { return m_nTag; }

protected:
    // True when a call-back inside this action stopped or restarted it since `run` was read:
    // the caller must not touch its state any further.
    bool interrupted(unsigned run) const { return m_pTarget == nullptr || m_nRuns != run; }

    Node*    m_pTarget = nullptr;
    int      m_nTag = -1;
    unsigned m_nRuns = 0; // counts starts
};

// An action with a duration (0 for instant ones). update(t) gets the progress 0..1.
// Stepping is inline and final: the runner and a repeat step every running action every frame.
class TimedAction : public Action {
public:
    float duration() const { return m_fDuration; }
    void  startWithTarget(Node* target) override;
    bool  isDone() const final { return !m_bFirstTick && reachedEnd(); }
    // The frame an action starts in adds no time.
    void         step(float dt) final { advance(m_bFirstTick ? 0.0f : dt); }
    virtual void update(float progress) = 0;
    float        elapsed() const { return m_fElapsed; }
    // Adds time even on the first frame (a repeat hands its leftover time to the next round).
    void advance(float dt) {
        m_bFirstTick = false;
        m_fElapsed += dt;
        update(progress());
    }
    // 0..1; 1 once the elapsed time reaches the duration (within a float rounding margin).
    float progress() const { return reachedEnd() ? 1.0f : std::max(0.0f, m_fElapsed / m_fDuration); }

protected:
    explicit TimedAction(float duration) : m_fDuration(duration) {}
    float m_fDuration;
    float m_fElapsed = 0.0f;
    bool  m_bFirstTick = true;

private:
    // Frame deltas are floats and do not add up exactly (30 x 1/60 is not 0.5): a timed action
    // counts as complete when within this fraction of its duration.
    static constexpr float DURATION_TOLERANCE = 1e-4f;
    // Short of the end, elapsed / duration stays below 1 by far more than a rounding, so this
    // alone tells whether progress() is 1.
    bool reachedEnd() const {
        return m_fDuration <= 0.0f || m_fElapsed + m_fDuration * DURATION_TOLERANCE >= m_fDuration;
    }
};

class MoveTo : public TimedAction {
public:
    static MoveTo* create(float duration, Point target); // target in the parent's space
    void           startWithTarget(Node* target) override;
    void           update(float progress) override;

private:
    MoveTo(float duration, Point to) : TimedAction(duration), m_ptTo(to) {}
    Point m_ptFrom;
    Point m_ptTo;
};

// From the opacity at the start to 0.
class FadeOut : public TimedAction {
public:
    static FadeOut* create(float duration);
    void            startWithTarget(Node* target) override;
    void            update(float progress) override;

private:
    explicit FadeOut(float duration) : TimedAction(duration) {}
    uint8_t m_nFrom = 255;
};

class Delay : public TimedAction {
public:
    static Delay* create(float duration);
    void          update(float) override {}

private:
    explicit Delay(float duration) : TimedAction(duration) {}
};

class CallBack : public TimedAction {
public:
    static CallBack* create(std::function<void()> function);
    void             startWithTarget(Node* target) override;
    void             update(float progress) override;

private:
    explicit CallBack(std::function<void()> function) : TimedAction(0.0f), m_function(std::move(function)) {}
    std::function<void()> m_function;
    bool                  m_bCalled = false;
};

// Runs its actions one after the other; time left over when one ends goes to the next in the
// same frame, so every action starts, reaches its end and stops exactly once.
class Sequence : public TimedAction {
public:
    static Sequence* create(std::initializer_list<TimedAction*> actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Sequence(float duration) : TimedAction(duration) {}
    struct Step {
        TimedAction* action; // retained
        float        start;  // its start time within the sequence, seconds
    };
    std::vector<Step> m_aSteps; // one allocation for the actions and their starts
    size_t            m_nCurrent = 0;
    bool              m_bStarted = false;
};

// Repeats a timed action until stopped; keeps leftover time across repeats.
class RepeatForever : public Action {
public:
    static RepeatForever* create(TimedAction* action);
    ~RepeatForever() override;
    void         startWithTarget(Node* target) override;
    void         stop() override;
    bool         isDone() const override { return false; }
    void         step(float dt) override;
    TimedAction* inner() const { return m_pInner; }

private:
    RepeatForever() = default;
    TimedAction* m_pInner = nullptr; // retained
    bool         m_bInnerRunning = false;
};

// Shows the frames of an animation on the target sprite. The action can be reused (held by its
// owner and run again), one target at a time.
class FrameAnimation : public TimedAction {
public:
    static FrameAnimation* create(Animation* animation);
    ~FrameAnimation() override;
    void       startWithTarget(Node* target) override;
    void       update(float progress) override;
    Animation* animation() const { return m_pAnimation; }

private:
    explicit FrameAnimation(float duration) : TimedAction(duration) {}
    void       show(int index);
    Animation* m_pAnimation = nullptr; // retained
    Sprite*    m_pSprite = nullptr;    // the target as a sprite (null when it is none); not owned
    int        m_nShown = -1;
};

} // namespace eng
