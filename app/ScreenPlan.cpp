#include "app/ScreenPlan.h"

#include <string>
#include <vector>

#include "core/AES.h"
#include "core/Catalog.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "engine/scene/PrepareAhead.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenPictures.h"
#include "play/GameLayer.h"
#include "screens/AnimalListLayer.h"
#include "screens/CustomAlertLayer.h"
#include "screens/InformationLayer.h"
#include "screens/MainMenu.h"
#include "screens/SelectLevel.h"
#include "sprites/BadgeSprite.h"
#include "sprites/CatAniSprite.h"
#include "sprites/FanSprite.h"

namespace {

std::string RoomScreen(int level) {
    return "room" + std::to_string(level);
}

} // namespace

void PlanScreens() {
    eng::ScreenPictures&     plan = eng::ScreenPictures::shared();
    std::vector<std::string> rooms;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        rooms.push_back(RoomScreen(level));
    }

    // As MainMenu builds it, the sound switch's two looks with it.
    plan.define("main",
                {"Resource/main/main_bg.png", "Resource/main/main_btn_play_nl.png",
                 "Resource/main/main_btn_play_st.png", "Resource/main/main_btn_information_nl.png",
                 "Resource/main/main_btn_information_st.png", "Resource/main/main_btn_soundon.png",
                 "Resource/main/main_btn_soundoff.png"},
                {"info", "select"});
    plan.define("info", {IMG_BACKGROUND, IMG_CLOSE}, {"main"});
    std::vector<std::string> fromSelect = rooms;
    fromSelect.push_back("main");
    plan.define("select", {"Resource/selectlevel.plist"}, fromSelect);

    // Every room: its own pictures, the play screen's (as GameLayer builds it), the fan's and the
    // badge's steps, and every animal's sheet (the animal sprite loads them all).
    std::vector<std::string> play = {"Resource/play/play_btn_back_nl.png",
                                     "Resource/play/play_btn_back_st.png",
                                     "Resource/play/play_store_nl.png",
                                     "Resource/play/play_store_st.png",
                                     "Resource/play/play_wind_arrow.png",
                                     "Resource/play/spend.png",
                                     "Resource/play/toss.png"};
    for (const std::string& fan : FanSprite::imageKeyPrefix) {
        play.push_back(fan);
    }
    for (const std::string& badge : BadgeSprite::imageKeyPrefix) {
        play.push_back(badge);
    }
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        play.push_back(CatAniSprite::atlasFile[animal]);
    }
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        const RoomRow*           room = RoomOfLevel(level);
        std::vector<std::string> pictures = {room->pictures.atlas, room->pictures.outsideFile};
        pictures.insert(pictures.end(), play.begin(), play.end());
        plan.define(RoomScreen(level), pictures, {"shop", "select"});
    }

    // The animal list: a row per listed animal, owned or locked (the default animal is always
    // owned), with its pressed look; and its alerts.
    std::vector<std::string> shop = {IMG_BACKGROUND_Black, BACKGROUND, headingAnimalimg, CLOSE_NORMAL,
                                     CLOSE_SELECTED};
    for (const AnimalRow& animal : ANIMALS) {
        if (!animal.listPicture) {
            continue;
        }
        for (const char* look :
             {Purchased_enabled, Purchased_disabled, NotPurchased_enabled, NotPurchased_disabled}) {
            if (animal.index == 0 && (look == NotPurchased_enabled || look == NotPurchased_disabled)) {
                continue;
            }
            shop.push_back(std::string(animal.listPicture) + look);
        }
    }
    for (const char* alert : {IMG_BACKGROUND_Black2, IMG_notenoughdialogue, IMG_buydialogue, YES_img_N,
                              YES_img_S, NO_img_N, NO_img_S}) {
        shop.push_back(alert);
    }
    plan.define("shop", shop, {});
    plan.setClassifier(&ScreenOfScene);

    // What entering a room and the first score read and open the first time, where it can be done
    // ahead: the play screen's fonts, the rooms' and the animals' sheets (the level select's first).
    GameLayer::PrepareLabels();
    eng::PrepareAhead& ahead = eng::PrepareAhead::shared();
    ahead.addSheet("Resource/selectlevel.plist");
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        ahead.addSheet(RoomOfLevel(level)->pictures.atlas);
    }
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        ahead.addSheet(CatAniSprite::atlasFile[animal]);
    }
    // The first score's save enciphers: the cipher once on nothing, so its code runs before then.
    ahead.addWork("cipher", [] {
        const char key[16] = {};
        (void)AES(key).Encryption("0", 1);
    });
}

std::string ScreenOfScene(const eng::Scene& scene) {
    for (const eng::Node* child : scene.children()) {
        if (dynamic_cast<const MainMenu*>(child)) {
            return "main";
        }
        if (dynamic_cast<const SelectLevel*>(child)) {
            return "select";
        }
        if (dynamic_cast<const GameLayer*>(child)) {
            // The room being played is the level the select (or the start) chose.
            const int level = Global::sharedInstance()->m_nLevel + 1;
            return RoomOfLevel(level) ? RoomScreen(level) : std::string();
        }
    }
    return {};
}
