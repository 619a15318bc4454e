#pragma once
// The game in the double-door room, played by a tireless thrower: whenever the animal rests it
// swipes, so throw follows throw. By default it sets the wind first and swipes the clean angle, so
// each throw scores (and each score-up is a save); a mixed thrower leaves the game its own wind and
// swipes at an angle drawn from a fixed seed, the way a player's throws score only now and then.
// For the play benchmarks.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "core/Global.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "host/JavaPartStandIn.h"
#include "levels/DoubleDoor.h"
#include "physics/TrackMaker.h"

namespace bench {

constexpr double     FRAME = 1.0 / 60.0;
constexpr eng::Point REST{240.0f, 65.0f * 5.0f / 3.0f}; // the resting animal, design units
constexpr double     CLEAN_DEGREES = 75.0;              // a clean pass with the wind below
constexpr int        WIND_DIR = -1;
constexpr float      WIND_SPEED = 1.0f;

inline GameLayer* room() {
    eng::Scene* scene = eng::Director::shared().runningScene();
    return scene ? static_cast<GameLayer*>(scene->childByTag(PLAY_LAYER_TAG)) : nullptr;
}

// Answers the Java part's calls; keeps no lines, writes a journal only when one is opened.
inline host::JavaPartStandIn& standIn() {
    static host::JavaPartStandIn s_standIn;
    return s_standIn;
}

// The headless platform, the stand-in for the Java part and the room, once. The settings file
// lives in `folder` (a memory-backed folder keeps the disk out of the figures).
inline void startRoom(const std::string& folder) {
    static bool s_bStarted = false;
    if (s_bStarted) return;
    s_bStarted = true;
    eng::PlatformOptions options;
    options.headless = true;
    options.silentAudio = true;
    options.assetRoot = TP_ASSET_ROOT;
    options.wallClockStart = 1'700'000'000;
    options.settingsPath =
        (std::filesystem::path(folder) / ("tp_bench_" + std::to_string(getpid()) + ".xml")).string();
    std::string error;
    if (!eng::Platform::start(options, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    eng::View::shared().setDesignResolution(480.0f, 800.0f, eng::ResolutionPolicy::ExactFit);
    eng::java::setStandIn(&standIn());
    Global::sharedInstance()->m_nLevel = 0;
    eng::Director::shared().runWithScene(DoubleDoor::scene());
    eng::Director::shared().runFrame(eng::frameClock().frameDelta(FRAME)); // the room enters
}

inline eng::Touch touchAt(eng::Point design) {
    eng::Touch touch;
    touch.location = eng::View::shared().designToView(design);
    touch.previous = touch.start = touch.location;
    return touch;
}

struct AutoThrower {
    int  throws = 0; // swipes made
    bool swiping = false;
    bool mixed = false; // random angles in the game's own wind, instead of every throw scoring
    int  scored = 0;    // throws booked as scoring (the streak grew)

    std::mt19937                       draws{20260101};   // the mixed thrower's angles, the same every run
    std::uniform_int_distribution<int> degrees{40, 140};  // every angle the game takes
    GameLayer*                         m_pRoom = nullptr; // not owned: the running room

    // True when the coming frame is a flight tick while a score-up label flies and no input arrives.
    bool nextIsBusy() const {
        const GameLayer* r = room();
        return !swiping && throws >= 2 && r->m_bThrown && r->isScheduled(&GameLayer::startMove) &&
               r->m_nFlyingPoints > 0;
    }
    // One frame of the game's loop, with the thrower's input.
    void frame() {
        if (!m_pRoom) m_pRoom = room(); // the benchmarks never leave the room
        GameLayer*     r = m_pRoom;
        eng::Director& director = eng::Director::shared();
        if (swiping) {
            const double rad = (mixed ? double(degrees(draws)) : CLEAN_DEGREES) * M_PI / 180.0;
            director.queueTouches(eng::TouchPhase::Ended, {touchAt({REST.x + float(80 * std::cos(rad)),
                                                                    REST.y + float(80 * std::sin(rad))})});
            swiping = false;
            ++throws;
        } else if (r->isAnimalAtRest() && !r->m_bThrown) {
            if (!mixed) TrackMaker::sharedInstance()->SetWindSpeed(WIND_DIR, WIND_SPEED);
            director.queueTouches(eng::TouchPhase::Began, {touchAt(REST)});
            swiping = true;
        }
        const int booked = r->m_nThrowCount;
        const int streak = r->m_nScore;
        director.runFrame(eng::frameClock().frameDelta(FRAME));
        standIn().endFrame(); // as the host does after every frame
        if (r->m_nThrowCount > booked && r->m_nScore > streak) ++scored;
    }
    void toBusy() {
        while (!nextIsBusy())
            frame();
    }
    // Plays until `count` more throws have been booked.
    void throwMore(int count) {
        GameLayer* r = room();
        const int  target = r->m_nThrowCount + count;
        while (r->m_nThrowCount < target)
            frame();
    }
};

} // namespace bench
