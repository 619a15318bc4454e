// The room of level N: one entry per level with its names and pictures, and the scene that starts
// it, the room of that level under PLAY_LAYER_TAG, building its pictures from the entry.

#include <cstring>
#include <string>

#include "core/Catalog.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "levels/DoubleDoor.h"
#include "levels/RoomScene.h"
#include "levels/SingleDoor.h"
#include "levels/SingleWindow.h"
#include "tests/support/GameWorld.h"

namespace {

class RoomsTest : public GameWorld {};

TEST_F(RoomsTest, EachLevelHasItsRoomItsNamesAndItsPictures) {
    for (int level : {0, 4, -1}) {
        EXPECT_EQ(RoomOfLevel(level), nullptr) << level;
        EXPECT_EQ(RoomScene(level), nullptr) << level;
    }
    const char* const names[] = {"DoubleDoor", "SingleDoor", "SingleWindow"};
    const char* const cards[] = {"Double Door", "Kitchen Door", "Bath Window"};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const RoomRow* room = RoomOfLevel(level);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->level, level);
        EXPECT_STREQ(room->name, names[level - 1]);
        EXPECT_STREQ(room->cardName, cards[level - 1]);
        const std::string number = "0" + std::to_string(level);
        EXPECT_EQ(room->pictures.atlas, "Resource/play" + number + ".plist");
        EXPECT_EQ(room->pictures.outsideFile, "Resource/play/play_out" + number + ".png");
        EXPECT_EQ(room->pictures.roomFrame, "play_bg" + number + ".png");
        EXPECT_EQ(room->pictures.panelFrame, "play_scorepanel" + number + ".png");

        // Its scene holds the room of that level, which stacks the entry's pictures.
        Global::sharedInstance()->m_nLevel = level - 1;
        eng::Scene* scene = Run(RoomScene(level));
        eng::Node*  layer = scene->childByTag(PLAY_LAYER_TAG);
        EXPECT_TRUE(level == 1   ? dynamic_cast<DoubleDoor*>(layer) != nullptr
                    : level == 2 ? dynamic_cast<SingleDoor*>(layer) != nullptr
                                 : dynamic_cast<SingleWindow*>(layer) != nullptr);
        EXPECT_TRUE(eng::SpriteFrameCache::shared().hasSpriteFrame(room->pictures.roomFrame));
        EXPECT_NE(eng::TextureCache::shared().find(room->pictures.outsideFile), nullptr);
        int outlined = 0, openings = 0;
        for (const RoomOutline& part : room->outline({})) {
            ++outlined;
            openings += part.opening ? 1 : 0;
        }
        EXPECT_EQ(openings, 1) << "one way through";
        EXPECT_GE(outlined, 2);
        eng::Director::shared().reset();
        DropGame();
    }
}

} // namespace
