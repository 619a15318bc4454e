// The three natives of the Java part with any int32 arguments, on whichever screen is running:
// the game is launched afresh for every input, which is read as a list of operations: a native,
// some frames, or a player's move (the menu's play button, the level picture and arrows, the
// room's back and store buttons, the animal list's rows and answers, a swipe from the resting
// animal, the back key, a tap anywhere, or input that shares one frame). So the natives arrive on
// the main menu, the level select, a room at rest, in flight and with the animal list open.
//
// Input: an operation byte, then its arguments. An int argument is one byte b (b - 2) below 0xF0,
// else the next four bytes as a little-endian int32, so mutations reach -1..3 and the extremes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/GameApp.h"
#include "bridge/JavaCallbacks.h"
#include "core/DeviceKey.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "host/JavaPartStandIn.h"
#include "play/GameLayer.h"
#include "screens/AnimalListLayer.h"
#include "sprites/BadgeSprite.h"
#include "sprites/CatAniSprite.h"
#include "sprites/FanSprite.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/FreshGame.h"

namespace {

constexpr int     FRAME_BUDGET = 600; // frames per input at most: ten seconds of play
constexpr int64_t EPOCH = 1'700'000'000;

// Layout units (320 x 480) -> design units (480 x 800).
eng::Point L(float x, float y) {
    return {x * 1.5f, y * 5.0f / 3.0f};
}
const eng::Point PLAY = L(157.7f, 230.6f);    // main menu
const eng::Point PICTURE = L(160.0f, 220.0f); // level select
const eng::Point PREVIOUS = L(39.5f, 220.0f);
const eng::Point NEXT = L(281.5f, 220.0f);
const eng::Point BACK = L(44.4f, 439.8f); // level select and room
const eng::Point STORE = L(52.0f, 48.6f); // room
const eng::Point YES = L(105.0f, 200.0f); // the animal list's alert
const eng::Point NO = L(225.0f, 200.0f);
const eng::Point CLOSE = L(282.0f, 435.5f);
const eng::Point REST{240.0f, 65.0f * 5.0f / 3.0f}; // the animal at rest
const float      ROW_Y[ANIMAL_COUNT] = {260.0f, 0.0f, 191.0f, 122.0f, 53.0f};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool    done() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t number() {
        const uint8_t b = byte();
        if (b < 0xF0) return int32_t(b) - 2;
        uint32_t raw = 0;
        for (int i = 0; i < 4; ++i)
            raw |= uint32_t(byte()) << (8 * i);
        int32_t value = 0;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

private:
    const uint8_t* m_data;
    size_t         m_size;
    size_t         m_at = 0;
};

int s_framesLeft = 0;

// Every frame updates; one in eight is drawn (as a fast headless run draws only what it asks
// for), which keeps drawing covered at a fraction of its cost.
void Frames(int count) {
    eng::Director& director = eng::Director::shared();
    for (; count > 0 && s_framesLeft > 0; --count, --s_framesLeft) {
        if (s_framesLeft % 8 == 0) director.drawNextFrame();
        director.runFrame(eng::frameClock().frameDelta(director.animationInterval()));
    }
}

void Touch(eng::TouchPhase phase, eng::Point design, int id = 0) {
    eng::Touch touch;
    touch.id = id;
    touch.location = eng::View::shared().designToView(design);
    touch.previous = touch.start = touch.location;
    eng::Director::shared().queueTouches(phase, {touch});
}

void Swipe(eng::Point from, eng::Point to) {
    Touch(eng::TouchPhase::Began, from);
    Frames(1);
    Touch(eng::TouchPhase::Ended, to);
    Frames(1);
}

void Tap(eng::Point p) {
    Swipe(p, p);
}

GameLayer* Room() {
    eng::Scene* scene = eng::Director::shared().runningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->childByTag(PLAY_LAYER_TAG)) : nullptr;
}

void DropGame() {
    DropGameState();
}

void Launch(const std::string& dir) {
    eng::Director::shared().reset();
    DropGame();
    fuzz::ClearDir(dir);
    eng::Platform::virtualClock()->restart();
    eng::setWallClockStart(EPOCH);
    eng::Settings::shared().open(dir + "/settings.xml");
    eng::Audio::shared().clearJournal();
    eng::Application::shared()->applicationDidFinishLaunching();
    s_framesLeft = FRAME_BUDGET;
    Frames(1);
}

// A control by number, for the touches that share a frame with other input.
eng::Point Control(uint8_t which) {
    const eng::Point named[] = {PLAY, PICTURE, PREVIOUS, NEXT, BACK, STORE, REST, YES, NO, CLOSE};
    const int        n = which % (10 + ANIMAL_COUNT);
    return n < 10 ? named[n] : L(160.0f, ROW_Y[n - 10]);
}

void Operate(Reader& in) {
    switch (in.byte() % 17) {
    case 0: {
        const int32_t type = in.number(), amount = in.number(), index = in.number();
        javacallbacks::UpdateGameScene(type, amount, index);
        break;
    }
    case 1:
        javacallbacks::UpdateAlertCount(in.number());
        break;
    case 2:
        javacallbacks::SetClickID(in.byte() & 1);
        break;
    case 3:
        Frames(1 + in.byte() % 120);
        break;
    case 4:
        Tap(PLAY);
        break;
    case 5:
        Tap(PICTURE);
        break;
    case 6:
        Tap(in.byte() & 1 ? NEXT : PREVIOUS);
        break;
    case 7:
        Tap(BACK);
        break;
    case 8:
        Tap(STORE);
        break;
    case 9: {
        const int choice = in.byte() % 8;
        Tap(choice < ANIMAL_COUNT ? L(160.0f, ROW_Y[choice]) : choice == 5 ? YES : choice == 6 ? NO : CLOSE);
        break;
    }
    case 10: {
        const double degrees = in.byte() * 180.0 / 255.0, length = 20.0 + in.byte();
        const double rad = degrees * 3.14159265358979323846 / 180.0;
        Swipe(REST, {REST.x + float(length * std::cos(rad)), REST.y + float(length * std::sin(rad))});
        break;
    }
    case 11:
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        Frames(1);
        break;
    case 12: {
        const float x = in.byte() * 480.0f / 255.0f;
        const int   low = in.byte();
        const float y = (low | in.byte() << 8) * 800.0f / 65535.0f;
        Tap({x, y});
        break;
    }
    case 13: // until the animal rests in a room (a room being left has no animal any more)
        for (int n = 0; n < 300 && s_framesLeft > 0; ++n) {
            const GameLayer* room = Room();
            if (!room || room->m_bLeaving || (room->isAnimalAtRest() && !room->m_bThrown)) break;
            Frames(1);
        }
        break;
    // Input queued without a frame: it arrives together with whatever comes before the next one,
    // as two fingers or a finger and the back key do within one frame.
    case 14: {
        const uint8_t which = in.byte();
        Touch(eng::TouchPhase::Began, Control(which), which >> 7);
        break;
    }
    case 15: {
        const uint8_t which = in.byte();
        Touch(eng::TouchPhase::Ended, Control(which), which >> 7);
        break;
    }
    case 16:
        eng::Director::shared().queueKeyReleased(eng::Key::BACK());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static host::JavaPartStandIn s_standIn; // answers the game's calls; keeps no lines
    static const std::string     dir = [] {
        fuzz::StartPlatform();
        if (!setFallbackDeviceKey(fuzz::DEVICE_KEY)) fuzz::Broken("the fuzz device key is refused");
        eng::java::setStandIn(&s_standIn);
        eng_application_init(nullptr);
        eng::Director::shared().setDrawOnlyWhenAsked(true);
        return fuzz::ScratchDir("natives");
    }();

    Launch(dir);
    Reader in(data, size);
    while (!in.done() && s_framesLeft > 0)
        Operate(in);
    eng::Director::shared().reset();
    DropGame();
    return 0;
}
