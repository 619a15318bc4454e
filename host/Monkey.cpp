#include "host/Monkey.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "core/GameConstants.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "play/GameLayer.h"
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
constexpr int        STORE_CONTROL = 8;
constexpr int        FIRST_POPUP_CONTROL = 9; // the list's rows, close, YES and NO come last
constexpr eng::Point REST{240.0f, 108.33f};   // the resting animal
constexpr int        HELD_ID = 2;             // the finger held across frames

bool IsMainMenu(const eng::Scene* scene) {
    return scene && !scene->children().empty() && dynamic_cast<MainMenu*>(scene->children().front());
}

// The main menu runs, or takes over at the start of the next frame, before input is delivered.
bool OnTheMainMenu() {
    const eng::Director& director = eng::Director::shared();
    return director.pendingScene() ? IsMainMenu(director.pendingScene())
                                   : IsMainMenu(director.runningScene());
}

// The running play screen, if a room runs.
const GameLayer* RunningRoom() {
    const eng::Scene* scene = eng::Director::shared().runningScene();
    return scene ? dynamic_cast<const GameLayer*>(scene->childByTag(PLAY_LAYER_TAG)) : nullptr;
}

// The play screen's animal list is shown (its dialog flag may have been cleared since).
bool APopupIsOpen() {
    const GameLayer* room = RunningRoom();
    return room && room->isAnimalListOpen();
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

void Monkey::endTouch(eng::Point design, int id, int oneIn) {
    // One in `oneIn` with the back key in the same frame before the end, one after it (never on the
    // main menu, where it would end the run), and one cancelled by the system instead.
    const int  how = roll(oneIn);
    const bool back = how < 2 && !OnTheMainMenu();
    if (back && how == 0) {
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        ++m_nInputs;
    }
    touch(int(how == 2 ? eng::TouchPhase::Cancelled : eng::TouchPhase::Ended), design, id);
    if (back && how == 1) {
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        ++m_nInputs;
    }
}

void Monkey::holdFinger(int64_t frame) {
    m_bHeldOnPopup = APopupIsOpen();
    if (m_bHeldOnPopup) {
        // On the list or its alert: its release may come with the back key or after a Java call.
        const int        count = int(std::size(CONTROLS)) - FIRST_POPUP_CONTROL;
        const eng::Point at = CONTROLS[FIRST_POPUP_CONTROL + roll(count)];
        m_ptHeld = {at.x + float(roll(21) - 10), at.y + float(roll(21) - 10)};
    } else {
        m_ptHeld =
            roll(3) ? control() : eng::Point{REST.x + float(roll(31) - 15), REST.y + float(roll(31) - 15)};
    }
    touch(int(eng::TouchPhase::Began), m_ptHeld, HELD_ID);
    m_bHolding = true;
    m_nHoldEnd = frame + 1 + roll(90);
}

void Monkey::javaCall(bool sceneBack) {
    if (!m_java) return;
    Step step;
    step.kind = Step::Kind::Java;
    if (sceneBack) {
        // The Java part's usual way back from its own screens: the play screen takes input again.
        step.javaCall = Step::JavaCall::Scene;
        step.javaArgs[0] = -1;
        step.javaArgs[1] = step.javaArgs[2] = 0;
        m_java(step);
        ++m_nInputs;
        return;
    }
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
    // The held finger lives beside everything else.
    if (m_bHolding && frame >= m_nHoldEnd) {
        endTouch(m_ptHeld, HELD_ID, m_bHeldOnPopup ? 6 : 30);
        m_bHolding = false;
    } else if (!m_bHolding && roll(100) < (APopupIsOpen() ? 10 : 2)) {
        holdFinger(frame);
    }
    // While the list is open the Java part may bring the player back from its own screens; in a
    // room the shop is opened now and then, so that the list's races come up.
    if (roll(m_bHolding ? 15 : 40) == 0 && APopupIsOpen()) javaCall(roll(3) != 0);
    if (roll(200) == 0 && RunningRoom() && !APopupIsOpen()) {
        const eng::Point store = CONTROLS[STORE_CONTROL];
        touch(int(eng::TouchPhase::Began), store);
        touch(int(eng::TouchPhase::Ended), store);
    }
    if (m_bSwiping) {
        if (frame >= m_nSwipeEnd) {
            endTouch(m_ptSwipeTo, 0, 300); // most swipes are meant to throw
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
