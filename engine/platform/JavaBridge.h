#pragma once
// Calls into the app's Java part: look up a static method by class, name and JNI signature,
// call it, convert strings. Holds the JavaVM handed over by JNI_OnLoad (or by a host that
// creates a VM). With no VM every lookup fails, which callers treat as "method missing".
// A failed lookup clears the pending Java exception. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// One argument of a call; the order must match the signature.
struct JavaArg {
    enum class Kind { Int, Bool, String } kind;
    int32_t     i = 0;
    bool        b = false;
    std::string s;

    static JavaArg integer(int32_t v) { return {Kind::Int, v, false, {}}; }
    static JavaArg boolean(bool v) { return {Kind::Bool, 0, v, {}}; }
    static JavaArg text(const char* v) { return {Kind::String, 0, false, v ? v : ""}; } // null -> ""
};

class JavaStaticMethod {
public:
    // Empty when there is no VM, or the class or method is not found.
    static std::optional<JavaStaticMethod> find(const char* className, const char* name,
                                                const char* signature);

    JavaStaticMethod(JavaStaticMethod&& other) noexcept;
    JavaStaticMethod& operator=(JavaStaticMethod&&) = delete;
    ~JavaStaticMethod(); // releases the class reference

    // Converts string arguments to Java strings (modified UTF-8), calls, releases them.
    // A Java exception thrown by the method is logged and cleared.
    void callVoid(const std::vector<JavaArg>& args);
    // For methods returning java.lang.String; empty on null or on an exception.
    std::optional<std::string> callString(const std::vector<JavaArg>& args = {});

private:
    JavaStaticMethod(void* env, void* cls, void* method, std::string name)
        : m_pEnv(env), m_pClass(cls), m_pMethod(method), m_sName(std::move(name)) {}
    void*       m_pEnv;    // JNIEnv* of the main thread
    void*       m_pClass;  // global reference to the jclass
    void*       m_pMethod; // jmethodID
    std::string m_sName;   // "class.name" for log lines
};

// Text conversion between standard UTF-8 (ours) and JNI's modified UTF-8. Invalid bytes become
// U+FFFD, so a malformed string never reaches the VM.
std::string toModifiedUtf8(const std::string& utf8);
std::string fromModifiedUtf8(const char* modified);

namespace java {
void  setVM(void* javaVM); // JavaVM*; null forgets it
void* vm();
bool  hasVM();
void* currentEnv(); // JNIEnv* of this thread (attaching it if needed), or null
} // namespace java

} // namespace eng
