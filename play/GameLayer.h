#pragma once

#include "engine/scene/Layer.h"

// The play screen of a room, held by its scene under PLAY_LAYER_TAG.
// FIXME: only the points refresh for now; the HUD, the throw and the room operations arrive with
// the play screen.
class GameLayer : public eng::Layer {
public:
    // Redraws the point balance and the alert badge from the shared state 0.1 s from now (once).
    void scheduleRefreshPoints();
    // One-shot: cancels itself on its first call. dt in seconds.
    void refreshPoints(float dt);
};
