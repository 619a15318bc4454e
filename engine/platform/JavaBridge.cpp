#include "engine/platform/JavaBridge.h"

#include <jni.h>

#include <type_traits>

#include "engine/base/Log.h"
#include "engine/platform/JniAbi.h"

// Index
//   [utf8]     standard <-> modified UTF-8
//   [vm]       the VM handed over by JNI_OnLoad or a host
//   [methods]  lookup and calls

namespace eng {

// Game code declares its natives with these instead of jni.h.
static_assert(sizeof(jni::Int) == sizeof(jint) && jni::Int(-1) < 0, "jint is a signed 32-bit int");
static_assert(sizeof(jni::Long) == sizeof(jlong) && jni::Long(-1) < 0, "jlong is a signed 64-bit int");
static_assert(sizeof(jni::Boolean) == sizeof(jboolean) && jni::Boolean(-1) > 0,
              "jboolean is an unsigned byte");
static_assert(std::is_pointer_v<jclass> && std::is_pointer_v<jobjectArray>,
              "references are pointers, as void*");

namespace {
const char* const TAG = "JavaBridge";

// [utf8] -------------------------------------------------------------------------------------

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Decodes one sequence at text[i]; returns the code point and advances i. `modified` accepts
// the two-byte NUL and surrogate halves encoded on their own.
uint32_t decodeOne(const unsigned char* text, size_t size, size_t& i, bool modified) {
    const unsigned char lead = text[i];
    int                 extra = 0;
    uint32_t            code = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0 && !modified) {
        extra = 3;
        code = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + size_t(extra) >= size) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (text[i + k] & 0x3F);
    }
    static constexpr uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
    const bool                overlong = code < MIN[extra] && !(modified && extra == 1 && code == 0);
    const bool                surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || code > 0x10FFFF || (surrogate && !modified)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(extra) + 1;
    return code;
}

// [vm] ---------------------------------------------------------------------------------------

JavaVM*      s_pVM = nullptr;
JavaStandIn* s_pStandIn = nullptr;

JNIEnv* env() {
    return static_cast<JNIEnv*>(java::currentEnv());
}

// True (and the exception logged and cleared) when a Java exception is pending.
bool clearException(JNIEnv* jni, const char* what, const std::string& name) {
    if (!jni->ExceptionCheck()) {
        return false;
    }
    if (logLevel() <= LogLevel::Debug) {
        jni->ExceptionDescribe(); // prints and clears
    }
    jni->ExceptionClear();
    ENG_LOGD(TAG, "%s %s: Java exception cleared", what, name.c_str());
    return true;
}

// Java strings made from the call's arguments, deleted when the call is over. No allocation.
class ArgumentFrame {
public:
    static constexpr size_t MAX_ARGS() { return 8; }

    bool build(JNIEnv* jni, const std::vector<JavaArg>& args, const std::string& name) {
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

std::string toModifiedUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t      i = 0;
    while (i < utf8.size()) {
        uint32_t code = decodeOne(text, utf8.size(), i, false);
        if (code == 0) {
            out += "\xC0\x80";
        } else if (code >= 0x10000) {
            code -= 0x10000;
            appendUtf8(out, 0xD800 + (code >> 10));
            appendUtf8(out, 0xDC00 + (code & 0x3FF));
        } else {
            appendUtf8(out, code);
        }
    }
    return out;
}

std::string fromModifiedUtf8(const char* modified) {
    std::string out;
    if (!modified) {
        return out;
    }
    const auto*  text = reinterpret_cast<const unsigned char*>(modified);
    const size_t size = std::char_traits<char>::length(modified);
    size_t       i = 0;
    while (i < size) {
        uint32_t code = decodeOne(text, size, i, true);
        if (code >= 0xD800 && code <= 0xDBFF) {
            size_t   next = i;
            uint32_t low = next < size ? decodeOne(text, size, next, true) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            } else {
                code = 0xFFFD;
            }
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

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

void setStandIn(JavaStandIn* standIn) {
    s_pStandIn = standIn;
}

JavaStandIn* standIn() {
    return s_pStandIn;
}

void* currentEnv() {
    if (!s_pVM) {
        return nullptr;
    }
    JNIEnv* jni = nullptr;
    jint    status = s_pVM->GetEnv(reinterpret_cast<void**>(&jni), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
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
        jni->DeleteLocalRef(element);
    }
    return out;
}

} // namespace java

// [methods] ----------------------------------------------------------------------------------

std::optional<JavaStaticMethod> JavaStaticMethod::find(const char* className, const char* name,
                                                       const char* signature) {
    if (!className || !name || !signature) {
        return std::nullopt;
    }
    if (!s_pVM) {
        if (s_pStandIn && s_pStandIn->answers(className, name, signature)) {
            return JavaStaticMethod(s_pStandIn, className, name);
        }
        return std::nullopt;
    }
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
    auto global = static_cast<jclass>(jni->NewGlobalRef(local));
    jni->DeleteLocalRef(local);
    if (!global) {
        clearException(jni, "global reference of", label);
        return std::nullopt;
    }
    return JavaStaticMethod(jni, global, method, std::move(label));
}

JavaStaticMethod::JavaStaticMethod(JavaStaticMethod&& other) noexcept
    : m_pEnv(other.m_pEnv), m_pClass(other.m_pClass), m_pMethod(other.m_pMethod),
      m_sName(std::move(other.m_sName)), m_pStandIn(other.m_pStandIn), m_sClass(std::move(other.m_sClass)) {
    other.m_pClass = nullptr;
    other.m_pMethod = nullptr;
}

JavaStaticMethod::~JavaStaticMethod() {
    if (m_pClass && java::hasVM()) {
        if (JNIEnv* jni = env()) {
            jni->DeleteGlobalRef(static_cast<jobject>(m_pClass));
        }
    }
}

void JavaStaticMethod::callVoid(const std::vector<JavaArg>& args) {
    if (m_pStandIn) {
        m_pStandIn->callVoid(m_sClass, m_sName, args);
        return;
    }
    JNIEnv* jni = env();
    if (!jni || !m_pMethod) {
        return;
    }
    ArgumentFrame frame;
    if (!frame.build(jni, args, m_sName)) {
        return;
    }
    jni->CallStaticVoidMethodA(static_cast<jclass>(m_pClass), static_cast<jmethodID>(m_pMethod),
                               frame.values());
    if (clearException(jni, "call of", m_sName)) {
        ENG_LOGW(TAG, "%s threw; the exception was cleared", m_sName.c_str());
    }
}

std::optional<std::string> JavaStaticMethod::callString(const std::vector<JavaArg>& args) {
    if (m_pStandIn) {
        return m_pStandIn->callString(m_sClass, m_sName, args);
    }
    JNIEnv* jni = env();
    if (!jni || !m_pMethod) {
        return std::nullopt;
    }
    ArgumentFrame frame;
    if (!frame.build(jni, args, m_sName)) {
        return std::nullopt;
    }
    jobject result = jni->CallStaticObjectMethodA(static_cast<jclass>(m_pClass),
                                                  static_cast<jmethodID>(m_pMethod), frame.values());
    if (clearException(jni, "call of", m_sName)) {
        ENG_LOGW(TAG, "%s threw; the exception was cleared", m_sName.c_str());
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
    if (chars && !clearException(jni, "result of", m_sName)) {
        text = fromModifiedUtf8(chars);
        jni->ReleaseStringUTFChars(static_cast<jstring>(result), chars);
    } else {
        clearException(jni, "result of", m_sName);
    }
    jni->DeleteLocalRef(result);
    return text;
}

} // namespace eng

// The VM loads the game library and hands itself over here. It lives in this file, next to the
// bridge the game always uses, so a static link of the engine into the shared library keeps it.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::java::setVM(vm);
    return JNI_VERSION_1_6;
}
