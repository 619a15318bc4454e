// The entry points the app's start-up and the JVM look for: the game library exports them, and
// the desktop host, which links the same code, does too.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/core/RunProgram.h"

namespace {

const char* const ENTRY_POINTS[] = {
    "JNI_OnLoad",
    "eng_application_init",
    "Java_com_tumblepaw_jni_JniHelper_nativeSetClickID",
    "Java_com_tumblepaw_jni_JniHelper_nativeUpdateAlertCount",
    "Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene",
    "Java_com_tumblepaw_jni_JniHelper_nativeOnPause",
    "Java_com_tumblepaw_jni_JniHelper_nativeOnResume",
    "Java_com_tumblepaw_jni_JniHelper_nativeOnLowMemory",
    "Java_com_tumblepaw_jni_JniHelper_nativeOnSurfaceLost",
    "Java_com_tumblepaw_jni_JniHelper_nativeOnSurfaceReady",
    "Java_com_tumblepaw_jni_JniHelper_nativeOnBackPressed",
    "Java_com_tumblepaw_jni_JniHelper_nativeSetDataFolder",
};

// The defined dynamic symbols of a file, as `nm -D` lists them.
std::set<std::string> DynamicSymbols(const std::string& file) {
    char scratch[] = "/tmp/tp_exports_XXXXXX";
    if (!mkdtemp(scratch)) return {};
    const ProgramResult   nm = RunProgram({TP_NM, "-D", "--defined-only", file}, scratch);
    std::set<std::string> names;
    std::istringstream    lines(nm.out);
    for (std::string line; std::getline(lines, line);)
        names.insert(line.substr(line.find_last_of(' ') + 1));
    std::filesystem::remove_all(scratch);
    return names;
}

TEST(Exports, TheGameLibraryAndTheDesktopHostExportTheEntryPoints) {
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "JNI_OnLoad"), &info), 0);
    const std::string library = info.dli_fname;
    EXPECT_NE(library.find("libtumblepaw.so"), std::string::npos) << library;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << dlerror();
    const std::set<std::string> desktop = DynamicSymbols(TP_TUMBLEPAW_EXE);
    for (const char* name : ENTRY_POINTS) {
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
        EXPECT_EQ(desktop.count(name), 1u) << name << " in " << TP_TUMBLEPAW_EXE;
    }
    dlclose(handle);
}

} // namespace
