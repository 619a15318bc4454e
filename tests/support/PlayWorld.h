#pragma once
// GameWorld in a room: enter one, wait for the animal to rest, throw it at a chosen angle with a
// chosen wind, and wait for the throw to be booked.

#include <cmath>

#include "levels/RoomScene.h"
#include "physics/TrackMaker.h"
#include "tests/support/GameWorld.h"

class PlayWorld : public GameWorld {
protected:
    static constexpr eng::Point REST{240.0f, 65.0f * 5.0f / 3.0f}; // design units

    // Level 1..3, entered and the first frame run.
    GameLayer* EnterRoom(int level) {
        Global::sharedInstance()->m_nLevel = level - 1;
        Run(RoomScene(level));
        return Room();
    }
    static GameLayer* Room() {
        eng::Scene* scene = Running();
        return scene ? dynamic_cast<GameLayer*>(scene->childByTag(PLAY_LAYER_TAG)) : nullptr;
    }
    static eng::Sprite* Cat() { return CatAniSprite::sharedCat()->sprite(); }
    static int          WaitForRest() {
                 return FramesUntil([] { return Room()->isAnimalAtRest() && !Room()->m_bThrown; });
    }

    // A swipe from the resting animal in the direction `degrees` (0 right, 90 up), 80 units long.
    static void SwipeFromRest(double degrees, double length = 80.0) {
        const double rad = degrees * M_PI / 180.0;
        Swipe(REST, {REST.x + float(length * std::cos(rad)), REST.y + float(length * std::sin(rad))});
    }
    // Waits for rest, sets the wind the coming throw uses, swipes.
    static void ThrowAt(double degrees, int dir, float speed) {
        WaitForRest();
        TrackMaker::sharedInstance()->SetWindSpeed(dir, speed);
        SwipeFromRest(degrees);
    }
    // Frames until the thrown animal's throw is booked and the next one is prepared.
    static int WaitForBooking() {
        return FramesUntil([] { return !Room()->m_bThrown; });
    }
    // Frames until no score-up label flies.
    static int WaitForScoreUp() {
        return FramesUntil([] { return Room()->m_nFlyingPoints == 0; });
    }
};
