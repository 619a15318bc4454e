#pragma once
// The JNI calling convention without jni.h: the types an exported native receives, so game code
// can define the natives the app's Java part declares while only engine/platform/ sees jni.h.
// JavaBridge.cpp checks at compile time that these match jni.h on this machine.

#include <cstdint>

namespace eng::jni {
struct Env;              // JNIEnv, opaque
using Class = void*;     // jclass
using Object = void*;    // jobject, jobjectArray
using Int = int32_t;     // jint
using Long = int64_t;    // jlong
using Boolean = uint8_t; // jboolean
} // namespace eng::jni

// An exported native: C linkage, visible from the shared library.
#define ENG_JNI_EXPORT extern "C" __attribute__((visibility("default")))
