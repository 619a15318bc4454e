#include "play/GameLayer.h"

void GameLayer::scheduleRefreshPoints() {
    schedule(&GameLayer::refreshPoints, 0.1f);
}

void GameLayer::refreshPoints(float dt) {
    (void)dt;
    unschedule(&GameLayer::refreshPoints);
    // FIXME: the point label and the badge arrive with the play screen; nothing to redraw yet.
}
