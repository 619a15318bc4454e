#pragma once
// What the app's Java part tells the game from its own screens, through the three natives it
// declares in com.tumblepaw.jni.JniHelper (JavaCallbacks.cpp exports them), and what its Activity
// says of its life (ActivityCallbacks.h). A native may come on any thread at any moment: where
// each part of it lands is engine/runtime/AppCall.h's rule (before the loop: queued for the first
// frame; in the background: the saved progress kept at once, under the game's lock; after the
// end: refused).

#include "engine/platform/JniAbi.h"

ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeSetClickID(eng::jni::Env* env, eng::jni::Class cls,
                                                                      eng::jni::Boolean flag);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeUpdateAlertCount(eng::jni::Env*  env,
                                                                            eng::jni::Class cls,
                                                                            eng::jni::Int   count);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(
    eng::jni::Env* env, eng::jni::Class cls, eng::jni::Int type, eng::jni::Int amount, eng::jni::Int index);

// The effects, both parts at once on the main thread.
namespace javacallbacks {
void SetClickID(bool flag);
void UpdateAlertCount(int count);
// type -1: the idle animation again; 0: select animal `index`; 1: grant `amount` points;
// 2: buy animal `index` for `amount` points. Every type first lets the play screen take input again.
void UpdateGameScene(int type, int amount, int index);
} // namespace javacallbacks
