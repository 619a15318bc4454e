#pragma once
// The JVM host's Java part: the real classes in the JVM that loaded the game (java/). start()
// hands them the data folder, the journal, the key override and the log level in memory (never
// on a command line); script lines go to com.tumblepaw.jni.JavaScreens, which calls the natives
// from Java as the Java part's own screens do.

#include <optional>

#include "engine/platform/JavaBridge.h"
#include "host/JavaPart.h"

namespace host {

inline constexpr const char* JAVA_PART_CLASS = "com/tumblepaw/jni/JavaPart";
inline constexpr const char* JAVA_SCREENS_CLASS = "com/tumblepaw/jni/JavaScreens";

class JvmJavaPart final : public JavaPart {
public:
    bool        start(const JavaPartSetup& setup, std::string& error) override;
    std::string unreadableInstallKey() override;
    void        deliver(const Step& step) override;
    void        endFrame() override;
    void        stop() override;
    bool        outputFailed() override;
    const char* platform() const override { return "jvm"; }

private:
    std::optional<eng::JavaStaticMethod> m_endFrame; // JavaPart.endFrame, found once by start()
};

} // namespace host
