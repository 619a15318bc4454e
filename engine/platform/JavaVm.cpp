/*
 * Reaches Java static methods through JNI. JNI_OnLoad or a host stores the VM pointer, and lookups
 * and calls then ask it for the current thread's JNIEnv. A lookup turns a class and method name
 * into a Found with a global class reference; a call packs its arguments into an ArgumentFrame,
 * invokes the method, and clears an exception before using the result. The frame's destructor
 * drops the argument strings however the call ends. Without a stored VM, env() gives null and
 * lookups and calls return empty or do nothing.
 */
#include "engine/platform/JavaVm.h"

#include <jni.h>

#include <type_traits>

#include "engine/base/Log.h"
#include "engine/platform/JniAbi.h"

// The Java bridge's VM side through JNI (JavaVm.h).
//
// Index
//   [vm]       the VM handed over by JNI_OnLoad or a host
//   [methods]  lookup and calls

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

JavaVM* s_pVM = nullptr;

// Asked anew for each call, since a JNIEnv is valid only on its own thread; the env kept in Found
// is not used here.
JNIEnv* env() {
    return static_cast<JNIEnv*>(java::currentEnv());
}

// True (and the exception logged and cleared) when a Java exception is pending.
bool clearException(JNIEnv* jni, const char* what, const std::string& name) {
    // JNI allows only a few functions while an exception is pending, hence this check straight
    // after a call that may throw.
    if (!jni->ExceptionCheck()) {
        return false;
    }
    if (logLevel() <= LogLevel::Debug) {
        jni->ExceptionDescribe(); // prints and clears
    }
    // Needed above debug level, where nothing was described; after ExceptionDescribe it has no
    // further effect.
    jni->ExceptionClear();
    ENG_LOGD(TAG, "%s %s: Java exception cleared", what, name.c_str());
    return true;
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

void setVM(void* javaVM) {
    s_pVM = static_cast<JavaVM*>(javaVM);
}

void* vm() {
    return s_pVM;
}

bool hasVM() {
    return s_pVM != nullptr;
}

void* currentEnv() {
    if (!s_pVM) {
        return nullptr;
    }
    JNIEnv* jni = nullptr;
    jint    status = s_pVM->GetEnv(reinterpret_cast<void**>(&jni), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        // The thread stays attached, so its later calls get their environment from GetEnv at once.
        if (s_pVM->AttachCurrentThread(reinterpret_cast<void**>(&jni), nullptr) != JNI_OK) {
            ENG_LOGE(TAG, "cannot attach this thread to the VM");
            return nullptr;
        }
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return jni;
}

std::optional<std::vector<std::string>> stringArray(void* env, void* array) {
    auto* jni = static_cast<JNIEnv*>(env);
    if (!jni || !array) {
        return std::nullopt;
    }
    auto                     texts = static_cast<jobjectArray>(array);
    const jsize              count = jni->GetArrayLength(texts);
    std::vector<std::string> out;
    out.reserve(size_t(count));
    for (jsize k = 0; k < count; ++k) {
        auto element = static_cast<jstring>(jni->GetObjectArrayElement(texts, k));
        if (clearException(jni, "element of", "String[]")) {
            return std::nullopt;
        }
        if (!element) {
            // A null still takes a slot, so positions match the Java array.
            out.emplace_back();
            continue;
        }
        const char* chars = jni->GetStringUTFChars(element, nullptr);
        if (!chars || clearException(jni, "text of", "String[]")) {
            jni->DeleteLocalRef(element);
            return std::nullopt;
        }
        out.push_back(fromModifiedUtf8(chars));
        jni->ReleaseStringUTFChars(element, chars);
        // Dropped each round: local references otherwise last until the native returns, and a long
        // array could exhaust their table.
        jni->DeleteLocalRef(element);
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
    jclass      local = jni->FindClass(className);
    if (clearException(jni, "class of", label) || !local) {
        if (local) {
            jni->DeleteLocalRef(local);
        }
        ENG_LOGD(TAG, "class %s not found", className);
        return std::nullopt;
    }
    jmethodID method = jni->GetStaticMethodID(local, name, signature);
    if (clearException(jni, "method", label) || !method) {
        jni->DeleteLocalRef(local);
        ENG_LOGD(TAG, "static method %s%s not found", label.c_str(), signature);
        return std::nullopt;
    }
    // A local reference ends with the current native call; the global one keeps the class, and
    // with it the method ID, valid for later calls.
    auto global = static_cast<jclass>(jni->NewGlobalRef(local));
    jni->DeleteLocalRef(local);
    if (!global) {
        clearException(jni, "global reference of", label);
        return std::nullopt;
    }
    return Found{jni, global, method, std::move(label)};
}

void release(void* cls) {
    if (JNIEnv* jni = env()) {
        jni->DeleteGlobalRef(static_cast<jobject>(cls));
    }
}

void callVoid(const Found& found, const std::vector<JavaArg>& args) {
    JNIEnv* jni = env();
    if (!jni) {
        return;
    }
    ArgumentFrame frame;
    if (!frame.build(jni, args, found.label)) {
        return;
    }
    // The A form reads the values by the method's signature, without checking kinds: an Int passed
    // where a String is declared would be taken as a reference.
    jni->CallStaticVoidMethodA(static_cast<jclass>(found.cls), static_cast<jmethodID>(found.method),
                               frame.values());
    if (clearException(jni, "call of", found.label)) {
        ENG_LOGW(TAG, "%s threw; the exception was cleared", found.label.c_str());
    }
}

std::optional<std::string> callString(const Found& found, const std::vector<JavaArg>& args) {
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
    if (clearException(jni, "call of", found.label)) {
        ENG_LOGW(TAG, "%s threw; the exception was cleared", found.label.c_str());
        if (result) {
            jni->DeleteLocalRef(result);
        }
        return std::nullopt;
    }
    if (!result) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    const char*                chars = jni->GetStringUTFChars(static_cast<jstring>(result), nullptr);
    // With null chars the && stops before clearException, so the else branch clears the pending
    // error.
    if (chars && !clearException(jni, "result of", found.label)) {
        text = fromModifiedUtf8(chars);
        // fromModifiedUtf8 has copied the text by now, so the buffer can go back to the VM.
        jni->ReleaseStringUTFChars(static_cast<jstring>(result), chars);
    } else {
        clearException(jni, "result of", found.label);
    }
    // Comes after the characters are released, which still needs the string.
    jni->DeleteLocalRef(result);
    return text;
}

} // namespace javavm

} // namespace eng

// The VM loads the game library and hands itself over here. It lives in this file, next to the
// bridge the game always uses, so a static link of the engine into the shared library keeps it.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Only the pointer is stored; no class is looked up here. The version returned is the one
    // currentEnv later asks GetEnv for.
    eng::java::setVM(vm);
    return JNI_VERSION_1_6;
}
