#pragma once
// Calls into the app's Java part: look up a static method by class, name and JNI signature,
// call it, convert strings. Holds the JavaVM handed over by JNI_OnLoad (or by a host that
// creates a VM). With no VM every lookup fails, which callers treat as "method missing".
// A failed lookup clears the pending Java exception.
//
// Threads and class loaders, as an Android app has them: the app's classes live in its own class
// loader, which FindClass on a natively attached thread (the game's render thread) does not see.
// So the classes the game calls are named before the library is loaded (JavaClassOnLoad) and
// resolved in JNI_OnLoad, through the loader that loaded the library; global references to them
// and their method ids are kept for the life of the process, and any other class is asked of that
// same loader. Any thread may call: one the VM does not know is attached on its first call and
// detached when it ends (a thread-local destructor), as Android requires of a native thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// Answers static methods when no VM hosts the game: a host's stand-in for the app's Java part.
// A method it answers is found and called exactly like a Java one, so the game's calls take the
// same path with or without a JVM. Ignored while a VM is there. The names are views: a lookup
// makes no string of its own.
class JavaStandIn {
public:
    virtual ~JavaStandIn() = default;
    virtual bool                       answers(std::string_view className, std::string_view name,
                                               std::string_view signature) const = 0;
    virtual void                       callVoid(std::string_view className, std::string_view name,
                                                const std::vector<JavaArg>& args) = 0;
    virtual std::optional<std::string> callString(std::string_view className, std::string_view name,
                                                  const std::vector<JavaArg>& args) = 0;
};

// A static method by name and JNI signature.
struct JavaMethodName {
    const char* name;
    const char* signature;
};

namespace java {
// Names a class of the app's Java part (slashes: "com/example/Part") and the static methods the
// game calls on it, to be resolved in JNI_OnLoad. Construct one as a static object beside the
// code that calls the class: every static object of the library exists before the VM loads it.
class JavaClassOnLoad {
public:
    JavaClassOnLoad(const char* className, const JavaMethodName* methods, size_t count);
    template <size_t N>
    JavaClassOnLoad(const char* className, const JavaMethodName (&methods)[N])
        : JavaClassOnLoad(className, methods, N) {}
};
} // namespace java

class JavaStaticMethod {
public:
    // Empty when there is no VM, or the class or method is not found.
    static std::optional<JavaStaticMethod> find(const char* className, const char* name,
                                                const char* signature);

    JavaStaticMethod(JavaStaticMethod&& other) noexcept = default;
    JavaStaticMethod& operator=(JavaStaticMethod&&) = delete;
    ~JavaStaticMethod() = default;

    // Converts string arguments to Java strings (modified UTF-8), calls, releases them, on the
    // calling thread (any). A Java exception thrown by the method is named, type and message, in a
    // warning line and cleared; `thrown` (if given) gets that name, or "" when none was thrown.
    void callVoid(const std::vector<JavaArg>& args, std::string* thrown = nullptr);
    // For methods returning java.lang.String; empty on null or on an exception.
    std::optional<std::string> callString(const std::vector<JavaArg>& args = {},
                                          std::string*                thrown = nullptr);

private:
    JavaStaticMethod(void* cls, void* method, std::string name)
        : m_pClass(cls), m_pMethod(method), m_sName(std::move(name)) {}
    JavaStaticMethod(JavaStandIn* standIn, std::string className, std::string name)
        : m_pClass(nullptr), m_pMethod(nullptr), m_sName(std::move(name)), m_pStandIn(standIn),
          m_sClass(std::move(className)) {}
    void*        m_pClass;             // global reference to the jclass, kept for the process's life
    void*        m_pMethod;            // jmethodID
    std::string  m_sName;              // "class.name" for log lines; the method name for a stand-in
    JavaStandIn* m_pStandIn = nullptr; // not owned; set when the stand-in answers instead of Java
    std::string  m_sClass;             // class name, for the stand-in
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
// The text of a java.lang.String handed to a native; empty on null or a Java exception (cleared).
std::optional<std::string> string(void* env, void* text);
// The bytes of a Java byte[] handed to a native, exactly; empty on null or a Java exception.
std::optional<std::string> bytes(void* env, void* array);
// The stand-in asked when there is no VM; null for none. Not owned: it must outlive its use.
void         setStandIn(JavaStandIn* standIn);
JavaStandIn* standIn();
} // namespace java

} // namespace eng
