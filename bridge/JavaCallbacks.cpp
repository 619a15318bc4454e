/*
 * Carries what the Java screens report into the saved progress and the play screen. The two
 * updates are split into a Keep part, which changes Global and saves, and a Show part, which
 * touches what is on screen. The natives hand both parts to eng::deliver, which may run them at
 * different moments, while the functions in javacallbacks run them one after the other. For that
 * reason both halves of the scene update check the animal index themselves.
 */
#include "bridge/JavaCallbacks.h"

#include "core/GameConstants.h"
#include "core/Global.h"
#include "core/PlayScreen.h"
#include "engine/base/Log.h"
#include "engine/runtime/AppCall.h"
#include "sprites/CatAniSprite.h"

namespace {

const char* const TAG = "JniHelper";

bool IsAnimal(int index) {
    return index >= 0 && index < ANIMAL_COUNT;
}

// An animal the game does not have would be selected or written past the owned flags.
bool Refused(int type, int index) {
    // Only types 0 and 2 use the index, so a grant of points (type 1) passes with any index.
    return (type == 0 || type == 2) && !IsAnimal(index);
}

// [the saved progress] ------------------------------------------------------------------------
// Applied and saved whether or not a scene runs: the progress is the player's before it shows.

void KeepAlertCount(int count) {
    Global* global = Global::sharedInstance();
    // The count replaces the old one rather than adding to it, so a repeated notice does no harm.
    global->m_nAlertCount = count;
    global->SaveGameInfo();
}

void KeepGameScene(int type, int amount, int index) {
    if (Refused(type, index)) return;
    Global* global = Global::sharedInstance();
    switch (type) {
    case 0:
        global->m_nAnimal = index;
        break;
    case 1:
        Global::addPoints(amount);
        break;
    case 2:
        // Ownership, price and selection all change before the one save below, so a purchase is
        // written as a whole.
        global->m_bOwned[index] = true;
        Global::minusPoints(amount);
        global->m_nAnimal = index;
        break;
    default:
        return; // -1 and the unknown types change nothing kept
    }
    global->SaveGameInfo();
}

// [the screen] ---------------------------------------------------------------------------------

void ShowGameScene(int type, int amount, int index) {
    // Cleared before any check, so that even a refused or unknown type gives the play screen its
    // input back.
    PlayScreenInterface::m_ShowDialog = 0; // GameLayer::m_ShowDialog
    ENG_LOGD(TAG, "called %d,%d,%d", type, amount, index);
    if (Refused(type, index)) {
        ENG_LOGW(TAG, "animal %d is not one of 0..%d: type %d refused", index, ANIMAL_COUNT - 1, type);
        return;
    }
    if (type < -1 || type > 2) return;
    CatAniSprite::sharedCat()->runAnimationUnlessThrown();
    // Type -1 changed no progress, so restarting the animation is enough.
    if (type != -1) Global::refreshPlayScreen();
}

eng::AppCall GameSceneCall(int type, int amount, int index) {
    // Both parts hold copies of the arguments, as each may run after the native has returned.
    return {"nativeUpdateGameScene", [=] { KeepGameScene(type, amount, index); },
            [=] { ShowGameScene(type, amount, index); }};
}

} // namespace

namespace javacallbacks {

void SetClickID(bool flag) {
    Global::setClickID(flag);
}

void UpdateAlertCount(int count) {
    KeepAlertCount(count);
    Global::refreshPlayScreen();
}

void UpdateGameScene(int type, int amount, int index) {
    // Kept first, so that the refresh finds the new progress.
    KeepGameScene(type, amount, index);
    ShowGameScene(type, amount, index);
}

} // namespace javacallbacks

void Java_com_tumblepaw_jni_JniHelper_nativeSetClickID(eng::jni::Env*, eng::jni::Class,
                                                       eng::jni::Boolean flag) {
    // Only the value 1 counts as true. There is no screen part, so the third field is empty.
    eng::deliver({"nativeSetClickID", [flag] { javacallbacks::SetClickID(flag == 1); }, {}});
}

void Java_com_tumblepaw_jni_JniHelper_nativeUpdateAlertCount(eng::jni::Env*, eng::jni::Class,
                                                             eng::jni::Int count) {
    eng::deliver({"nativeUpdateAlertCount", [count] { KeepAlertCount(count); }, &Global::refreshPlayScreen});
}

void Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(eng::jni::Env*, eng::jni::Class,
                                                            eng::jni::Int type, eng::jni::Int amount,
                                                            eng::jni::Int index) {
    eng::deliver(GameSceneCall(type, amount, index));
}
