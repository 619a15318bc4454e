#include "web/PageJavaPart.h"

#include <emscripten.h>

#include <climits>
#include <cstdlib>

#include "bridge/JavaCallbacks.h"
#include "core/JavaPartNames.h"
#include "engine/runtime/Director.h"
#include "host/NativeCalls.h"
#include "host/ThrowFile.h"
#include "play/ThrowRecord.h"

// The calls into the page's Java part (site/java.js, Module.javaPart). Texts go as UTF-8.
// clang-format off
EM_JS(void, tp_page_java_event, (double frame, const char* name, int value, const char* data, int flag), {
    Module["javaPart"].event(frame, UTF8ToString(name), value, UTF8ToString(data), flag !== 0);
});
EM_JS(void, tp_page_java_show_ad, (double frame, int count), {
    Module["javaPart"].showAd(frame, count);
});
EM_JS(void, tp_page_java_show_mem_info, (double frame), {
    Module["javaPart"].showMemInfo(frame);
});
// The key as a new C string (the caller frees it), or null when the Java part has none.
EM_JS(char*, tp_page_java_device_key, (double frame), {
    var key = Module["javaPart"].getUUIDKey(frame);
    if (typeof key !== "string") return 0;
    var size = lengthBytesUTF8(key) + 1;
    var text = _malloc(size);
    stringToUTF8(key, text, size);
    return text;
});
// A finished throw's record, as the desktop's --throws writes its line (without the line end).
EM_JS(void, tp_page_java_throw, (const char* header, const char* row), {
    Module["javaPart"].throwRecord(UTF8ToString(header), UTF8ToString(row));
});
// clang-format on

namespace web {

namespace {
double frameNumber() {
    return double(eng::Director::shared().frameCount());
}
} // namespace

bool PageJavaPart::start(const host::JavaPartSetup& /*setup*/, std::string& /*error*/) {
    eng::java::setStandIn(this); // a page has no VM: the stand-in is always asked
    // The page keeps the throw records beside the journal, in memory, for a tester to take.
    SetThrowRecordSink([run = host::NewThrowRun(*this)](const ThrowRecord& record) {
        tp_page_java_throw(ThrowRecordCsvHeader().c_str(), ThrowRecordCsvRow(record, run).c_str());
    });
    return true;
}

void PageJavaPart::deliver(const host::Step& step) {
    host::DeliverToNatives(step);
}

void PageJavaPart::stop() {
    SetThrowRecordSink(nullptr);
    eng::java::setStandIn(nullptr);
}

bool PageJavaPart::answers(std::string_view className, std::string_view name,
                           std::string_view signature) const {
    if (className != JNI_WRAPPER_CLASS) return false;
    for (const JavaPartMethod& method : JNI_WRAPPER_METHODS)
        if (name == method.name && signature == method.signature) return true;
    return false;
}

void PageJavaPart::callVoid(std::string_view, std::string_view name, const std::vector<eng::JavaArg>& args) {
    if (name == JAVA_EVENT.name && args.size() == 4) {
        tp_page_java_event(frameNumber(), args[0].s.c_str(), args[1].i, args[2].s.c_str(), args[3].b ? 1 : 0);
    } else if (name == JAVA_SHOW_AD.name && args.size() == 1) {
        tp_page_java_show_ad(frameNumber(), args[0].i);
    } else if (name == JAVA_SHOW_MEM_INFO.name) {
        tp_page_java_show_mem_info(frameNumber());
    }
}

std::optional<std::string> PageJavaPart::callString(std::string_view, std::string_view name,
                                                    const std::vector<eng::JavaArg>&) {
    if (name != JAVA_GET_UUID_KEY.name) return std::nullopt;
    char* key = tp_page_java_device_key(frameNumber());
    if (!key) return std::nullopt;
    std::string text(key);
    std::free(key);
    return text;
}

} // namespace web

// What the Java part's own screens send, from the page (tumblepaw.java.*), on the main thread
// between frames. The page checks that each argument is a 32-bit whole number.
extern "C" EMSCRIPTEN_KEEPALIVE void tp_page_native_scene(int type, int amount, int index) {
    Java_com_tumblepaw_jni_JniHelper_nativeUpdateGameScene(nullptr, nullptr, type, amount, index);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tp_page_native_alerts(int count) {
    Java_com_tumblepaw_jni_JniHelper_nativeUpdateAlertCount(nullptr, nullptr, count);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tp_page_native_clickid(int flag) {
    Java_com_tumblepaw_jni_JniHelper_nativeSetClickID(nullptr, nullptr, eng::jni::Boolean(flag == 1));
}
