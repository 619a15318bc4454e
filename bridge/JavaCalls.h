#pragma once
// Calls into the app's Java part: static methods of com/tumblepaw/jni/JniWrapper (their names and
// signatures: core/JavaPartNames.h), made through
// the engine's Java bridge on the main thread and synchronously. A missing class or method makes
// a call a silent no-op: nothing is sent and the game goes on. A null text is sent as "".

// An analytics event: name, a number, a text (the animal's item name or ""), a flag (always true).
void event(const char* name, int value, const char* data, bool flag);
// Asks the Java part for a memory report (screens call it when they are built).
void showMemInfo();
// The play screen's count of finished throws before this one; the Java part decides on an ad.
void showAd(int count);
