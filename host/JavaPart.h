#pragma once
// What a host puts in the place of the app's Java part. The desktop host answers the Java part's
// static methods itself (DesktopJavaPart: the stand-in at the bridge, script lines straight to the
// natives); the JVM host sets up the real Java classes (JvmJavaPart: script lines go through the
// Java part's own screens). The game never asks which one is there.

#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "host/Script.h"

namespace host {

struct JavaPartSetup {
    std::string                dataFolder; // where the per-install key lives: the settings file's folder
    std::string                eventsPath; // the journal to append to; empty: none
    std::optional<std::string> deviceKey;  // --device-key / $TUMBLEPAW_DEVICE_KEY, checked; never logged
    bool          readOnly = false;        // --print-save (or no folder lock): make no key, write no file
    eng::LogLevel logLevel = eng::LogLevel::Warn;
};

class JavaPart {
public:
    virtual ~JavaPart() = default;
    // Before the platform starts. False with a one-line reason (no program name): the run ends
    // with status 1 before the game starts.
    virtual bool start(const JavaPartSetup& setup, std::string& error) = 0;
    // After start: why the install's key file is there but cannot be read (the path and the
    // reason), so the host saves nothing over the progress under it; empty when the key was
    // read or made, or overridden. Reads the key now if the game has not asked for it yet.
    virtual std::string unreadableInstallKey() = 0;
    // What the Java part's own screens send: a `java` script line or a key of the window's map.
    virtual void deliver(const Step& step) = 0;
    // What a script says the system does to the app (background, foreground, the back key, the
    // surface, low memory): true when this Java part delivers it the way the app's Activity does;
    // false leaves it to the script player, which tells the engine itself.
    virtual bool deliverActivity(const Step& step) {
        (void)step;
        return false;
    }
    // After every frame: the frame's journal lines reach the file, whole. A write that fails is
    // said once and gives the journal up; outputFailed() tells it at the end.
    virtual void endFrame() = 0;
    // After the last frame; the journal is complete.
    virtual void stop() = 0;
    // After stop(): an output of the Java part (the journal) could not be written. Its failure was
    // said once when it happened; the run ends with status 1.
    virtual bool outputFailed() = 0;
    // The host as the throw records name it: a native build says its kind of machine.
    virtual const char* platform() const {
#if defined(__aarch64__)
        return "arm64";
#else
        return "desktop";
#endif
    }
};

} // namespace host
