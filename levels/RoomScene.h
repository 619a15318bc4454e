#pragma once
// The room of level N as a scene (its catalog row's): what the level select starts, through the
// factory the app registers with it, and what the app starts with for --level.

namespace eng {
class Layer;
class Scene;
} // namespace eng
class GameLayer;
struct RoomPictures;

// A new scene of the room of level 1..LEVEL_COUNT, its layer under PLAY_LAYER_TAG; null for any other.
eng::Scene* RoomScene(int level);

// A room scene: the room layer under PLAY_LAYER_TAG, or an empty scene (logged) if it cannot be built.
eng::Scene* MakeRoomScene(GameLayer* room, const char* name);

// The room's three pictures added to its layer (its loadUI), positions as RoomPictures says.
void AddRoomPictures(eng::Layer* room, const RoomPictures& pictures);
