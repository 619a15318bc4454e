/*
 * Carries calls from the app's Java part into the game's shared state. Each exported native wraps
 * its arguments in a closure and passes it to one helper, which either runs it at once or posts it
 * to the Director. The closure then calls its function in javacallbacks, which changes Global and,
 * for some calls, restarts the cat's animation or refreshes the scene.
 */
#include "bridge/JavaCallbacks.h"

#include "core/GameConstants.h"
#include "core/Global.h"
#include "core/PlayScreen.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "sprites/CatAniSprite.h"

namespace {

const char* const TAG = "JniHelper";

// Runs `work` now on the main thread, or there at the start of the next frame.
template <class Work> void OnMainThread(const char* name, Work work) {
    eng::Director& director = eng::Director::shared();
    if (director.isMainThread()) {
        work();
        return;
    }
    ENG_LOGD(TAG, "%s arrived on another thread: queued for the main thread", name);
    // The queued closure runs after the native has returned, so it must own what it uses: the
    // callers below capture plain values, never references.
    director.post(work);
}

// 0 and ANIMAL_COUNT - 1 pass; -1 and ANIMAL_COUNT do not.
bool IsAnimal(int index) {
    return index >= 0 && index < ANIMAL_COUNT;
}

} // namespace

namespace javacallbacks {

void SetClickID(bool flag) {
    Global::setClickID(flag);
}

void UpdateAlertCount(int count) {
    Global::sharedInstance()->m_nAlertCount = count;
    Global::refreshScene();
}

void UpdateGameScene(int type, int amount, int index) {
    // This stands before the animal check, so a refused call also gives the play screen its input
    // back.
    PlayScreenInterface::m_ShowDialog = 0; // GameLayer::m_ShowDialog
    ENG_LOGD(TAG, "called %d,%d,%d", type, amount, index);
    Global* global = Global::sharedInstance();
    // An animal the game does not have would be selected or written past the owned flags.
    if ((type == 0 || type == 2) && !IsAnimal(index)) {
        ENG_LOGW(TAG, "animal %d is not one of 0..%d: type %d refused", index, ANIMAL_COUNT - 1, type);
        return;
    }
    switch (type) {
    case -1:
        CatAniSprite::sharedCat()->runAnimationUnlessThrown();
        break;
    case 0:
        global->m_nAnimal = index;
        CatAniSprite::sharedCat()->runAnimationUnlessThrown();
        Global::refreshScene();
        break;
    // The index plays no part in a grant, which is why the check above lets this type through with
    // any value.
    case 1:
        CatAniSprite::sharedCat()->runAnimationUnlessThrown();
        Global::addPoints(amount);
        Global::refreshScene();
        break;
    case 2:
        global->m_bOwned[index] = true;
        Global::minusPoints(amount);
        global->m_nAnimal = index;
        CatAniSprite::sharedCat()->runAnimationUnlessThrown();
        Global::refreshScene();
        break;
    // An unknown type has no effect beyond the dialog flag cleared above.
    default:
        break;
    }
}

} // namespace javacallbacks

void Java_com_tumblepaw_jni_JniHelper_nativeSetClickID(eng::jni::Env*, eng::jni::Class,
                                                       eng::jni::Boolean flag) {
    // Only the value 1 counts as true.
    OnMainThread("nativeSetClickID", [flag] { javacallbacks::SetClickID(flag == 1); });
}

void Java_com_tumblepaw_jni_JniHelper_nativeUpdateAlertCount(eng::jni::Env*, eng::jni::Class,
                                                             eng::jni::Int count) {
    OnMainThread("nativeUpdateAlertCount", [count] { javacallbacks::UpdateAlertCount(count); });
}

void Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(eng::jni::Env*, eng::jni::Class,
                                                            eng::jni::Int type, eng::jni::Int amount,
                                                            eng::jni::Int index) {
    OnMainThread("nativeUpdateGameScene",
                 [type, amount, index] { javacallbacks::UpdateGameScene(type, amount, index); });
}
