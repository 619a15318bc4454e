#pragma once
// The game's screens for the engine's ScreenPictures: what each shows and where a player can go
// from it in one step. Screens: "main", "info" (over the main menu), "select", "room1".."room3"
// (one per level) and "shop" (the animal list and its alerts, over a room).

#include <string>

namespace eng {
class Scene;
}

// Defines every screen, the classifier of scenes and what entering a room may have prepared ahead
// (eng::PrepareAhead). Once, at launch.
void PlanScreens();
// The screen a running scene is ("" when it is none of them).
std::string ScreenOfScene(const eng::Scene& scene);
