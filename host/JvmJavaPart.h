#pragma once
// The JVM host's Java part: the real classes in the JVM that loaded the game (java/). start()
// hands them the data folder, the journal, the key override and the log level in memory (never
// on a command line); the folder and the journal go as paths that reach the very files the user
// named (/proc/self/fd/N of descriptors opened here from the argument's bytes), so both hosts
// play in the same folder in any locale. Script lines and the system's doings go to the
// Activity's UI thread (com.tumblepaw.host.GameActivity), which calls the natives from Java as the
// Java part's own screens and a phone's system do, while the render thread waits for it.

#include <optional>
#include <string>

#include "engine/platform/JavaBridge.h"
#include "host/JavaPart.h"

namespace host {

inline constexpr const char* JAVA_PART_CLASS = "com/tumblepaw/jni/JavaPart";
inline constexpr const char* GAME_ACTIVITY_CLASS = "com/tumblepaw/host/GameActivity";

class JvmJavaPart final : public JavaPart {
public:
    JvmJavaPart() = default;
    ~JvmJavaPart() override;
    JvmJavaPart(const JvmJavaPart&) = delete;
    JvmJavaPart& operator=(const JvmJavaPart&) = delete;

    bool        start(const JavaPartSetup& setup, std::string& error) override;
    std::string unreadableInstallKey() override;
    void        deliver(const Step& step) override;
    bool        deliverActivity(const Step& step) override;
    void        endFrame() override;
    void        stop() override;
    bool        outputFailed() override;
    const char* platform() const override { return "jvm"; }

private:
    // Hands a step to the UI thread and waits for it (the game's lock let go meanwhile), then runs
    // what it queued for the game, in the script's order.
    void fromScript(const char* what, int32_t a, int32_t b = 0, int32_t c = 0);
    void closeDescriptors();

    std::optional<eng::JavaStaticMethod> m_endFrame;   // JavaPart.endFrame, found once by start()
    std::optional<eng::JavaStaticMethod> m_fromScript; // GameActivity.fromScript
    int                                  m_nFolderFd = -1;
    int                                  m_nJournalFd = -1;
};

} // namespace host
