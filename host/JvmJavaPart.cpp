/*
 * Drives the Java part through static method calls into the JVM. start() opens the data folder and
 * the journal, passes their descriptor paths to configure, and keeps handles to endFrame and
 * fromScript for the calls made while the game runs. deliver() and deliverActivity() translate
 * script steps into a word and three integers for fromScript(). The descriptors must outlive the
 * Java code's use of those paths, so stop() has Java close its journal before closing them.
 */
#include "host/JvmJavaPart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/OutputFile.h"
#include "engine/runtime/Director.h"

namespace host {

namespace {

// Resolved in JNI_OnLoad through the app's class loader: they are called from the render thread.
const eng::JavaMethodName JAVA_PART_METHODS[] = {
    {"configure", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                  "String;ZI)Ljava/lang/String;"},
    {"endFrame", "()V"},
    {"close", "()V"},
    {"failedOutput", "()Ljava/lang/String;"},
    {"unreadableInstallKey", "()Ljava/lang/String;"},
};
const eng::JavaMethodName        GAME_ACTIVITY_METHODS[] = {{"fromScript", "(Ljava/lang/String;III)V"}};
// Built as the library is loaded, which comes before JNI_OnLoad, so both classes are listed by the
// time it resolves them.
const eng::java::JavaClassOnLoad s_javaPart(JAVA_PART_CLASS, JAVA_PART_METHODS);
const eng::java::JavaClassOnLoad s_gameActivity(GAME_ACTIVITY_CLASS, GAME_ACTIVITY_METHODS);

// The JVM runs in this same process, so /proc/self/fd/7 means descriptor 7 to the Java code too,
// but only while it stays open.
std::string ThroughDescriptor(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

JvmJavaPart::~JvmJavaPart() {
    closeDescriptors();
}

// The -1 left behind makes a repeated call harmless: start(), stop() and the destructor can each
// come after another.
void JvmJavaPart::closeDescriptors() {
    for (int* fd : {&m_nFolderFd, &m_nJournalFd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// On false, `error` holds the reason, and descriptors opened so far stay open until the next
// start(), stop() or the destructor.
bool JvmJavaPart::start(const JavaPartSetup& setup, std::string& error) {
    auto configure = eng::JavaStaticMethod::find(JAVA_PART_CLASS, JAVA_PART_METHODS[0].name,
                                                 JAVA_PART_METHODS[0].signature);
    if (!configure) {
        error = "the Java part (com.tumblepaw.jni.JavaPart) is not in the JVM: check the class path";
        return false;
    }
    closeDescriptors();
    // The folder is there when the host holds its lock; a look at the progress of a folder that
    // is not there finds no key under any name.
    std::string folder = setup.dataFolder;
    // O_PATH only locates the folder, so no read permission on it is needed. If the open fails,
    // the plain path is passed instead.
    m_nFolderFd = open(setup.dataFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_nFolderFd >= 0) folder = ThroughDescriptor(m_nFolderFd);
    // The journal is checked and opened as the desktop host opens it; the Java part writes it
    // through this descriptor, so a FIFO has its reader and neither side waits.
    std::string journal;
    if (!setup.eventsPath.empty()) {
        std::string reason;
        m_nJournalFd = eng::openOutput(setup.eventsPath, eng::OutputMode::Append, reason);
        if (m_nJournalFd < 0) {
            error = "--events: cannot open '" + setup.eventsPath + "': " + reason;
            return false;
        }
        journal = ThroughDescriptor(m_nJournalFd);
    }
    std::string                      thrown;
    // The order must follow the signature: five strings, a boolean, an integer. Folder and journal
    // each go twice, as the path to open and as the user wrote it. No answer at all means the call
    // failed, a text is the reason for a refusal, and an empty text means the setup was accepted.
    const std::optional<std::string> refused = configure->callString(
        {eng::JavaArg::text(folder.c_str()), eng::JavaArg::text(setup.dataFolder.c_str()),
         eng::JavaArg::text(journal.c_str()), eng::JavaArg::text(setup.eventsPath.c_str()),
         eng::JavaArg::text(setup.deviceKey ? setup.deviceKey->c_str() : ""),
         eng::JavaArg::boolean(setup.readOnly), eng::JavaArg::integer(int32_t(setup.logLevel))},
        &thrown);
    if (!refused) {
        error = "the Java part could not be set up: " +
                (thrown.empty() ? std::string("it answered nothing") : thrown);
        return false;
    }
    if (!refused->empty()) {
        error = *refused;
        return false;
    }
    auto endFrame = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "endFrame", "()V");
    if (!endFrame) {
        error = "the Java part (com.tumblepaw.jni.JavaPart) has no endFrame: check the class path";
        return false;
    }
    m_endFrame.reset();
    m_endFrame.emplace(std::move(*endFrame));
    // Cleared first, so that a new start() without an Activity keeps no old handle. A missing
    // Activity is only warned about; start() still succeeds.
    m_fromScript.reset();
    if (auto fromScript = eng::JavaStaticMethod::find(GAME_ACTIVITY_CLASS, GAME_ACTIVITY_METHODS[0].name,
                                                      GAME_ACTIVITY_METHODS[0].signature))
        m_fromScript.emplace(std::move(*fromScript));
    else
        ENG_LOGW("JavaPart",
                 "no Activity (com.tumblepaw.host.GameActivity): script lines reach the natives here");
    return true;
}

std::string JvmJavaPart::unreadableInstallKey() {
    auto method =
        eng::JavaStaticMethod::find(JAVA_PART_CLASS, "unreadableInstallKey", "()Ljava/lang/String;");
    if (!method) {
        ENG_LOGW("JavaPart", "JavaPart.unreadableInstallKey is missing: the key file is not checked");
        return {};
    }
    return method->callString().value_or("");
}

// Needs m_fromScript to be set, which both callers check. Holding the game's lock during the call
// could deadlock: this thread waits for the UI thread, which may itself be waiting for the lock.
void JvmJavaPart::fromScript(const char* what, int32_t a, int32_t b, int32_t c) {
    eng::Director& director = eng::Director::shared();
    {
        // The UI thread's call may need the game's lock (the background keeps its progress at once).
        const eng::GameLock::Released released(director.gameLock());
        m_fromScript->callVoid({eng::JavaArg::text(what), eng::JavaArg::integer(a), eng::JavaArg::integer(b),
                                eng::JavaArg::integer(c)});
    }
    // Runs after the inner scope has ended, so the lock is held again while the queued work
    // touches the game.
    director.runPostedNow();
}

void JvmJavaPart::deliver(const Step& step) {
    // All three integers are sent whatever the call, because fromScript has one fixed signature: a
    // scene step of -1 0 0 becomes ("scene", -1, 0, 0).
    const int32_t* a = step.javaArgs;
    const char*    what = "clickid";
    switch (step.javaCall) {
    case Step::JavaCall::Scene:
        what = "scene";
        break;
    case Step::JavaCall::Alerts:
        what = "alerts";
        break;
    case Step::JavaCall::ClickId:
        break;
    }
    if (m_fromScript) {
        fromScript(what, a[0], a[1], a[2]);
    } else {
        ENG_LOGW("JavaPart", "GameActivity.fromScript is missing: the line is dropped");
    }
}

bool JvmJavaPart::deliverActivity(const Step& step) {
    // False tells the caller that the step was not delivered, here for want of an Activity and
    // below for kinds the Activity has no word for.
    if (!m_fromScript) return false;
    switch (step.kind) {
    case Step::Kind::Background:
        fromScript("pause", 0);
        return true;
    case Step::Kind::Foreground:
        fromScript("resume", 0);
        return true;
    case Step::Kind::BackKey:
        fromScript("back", 0);
        return true;
    case Step::Kind::SurfaceLost:
        fromScript("surface-lost", 0);
        return true;
    case Step::Kind::SurfaceReady:
        // The one step with numbers: a 480 by 800 surface goes as ("surface-ready", 480, 800, 0).
        fromScript("surface-ready", step.surfaceWidth, step.surfaceHeight);
        return true;
    case Step::Kind::LowMemory:
        fromScript("low-memory", 0);
        return true;
    default:
        return false;
    }
}

void JvmJavaPart::endFrame() {
    if (m_endFrame) m_endFrame->callVoid({});
}

void JvmJavaPart::stop() {
    // With the handles gone, a later endFrame() does nothing and deliverActivity() returns false.
    m_endFrame.reset();
    m_fromScript.reset();
    // Must come before closeDescriptors(): the journal's path leads through its descriptor, whose
    // number could afterwards belong to another file.
    if (auto close = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "close", "()V")) close->callVoid({});
    closeDescriptors();
}

bool JvmJavaPart::outputFailed() {
    // The Java part has said the failure itself; it answers the journal's path, or "".
    auto failed = eng::JavaStaticMethod::find(JAVA_PART_CLASS, "failedOutput", "()Ljava/lang/String;");
    const std::optional<std::string> path = failed ? failed->callString() : std::nullopt;
    return path && !path->empty();
}

} // namespace host
