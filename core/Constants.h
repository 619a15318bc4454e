#pragma once

// Sound files (relative to the asset root) and the animals' item names (their catalog rows'). The
// item names are the tokens of the saved owned-animal list and the data text of analytics events,
// so they never change. Every accessor returns a static string.
class Constants {
public:
    static const char* SND_MENU_MUSIC();
    static const char* SND_GAME_MUSIC();
    static const char* EFFECT_BTN_CLICK();
    static const char* EFFECT_CAT_MEOW_INTRO();
    static const char* EFFECT_CAT_THROW();
    static const char* EFFECT_CAT_HIT();
    static const char* EFFECT_CAT_MEOW_HIT();
    static const char* EFFECT_DOG_BARK_HIT();
    static const char* EFFECT_RAT_CHI_HIT();
    static const char* EFFECT_SCORE_UP();
    static const char* EFFECT_HIGHSCORE_UP();

    static const char* ITEM_CAT_DEFAULT(); // animal 0
    static const char* ITEM_CAT2();        // animal 1
    static const char* ITEM_CAT3();        // animal 2
    static const char* ITEM_DOG();         // animal 3
    static const char* ITEM_RAT();         // animal 4
    // Item name of an animal of the catalog; the default animal's for 0 and for any other value.
    static const char* ITEM_ANIMALS(int index);
};
