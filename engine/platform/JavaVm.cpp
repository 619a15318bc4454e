#include "engine/platform/JavaVm.h"

#include <jni.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/platform/JniAbi.h"

// The Java bridge's VM side through JNI (JavaVm.h).
//
// Index
//   [vm]            the VM handed over by JNI_OnLoad or a host; threads attached and detached
//   [exceptions]    named, type and message, and cleared
//   [kept classes]  the Java part's classes and method ids, resolved through the app's loader
//   [methods]       lookup and calls

namespace eng {

// Game code declares its natives with these instead of jni.h.
static_assert(sizeof(jni::Int) == sizeof(jint) && jni::Int(-1) < 0, "jint is a signed 32-bit int");
// The -1 cast tests signedness: it stays negative in a signed type and wraps to a positive value
// in an unsigned one.
static_assert(sizeof(jni::Long) == sizeof(jlong) && jni::Long(-1) < 0, "jlong is a signed 64-bit int");
static_assert(sizeof(jni::Boolean) == sizeof(jboolean) && jni::Boolean(-1) > 0,
              "jboolean is an unsigned byte");
static_assert(std::is_pointer_v<jclass> && std::is_pointer_v<jobjectArray>,
              "references are pointers, as void*");

namespace {
const char* const TAG = "JavaBridge";

// [vm] ---------------------------------------------------------------------------------------

std::atomic<JavaVM*> s_pVM{nullptr};

// Asked anew for each call, since a JNIEnv is valid only on its own thread; the env kept in Found
// is not used here.
JNIEnv* env() {
    return static_cast<JNIEnv*>(java::currentEnv());
}

// A thread the bridge attached leaves the VM as it ends: a native thread must not exit attached.
struct Detacher {
    JavaVM* vm = nullptr; // set once this thread was attached here
    ~Detacher() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local Detacher t_detacher;

// [exceptions] -------------------------------------------------------------------------------

jmethodID s_throwableToString = nullptr; // Throwable.toString(), found once

// The pending exception, cleared, as "type: message" (Throwable.toString); "" when none is pending.
std::string takeException(JNIEnv* jni) {
    if (!jni->ExceptionCheck()) {
        return {};
    }
    jthrowable thrown = jni->ExceptionOccurred();
    jni->ExceptionClear();
    std::string text = "a Java exception";
    if (!thrown) {
        return text;
    }
    static std::once_flag s_once;
    std::call_once(s_once, [jni] {
        if (jclass throwable = jni->FindClass("java/lang/Throwable")) {
            s_throwableToString = jni->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
            jni->DeleteLocalRef(throwable);
        }
        jni->ExceptionClear();
    });
    if (s_throwableToString) {
        auto described = static_cast<jstring>(jni->CallObjectMethod(thrown, s_throwableToString));
        if (jni->ExceptionCheck()) {
            jni->ExceptionClear(); // its own description threw: the plain words stay
        } else if (described) {
            if (const char* chars = jni->GetStringUTFChars(described, nullptr)) {
                text = fromModifiedUtf8(chars);
                jni->ReleaseStringUTFChars(described, chars);
            }
            jni->ExceptionClear();
        }
        if (described) {
            jni->DeleteLocalRef(described);
        }
    }
    jni->DeleteLocalRef(thrown);
    return text;
}

// True (and the exception cleared, said at debug level) when a lookup left one pending: a class or
// method the Java part does not have makes a call a quiet no-op.
bool clearException(JNIEnv* jni, const char* what, const std::string& name) {
    const std::string thrown = takeException(jni);
    if (thrown.empty()) {
        return false;
    }
    ENG_LOGD(TAG, "%s %s: %s", what, name.c_str(), thrown.c_str());
    return true;
}

// True when the call left an exception: named in a warning line, cleared, handed to `out`.
bool callThrew(JNIEnv* jni, const std::string& name, std::string* out) {
    std::string thrown = takeException(jni);
    if (thrown.empty()) {
        return false;
    }
    ENG_LOGW(TAG, "%s threw %s; the game goes on", name.c_str(), thrown.c_str());
    if (out) {
        *out = std::move(thrown);
    }
    return true;
}

// [kept classes] -----------------------------------------------------------------------------

struct NamedClass {
    std::string                 name; // with slashes
    std::vector<JavaMethodName> methods;
};

// Registered by static objects before the VM loads the library; read in JNI_OnLoad.
std::vector<NamedClass>& namedClasses() {
    static std::vector<NamedClass> s_named;
    return s_named;
}

struct MethodKey {
    jclass      cls;
    std::string name;
    std::string signature;
};

bool operator<(const MethodKey& a, const MethodKey& b) {
    return std::tie(a.cls, a.name, a.signature) < std::tie(b.cls, b.name, b.signature);
}

// What was resolved: global class references and method ids, for the life of the process.
std::mutex                     s_keptLock;
std::map<std::string, jclass>  s_classes; // by name with slashes
std::map<MethodKey, jmethodID> s_methods;
jobject                        s_loader = nullptr;    // global: the loader of the first class kept
jmethodID                      s_loadClass = nullptr; // ClassLoader.loadClass(String)

jclass keptClass(const std::string& name) {
    const std::lock_guard<std::mutex> lock(s_keptLock);
    auto                              it = s_classes.find(name);
    return it == s_classes.end() ? nullptr : it->second;
}

// Keeps `local` under `name` (or the reference kept meanwhile by another thread); the local goes.
jclass keep(JNIEnv* jni, const std::string& name, jclass local) {
    auto global = static_cast<jclass>(jni->NewGlobalRef(local));
    jni->DeleteLocalRef(local);
    if (!global) {
        clearException(jni, "global reference of", name);
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(s_keptLock);
    auto [it, added] = s_classes.emplace(name, global);
    if (!added) {
        jni->DeleteGlobalRef(global);
    }
    return it->second;
}

// The app's loader, from a class it loaded: later lookups of other classes go to it. None for a
// class of the bootstrap loader, whose classes FindClass finds from any thread anyway.
void keepLoader(JNIEnv* jni, jclass cls) {
    jclass classClass = jni->FindClass("java/lang/Class");
    if (clearException(jni, "class of", "java.lang.Class") || !classClass) {
        return;
    }
    jmethodID getLoader = jni->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jni->DeleteLocalRef(classClass);
    if (clearException(jni, "getClassLoader of", "java.lang.Class") || !getLoader) {
        return;
    }
    jobject loader = jni->CallObjectMethod(cls, getLoader);
    if (clearException(jni, "class loader of", "a kept class") || !loader) {
        return;
    }
    jclass loaderClass = jni->FindClass("java/lang/ClassLoader");
    if (!clearException(jni, "class of", "java.lang.ClassLoader") && loaderClass) {
        s_loadClass = jni->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (clearException(jni, "loadClass of", "java.lang.ClassLoader")) {
            s_loadClass = nullptr;
        }
        jni->DeleteLocalRef(loaderClass);
    }
    if (s_loadClass) {
        s_loader = jni->NewGlobalRef(loader);
    }
    jni->DeleteLocalRef(loader);
}

// A class by name: kept, else through the app's loader, else this thread's FindClass.
jclass classNamed(JNIEnv* jni, const char* className) {
    const std::string name = className;
    if (jclass cls = keptClass(name)) {
        return cls;
    }
    jclass local = nullptr;
    if (s_loader) {
        std::string dotted = name;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring text = jni->NewStringUTF(toModifiedUtf8(dotted).c_str());
        if (text) {
            local = static_cast<jclass>(jni->CallObjectMethod(s_loader, s_loadClass, text));
            jni->DeleteLocalRef(text);
        }
        if (clearException(jni, "class of", name)) {
            local = nullptr;
        }
    }
    if (!local) {
        local = jni->FindClass(className);
        if (clearException(jni, "class of", name)) {
            local = nullptr;
        }
    }
    return local ? keep(jni, name, local) : nullptr;
}

jmethodID methodOf(JNIEnv* jni, jclass cls, const char* name, const char* signature,
                   const std::string& label) {
    MethodKey key{cls, name, signature};
    {
        const std::lock_guard<std::mutex> lock(s_keptLock);
        auto                              it = s_methods.find(key);
        if (it != s_methods.end()) {
            return it->second;
        }
    }
    jmethodID method = jni->GetStaticMethodID(cls, name, signature);
    if (clearException(jni, "method", label) || !method) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(s_keptLock);
    s_methods.emplace(std::move(key), method);
    return method;
}

// In JNI_OnLoad: FindClass sees the classes of the loader that is loading this library.
void resolveNamedClasses(JNIEnv* jni) {
    for (const NamedClass& named : namedClasses()) {
        jclass local = jni->FindClass(named.name.c_str());
        if (clearException(jni, "class of", named.name) || !local) {
            ENG_LOGD(TAG, "class %s is not in the loader of the library", named.name.c_str());
            continue;
        }
        jclass cls = keep(jni, named.name, local);
        if (!cls) {
            continue;
        }
        if (!s_loader) {
            keepLoader(jni, cls);
        }
        for (const JavaMethodName& method : named.methods) {
            methodOf(jni, cls, method.name, method.signature, named.name + "." + method.name);
        }
    }
}

// Java strings made from the call's arguments, deleted when the call is over. No allocation.
class ArgumentFrame {
public:
    // The limit and the two array sizes below must change together: with a larger limit alone,
    // build would write past the arrays.
    static constexpr size_t MAX_ARGS() { return 8; }

    bool build(JNIEnv* jni, const std::vector<JavaArg>& args, const std::string& name) {
        // Refused before anything is stored, so the count stays 0 and the destructor has nothing
        // to delete.
        if (args.size() > MAX_ARGS()) {
            ENG_LOGE(TAG, "%s: %zu arguments, at most %zu", name.c_str(), args.size(), MAX_ARGS());
            return false;
        }
        m_pEnv = jni;
        for (const JavaArg& arg : args) {
            jvalue& value = m_aValues[m_nCount];
            switch (arg.kind) {
            case JavaArg::Kind::Int:
                value.i = arg.i;
                break;
            case JavaArg::Kind::Bool:
                value.z = arg.b ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaArg::Kind::String:
                value.l = jni->NewStringUTF(toModifiedUtf8(arg.s).c_str());
                if (clearException(jni, "string argument of", name) || !value.l) {
                    // Leaving before the count grows keeps this slot out of the destructor's loop,
                    // while strings made for earlier arguments are still deleted.
                    return false;
                }
                m_abString[m_nCount] = true;
                break;
            }
            ++m_nCount;
        }
        return true;
    }
    ~ArgumentFrame() {
        for (size_t k = 0; k < m_nCount; ++k) {
            // jvalue is a union, so an integer argument would read as a bogus reference here; the
            // flag picks out the real strings.
            if (m_abString[k] && m_aValues[k].l) {
                m_pEnv->DeleteLocalRef(m_aValues[k].l);
            }
        }
    }
    ArgumentFrame() = default;
    ArgumentFrame(const ArgumentFrame&) = delete;
    ArgumentFrame& operator=(const ArgumentFrame&) = delete;
    const jvalue*  values() const { return m_aValues; }

private:
    JNIEnv* m_pEnv = nullptr;
    jvalue  m_aValues[8]{};
    bool    m_abString[8]{};
    size_t  m_nCount = 0;
};
} // namespace

namespace java {

JavaClassOnLoad::JavaClassOnLoad(const char* className, const JavaMethodName* methods, size_t count) {
    namedClasses().push_back({className, std::vector<JavaMethodName>(methods, methods + count)});
}

void setVM(void* javaVM) {
    s_pVM.store(static_cast<JavaVM*>(javaVM), std::memory_order_release);
}

void* vm() {
    return s_pVM.load(std::memory_order_acquire);
}

bool hasVM() {
    return vm() != nullptr;
}

void* currentEnv() {
    JavaVM* javaVM = s_pVM.load(std::memory_order_acquire);
    if (!javaVM) {
        return nullptr;
    }
    JNIEnv* jni = nullptr;
    jint    status = javaVM->GetEnv(reinterpret_cast<void**>(&jni), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        char name[16] = "native";
        pthread_getname_np(pthread_self(), name, sizeof name);
        JavaVMAttachArgs attach{JNI_VERSION_1_6, name, nullptr};
        if (javaVM->AttachCurrentThread(reinterpret_cast<void**>(&jni), &attach) != JNI_OK) {
            ENG_LOGE(TAG, "cannot attach this thread to the VM");
            return nullptr;
        }
        t_detacher.vm = javaVM;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return jni;
}

std::optional<std::string> string(void* env, void* text) {
    auto* jni = static_cast<JNIEnv*>(env);
    if (!jni || !text) {
        return std::nullopt;
    }
    const char* chars = jni->GetStringUTFChars(static_cast<jstring>(text), nullptr);
    if (!chars || clearException(jni, "text of", "String")) {
        return std::nullopt;
    }
    std::string out = fromModifiedUtf8(chars);
    jni->ReleaseStringUTFChars(static_cast<jstring>(text), chars);
    return out;
}

std::optional<std::string> bytes(void* env, void* array) {
    auto* jni = static_cast<JNIEnv*>(env);
    if (!jni || !array) {
        return std::nullopt;
    }
    auto        data = static_cast<jbyteArray>(array);
    const jsize count = jni->GetArrayLength(data);
    std::string out(size_t(count), '\0');
    jni->GetByteArrayRegion(data, 0, count, reinterpret_cast<jbyte*>(out.data()));
    if (clearException(jni, "bytes of", "byte[]")) {
        return std::nullopt;
    }
    return out;
}

} // namespace java

// [methods] ----------------------------------------------------------------------------------

namespace javavm {

std::optional<Found> find(const char* className, const char* name, const char* signature) {
    JNIEnv* jni = env();
    if (!jni) {
        return std::nullopt;
    }
    std::string label = std::string(className) + "." + name;
    jclass      cls = classNamed(jni, className);
    if (!cls) {
        ENG_LOGD(TAG, "class %s not found", className);
        return std::nullopt;
    }
    jmethodID method = methodOf(jni, cls, name, signature, label);
    if (!method) {
        ENG_LOGD(TAG, "static method %s%s not found", label.c_str(), signature);
        return std::nullopt;
    }
    return Found{cls, method, std::move(label)};
}

void callVoid(const Found& found, const std::vector<JavaArg>& args, std::string* thrown) {
    JNIEnv* jni = env();
    if (!jni) {
        return;
    }
    ArgumentFrame frame;
    if (!frame.build(jni, args, found.label)) {
        return;
    }
    jni->CallStaticVoidMethodA(static_cast<jclass>(found.cls), static_cast<jmethodID>(found.method),
                               frame.values());
    callThrew(jni, found.label, thrown);
}

std::optional<std::string> callString(const Found& found, const std::vector<JavaArg>& args,
                                      std::string* thrown) {
    JNIEnv* jni = env();
    if (!jni) {
        return std::nullopt;
    }
    ArgumentFrame frame;
    if (!frame.build(jni, args, found.label)) {
        return std::nullopt;
    }
    jobject result = jni->CallStaticObjectMethodA(static_cast<jclass>(found.cls),
                                                  static_cast<jmethodID>(found.method), frame.values());
    if (callThrew(jni, found.label, thrown)) {
        if (result) {
            jni->DeleteLocalRef(result);
        }
        return std::nullopt;
    }
    if (!result) {
        return std::nullopt;
    }
    std::optional<std::string> text = java::string(jni, result);
    jni->DeleteLocalRef(result);
    return text;
}

} // namespace javavm

} // namespace eng

// The VM loads the game library and hands itself over here. It lives in this file, next to the
// bridge the game always uses, so a static link of the engine into the shared library keeps it.
// The classes named for it are resolved now: later, on the game's own thread, FindClass would see
// only the system's classes.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::java::setVM(vm);
    if (JNIEnv* jni = eng::env()) {
        eng::resolveNamedClasses(jni);
    }
    return JNI_VERSION_1_6;
}
