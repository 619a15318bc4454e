#pragma once
// The app's Java part as the game names it, once: the class whose static methods the game calls
// and each method with its JNI signature. The bridge and the device key call them; the desktop
// host's stand-in and the page's answer exactly these; the Java part (java/, JniWrapper) declares
// them, which the JVM tests check against this table. The class and its methods are resolved when
// the VM loads the library (bridge/JavaCalls.cpp names them for it), so they are found from the
// game's own thread too.

#include "engine/platform/JavaBridge.h"

// A static method of the Java part: its name and JNI signature.
using JavaPartMethod = eng::JavaMethodName;

inline constexpr const char* JNI_WRAPPER_CLASS = "com/tumblepaw/jni/JniWrapper";

// event(name, value, data, flag): an analytics event.
inline constexpr JavaPartMethod JAVA_EVENT{"event", "(Ljava/lang/String;ILjava/lang/String;Z)V"};
// showMemInfo(): a memory report.
inline constexpr JavaPartMethod JAVA_SHOW_MEM_INFO{"showMemInfo", "()V"};
// showAd(count): the throws finished before this one; the Java part decides on an ad.
inline constexpr JavaPartMethod JAVA_SHOW_AD{"showAd", "(I)V"};
// getUUIDKey(): the device key, 32 hexadecimal digits, or null.
inline constexpr JavaPartMethod JAVA_GET_UUID_KEY{"getUUIDKey", "()Ljava/lang/String;"};

// Every method the game calls, in that order.
inline constexpr JavaPartMethod JNI_WRAPPER_METHODS[] = {JAVA_EVENT, JAVA_SHOW_MEM_INFO, JAVA_SHOW_AD,
                                                         JAVA_GET_UUID_KEY};
