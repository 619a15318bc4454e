#pragma once
// A real JVM for a test program, created once (one VM per process) with the class path given and
// -Xcheck:jni, so every JNI call left unchecked after a Java call shows up.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

inline void CreateTestJvm(const std::string& classPath, JavaVM*& vm) {
    std::string  option = "-Djava.class.path=" + classPath;
    JavaVMOption options[2];
    options[0].optionString = option.data();
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
}
