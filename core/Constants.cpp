/*
 * Supplies the fixed texts that other code uses to name sounds and animals, one accessor for each
 * text. ITEM_ANIMALS turns an animal index into a name by calling the single-name accessors, so
 * each name is spelled in one place only. Nothing here holds state or depends on call order.
 */
#include "core/Constants.h"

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

const char* Constants::ITEM_CAT_DEFAULT() {
    return "yellow_cat";
}
const char* Constants::ITEM_CAT2() {
    return "black_cat";
}
const char* Constants::ITEM_CAT3() {
    return "christmas_cat";
}
const char* Constants::ITEM_DOG() {
    return "animal_dog";
}
const char* Constants::ITEM_RAT() {
    return "animal_rat";
}

// Saving joins these names with '|' and loading compares each token with the same call, so names
// must differ and contain no '|'. An index 5 without its own case would be saved as yellow_cat.
const char* Constants::ITEM_ANIMALS(int index) {
    switch (index) {
    case 1:
        return ITEM_CAT2();
    case 2:
        return ITEM_CAT3();
    case 3:
        return ITEM_DOG();
    case 4:
        return ITEM_RAT();
    default:
        return ITEM_CAT_DEFAULT();
    }
}
