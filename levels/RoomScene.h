#pragma once
// The room of level N as a scene (its catalog row's): what the level select starts, through the
// factory the app registers with it, and what the app starts with for --level.

namespace eng {
class Layer;
class Scene;
} // namespace eng
class GameLayer;
struct RoomPictures;
struct RoomRow;

// A new scene of the room of level 1..LEVEL_COUNT, its layer under PLAY_LAYER_TAG; null for any other.
eng::Scene* RoomScene(int level);

// A room scene: the room layer under PLAY_LAYER_TAG, or an empty scene (logged) if it cannot be built.
eng::Scene* MakeRoomScene(GameLayer* room, const char* name);

// The room's three pictures added to its layer (its loadUI), positions as RoomPictures says.
void AddRoomPictures(eng::Layer* room, const RoomPictures& pictures);

// The room's best score as its row keeps it (Global::m_aHighScore by its level): its reEnter shows
// it and starts the visit's streak at 0; its updateHighScore keeps a new one and reports it with the
// row's event.
void ShowRoomBest(GameLayer* room, const RoomRow& row);
void KeepRoomBest(const RoomRow& row, int score);
