// The catalog's rows are what the game saves, reports and charges, row by row through the game's
// own functions and the saved file: every room's best score under its key, every animal's item
// name, price and points; and the rules the tools take hold for every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Catalog.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "physics/TrackMaker.h"
#include "tests/core/GameFixture.h"

namespace {

using CatalogTest = GameFixture;

// A value for each room that no other room has.
int BestOf(const RoomRow& room) {
    return 100 * room.level + 7;
}

TEST_F(CatalogTest, EveryRoomsBestScoreIsSavedUnderItsOwnKeyAndReadBackIntoItsSlot) {
    Global* g = Global::sharedInstance();
    for (const RoomRow& room : ROOMS)
        g->m_aHighScore[room.level - 1] = BestOf(room);
    g->SaveGameInfo();
    for (const RoomRow& room : ROOMS) {
        SCOPED_TRACE(room.name);
        EXPECT_NE(FileText().find(std::string("<int name=\"") + room.bestScoreKey + "\" value=\"" +
                                  std::to_string(BestOf(room)) + "\""),
                  std::string::npos)
            << FileText();
    }
    g = Relaunch();
    for (const RoomRow& room : ROOMS)
        EXPECT_EQ(g->m_aHighScore[room.level - 1], BestOf(room)) << room.name;

    // A file that holds only the keys, as every earlier game wrote them, reads the same.
    for (const RoomRow& room : ROOMS)
        eng::Settings::shared().setInt(room.bestScoreKey, BestOf(room) + 1);
    g = Relaunch();
    for (const RoomRow& room : ROOMS)
        EXPECT_EQ(g->m_aHighScore[room.level - 1], BestOf(room) + 1) << room.name;
}

TEST_F(CatalogTest, EveryAnimalsItemPricePointsAndOwnershipAreItsRows) {
    Global* g = Global::sharedInstance();
    for (const AnimalRow& animal : ANIMALS) {
        SCOPED_TRACE(animal.item);
        EXPECT_STREQ(Constants::ITEM_ANIMALS(animal.index), animal.item);
        EXPECT_EQ(ANIMAL_PRICE[size_t(animal.index)], animal.price);
        g->m_nAnimal = animal.index;
        for (const RoomRow& room : ROOMS) {
            g->m_nLevel = room.level - 1;
            EXPECT_EQ(Global::getThrowPoints(), animal.points[room.level - 1]) << room.name;
            EXPECT_EQ(Points::getThrowPoints(), animal.points[room.level - 1]) << room.name;
            EXPECT_GT(Global::getThrowPoints(), 0) << "no scoring throw earns nothing";
        }
        // Owned alone, it is saved as its item name and read back as itself.
        bool owned[ANIMAL_COUNT] = {};
        owned[animal.index] = true;
        EXPECT_EQ(g->toAnimalString(owned), animal.item);
        bool read[ANIMAL_COUNT] = {};
        Global::loadAnimals(read, animal.item);
        for (const AnimalRow& other : ANIMALS)
            EXPECT_EQ(read[other.index], other.index == animal.index) << other.item;
    }
    // Only the default animal is free, and it is always owned.
    EXPECT_TRUE(Global::isOwned(0));
    for (const AnimalRow& animal : ANIMALS)
        EXPECT_EQ(animal.price == 0, animal.index == 0) << animal.item;
    // An index of no animal reads the default animal's name, as the Java part may send any.
    for (int index : {-1, ANIMAL_COUNT, ANIMAL_COUNT + 7})
        EXPECT_STREQ(Constants::ITEM_ANIMALS(index), ANIMALS[0].item) << index;
}

TEST(CatalogRows, TheFiveAnimalsOfTheGameKeepTheirFacts) {
    struct Expected {
        const char* item;
        const char* atlas;
        const char* listPicture;
        int         price, points[3];
        float       windFactor;
        const char* cry;
    };
    const Expected animals[] = {
        {"yellow_cat",
         "yellowcat",
         "Resource/drawable/yellow_",
         0,
         {1, 2, 3},
         1.0f,
         "sound/cat_meow_hit.mp3"},
        {"black_cat", "blackcat", nullptr, 50, {2, 3, 4}, 0.7f, "sound/cat_meow_hit.mp3"},
        {"christmas_cat",
         "whitecat",
         "Resource/drawable/xmas_",
         100,
         {3, 4, 5},
         1.0f,
         "sound/cat_meow_hit.mp3"},
        {"animal_dog", "dog", "Resource/drawable/dog_", 150, {4, 6, 8}, 1.5f, "sound/dog_bark_hit.mp3"},
        {"animal_rat", "rat", "Resource/drawable/rat_", 300, {5, 8, 10}, 2.0f, "sound/rat_chi_hit.mp3"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const AnimalRow* row = AnimalOf(i);
        const Expected&  e = animals[i];
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->item, e.item);
        EXPECT_STREQ(row->atlas, e.atlas);
        if (e.listPicture)
            EXPECT_STREQ(row->listPicture, e.listPicture);
        else
            EXPECT_EQ(row->listPicture, nullptr);
        EXPECT_EQ(row->price, e.price);
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(row->points[level], e.points[level]) << level;
        EXPECT_EQ(row->windFactor, e.windFactor);
        EXPECT_STREQ(row->cry(), e.cry);
    }
}

TEST(CatalogRules, TheMapsCoverEveryWindAnAnimalMeetsAndEveryAngleItsRoomAccepts) {
    for (const AnimalRow& animal : ANIMALS)
        EXPECT_LE(WIND_SPEED_MAX * animal.windFactor, float(MAP_MAX_STRENGTH)) << animal.item;
    float strongest = 0.0f;
    for (const AnimalRow& animal : ANIMALS)
        strongest = std::max(strongest, WIND_SPEED_MAX * animal.windFactor);
    EXPECT_GT(strongest, float(MAP_MAX_STRENGTH - 1)) << "no wider than the wind needs";
    EXPECT_EQ(REPORT_WIND_BIN_LOW + REPORT_WIND_BINS, MAP_MAX_STRENGTH) << "the report's bins span the maps";

    TrackMaker maker;
    maker.init();
    for (const RoomRow& room : ROOMS) {
        SCOPED_TRACE(room.name);
        maker.SetLevel(room.level - 1);
        ASSERT_NE(maker.GetLevelInfo(), nullptr) << "every room has its track record";
        EXPECT_EQ(room.map.firstDegree, maker.GetLevelInfo()->m_nMinAngle);
        EXPECT_EQ(room.map.lastDegree, maker.GetLevelInfo()->m_nMaxAngle);
        EXPECT_GE(room.map.firstDegree, MAP_FIRST_DEGREE);
        EXPECT_LE(room.map.lastDegree, MAP_LAST_DEGREE);
        EXPECT_EQ(room.map.maxStrength, MAP_MAX_STRENGTH);
        // A throw straight up is accepted and reaches the frame the room decides at.
        ASSERT_TRUE(maker.SetThrowAngle(1.5707964f));
        EXPECT_GT(maker.GetRealFrameNum(), CHECK_FRAME);
    }
}

} // namespace
