#include "host/Monkey.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "screens/MainMenu.h"

namespace host {

namespace {

// Design units of every control a player meets: main menu, information, level select, room,
// animal list and its alert.
constexpr eng::Point CONTROLS[] = {
    {236.55f, 384.33f}, {142.05f, 74.33f}, {52.8f, 74.33f},    {409.5f, 670.83f}, // menu, info
    {66.6f, 733.0f},    {59.25f, 366.67f}, {422.25f, 366.67f}, {240.0f, 366.67f}, // level select
    {78.0f, 81.0f},                                                               // the store
    {240.0f, 433.33f},  {240.0f, 318.33f}, {240.0f, 203.33f},  {240.0f, 88.33f},  // the list's rows
    {423.0f, 725.83f},  {157.5f, 333.33f}, {337.5f, 333.33f},                     // close, YES, NO
};
constexpr eng::Point REST{240.0f, 108.33f}; // the resting animal

bool IsMainMenu(const eng::Scene* scene) {
    return scene && !scene->children().empty() && dynamic_cast<MainMenu*>(scene->children().front());
}

// The main menu runs, or takes over at the start of the next frame, before input is delivered.
bool OnTheMainMenu() {
    const eng::Director& director = eng::Director::shared();
    return director.pendingScene() ? IsMainMenu(director.pendingScene())
                                   : IsMainMenu(director.runningScene());
}

} // namespace

eng::Point Monkey::anywhere() {
    // A little beyond the screen too: touches outside it must do nothing.
    return {float(roll(560)) - 40.0f, float(roll(880)) - 40.0f};
}

eng::Point Monkey::control() {
    const eng::Point at = CONTROLS[roll(int(std::size(CONTROLS)))];
    return {at.x + float(roll(41) - 20), at.y + float(roll(41) - 20)};
}

void Monkey::touch(int phase, eng::Point design, int id) {
    eng::Touch t;
    t.id = id;
    t.location = eng::View::shared().designToView(design);
    t.previous = t.start = t.location;
    eng::Director::shared().queueTouches(static_cast<eng::TouchPhase>(phase), {t});
    ++m_nInputs;
}

void Monkey::startSwipe() {
    // Mostly upward, now and then sideways or down; from the animal or near it.
    const double     degrees = roll(10) < 8 ? 30.0 + roll(121) : double(roll(360));
    const double     length = 2.0 + roll(150);
    const eng::Point from{REST.x + float(roll(31) - 15), REST.y + float(roll(31) - 15)};
    m_ptSwipeTo = {from.x + float(length * std::cos(degrees * M_PI / 180.0)),
                   from.y + float(length * std::sin(degrees * M_PI / 180.0))};
    touch(int(eng::TouchPhase::Began), from);
    m_bSwiping = true;
}

void Monkey::javaCall() {
    if (!m_java) return;
    Step step;
    step.kind = Step::Kind::Java;
    auto any = [&](int low, int high) {
        switch (roll(20)) {
        case 0:
            return int32_t(INT32_MIN);
        case 1:
            return int32_t(INT32_MAX);
        default:
            return int32_t(low + roll(high - low + 1));
        }
    };
    switch (roll(3)) {
    case 0:
        step.javaCall = Step::JavaCall::Scene;
        step.javaArgs[0] = any(-2, 8);
        step.javaArgs[1] = any(-200, 400);
        step.javaArgs[2] = any(-2, 6);
        break;
    case 1:
        step.javaCall = Step::JavaCall::Alerts;
        step.javaArgs[0] = any(-3, 30);
        break;
    default:
        step.javaCall = Step::JavaCall::ClickId;
        step.javaArgs[0] = roll(2);
        break;
    }
    m_java(step);
    ++m_nInputs;
}

void Monkey::beforeFrame(int64_t frame) {
    if (m_bSwiping) {
        if (frame >= m_nSwipeEnd) {
            touch(int(eng::TouchPhase::Ended), m_ptSwipeTo);
            m_bSwiping = false;
        }
        return;
    }
    // About one input every few frames, so screens have time to react.
    const int pick = roll(100);
    if (pick < 12) {
        startSwipe();
        m_nSwipeEnd = frame + 1 + roll(5);
    } else if (pick < 20) {
        const eng::Point at = roll(4) ? control() : anywhere();
        touch(int(eng::TouchPhase::Began), at);
        touch(int(eng::TouchPhase::Ended), at);
    } else if (pick < 21) {
        // Two fingers in one event.
        eng::Touch a, b;
        a.id = 0;
        b.id = 1;
        a.location = a.start = a.previous = eng::View::shared().designToView(control());
        b.location = b.start = b.previous = eng::View::shared().designToView(anywhere());
        eng::Director::shared().queueTouches(eng::TouchPhase::Began, {a, b});
        eng::Director::shared().queueTouches(eng::TouchPhase::Ended, {b, a});
        m_nInputs += 2;
    } else if (pick < 22) {
        // The back key everywhere but the main menu, where it would end the run.
        if (!OnTheMainMenu()) {
            eng::Director::shared().queueKeyReleased(roll(5) ? eng::Key::BACK() : eng::Key::MENU());
            ++m_nInputs;
        }
    } else if (pick < 23) {
        javaCall();
    }
}

} // namespace host
