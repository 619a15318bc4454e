#pragma once
// What the app's Activity tells the game of its life, through natives beside the Part's three on
// com.tumblepaw.jni.JniHelper (ActivityCallbacks.cpp exports them). Each is safe from any thread
// at any moment: it is queued for the game's thread (engine/runtime/AppCall.h), where it does what
// the platform layer does for a desktop window:
//   nativeOnPause            the app goes to the background (GameApp's own path: what is booked is
//                            saved, the music pauses, frames stop)
//   nativeOnResume           the reverse; the game's time goes on where it stopped
//   nativeOnLowMemory        the textures of screens not showing are released
//   nativeOnSurfaceLost      the GL context went with the surface: every texture is dropped
//   nativeOnSurfaceReady     a new surface of width x height pixels: the textures come back from the
//                            assets before the next frame is drawn, the view follows the size
//   nativeOnBackPressed      the game's back key
//   nativeSetDataFolder      the app's own files folder, before the game starts (not queued: the
//                            game's settings, key and lock are placed there as it starts)
// After the end of the run they are ignored (said at debug level: an Activity pauses as it finishes).

#include "engine/platform/JniAbi.h"

ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeOnPause(eng::jni::Env* env, eng::jni::Class cls);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeOnResume(eng::jni::Env* env, eng::jni::Class cls);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeOnLowMemory(eng::jni::Env*  env,
                                                                       eng::jni::Class cls);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeOnSurfaceLost(eng::jni::Env*  env,
                                                                         eng::jni::Class cls);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeOnSurfaceReady(eng::jni::Env*  env,
                                                                          eng::jni::Class cls,
                                                                          eng::jni::Int   width,
                                                                          eng::jni::Int   height);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeOnBackPressed(eng::jni::Env*  env,
                                                                         eng::jni::Class cls);
ENG_JNI_EXPORT void Java_com_tumblepaw_jni_JniHelper_nativeSetDataFolder(eng::jni::Env*   env,
                                                                         eng::jni::Class  cls,
                                                                         eng::jni::Object path);
