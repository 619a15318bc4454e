#pragma once
// The VM side of the Java bridge, private to engine/platform/: a JVM reached through JNI
// (JavaVm.cpp), or none where the platform has no JVM at all (browser/NoJavaVm.cpp, a page).
// JavaBridge.cpp asks the host's stand-in whenever there is no VM, so the game takes the same
// path either way.

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace eng::javavm {

// A static method found in the VM. The class reference is global and kept for the process's life.
struct Found {
    void*       cls;    // global reference to the jclass
    void*       method; // jmethodID
    std::string label;  // "class.name", for log lines
};

// Empty when the class or method is not found (the pending exception is cleared). Only with a VM.
std::optional<Found> find(const char* className, const char* name, const char* signature);
// On the calling thread. `thrown`, if given, gets the exception the method threw ("" for none).
void callVoid(const Found& found, const std::vector<JavaArg>& args, std::string* thrown);
std::optional<std::string> callString(const Found& found, const std::vector<JavaArg>& args,
                                      std::string* thrown);

} // namespace eng::javavm
