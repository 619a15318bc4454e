// The room of every row of the catalog: its scene holds the room of that level under
// PLAY_LAYER_TAG, building the row's pictures; it shows and keeps its own best score in its own
// slot and reports it under its own event; its outline has one way through, around the row's
// openings; and the three rooms of the game keep their names and pictures.

#include <cstring>
#include <string>
#include <typeinfo>

#include "core/Catalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "levels/RoomScene.h"
#include "tests/support/GameWorld.h"

namespace {

class RoomsTest : public GameWorld {};

// A best score for each room that no other room has.
int BestOf(int level) {
    return 10 * level + 3;
}

TEST_F(RoomsTest, EveryRowsSceneIsItsRoomWithItsPicturesItsBestScoreAndItsEvent) {
    for (int level : {0, LEVEL_COUNT + 1, -1}) {
        EXPECT_EQ(RoomOfLevel(level), nullptr) << level;
        EXPECT_EQ(RoomScene(level), nullptr) << level;
    }
    for (const RoomRow& room : ROOMS) {
        SCOPED_TRACE(room.name);
        ASSERT_EQ(RoomOfLevel(room.level), &room);
        Global* global = Global::sharedInstance();
        for (int slot = 0; slot < LEVEL_COUNT; ++slot)
            global->m_aHighScore[slot] = BestOf(slot + 1);
        global->m_nLevel = room.level - 1;
        eng::Scene* scene = Run(RoomScene(room.level));
        auto*       layer = dynamic_cast<GameLayer*>(scene->childByTag(PLAY_LAYER_TAG));
        ASSERT_NE(layer, nullptr);
        EXPECT_NE(std::string(typeid(*layer).name()).find(room.name), std::string::npos)
            << "the row's scene builds the row's room: " << typeid(*layer).name();
        EXPECT_TRUE(eng::SpriteFrameCache::shared().hasSpriteFrame(room.pictures.roomFrame));
        EXPECT_TRUE(eng::SpriteFrameCache::shared().hasSpriteFrame(room.pictures.panelFrame));
        EXPECT_NE(eng::TextureCache::shared().find(room.pictures.outsideFile), nullptr);

        // Its own best score, from its own slot; a new one goes there and nowhere else.
        EXPECT_EQ(layer->m_lblBest->text(), std::to_string(BestOf(room.level)));
        EXPECT_EQ(layer->m_nBestScore, BestOf(room.level));
        layer->updateHighScore(BestOf(room.level) + 1);
        for (int slot = 0; slot < LEVEL_COUNT; ++slot)
            EXPECT_EQ(global->m_aHighScore[slot], BestOf(slot + 1) + (slot == room.level - 1 ? 1 : 0))
                << slot;
        const std::vector<std::string> events = JavaCalls("event");
        ASSERT_FALSE(events.empty());
        EXPECT_NE(events.back().find(std::string("\"name\":\"") + room.bestEvent +
                                     "\",\"value\":" + std::to_string(BestOf(room.level) + 1)),
                  std::string::npos)
            << events.back();

        // One way through, holding the openings its picture leaves.
        int                      ways = 0;
        const eng::Rect*         way = nullptr;
        std::vector<RoomOutline> outline = room.outline({});
        for (const RoomOutline& part : outline)
            if (part.opening) ++ways, way = &part.rect;
        ASSERT_EQ(ways, 1);
        EXPECT_GE(outline.size(), 2u) << "and something to strike";
        const LayoutFactors f;
        for (int i = 0; i < room.openingCount; ++i) {
            const LayoutBox& b = room.openings[i];
            EXPECT_GE(b.x * f.x, way->minX());
            EXPECT_LE((b.x + b.w) * f.x, way->maxX() + 0.01f);
            EXPECT_GE(b.y * f.y, way->minY() - 0.01f);
            EXPECT_LE((b.y + b.h) * f.y, way->maxY() + 0.01f);
        }
        eng::Director::shared().reset();
        DropGame();
    }
}

TEST(RoomsOfTheGame, TheThreeRoomsKeepTheirNamesPicturesKeysAndEvents) {
    struct Expected {
        const char *name, *card, *key, *point, *miss, *best;
    };
    const Expected rooms[] = {
        {"DoubleDoor", "Double Door", "tumblepaw_highscore1", "level_1_point", "level_1_miss",
         "level_1_best_score"},
        {"SingleDoor", "Kitchen Door", "tumblepaw_highscore2", "level_2_point", "level_2_miss",
         "level_2_best_score"},
        {"SingleWindow", "Bath Window", "tumblepaw_highscore3", "level_3_point", "level_3_miss",
         "level_3_best_score"},
    };
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const RoomRow*  room = RoomOfLevel(level);
        const Expected& e = rooms[level - 1];
        ASSERT_NE(room, nullptr);
        EXPECT_STREQ(room->name, e.name);
        EXPECT_STREQ(room->cardName, e.card);
        EXPECT_STREQ(room->bestScoreKey, e.key);
        EXPECT_STREQ(room->pointEvent, e.point);
        EXPECT_STREQ(room->missEvent, e.miss);
        EXPECT_STREQ(room->bestEvent, e.best);
        const std::string number = "0" + std::to_string(level);
        EXPECT_EQ(room->pictures.atlas, "Resource/play" + number + ".plist");
        EXPECT_EQ(room->pictures.outsideFile, "Resource/play/play_out" + number + ".png");
        EXPECT_EQ(room->pictures.roomFrame, "play_bg" + number + ".png");
        EXPECT_EQ(room->pictures.panelFrame, "play_scorepanel" + number + ".png");
        EXPECT_EQ(room->cardFrame, "select_btn_level" + number + "_nl.png");
    }
}

} // namespace
