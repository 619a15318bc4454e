#pragma once
// The page's Java part. The app's Java part in a browser is a small script (site/java.js); this is
// its seam to the game: it answers the static methods of com/tumblepaw/jni/JniWrapper at the
// engine's Java bridge by calling that script (which journals each call as the desktop stand-in
// does, decides on the ads the same way and keeps the per-install device key in the browser's
// storage), and takes what the Java part's own screens send, from a script's `java` lines and from
// the page (tumblepaw.java.scene/alerts/clickid), straight to the game's natives.

#include "engine/platform/JavaBridge.h"
#include "host/JavaPart.h"

namespace web {

class PageJavaPart final : public host::JavaPart, public eng::JavaStandIn {
public:
    bool start(const host::JavaPartSetup& setup, std::string& error) override;
    // The page's key lives in the browser's storage, which either answers or keeps nothing.
    std::string unreadableInstallKey() override { return ""; }
    void        deliver(const host::Step& step) override;
    void endFrame() override {} // the page keeps the journal in memory: nothing waits for a frame's end
    void stop() override;
    bool outputFailed() override { return false; }
    const char* platform() const override { return "web"; }

    bool                       answers(std::string_view className, std::string_view name,
                                       std::string_view signature) const override;
    void                       callVoid(std::string_view className, std::string_view name,
                                        const std::vector<eng::JavaArg>& args) override;
    std::optional<std::string> callString(std::string_view className, std::string_view name,
                                          const std::vector<eng::JavaArg>& args) override;
};

} // namespace web
