/*
 * Holds the constant table of rooms and finds an entry by level number. An entry's outline
 * function builds its rectangles on demand from the same geometry that the throw checks use, so a
 * drawn outline follows any change to those numbers.
 */
#include "levels/Rooms.h"

#include <iterator>

#include "levels/RoomCheck.h"

namespace {

std::vector<RoomOutline> DoubleDoorOutline(LayoutFactors f) {
    const DoubleDoorGeometry g = DoubleDoorGeometry::make(f);
    // The leaves are left out because the door rectangle already covers them; the solid parts
    // follow it so that they are drawn on top.
    return {{g.door, true}, {g.leftJamb, false}, {g.rightJamb, false}, {g.post, false}};
}

std::vector<RoomOutline> SingleDoorOutline(LayoutFactors f) {
    const SingleDoorGeometry g = SingleDoorGeometry::make(f);
    return {{g.wall, false}, {g.door, true}};
}

std::vector<RoomOutline> SingleWindowOutline(LayoutFactors f) {
    const SingleWindowGeometry g = SingleWindowGeometry::make(f);
    return {{g.wall, false}, {g.window, true}};
}

// clang-format off
const Room ROOMS[] = {
    {1, "DoubleDoor", "Double Door",
     {"Resource/play01.plist", "Resource/play/play_out01.png", {160.0f, 289.5f}, "play_bg01.png",
      "play_scorepanel01.png"},
     DoubleDoorOutline},
    {2, "SingleDoor", "Kitchen Door",
     {"Resource/play02.plist", "Resource/play/play_out02.png", {179.5f, 270.0f}, "play_bg02.png",
      "play_scorepanel02.png"},
     SingleDoorOutline},
    {3, "SingleWindow", "Bath Window",
     {"Resource/play03.plist", "Resource/play/play_out03.png", {159.5f, 332.0f}, "play_bg03.png",
      "play_scorepanel03.png"},
     SingleWindowOutline},
};
// clang-format on

} // namespace

const Room* RoomOfLevel(int level) {
    // The index is level - 1, so the table must stay in level order without gaps: 3 reads entry 2,
    // while 0 and 4 give null.
    return level >= 1 && level <= int(std::size(ROOMS)) ? &ROOMS[level - 1] : nullptr;
}
