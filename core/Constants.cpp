/*
 * Hands out sound paths as fixed literals and item names as pointers read from the catalog rows,
 * so a name is spelled in one place for both saving and loading.
 */
#include "core/Constants.h"

#include "core/Catalog.h"

const char* Constants::SND_MENU_MUSIC() {
    return "sound/menu_music.mp3";
}
const char* Constants::SND_GAME_MUSIC() {
    return "sound/game_music.mp3";
}
const char* Constants::EFFECT_BTN_CLICK() {
    return "sound/btn_click.mp3";
}
const char* Constants::EFFECT_CAT_MEOW_INTRO() {
    return "sound/cat_meow_intro.mp3";
}
const char* Constants::EFFECT_CAT_THROW() {
    return "sound/cat_throw.mp3";
}
const char* Constants::EFFECT_CAT_HIT() {
    return "sound/cat_hit.mp3";
}
const char* Constants::EFFECT_CAT_MEOW_HIT() {
    return "sound/cat_meow_hit.mp3";
}
const char* Constants::EFFECT_DOG_BARK_HIT() {
    return "sound/dog_bark_hit.mp3";
}
const char* Constants::EFFECT_RAT_CHI_HIT() {
    return "sound/rat_chi_hit.mp3";
}
const char* Constants::EFFECT_SCORE_UP() {
    return "sound/score_up.mp3";
}
const char* Constants::EFFECT_HIGHSCORE_UP() {
    return "sound/highscore_up.mp3";
}

// The item names are the animals' rows' (core/Catalog.h).
const char* Constants::ITEM_CAT_DEFAULT() {
    return ANIMALS[0].item;
}
const char* Constants::ITEM_CAT2() {
    return ANIMALS[1].item;
}
const char* Constants::ITEM_CAT3() {
    return ANIMALS[2].item;
}
const char* Constants::ITEM_DOG() {
    // The position is fixed here but the name comes from the row, so reordering ANIMALS would make
    // this return another animal's name.
    return ANIMALS[3].item;
}
const char* Constants::ITEM_RAT() {
    return ANIMALS[4].item;
}

const char* Constants::ITEM_ANIMALS(int index) {
    const AnimalRow* animal = AnimalOf(index);
    // A null row yields a real item name, so callers can't tell a bad index from animal 0 and must
    // check the range themselves.
    return animal ? animal->item : ITEM_CAT_DEFAULT();
}
